// "zentra relatorio indicadores": the laboratories' quality indicators of a
// year, to CSV and to PDF, by the real program.
#include "data/DataHome.h"
#include "data/Database.h"
#include "reports/BaseIndicadores.h"
#include "reports/IndicadoresQualidade.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Prepares one home with exams in both its databases, then runs the report on it in each slot and
// compares the files it writes with what the test support expects. The CSV is compared line by
// line; the PDF is checked through the text of its pages and the colours of its rendered chart
// page. The refusal slots check the exit code and the message, and for calls that name output
// files, that none was created. The home is filled once, before the other slots, which only run
// the report on it.
class TstRelatorioIndicadoresComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    QString m_home;

    Saida rodar(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fixed value keeps the result from depending on the day the test runs; the months asked
        // for in 2003 all lie before it.
        env.insert("ZENTRA_HOJE", "2004-01-10");
        return test::rodarZentra(QStringList{"--home", m_home, "relatorio", "indicadores"} + args, env);
    }

    // A file that cannot be opened comes back as one line that names it, so the comparison fails
    // with the reason in its message.
    static QStringList linhas(const QString& arquivo)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("sem o arquivo %1").arg(arquivo)};
        QStringList l = QString::fromUtf8(f.readAll()).split('\n');
        // Text that ends in a newline splits into one empty element too many. Splitting empty text
        // still gives one element, so last() is valid and an empty file yields an empty list.
        if (l.last().isEmpty())
            l.removeLast();
        return l;
    }

