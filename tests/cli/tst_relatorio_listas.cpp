// "zentra relatorio prestadores|contagem|abertas|positivos|pacientes": the
// lists of the report options dialog written to PDF by the real program.
#include "data/Database.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Checks the list reports and the billing verification by running the real program on one prepared
// home. initTestCase inserts two providers and four released exams, which the slots up to recusas
// only read. faturamentoDeCadaCnpj then changes the configuration and all the exams directly in
// the base, so it has to stay the last slot: Qt Test runs them in order of declaration. Accepted
// requests are judged by the text of the PDF, refused ones by exit code, message and the absence
// of a file.
class TstRelatorioListas : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    QString m_home;

    Saida rodar(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Gives each run the same ZENTRA_HOJE, whatever the day the tests run. It is added to a
        // copy of the system environment, so the child process keeps the other variables and the
        // test's own environment is untouched.
        env.insert("ZENTRA_HOJE", "2003-09-02");
        return test::rodarZentra(QStringList{"--home", m_home, "relatorio"} + args, env);
    }

private slots:
    void initTestCase()
    {
        m_home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", m_home, "iniciar"}).codigo, 0);
        const Saida c = test::rodarZentra({"--home", m_home, "configurar", "--tipo", "4", "--uf", "42"});
        QVERIFY2(c.codigo == 0, qPrintable(c.err));
        auto b = test::basePrincipal(m_home);
        for (const QStringList& l : QList<QStringList>{{"1111111", "LABORATÓRIO SÃO JOSÉ", "11222333000181"},
                                                       {"2222222", "CITOLAB JOINVILLE", "44555666000172"}})
            test::insere(*b, "CadLab", {{"C_US_UPS", l[0]}, {"C_US_TIPO", "1"}, {"C_US_NOME", l[1]}, {"C_US_UF", "42"},
                                        {"C_IBGE", "4205407"}, {"C_US_CGC", l[2]}});
        // ups, exam, name, release, squamous, billing
        const QList<QStringList> exames{{"1111111", "000100", "ÂNGELA MARIA", "2003-07-15", "3", "0"},
                                        {"1111111", "000101", "CLARA NEGATIVA", "2003-07-20", "0", "0"},
                                        {"1111111", "000102", "DIRCE FATURADA", "2003-07-21", "5", "2"},
                                        {"2222222", "000100", "BEATRIZ CONCEIÇÃO", "2003-07-16", "2", "0"}};
        // The other result codes are the same for all four exams, so only C_ESC_ESCA and C_NUMFT
        // can make them differ in the list of positives. Number 000100 is used by both providers,
        // which makes the provider part of an exam's identity.
        for (const QStringList& e : exames) {
            test::insere(*b, "CadPac", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "3"}, {"C_ID_NOME", e[2]}});
            test::insere(*b, "Citcolo", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "3"}, {"D_LIBERA", e[3]},
                                         {"C_ESC_ESCA", e[4]}, {"C_NUMFT", e[5]}, {"C_ESC_HPV", "0"},
                                         {"C_GLA_GLAN", "0"}, {"C_RES_ADEQ", "320"}});
        }
    }

    void ajuda()
    {
        const Saida s = test::rodarZentra({"relatorio", "--help"});
        QCOMPARE(s.codigo, 0);
        // The literals are UTF-8, hence the explicit conversion; the plain pointer serves as the
        // failure message and names the missing entry.
        for (const char* nome : {"prestadores", "contagem --cnpj", "abertas --cnpj", "positivos [--cnpj C]",
                                 "pacientes --cnpj C --competencia MM/AAAA", "faturamento [--nova] [--cnpj C]"})
            QVERIFY2(s.out.contains(QString::fromUtf8(nome)), nome);
    }

    void positivosDeTodosEmPdf()
    {
        const QString pdf = m_dir.file("positivos.pdf");
        // No CNPJ is passed, so the list must cover both providers: ÂNGELA belongs to the first
        // and BEATRIZ to the second.
        const Saida s = rodar({"positivos", "--exame", "cito", "--inicio", "01/07/2003", "--fim", "31/07/2003",
                               "--pdf", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(QFile::exists(pdf));
        const QString texto = test::textoDoPdf(pdf);
        if (texto.isEmpty())
            QSKIP("pdftotext não está instalado");
        QVERIFY(texto.contains("Relatório Lista de Casos Positivos Citopatológicos do Colo do Útero"));
        QVERIFY(texto.contains("ÂNGELA MARIA"));
        QVERIFY(texto.contains("BEATRIZ CONCEIÇÃO"));
        QVERIFY(texto.contains("NIC I (Displasia leve)"));
        // CLARA is within the period, so it is her result, with C_ESC_ESCA 0, that keeps her out.
        QVERIFY(!texto.contains("CLARA NEGATIVA"));
        // DIRCE has a C_ESC_ESCA of 5 and a release inside the period; what sets her apart from
        // the two listed women is her C_NUMFT of 2 instead of 0.
        QVERIFY(!texto.contains("DIRCE FATURADA"));
        QVERIFY(texto.contains("Período: 01/07/2003 a 31/07/2003"));
    }

    void recusas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // The CNPJ is typed with its punctuation here and the complaint is still about the month.
        // An impossible month gives code 1, unlike an impossible date, which gives code 2.
        QTest::newRow("mês 13") << QStringList{"pacientes", "--cnpj", "11.222.333/0001-81", "--competencia", "13/2003",
                                               "--tipo", "diagnostico"}
                                << 1 << "A competência \"13/2003\" não é válida.";
        // Every exam inserted by initTestCase has a release date, so no provider has an open one.
        QTest::newRow("sem exame em aberto") << QStringList{"abertas", "--cnpj", "11222333000181", "--exame", "cito"} << 1
                                             << "Não existe exame em aberto para esse código de UPS";
        // The only exam of this CNPJ was released on 16/07, outside the August period.
        QTest::newRow("período vazio") << QStringList{"positivos", "--cnpj", "44555666000172", "--exame", "cito",
                                                      "--inicio", "01/08/2003", "--fim", "31/08/2003"}
                                       << 1 << "Não existe nenhum registro para este período";
        // A missing exam type gets a message of its own and code 1, not the usage text.
        QTest::newRow("sem tipo de exame") << QStringList{"contagem", "--cnpj", "11222333000181", "--inicio",
                                                          "01/07/2003", "--fim", "31/07/2003"}
                                           << 1 << "Escolha o Tipo de Exame !";
        QTest::newRow("data inválida") << QStringList{"contagem", "--cnpj", "11222333000181", "--exame", "cito",
                                                      "--inicio", "31/02/2003", "--fim", "31/07/2003"}
                                       << 2 << "dd/mm/aaaa";
        // The number is typed as plain digits and comes back punctuated in the message.
        QTest::newRow("faturamento de CNPJ não cadastrado")
            << QStringList{"faturamento", "--cnpj", "99888777000166"} << 1
            << "Nenhum prestador está cadastrado com o CNPJ 99.888.777/0001-66.";
        // Without a CNPJ the month is still checked, with the same message as in the report of
        // patients.
        QTest::newRow("faturamento do monitoramento, mês 13")
            << QStringList{"faturamento", "--competencia", "13/2003"} << 1 << "A competência \"13/2003\" não é válida.";
        // The two options exclude each other, so the usage of this one report is shown.
        QTest::newRow("faturamento, nova e competência")
            << QStringList{"faturamento", "--nova", "--competencia", "07/2003"} << 2 << "Uso: zentra relatorio faturamento";
    }

    void recusas()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        const QString pdf = m_dir.file("recusa.pdf");
        const Saida s = rodar(args + QStringList{"--pdf", pdf});
        QCOMPARE(s.codigo, codigo);
        QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        QVERIFY(!QFile::exists(pdf));
    }

    // Without a CNPJ, one verification per registered CNPJ; the exam both
    // providers number 000100 counts for each its own.
    void faturamentoDeCadaCnpj()
    {
        {
            // The inner block limits b to the two updates, so it is out of scope before the
            // program opens the same base.
            auto b = test::basePrincipal(m_home);
            // There is no WHERE, so the whole configuration table changes. The 200307 written here
            // is what the pages must show as JUL/2003.
            b->exec("UPDATE CFGCAM SET C_CFG_COMP = '200307', C_CFG_BPA = '0', C_CFG_MODU = '1'");
            // Derives C_FCOM from the billing value: DIRCE, with 2, gets 1, and the other three
            // exams, with 0, get 0. That leaves two exams to count for São José and one for
            // Joinville.
            b->exec("UPDATE Citcolo SET C_FXET = '61', C_FCOM = CASE WHEN C_NUMFT = '0' THEN '0' ELSE '1' END");
        }
        const QString pdf = m_dir.file("faturamento.pdf");
        const Saida s = rodar({"faturamento", "--pdf", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        const QString texto = test::textoDoPdf(pdf);
        if (texto.isEmpty())
            QSKIP("pdftotext não está instalado");
        // pdftotext ends each page with a form feed, so two pages leave an empty piece after the
        // second; skipping empty parts keeps the count at 2.
        const QStringList paginas = texto.split('\f', Qt::SkipEmptyParts);
        // Has to pass before the pages are read by index.
        QCOMPARE(paginas.size(), 2);
        QVERIFY(paginas[0].contains("LABORATÓRIO SÃO JOSÉ"));
        QVERIFY(paginas[1].contains("CITOLAB JOINVILLE"));
        for (const QString& p : paginas) {
            QVERIFY(p.contains("Relatório de Verificação de Faturamento"));
            QVERIFY(p.contains("JUL/2003"));
        }
        // São José: 000100 and 000101 in July (000102 billed); Joinville: its 000100
        static const QRegularExpression total(QStringLiteral("Total Geral:\\s+(\\d+)"));
        // Without a match, captured(1) is an empty string, so a missing total fails the comparison
        // instead of passing unnoticed.
        QCOMPARE(total.match(paginas[0]).captured(1), QString("2"));
        QCOMPARE(total.match(paginas[1]).captured(1), QString("1"));
    }
};

QTEST_MAIN(TstRelatorioListas)
#include "tst_relatorio_listas.moc"
