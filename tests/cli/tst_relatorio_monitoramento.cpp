// "zentra relatorio monitoramento-analitico|monitoramento-sintetico|laminas":
// the external monitoring reports written to PDF by the real program.
#include "data/DataHome.h"
#include "data/Database.h"
#include "reports/BaseMonitoramento.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Checks the three external monitoring reports for one provider by running the real program and
// reading the text of its PDFs. initTestCase fills two bases of the same home, the main one and
// the monitoring one, through test::preencherMonitoramento, so the names and totals expected here
// depend on that shared data. The report slots go through pdfDeJulho, which fixes the period to
// July 2003, while recusas calls rodar itself with periods and CNPJs of its own. No slot changes
// the data after the preparation.
class TstRelatorioMonitoramentoComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    QString m_home;

    // Each run gets the same ZENTRA_HOJE on top of the system environment, so the result does not
    // change with the day the tests run.
    Saida rodar(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOJE", "2003-09-02");
        return test::rodarZentra(QStringList{"--home", m_home, "relatorio"} + args, env);
    }

    // The report's PDF text for July 2003, or a failure.
    QString pdfDeJulho(const QString& relatorio, const QString& cnpj)
    {
        // The file is named after the report, as in laminas.pdf, so the reports do not overwrite
        // each other in the shared folder.
        const QString pdf = m_dir.file(relatorio + ".pdf");
        const Saida s = rodar({relatorio, "--inicio", "01/07/2003", "--fim", "31/07/2003", "--cnpj", cnpj, "--pdf", pdf});
        // A failure comes back as text such as "saída 1: ..." because a helper that returns a
        // value cannot use the Qt Test macros. The text is not empty, so the caller does not take
        // it for a missing pdftotext and skip; its first check fails instead.
        if (s.codigo != 0)
            return QStringLiteral("saída %1: %2").arg(s.codigo).arg(s.err);
        return test::textoDoPdf(pdf);
    }