private slots:
    void initTestCase()
    {
        // The accented folder name makes each run on this home handle a path outside ASCII.
        m_home = m_dir.file("coordenação");
        QCOMPARE(test::rodarZentra({"--home", m_home, "iniciar"}).codigo, 0);
        const Saida c = test::rodarZentra({"--home", m_home, "configurar", "--tipo", "4", "--uf", "42"});
        QVERIFY2(c.codigo == 0, qPrintable(c.err));
        auto b = test::basePrincipal(m_home);
        auto me = DataHome(m_home).abrirMonitoramento();
        // Both databases are filled, the main one and the monitoring one; the expected lines of
        // csvDoAno() belong to this data.
        test::preencherIndicadores(*b, *me);
    }

    // Neither call passes --home: the help has to work without an installation.
    void ajuda()
    {
        const Saida r = test::rodarZentra({"relatorio", "--help"});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.out.contains("indicadores --inicio MM/AAAA --fim MM/AAAA [--cnpj C] (--pdf ARQUIVO |"));
        QVERIFY(test::rodarZentra({"--help"}).out.contains("|erros-importacao|indicadores"));
    }

    void csvDoAno_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList todas = test::csvDoAno();
        QTest::newRow("todos os laboratórios") << QStringList{} << todas;
        // The number is given with its punctuation. The first line stays, and mid(6, 2) takes
        // elements 6 and 7, the lines expected for that laboratory.
        QTest::newRow("CNPJ com máscara") << QStringList{"--cnpj", "44.555.666/0001-72"}
                                          << (QStringList{todas[0]} + todas.mid(6, 2));
    }

    void csvDoAno()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, esperadas);
        const QString csv = m_dir.file("indicadores.csv");
        // Both data rows write to the same path; without the removal, a run that wrote nothing
        // could pass on the file of the row before.
        QFile::remove(csv);
        const Saida s = rodar(args + QStringList{"--inicio", "01/2003", "--fim", "12/2003", "--csv", csv});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(linhas(csv), esperadas);
    }

    // A period of one month: only its lines.
    void csvDeUmMes()
    {
        const QString csv = m_dir.file("julho.csv");
        const Saida s = rodar({"--inicio", "07/2003", "--fim", "07/2003", "--csv", csv});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        // Elements 2 and 7 are the lines expected for July; the comparison is of the whole list,
        // so a line of another month fails it.
        const QStringList ano = test::csvDoAno();
        QCOMPARE(linhas(csv), (QStringList{ano[0], ano[2], ano[7]}));
    }

    // The table, then the charts: texts in the PDF and the chart's colours on
    // its second page.
    void pdf()
    {
        const QString pdf = m_dir.file("indicadores.pdf");
        const QString csv = m_dir.file("junto.csv");
        // Both outputs are asked for in one run, and the CSV must be the same as when it is made
        // alone.
        const Saida s = rodar({"--inicio", "01/2003", "--fim", "12/2003", "--pdf", pdf, "--csv", csv});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(linhas(csv), test::csvDoAno());
        const QStringList paginas = test::paginasDoPdf(pdf);
        // The CSV has been compared by now, so without the tool only the checks on the PDF are
        // skipped.
        if (paginas.isEmpty())
            QSKIP("pdftotext não está instalado");
        QCOMPARE(paginas.size(), 2);
        QVERIFY2(paginas[0].contains("Indicadores de Qualidade dos Laboratórios"), qPrintable(paginas[0]));
        QVERIFY(paginas[0].contains("Período (mês da liberação): 01/2003 a 12/2003"));
        QVERIFY(paginas[0].contains("LABORATÓRIO ÁGAPE"));
        // The figures agree with each other: 12 less 11 leaves 1, and 1 of 12 is 8,33%; 6 of 11 is
        // 54,55%. The loose spacing allows for the column gaps that text extraction makes.
        static const QRegularExpression saoJose(QStringLiteral("LABORATÓRIO SÃO JOSÉ\\s+12\\s+11\\s+6\\s+8,33\\s+54,55"));
        QVERIFY2(saoJose.match(paginas[0]).hasMatch(), qPrintable(paginas[0]));
        QVERIFY(paginas[1].contains("Índice de positividade por mês (%)"));
        QVERIFY(paginas[1].contains("Distribuição dos resultados"));
        QVERIFY(paginas[1].contains("CITOLAB JOINVILLE"));

        const QString ppm = test::programaDoSistema("pdftoppm");
        if (ppm.isEmpty())
            QSKIP("pdftoppm não está instalado");
        const QString png = m_dir.file("graficos");
        // Only page 2 is drawn, at 40 dots per inch. With -singlefile the tool adds just ".png" to
        // the name, with no page number.
        QCOMPARE(QProcess::execute(ppm, {"-png", "-r", "40", "-f", "2", "-l", "2", "-singlefile", pdf, png}), 0);
        const QImage img(png + ".png");
        QVERIFY(!img.isNull());
        // the acceptable band (3% to 10%) behind the positivity lines
        const QColor verde = indicadores::corFaixa(indicadores::Faixa::Aceitavel).lighter(112);
        int pontos = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Adds 1 when the three channel differences sum to less than 12: differences of 4,
                // 4 and 3 count, 4, 4 and 4 do not. This allows for rounding in the drawing.
                pontos += qAbs(c.red() - verde.red()) + qAbs(c.green() - verde.green()) + qAbs(c.blue() - verde.blue()) < 12;
            }
        // A few stray pixels of a similar colour are not enough; the band has to cover an area.
        QVERIFY2(pontos > 500, qPrintable(QString::number(pontos)));
    }

    // Code 1 goes with a valid period that has no data, code 2 with arguments that are wrong in
    // themselves.
    void recusas_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("laboratório sem exame no período")
            << QStringList{"--inicio", "01/2003", "--fim", "12/2003", "--cnpj", test::kCnpjSemDados} << 1
            << "Não existe nenhum registro para este período";
        QTest::newRow("fim antes do início") << QStringList{"--inicio", "05/2003", "--fim", "04/2003"} << 2
                                             << indicadores::kPeriodoInvertido;
        QTest::newRow("data em vez do mês") << QStringList{"--inicio", "01/01/2003", "--fim", "12/2003"} << 2
                                            << "01/01/2003";
        QTest::newRow("sem o fim") << QStringList{"--inicio", "01/2003"} << 2 << "Uso: zentra relatorio indicadores";
    }

    void recusas()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        const QString pdf = m_dir.file("recusa.pdf");
        const QString csv = m_dir.file("recusa.csv");
        // The output files are added to every row, so the only thing wrong with a call is what its
        // row shows.
        const Saida s = rodar(args + QStringList{"--pdf", pdf, "--csv", csv});
        QCOMPARE(s.codigo, codigo);
        QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        // The rows share these two paths, so a file left by a refused call also fails the rows
        // after it.
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(csv));
    }

    void semArquivoDeSaida()
    {
        const Saida s = rodar({"--inicio", "01/2003", "--fim", "12/2003"});
        QCOMPARE(s.codigo, 2);
        QVERIFY(s.err.contains("Uso: zentra relatorio indicadores"));
        // a folder that does not exist: refused, and said so
        const Saida f = rodar({"--inicio", "01/2003", "--fim", "12/2003", "--csv", m_dir.file("não/há/a.csv")});
        // The call is well formed, so failing to write gives 1 and not the 2 of a usage error.
        QCOMPARE(f.codigo, 1);
        QVERIFY2(!f.err.isEmpty(), "sem mensagem");
    }
};

QTEST_MAIN(TstRelatorioIndicadoresComando)
#include "tst_relatorio_indicadores.moc"
