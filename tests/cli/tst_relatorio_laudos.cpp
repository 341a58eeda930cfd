// "zentra relatorio laudos": the laudos of the released exams of a provider,
// one per page, written to PDF by the real program.
#include "data/Database.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Checks which released exams the program prints as laudos and which requests it refuses.
// initTestCase builds one data home with three providers under two CNPJs, and the data-driven
// slots then run the program on it through rodar without changing the data. Each accepted request
// is checked page by page against a list of names, and each refused one by its exit code, its
// message and the absence of a PDF. The dates and exam numbers inserted at the start decide every
// expected list.
class TstRelatorioLaudos : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    QString m_home;

    // Puts the home and the report name before the arguments, so a test row holds only the options
    // that vary.
    Saida rodar(const QStringList& args)
    {
        return test::rodarZentra(QStringList{"--home", m_home, "relatorio", "laudos"} + args);
    }

private slots:
    void initTestCase()
    {
        m_home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", m_home, "iniciar"}).codigo, 0);
        // Has to follow iniciar, which prepares the home this command configures. On failure the
        // program's own error text is shown.
        const Saida c = test::rodarZentra({"--home", m_home, "configurar", "--tipo", "4", "--uf", "42"});
        QVERIFY2(c.codigo == 0, qPrintable(c.err));
        auto b = test::basePrincipal(m_home);
        // two providers under one CNPJ, and a third under another
        for (const QStringList& l : QList<QStringList>{{"1111111", "LABORATÓRIO SÃO JOSÉ", "11222333000181"},
                                                       {"3333333", "SÃO JOSÉ FILIAL", "11222333000181"},
                                                       {"2222222", "CITOLAB JOINVILLE", "44555666000172"}})
            test::insere(*b, "CadLab", {{"C_US_UPS", l[0]}, {"C_US_TIPO", "1"}, {"C_US_NOME", l[1]}, {"C_US_UF", "42"},
                                        {"C_IBGE", "4205407"}, {"C_US_CGC", l[2]}});
        // ups, exam, name, release ("" is still open)
        const QList<QStringList> colo{{"1111111", "00000000000100", "ANA PRIMEIRA", "2003-07-15"},
                                      {"1111111", "00000000000101", "CLARA DO FIM", "2003-07-31"},
                                      {"1111111", "00000000000102", "DIRCE ABERTA", ""},
                                      {"1111111", "00000000000103", "FLORA DE AGOSTO", "2003-08-01"},
                                      {"3333333", "00000000000100", "BEATRIZ DA FILIAL", "2003-07-16"},
                                      {"2222222", "00000000000100", "ELZA DE OUTRO CNPJ", "2003-07-16"}};
        // Each exam takes two rows with the same provider, number and type: CadPac holds the name
        // the page is recognised by, and Citcolo holds the release date that decides whether it
        // prints.
        for (const QStringList& e : colo) {
            test::insere(*b, "CadPac", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "3"}, {"C_ID_NOME", e[2]}});
            test::insere(*b, "Citcolo", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "3"}, {"D_LIBERA", e[3]},
                                         {"C_RES_ADEQ", "320"}});
        }
        // Both mammograms were released in July, one for each provider of the shared CNPJ. They
        // differ from the other exams in type and in result table, so a cito-colo request must
        // never print them.
        const QList<QStringList> mamo{{"1111111", "00000000000200", "GILDA MAMOGRAFIA", "2003-07-10"},
                                      {"3333333", "00000000000200", "HELENA MAMOGRAFIA", "2003-07-11"}};
        for (const QStringList& e : mamo) {
            test::insere(*b, "CadPac", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "0"}, {"C_ID_NOME", e[2]}});
            test::insere(*b, "MAMVD", {{"C_UPS", e[0]}, {"C_EXAME", e[1]}, {"C_TIPO", "0"}, {"D_LIBERA", e[3]}});
        }
    }

    void ajuda()
    {
        const Saida s = test::rodarZentra({"relatorio", "--help"});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.out.contains("laudos --exame mamografia|cito-mama|histo-mama|cito-colo|histo-colo"));
    }

    void umLaudoPorPagina_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("nomes"); // the woman of each page, in order
        const QStringList cnpj{"--cnpj", "11222333000181"};
        // CLARA was released on 31/07, the last day asked for, and is included; FLORA, on 01/08,
        // is not. The pages go by provider and then by exam: BEATRIZ, released on 16/07, comes
        // after CLARA because her provider is 3333333.
        QTest::newRow("período inclusivo, os dois prestadores do CNPJ")
            << QStringList{"--exame", "cito-colo", "--inicio", "01/07/2003", "--fim", "31/07/2003"} + cnpj
            << QStringList{"ANA PRIMEIRA", "CLARA DO FIM", "BEATRIZ DA FILIAL"};
        // The starting number itself is included. With no period given, FLORA's release in August
        // counts; 000102 is skipped because it is open, and BEATRIZ's 000100 lies below the start.
        QTest::newRow("a partir do exame, sem os abertos")
            << QStringList{"--exame", "cito-colo", "--a-partir", "00000000000101"} + cnpj
            << QStringList{"CLARA DO FIM", "FLORA DE AGOSTO"};
        // the number is shared by the two providers of the CNPJ: each prints
        // its own woman, and the other CNPJ's exam of that number never prints
        QTest::newRow("exame igual, número de dois prestadores")
            << QStringList{"--exame", "cito-colo", "--numero", "00000000000100"} + cnpj
            << QStringList{"ANA PRIMEIRA", "BEATRIZ DA FILIAL"};
        // The same number as the row above, but the CNPJ alone now leads to a different woman.
        QTest::newRow("exame igual, outro CNPJ")
            << QStringList{"--exame", "cito-colo", "--numero", "00000000000100", "--cnpj", "44555666000172"}
            << QStringList{"ELZA DE OUTRO CNPJ"};
        QTest::newRow("mamografia no período")
            << QStringList{"--exame", "mamografia", "--inicio", "01/07/2003", "--fim", "31/07/2003"} + cnpj
            << QStringList{"GILDA MAMOGRAFIA", "HELENA MAMOGRAFIA"};
    }

    void umLaudoPorPagina()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, nomes);
        const QString pdf = m_dir.file("laudos.pdf");
        // The rows share one file name. Without this removal, the PDF of an earlier row would
        // satisfy the existence check below.
        QFile::remove(pdf);
        const Saida s = rodar(args + QStringList{"--pdf", pdf});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(QFile::exists(pdf));
        const QStringList paginas = test::paginasDoPdf(pdf);
        // The exit code and the file have been checked by now; only the checks on the text depend
        // on pdftotext.
        if (paginas.isEmpty())
            QSKIP("pdftotext não está instalado");
        // A failed comparison leaves the function, so the index into nomes in the loop below stays
        // in range.
        QCOMPARE(paginas.size(), nomes.size());
        // Holds every woman inserted by initTestCase. A new exam there needs its name here too, or
        // a page that wrongly shows it would go unnoticed.
        static const QStringList todas{"ANA PRIMEIRA",    "CLARA DO FIM",       "DIRCE ABERTA",
                                       "FLORA DE AGOSTO", "BEATRIZ DA FILIAL",  "ELZA DE OUTRO CNPJ",
                                       "GILDA MAMOGRAFIA", "HELENA MAMOGRAFIA"};
        // The equality works both ways: page i must contain its own name and none of the other
        // seven. For the first page of the period row, ANA PRIMEIRA must be found and CLARA DO FIM
        // must not.
        for (int i = 0; i < paginas.size(); ++i)
            for (const QString& n : todas)
                QVERIFY2(paginas[i].contains(n) == (n == nomes[i]), qPrintable(QString("página %1: %2").arg(i + 1).arg(n)));
    }

    void recusas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // Code 1 stands for a request that was understood but refused with a message; code 2
        // stands for arguments that could not be accepted as written.
        QTest::newRow("sem CNPJ") << QStringList{"--exame", "cito-colo", "--numero", "00000000000100"} << 1
                                  << "O campo CNPJ tem que está preenchido.";
        QTest::newRow("exame vazio") << QStringList{"--exame", "cito-colo", "--numero", "", "--cnpj", "11222333000181"}
                                     << 1 << "O exame tem que estar preenchido";
        // This exam is registered but has no release date, and it is answered as if it did not
        // exist.
        QTest::newRow("exame aberto") << QStringList{"--exame", "cito-colo", "--numero", "00000000000102", "--cnpj",
                                                     "11222333000181"}
                                      << 1 << "Não existe exame para esta Unidade de Saúde";
        // A reversed period is not an argument error: it simply finds no exam, hence code 1 and
        // the same message as the open exam.
        QTest::newRow("início depois do fim") << QStringList{"--exame", "cito-colo", "--inicio", "31/07/2003", "--fim",
                                                             "01/07/2003", "--cnpj", "11222333000181"}
                                              << 1 << "Não existe exame para esta Unidade de Saúde";
        // The text has the right shape but 31 February is not a date, so the answer is code 2 with
        // the expected format.
        QTest::newRow("data inválida") << QStringList{"--exame", "cito-colo", "--inicio", "31/02/2003", "--fim",
                                                      "31/07/2003", "--cnpj", "11222333000181"}
                                       << 2 << "dd/mm/aaaa";
        // Asking for one number and for a starting number at once is contradictory, so the usage
        // text is shown instead of one option winning.
        QTest::newRow("dois modos") << QStringList{"--exame", "cito-colo", "--numero", "1", "--a-partir", "1", "--cnpj",
                                                   "11222333000181"}
                                    << 2 << "Uso:";
        // Only the full names listed in the help are accepted; "colo" could mean cito-colo or
        // histo-colo.
        QTest::newRow("exame desconhecido") << QStringList{"--exame", "colo", "--numero", "1", "--cnpj", "11222333000181"}
                                            << 2 << "Uso:";
    }

    void recusas()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        // The file is not removed between rows because no refusal may create it. If one row did,
        // the rows after it would fail on the last check as well, so look at the first failure.
        const QString pdf = m_dir.file("recusa.pdf");
        const Saida s = rodar(args + QStringList{"--pdf", pdf});
        QCOMPARE(s.codigo, codigo);
        QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_GUILESS_MAIN(TstRelatorioLaudos)
#include "tst_relatorio_laudos.moc"