private slots:
    void initTestCase()
    {
        m_home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", m_home, "iniciar"}).codigo, 0);
        const Saida c = test::rodarZentra({"--home", m_home, "configurar", "--tipo", "4", "--uf", "42"});
        QVERIFY2(c.codigo == 0, qPrintable(c.err));
        auto b = test::basePrincipal(m_home);
        // The monitoring data lives in a base of its own, opened through the home that iniciar has
        // already prepared.
        auto me = DataHome(m_home).abrirMonitoramento();
        test::preencherMonitoramento(*b, *me);
    }

    void ajuda()
    {
        const Saida r = test::rodarZentra({"relatorio", "--help"});
        QCOMPARE(r.codigo, 0);
        for (const char* nome : {"monitoramento-analitico --inicio D --fim D --cnpj C",
                                 "monitoramento-sintetico --inicio D --fim D --cnpj C", "laminas --inicio D --fim D --cnpj C"})
            QVERIFY2(r.out.contains(QString::fromUtf8(nome)), nome);
        const Saida g = test::rodarZentra({"--help"});
        // The general help lists the reports in one line separated by bars, so this also fixes
        // their order.
        QVERIFY(g.out.contains("|monitoramento-analitico|monitoramento-sintetico|laminas"));
    }

    void analiticoEmPdf()
    {
        // The CNPJ is punctuated here and plain in the other two reports; both forms must lead to
        // the same provider.
        const QString texto = pdfDeJulho("monitoramento-analitico", "11.222.333/0001-81");
        if (texto.isEmpty())
            QSKIP("pdftotext não está instalado");
        QVERIFY2(texto.contains("Relatório de Monitoramento Externo Citopatológico"), qPrintable(texto));
        QVERIFY(texto.contains("Período: 01/07/2003 a 31/07/2003"));
        QVERIFY(texto.contains("LABORATÓRIO SÃO JOSÉ"));
        QVERIFY(texto.contains("Florianópolis"));
        QVERIFY(texto.contains("Diagnóstico Anterior"));
        static const QRegularExpression beatriz(
            QStringLiteral("000101\\s+BEATRIZ CONCEIÇÃO\\s+Dentro dos limites da normalidade\\s+NIC I\\(Displasia Leve\\)"));
        QVERIFY(beatriz.match(texto).hasMatch());
        QVERIFY(texto.contains("CÉLIA ATÍPICA"));
        // These women must not appear in the list; together with the total of 2 below, that leaves
        // BEATRIZ and CÉLIA as its only rows.
        for (const char* fora : {"ÂNGELA MARIA", "DÉBORA AGOSTO", "ELZA SEM LAUDO", "FÁTIMA DO FIM", "HELENA JOINVILLE"})
            QVERIFY2(!texto.contains(QString::fromUtf8(fora)), fora);
        // The word boundary keeps a total of 20 or 21 from passing as 2.
        static const QRegularExpression total(QStringLiteral("Total Geral:\\s+2\\b"));
        QVERIFY(total.match(texto).hasMatch());
    }

    void sinteticoEmPdf()
    {
        const QString texto = pdfDeJulho("monitoramento-sintetico", "11222333000181");
        if (texto.isEmpty())
            QSKIP("pdftotext não está instalado");
        // Each page ends with a form feed, so one form feed means one page. The text of a failed
        // run has none and is caught here.
        QCOMPARE(texto.count('\f'), 1); // one page
        for (const char* t : {"Relatório de Monitoramento Externo Sintético", "Dados do Laboratório Monitorado",
                              "Escamosas", "Glandulares", "Anterior", "Atual", "Totais", "Outras Neop.", "Insatisf."})
            QVERIFY2(texto.contains(QString::fromUtf8(t)), t);
        // the row of "Normal": one normal kept normal, one read as NIC I
        static const QRegularExpression normal(
            QStringLiteral("\\n\\s*Normal\\s+0\\s+1\\s+0\\s+0\\s+0\\s+1\\s+0\\s+0\\s+0\\s+0\\s+0\\s+0\\s+0\\s+2\\s*\\n"));
        // The row has thirteen counts and a sum: one exam in the second column and one in the
        // sixth give 2. The line breaks at both ends of the pattern reject a row with an extra
        // column.
        QVERIFY2(normal.match(texto).hasMatch(), qPrintable(texto));
        // The column sums hold five ones, which give the 5 at the end. The exams of the Normal row
        // are among them, in the second and sixth columns.
        static const QRegularExpression totais(
            QStringLiteral("Totais:\\s+0\\s+1\\s+0\\s+0\\s+1\\s+1\\s+1\\s+0\\s+0\\s+1\\s+0\\s+0\\s+0\\s+5\\b"));
        QVERIFY2(totais.match(texto).hasMatch(), qPrintable(texto));
    }

    void laminasEmPdf()
    {
        const QString texto = pdfDeJulho("laminas", "11222333000181");
        if (texto.isEmpty())
            QSKIP("pdftotext não está instalado");
        QVERIFY2(texto.contains("Exames para Monitoramento Externo"), qPrintable(texto));
        QVERIFY(texto.contains("11.222.333/0001-81"));
        QVERIFY(texto.contains("LABORATÓRIO SÃO JOSÉ"));
        // The period is matched by pattern because the space around the "a" depends on how the PDF
        // text is laid out.
        static const QRegularExpression periodo(QStringLiteral("01/07/2003\\s+a\\s+31/07/2003"));
        QVERIFY(periodo.match(texto).hasMatch());
        // FÁTIMA is in this list but not in the analytic report, while CÉLIA is there and not
        // here: the two reports select different exams from the same period.
        static const QRegularExpression fatima(QStringLiteral("000105\\s+FÁTIMA DO FIM\\s+PR-000105\\s+25/03/1970"));
        QVERIFY(fatima.match(texto).hasMatch());
        QVERIFY(!texto.contains("CÉLIA ATÍPICA"));
        QVERIFY(!texto.contains("HELENA JOINVILLE"));
    }

    void recusas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // Shared by the rows in which something other than the period is being refused.
        const QStringList julho{"--inicio", "01/07/2003", "--fim", "31/07/2003"};
        // A missing CNPJ gives code 1 in this report and in laminas, but each has its own message.
        QTest::newRow("analítico sem CNPJ") << QStringList{"monitoramento-analitico"} + julho << 1 << "Selecione o CNPJ !";
        QTest::newRow("sintético de setembro")
            << QStringList{"monitoramento-sintetico", "--cnpj", "11222333000181", "--inicio", "01/09/2003", "--fim",
                           "30/09/2003"}
            << 1 << "Não existe nenhum registro para este período";
        QTest::newRow("lâminas sem laboratório") << QStringList{"laminas"} + julho << 1
                                                 << "É necessário informar o laboratório.";
        // Start and end are the same day. The message speaks of slides not selected, unlike the
        // one for a period without records.
        QTest::newRow("lâminas, só a não selecionada")
            << QStringList{"laminas", "--cnpj", "11222333000181", "--inicio", "17/07/2003", "--fim", "17/07/2003"} << 1
            << "Não há lâminas selecionadas para o período.";
        // An unregistered CNPJ is told apart from a registered one that has nothing to list.
        QTest::newRow("lâminas de CNPJ não cadastrado") << QStringList{"laminas", "--cnpj", "99888777000166"} + julho << 1
                                                        << "Nenhum prestador está cadastrado com o CNPJ 99.888.777/0001-66.";
        // A missing date is an error of usage, code 2, while a missing CNPJ is a refusal with code
        // 1.
        QTest::newRow("sem o fim") << QStringList{"laminas", "--cnpj", "11222333000181", "--inicio", "01/07/2003"} << 2
                                   << "Uso: zentra relatorio laminas --inicio DD/MM/AAAA";
    }
    void recusas()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        // All rows use this one name and none may create it, so a file left by one row would also
        // fail those after it.
        const QString pdf = m_dir.file("recusa.pdf");
        const Saida s = rodar(args + QStringList{"--pdf", pdf});
        QCOMPARE(s.codigo, codigo);
        QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TstRelatorioMonitoramentoComando)
#include "tst_relatorio_monitoramento.moc"
