/*
 * Checks the letterhead of the reports: how its two issuer lines follow from state and module, and
 * how it prints on each page. Two tests look at a Letterhead on its own, one filled field by field
 * and one built from installation settings. The last one fixes the clock, lets Letterhead::apply
 * write into a Report, runs the engine over numbered rows and measures the pages that come out.
 * Orientation and letterhead fields are set before apply, and apply comes before the run.
 */
#include "ReportFixtures.h"

#include "common/Clock.h"
#include "data/DataModule.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"

#include <QtTest>

using namespace zentra;
using namespace zentra::print;
using zentra::test::numberedRows;
using zentra::test::textsOf;

class TstCabecalho : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included. A
    // failing QCOMPARE returns from the test at once, so a release at the end of the test body
    // would be skipped.
    void cleanup() { Clock::liberar(); }

    // The rows cover each way to name the state. A given name wins over the abbreviation and is
    // upper-cased with its accents, Piauí to PIAUÍ. With an empty name the abbreviation is
    // upper-cased instead, ac to AC. With neither, the dash goes too. Module 0 names both
    // programmes, 1 only the cervix and 2 only the breast.
    void linhasDoOrgao_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("combinado") << "SP" << QStringLiteral("São Paulo") << "0"
                                   << QStringList{QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE - SÃO PAULO"),
                                                  QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero e de Mama")};
        QTest::newRow("colo") << "PI" << QStringLiteral("Piauí") << "1"
                              << QStringList{QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE - PIAUÍ"),
                                             QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero")};
        QTest::newRow("mama") << "RO" << QStringLiteral("Rondônia") << "2"
                              << QStringList{QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE - RONDÔNIA"),
                                             QStringLiteral("Programa de Rastreamento do Câncer de Mama")};
        QTest::newRow("sem nome do estado") << "ac" << "" << "0"
                                            << QStringList{QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE - AC"),
                                                           QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero e de Mama")};
        QTest::newRow("sem estado") << "" << "" << "0"
                                    << QStringList{QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE"),
                                                   QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero e de Mama")};
    }
    void linhasDoOrgao()
    {
        QFETCH(QString, sigla);
        QFETCH(QString, nome);
        QFETCH(QString, modulo);
        QFETCH(QStringList, linhas);
        Letterhead h;
        h.ufSigla = sigla;
        h.ufName = nome;
        h.module = modulo;
        QCOMPARE(h.issuerLines(), linhas);
    }

    // Abbreviation and module come from the settings, while the full state name and the heading
    // are passed in. Cfg_Modu 1 must select the cervix line.
    void daInstalacao()
    {
        EstadoInstalacao estado;
        estado.Cfg_UF_Sigla = QStringLiteral("MG");
        estado.Cfg_Modu = QStringLiteral("1");
        const Letterhead h = Letterhead::forInstallation(estado, QStringLiteral("Minas Gerais"), QStringLiteral("Relatório"));
        QCOMPARE(h.ufSigla, QStringLiteral("MG"));
        QCOMPARE(h.issuerLines().first(), QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE - MINAS GERAIS"));
        QCOMPARE(h.issuerLines().last(), QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero"));
        QCOMPARE(h.heading, QStringLiteral("Relatório"));
    }

    void cabecalhoERodapeEmTodasAsPaginas_data()
    {
        QTest::addColumn<int>("orientacao");
        QTest::addColumn<bool>("total");
        // A row value must have exactly the type of its column, here int, hence the cast to int
        // and the cast back to the enum in the test.
        QTest::newRow("retrato") << int(QPageLayout::Portrait) << false;
        QTest::newRow("paisagem, página N de M") << int(QPageLayout::Landscape) << true;
    }
    void cabecalhoERodapeEmTodasAsPaginas()
    {
        QFETCH(int, orientacao);
        QFETCH(bool, total);
        Clock::fixar(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0)));
        Report r;
        r.page.orientation = QPageLayout::Orientation(orientacao);
        Letterhead h;
        h.ufSigla = QStringLiteral("SP");
        h.ufName = QStringLiteral("São Paulo");
        h.heading = QStringLiteral("Relatório das Unidades de Saúde");
        h.subheading = QStringLiteral("Período: 01/01/2024 a 31/01/2024");
        h.version = QStringLiteral("3.01");
        h.pageCount = total;
        const double altura = h.apply(r);
        QCOMPARE(r.pageHeader().height, altura);
        r.detail().height = 50;
        r.detail().addField(QRectF(0, 0, 80, 5), QStringLiteral("NOME"));
        // Nine bands of 50 mm need three pages once a page holds at most four of them (4 + 4 + 1),
        // which gives a first, a middle and a last page to check.
        ListSource src(numberedRows(9));
        const PageModel m = ReportEngine::run(r, src);
        QVERIFY(m.pageCount() >= 3);

        // This rectangle leaves out only the margins. Page header and footer lie inside it, so the
        // first detail is expected at corpo.top() + altura.
        const QRectF corpo = r.page.bodyRect();
        for (const Page& p : m.pages) {
            const QString pagina = total ? QStringLiteral("Página: %1 de %2").arg(p.number).arg(m.pageCount())
                                         : QStringLiteral("Página: %1").arg(p.number);
            QCOMPARE(textsOf(p, BandKind::PageHeader),
                     (QStringList{QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE - SÃO PAULO"),
                                  QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero e de Mama"),
                                  QStringLiteral("Emissão: 05/03/2024"), QStringLiteral("Hora: 14:30:00"), pagina,
                                  QStringLiteral("UF: SP"), QStringLiteral("Relatório das Unidades de Saúde"),
                                  QStringLiteral("Período: 01/01/2024 a 31/01/2024")}));
            // the emission block sits at the right margin; the heading spans the body
            for (const char* nome : {"emissao", "hora", "pagina", "uf"}) {
                const PageItem* it = p.find(QLatin1String(nome));
                // A missing item ends the test here, before the pointer is used.
                QVERIFY(it);
                QVERIFY(qAbs(it->rect.right() - corpo.right()) < 0.01);
                QCOMPARE(it->lines.size(), 1);
                QVERIFY(!it->clip);
                // A box that touches the margin does not prove that its text does, so the end of
                // the text line, origin plus width, is measured too. Index 0 is valid because the
                // number of lines was compared with 1 above.
                QVERIFY(qAbs(it->lines[0].origin.x() + it->lines[0].width - corpo.right()) < 0.01);
            }
            QCOMPARE(p.find(QStringLiteral("titulo"))->rect.width(), corpo.width());
            QVERIFY(!p.find(QStringLiteral("orgao1"))->clip);
            // body starts under the header; footer at the bottom margin, with the version
            QCOMPARE(p.itemsOf(BandKind::Detail).first()->rect.top(), corpo.top() + altura);
            QCOMPARE(textsOf(p, BandKind::PageFooter).last(), QStringLiteral("V. 3.01"));
            QVERIFY(qAbs(p.find(QStringLiteral("versao"))->rect.bottom() - corpo.bottom()) < 0.01);
        }
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included at the end, after the
// class it describes.
QTEST_MAIN(TstCabecalho)
#include "tst_cabecalho.moc"
