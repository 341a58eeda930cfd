/*
 * Builds small reports in code, runs them through ReportEngine and compares the resulting pages
 * with texts and positions worked out by hand in millimetres. Most tests follow one path: a Report
 * gets its bands, groups and hooks, a list or a database query supplies the records, and the
 * returned PageModel is read back through textsOf, bodyTexts and topOf. defineList, defineGroups
 * and municipios hold layouts and data that several tests share, so a change to their heights,
 * texts or values shifts the expectations in those tests. Another path hands pages to a sink as
 * they are finished, and there a counting source shows how far reading had gone.
 */
#include "ReportFixtures.h"

#include "common/Clock.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "print/ReportEngine.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;
using namespace zentra::print;
using zentra::test::bodyTexts;
using zentra::test::numberedRows;
using zentra::test::textsOf;


namespace {

// Page header 15 mm, title 8, column header 6, detail 10, summary 8, page
// footer 10, on A4 portrait with 10 mm margins.
void defineList(Report& r)
{
    // The heights decide where the bands fall, while the rectangles only place elements inside
    // their own band. With a 10 mm margin, this 15 mm header ends at 25 although its texts are 5
    // mm high.
    r.pageHeader().height = 15;
    r.pageHeader().addText(QRectF(0, 0, 100, 5), QStringLiteral("CAB"));
    r.pageHeader().addSystem(QRectF(150, 0, 40, 5), SystemField::PageNumber, QStringLiteral("Página %1"));
    r.titleBand().height = 8;
    r.titleBand().addText(QRectF(0, 0, 190, 6), QStringLiteral("TÍTULO"));
    r.columnHeader().height = 6;
    r.columnHeader().addText(QRectF(0, 0, 100, 5), QStringLiteral("COLUNA"));
    r.detail().height = 10;
    r.detail().addField(QRectF(0, 0, 100, 5), QStringLiteral("NOME"));
    r.summary().height = 8;
    // The element's text is a template: %1 receives the number of records counted, so 60 records
    // print "Total: 60".
    r.summary().addCount(QRectF(0, 0, 100, 5), QStringLiteral("Total: %1"));
    // The footer height is taken from the bottom of the body: 297 - 10 - 10 puts its top at 277,
    // the limit for details.
    r.pageFooter().height = 10;
    r.pageFooter().addSystem(QRectF(0, 0, 100, 5), SystemField::PageNumber, QStringLiteral("Rodapé %1"));
}

// Gives the top of the band's first item on the page, which is the band's own top only when that
// element sits at y 0, as it does in the bands measured here. A band that printed nothing gives
// -1, which matches no expected position, so a missing band fails the comparison.
double topOf(const Page& p, BandKind band)
{
    const auto items = p.itemsOf(band);
    return items.isEmpty() ? -1 : items.first()->rect.top();
}

// Six records with equal UF and MUN values next to each other, as the nested groups need. The sums
// to expect are Campinas 1 + 2 = 3, Santos 4, Niterói 5 + 6 + 7.5 = 18.5, and 25.5 overall. VALOR
// is text, and "7,5" has a decimal comma, so a sum has to convert it.
QList<QVariantMap> municipios()
{
    auto row = [](const char* uf, const char* mun, const char* valor) {
        return QVariantMap{{QStringLiteral("UF"), QString::fromUtf8(uf)},
                           {QStringLiteral("MUN"), QString::fromUtf8(mun)},
                           {QStringLiteral("VALOR"), QString::fromUtf8(valor)}};
    };
    return {row("SP", "Campinas", "1"), row("SP", "Campinas", "2"), row("SP", "Santos", "4"),
            row("RJ", "Niterói", "5"), row("RJ", "Niterói", "6"), row("RJ", "Niterói", "7,5")};
}

// Groups by UF and, inside, by municipality; counts and sums at each level.
void defineGroups(Report& r)
{
    // The order of the addGroup calls sets the nesting: this one is the outer level, group(0), and
    // the one by MUN is group(1) inside it.
    Group& uf = r.addGroup(QStringLiteral("UF"));
    uf.header().height = 6;
    // Setting text on a field turns it into a template around the value, so UF "SP" prints as "UF
    // SP" instead of just "SP".
    uf.header().addField(QRectF(0, 0, 50, 5), QStringLiteral("UF")).text = QStringLiteral("UF %1");
    uf.footer().height = 6;
    uf.footer().addField(QRectF(0, 0, 50, 5), QStringLiteral("UF")).text = QStringLiteral("Total UF %1:");
    uf.footer().addCount(QRectF(50, 0, 30, 5), QStringLiteral("%1 exame(s)"));
    // A sum in a group footer covers that group's records only and starts again with the next
    // group. number(1) prints one decimal with a comma, so 7 becomes "7,0".
    uf.footer().addSum(QRectF(80, 0, 30, 5), QStringLiteral("VALOR"), DisplayFormat::number(1));

    // Groups by a function of the record instead of a field name, so both ways of giving a key are
    // exercised by the tests that use this layout.
    Group& mun = r.addGroup([](const Record& rec) { return rec.value(QStringLiteral("MUN")); });
    mun.header().height = 6;
    mun.header().addField(QRectF(5, 0, 50, 5), QStringLiteral("MUN"));
    mun.footer().height = 6;
    mun.footer().addField(QRectF(5, 0, 50, 5), QStringLiteral("MUN")).text = QStringLiteral("Total de %1:");
    mun.footer().addCount(QRectF(55, 0, 30, 5), QStringLiteral("%1 exame(s)"));
    mun.footer().addSum(QRectF(85, 0, 30, 5), QStringLiteral("VALOR"), DisplayFormat::number(1));
    // ReportLevel makes this sum run over the whole report so far instead of restarting with the
    // group: it prints 3,0 after Campinas, 7,0 after Santos and 25,5 after Niterói.
    mun.footer().addSum(QRectF(115, 0, 40, 5), QStringLiteral("VALOR"), DisplayFormat::number(1), ReportLevel)
        .text = QStringLiteral("Acumulado %1");

    // On a report that already went through defineList this replaces the heights of detail and
    // summary (10 and 8 become 6), while the elements are added to those already there. Such a
    // detail prints both NOME and VALOR.
    r.detail().height = 6;
    r.detail().addField(QRectF(10, 0, 30, 5), QStringLiteral("VALOR"));
    r.summary().height = 6;
    r.summary().addText(QRectF(0, 0, 50, 5), QStringLiteral("Total geral:"));
    r.summary().addCount(QRectF(50, 0, 30, 5), QStringLiteral("%1 exame(s)"));
    r.summary().addSum(QRectF(80, 0, 30, 5), QStringLiteral("VALOR"), DisplayFormat::number(1));
}

// Keeps the pages handed over, and how many records the source had given
// when each came.
class PaginasRecebidas : public PageSink {
public:
    // Takes a reference to the source's counter, so the source must outlive this sink; declaring
    // the source first ensures that.
    explicit PaginasRecebidas(const int& lidos) : m_lidos(lidos) {}
    void begin(const QString& t, const PageSetup&) override { titulo = t; }
    void addPage(const Page& p) override
    {
        paginas << p;
        // Read at the moment of delivery, so entry i tells how many records had been read when
        // page i of paginas arrived.
        lidosAoReceber << m_lidos;
    }
    QString titulo;
    QVector<Page> paginas;
    QList<int> lidosAoReceber;

private:
    // Has to stay a reference: a copy taken at construction would remain 0 and the delivery times
    // could not be told apart.
    const int& m_lidos;
};

// A list source that counts the records it gave.
class FonteContada : public ListSource {
public:
    // Moves the rows into the base source, which does the reading; this class only adds the count.
    explicit FonteContada(QList<QVariantMap> rows) : ListSource(std::move(rows)) {}
    bool next() override
    {
        const bool ha = ListSource::next();
        // Adds 1 for a record and 0 for the final call that finds none, so after 240 rows the
        // count is 240 and not 241.
        lidos += ha;
        return ha;
    }
    int lidos = 0;
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name without that ending. The tests build their own Report, so they share no layout
// state and can run alone or in any order. The one state that outlives a test is the fixed clock,
// which cleanup releases.
class TstEngine : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, even after a failure. A failed QCOMPARE
    // returns from the test at once, so releasing the clock at the end of the test body would be
    // skipped.
    void cleanup() { Clock::liberar(); }

    // Checks a complete list report: which bands appear on which page, where they start, and that
    // the records cross the page breaks in order.
    void paginacao()
    {
        Report r;
        defineList(r);
        ListSource src(numberedRows(60));
        const PageModel m = ReportEngine::run(r, src);

        // Body from 10 to 277 mm (297 - 10 margin - 10 footer). Page 1: header to 25,
        // title to 33, column header to 39, then (277 - 39) / 10 = 23 details.
        // Later pages: header to 25, column header to 31, (277 - 31) / 10 = 24 details.
        // 60 = 23 + 24 + 13.
        QCOMPARE(m.pageCount(), 3);
        // The last page holds the remainder, 60 - 23 - 24 = 13, so it also shows the footer and
        // summary on a page that is not full.
        const QList<int> perPage{23, 24, 13};
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            const Page& p = m.pages[i];
            QCOMPARE(p.number, i + 1);
            QCOMPARE(textsOf(p, BandKind::PageHeader), (QStringList{"CAB", QStringLiteral("Página %1").arg(i + 1)}));
            QCOMPARE(textsOf(p, BandKind::ColumnHeader), QStringList{"COLUNA"});
            // The title belongs to the first page only and the summary to the last, whereas
            // header, column header and footer are expected on all three.
            QCOMPARE(textsOf(p, BandKind::Title), i == 0 ? QStringList{QStringLiteral("TÍTULO")} : QStringList{});
            QCOMPARE(textsOf(p, BandKind::Summary), i == 2 ? QStringList{"Total: 60"} : QStringList{});
            QCOMPARE(textsOf(p, BandKind::PageFooter), QStringList{QStringLiteral("Rodapé %1").arg(i + 1)});
            // The footer is tied to the bottom of the page, not to the last detail: it is at 277
            // even on page 3, where the body ends far above it.
            QCOMPARE(topOf(p, BandKind::PageFooter), 277.0);
            const QStringList details = textsOf(p, BandKind::Detail);
            QCOMPARE(details.size(), perPage[i]);
            names << details;

            // Bands stack in order and the body never reaches the footer.
            QCOMPARE(topOf(p, BandKind::PageHeader), 10.0);
            // Only page 1 has the 8 mm title, so on later pages the column header and the details
            // start 8 mm higher: 25 and 31 instead of 33 and 39.
            if (i == 0) {
                QCOMPARE(topOf(p, BandKind::Title), 25.0);
                QCOMPARE(topOf(p, BandKind::ColumnHeader), 33.0);
                QCOMPARE(topOf(p, BandKind::Detail), 39.0);
            } else {
                QCOMPARE(topOf(p, BandKind::ColumnHeader), 25.0);
                QCOMPARE(topOf(p, BandKind::Detail), 31.0);
            }
            for (const PageItem* it : p.itemsOf(BandKind::Detail))
                QVERIFY2(it->rect.top() + 10 <= 277.0 + 1e-6, qPrintable(it->text));
        }
        // The summary follows the last detail directly: 31 + 130 = 161 mm.
        QCOMPARE(topOf(m.pages[2], BandKind::Summary), 31.0 + 13 * 10);
        QStringList expected;
        for (const QVariantMap& row : numberedRows(60))
            expected << row[QStringLiteral("NOME")].toString();
        // Comparing the names gathered from all pages shows that no record is lost, repeated or
        // moved at a page break, which the counts alone would not show.
        QCOMPARE(names, expected);
    }

    // The columns must be declared before the rows, and the values streamed into a row must follow
    // their order and types, because QFETCH looks them up by name and type.
    void tamanhosDePagina_data()
    {
        QTest::addColumn<QPageSize::PageSizeId>("papel");
        QTest::addColumn<QPageLayout::Orientation>("orientacao");
        QTest::addColumn<QSizeF>("tamanho");
        QTest::addColumn<int>("linhasPorPagina");
        QTest::addColumn<int>("paginas");
        // 10 mm detail, 10 mm margins, no page bands: floor((height - 20) / 10) rows a page, 60 rows.
        QTest::newRow("A4 retrato") << QPageSize::A4 << QPageLayout::Portrait << QSizeF(210, 297) << 27 << 3;
        // The exact-fit case: 190 mm of body hold 19 rows whose last edge falls right on the
        // limit. 60 rows need 19 + 19 + 19 + 3, four pages.
        QTest::newRow("A4 paisagem") << QPageSize::A4 << QPageLayout::Landscape << QSizeF(297, 210) << 19 << 4;
        // 259.4 mm of body give 25 whole rows, and the 9.4 mm left over cannot take another. 60 =
        // 25 + 25 + 10.
        QTest::newRow("Carta retrato") << QPageSize::Letter << QPageLayout::Portrait << QSizeF(215.9, 279.4) << 25 << 3;
        QTest::newRow("Carta paisagem") << QPageSize::Letter << QPageLayout::Landscape << QSizeF(279.4, 215.9) << 19 << 4;
    }
    // Checks that paper and orientation reach both the layout and the page size stored in the
    // model.
    void tamanhosDePagina()
    {
        QFETCH(QPageSize::PageSizeId, papel);
        QFETCH(QPageLayout::Orientation, orientacao);
        QFETCH(QSizeF, tamanho);
        QFETCH(int, linhasPorPagina);
        QFETCH(int, paginas);

        Report r;
        r.page.paper = papel;
        r.page.orientation = orientacao;
        // Paper and orientation must be set before this call, since the body rectangle is derived
        // from them.
        const double largura = r.page.bodyRect().width();
        // The sizes are compared with a 0.1 mm tolerance, because paper sizes converted between
        // units need not match the rounded millimetres exactly.
        QVERIFY(qAbs(largura - (tamanho.width() - 20)) < 0.1);
        r.detail().height = 10;
        r.detail().addField(QRectF(0, 0, largura, 5), QStringLiteral("NOME"));
        ListSource src(numberedRows(60));
        const PageModel m = ReportEngine::run(r, src);

        QCOMPARE(m.pageCount(), paginas);
        QVERIFY(qAbs(m.pages[0].size.width() - tamanho.width()) < 0.1);
        QVERIFY(qAbs(m.pages[0].size.height() - tamanho.height()) < 0.1);
        QCOMPARE(textsOf(m.pages[0], BandKind::Detail).size(), linhasPorPagina);
        const PageItem* item = m.pages[0].itemsOf(BandKind::Detail).first();
        // The field is as wide as the body and its item holds page coordinates, so its right edge
        // lies at the right margin: 10 + 190 = 200 on a 210 mm page.
        QVERIFY(qAbs(item->rect.right() - (tamanho.width() - 10)) < 0.1);
    }

    // Checks the nesting of headers and footers and the values of counts and sums at the three
    // levels: municipality, UF and report.
    void grupos()
    {
        Report r;
        defineGroups(r);
        ListSource src(municipios());
        const PageModel m = ReportEngine::run(r, src);

        QCOMPARE(m.pageCount(), 1);
        // Headers open from the outer group inwards and footers close from the inner one outwards.
        // When UF changes from SP to RJ, the Santos footer comes first, then the SP footer with 3
        // + 4 = 7,0, and then the RJ header. The report totals come last, from the summary.
        const QStringList expected{
            "UF SP", "Campinas", "1", "2",
            "Total de Campinas:", "2 exame(s)", "3,0", "Acumulado 3,0",
            "Santos", "4",
            "Total de Santos:", "1 exame(s)", "4,0", "Acumulado 7,0",
            "Total UF SP:", "3 exame(s)", "7,0",
            "UF RJ", QStringLiteral("Niterói"), "5", "6", "7,5",
            QStringLiteral("Total de Niterói:"), "3 exame(s)", "18,5", "Acumulado 25,5",
            "Total UF RJ:", "3 exame(s)", "18,5",
            "Total geral:", "6 exame(s)", "25,5"};
        QCOMPARE(bodyTexts(m.pages[0]), expected);
    }

    void ganchosDeGrupoVeemSeuRegistro()
    {
        // Headers see the group's first record, footers its last one.
        Report r;
        defineGroups(r);
        // The hooks capture this list by reference and fill it during the run, so it must still
        // exist when ReportEngine::run is called.
        QStringList vistos;
        r.group(1).header().beforePrint = [&](BandPrint& p) {
            vistos << QStringLiteral("abre %1 %2").arg(p.text(QStringLiteral("MUN")), p.text(QStringLiteral("VALOR")));
        };
        r.group(1).footer().beforePrint = [&](BandPrint& p) {
            // sum() gives the number itself, and QString::arg writes it with a point. That is why
            // the expectation says 18.5 here, while the printed footer shows 18,5.
            vistos << QStringLiteral("fecha %1 %2 n=%3 soma=%4 total=%5")
                          .arg(p.text(QStringLiteral("MUN")), p.text(QStringLiteral("VALOR")))
                          .arg(p.count())
                          .arg(p.sum(QStringLiteral("VALOR")))
                          .arg(p.count(ReportLevel));
        };
        // The summary still sees the last record of the data, and its plain count covers the whole
        // report: 6.
        r.summary().beforePrint = [&](BandPrint& p) {
            vistos << QStringLiteral("fim %1 n=%2").arg(p.text(QStringLiteral("MUN"))).arg(p.count());
        };
        ListSource src(municipios());
        // The pages are not needed here; the run only serves to call the hooks.
        ReportEngine::run(r, src);
        QCOMPARE(vistos, (QStringList{"abre Campinas 1", "fecha Campinas 2 n=2 soma=3 total=2",
                                      "abre Santos 4", "fecha Santos 4 n=1 soma=4 total=3",
                                      QStringLiteral("abre Niterói 5"), QStringLiteral("fecha Niterói 7,5 n=3 soma=18.5 total=6"),
                                      QStringLiteral("fim Niterói n=6")}));
    }

    void grupoEmPaginaNova()
    {
        Report r;
        defineGroups(r);
        // The break applies between groups: the first UF header does not leave an empty page in
        // front of it, so two UFs give two pages and not three.
        r.group(0).header().newPageBefore = true;
        r.pageFooter().height = 5;
        r.pageFooter().addSystem(QRectF(0, 0, 50, 5), SystemField::PageNumber, QStringLiteral("Página %1"));
        ListSource src(municipios());
        const PageModel m = ReportEngine::run(r, src);

        QCOMPARE(m.pageCount(), 2);
        QCOMPARE(bodyTexts(m.pages[0]).first(), QStringLiteral("UF SP"));
        QCOMPARE(bodyTexts(m.pages[0]).last(), QStringLiteral("7,0")); // the SP footer closes page 1
        QCOMPARE(bodyTexts(m.pages[1]).first(), QStringLiteral("UF RJ"));
        // The report summary follows the last group on its page, so the last text is the grand
        // total 25,5 and not the RJ total 18,5.
        QCOMPARE(bodyTexts(m.pages[1]).last(), QStringLiteral("25,5"));
        QCOMPARE(textsOf(m.pages[1], BandKind::PageFooter), QStringList{"Página 2"});
    }

    void cabecalhoDeGrupoRepetido_data()
    {
        QTest::addColumn<bool>("repetir");
        QTest::newRow("repete") << true;
        QTest::newRow("não repete") << false;
    }
    // Checks that a group which continues on the next page prints its header again only when asked
    // to; the column header comes back in both cases.
    void cabecalhoDeGrupoRepetido()
    {
        QFETCH(bool, repetir);
        Report r;
        r.columnHeader().height = 6;
        r.columnHeader().addText(QRectF(0, 0, 50, 5), QStringLiteral("COLUNA"));
        // A constant key puts all 40 records in one group, so a group header on page 2 can only be
        // a repeat and not the start of a new group.
        Group& g = r.addGroup([](const Record&) { return QStringLiteral("G"); });
        g.header().height = 8;
        g.header().repeatOnNewPage = repetir;
        g.header().addText(QRectF(0, 0, 50, 5), QStringLiteral("Grupo G"));
        r.detail().height = 10;
        r.detail().addField(QRectF(0, 0, 50, 5), QStringLiteral("NOME"));
        ListSource src(numberedRows(40));
        const PageModel m = ReportEngine::run(r, src);

        // Page 1: column header to 16, group header to 24, (287 - 24) / 10 = 26 rows.
        QCOMPARE(m.pageCount(), 2);
        QCOMPARE(textsOf(m.pages[0], BandKind::Detail).size(), 26);
        QCOMPARE(textsOf(m.pages[1], BandKind::ColumnHeader), QStringList{"COLUNA"});
        QCOMPARE(textsOf(m.pages[1], BandKind::GroupHeader), repetir ? QStringList{"Grupo G"} : QStringList{});
        // The column header ends at 10 + 6 = 16; a repeated group header adds 8 and the details
        // start at 24.
        QCOMPARE(topOf(m.pages[1], BandKind::Detail), repetir ? 24.0 : 16.0);
        // Page 1 holds Nome 00 to Nome 25, so the continuation starts with Nome 26 and skips
        // nothing.
        QCOMPARE(textsOf(m.pages[1], BandKind::Detail).first(), QStringLiteral("Nome 26"));
    }

    void cabecalhoDeGrupoNaoFicaSozinho_data()
    {
        QTest::addColumn<bool>("manterComOProximo");
        QTest::newRow("mantém com o primeiro registro") << true;
        QTest::newRow("pode ficar sozinho") << false;
    }
    // Checks that keepWithNext moves a header to the next page together with its first record when
    // only the header would fit.
    void cabecalhoDeGrupoNaoFicaSozinho()
    {
        QFETCH(bool, manterComOProximo);
        Report r;
        Group& g = r.addGroup(QStringLiteral("G"));
        g.header().height = 8;
        g.header().keepWithNext = manterComOProximo;
        g.header().addField(QRectF(0, 0, 50, 5), QStringLiteral("G")).text = QStringLiteral("Grupo %1");
        r.detail().height = 10;
        r.detail().addField(QRectF(0, 0, 50, 5), QStringLiteral("NOME"));
        // numberedRows gives no G field, so the group key is added below: 26 records in group A
        // and 3 in B, chosen so that A ends just short of the page limit.
        QList<QVariantMap> rows = numberedRows(29);
        for (int i = 0; i < rows.size(); ++i)
            rows[i][QStringLiteral("G")] = i < 26 ? QStringLiteral("A") : QStringLiteral("B");
        ListSource src(rows);
        const PageModel m = ReportEngine::run(r, src);

        // Group A: header 10..18, 26 rows to 278. Header B (8 mm) fits above 287, its first row does not.
        QCOMPARE(m.pageCount(), 2);
        // Header B would end at 278 + 8 = 286, within the 287 limit, but its first record would
        // end at 296. Kept together, both move to page 2 and page 1 ends with Nome 25.
        QCOMPARE(bodyTexts(m.pages[0]).last(), manterComOProximo ? QStringLiteral("Nome 25") : QStringLiteral("Grupo B"));
        QCOMPARE(bodyTexts(m.pages[1]).first(), manterComOProximo ? QStringLiteral("Grupo B") : QStringLiteral("Nome 26"));
    }

    void umRegistroPorPagina_data()
    {
        QTest::addColumn<int>("registros");
        QTest::addColumn<bool>("imprimeVazio");
        QTest::addColumn<int>("paginas");
        // The break after a record takes effect only when something follows, so four records give
        // four pages and no blank fifth one.
        QTest::newRow("quatro laudos") << 4 << true << 4;
        QTest::newRow("um laudo") << 1 << true << 1;
        // Without records, printWhenEmpty decides between one page with only header and footer and
        // no page at all.
        QTest::newRow("nenhum, página vazia") << 0 << true << 1;
        QTest::newRow("nenhum, nada") << 0 << false << 0;
    }
    void umRegistroPorPagina()
    {
        QFETCH(int, registros);
        QFETCH(bool, imprimeVazio);
        QFETCH(int, paginas);
        Report r;
        r.printWhenEmpty = imprimeVazio;
        r.pageHeader().height = 10;
        r.pageHeader().addText(QRectF(0, 0, 50, 5), QStringLiteral("CAB"));
        r.detail().height = 20;
        // At 20 mm several records would fit on a page; the break after each one is what gives
        // them a page of their own.
        r.detail().newPageAfter = true;
        r.detail().addField(QRectF(0, 0, 50, 5), QStringLiteral("NOME"));
        r.pageFooter().height = 5;
        r.pageFooter().addSystem(QRectF(0, 0, 50, 5), SystemField::PageNumber, QStringLiteral("Página %1"));
        ListSource src(numberedRows(registros));
        const PageModel m = ReportEngine::run(r, src);

        QCOMPARE(m.pageCount(), paginas);
        for (int i = 0; i < paginas; ++i) {
            const Page& p = m.pages[i];
            QCOMPARE(textsOf(p, BandKind::PageHeader), QStringList{"CAB"});
            QCOMPARE(textsOf(p, BandKind::PageFooter), QStringList{QStringLiteral("Página %1").arg(i + 1)});
            // With no records the expected list is empty: the page printed for an empty source has
            // no detail band.
            QCOMPARE(textsOf(p, BandKind::Detail),
                     registros ? QStringList{QStringLiteral("Nome %1").arg(i, 2, 10, QLatin1Char('0'))} : QStringList{});
        }
    }

    // Checks that a hook can change one print of a band, by text, visibility, height or
    // suppression, while the band's definition stays as it was.
    void ganchoMudaTextoOcultaESuprime()
    {
        Report r;
        r.detail().height = 6;
        r.detail().addField(QRectF(0, 0, 40, 5), QStringLiteral("NOME")).named(QStringLiteral("nome"));
        r.detail().addText(QRectF(40, 0, 40, 5), QStringLiteral("-")).named(QStringLiteral("marca"));
        r.detail().addText(QRectF(80, 0, 40, 5), QStringLiteral("extra")).named(QStringLiteral("extra"));
        // Called before each detail. Of the records 0 to 5, the odd ones are suppressed, 0 gets a
        // new mark, 2 loses "extra", and 4 gets a fixed name and a taller band. The conditions do
        // not overlap, so each record meets at most one of them.
        r.detail().beforePrint = [](BandPrint& p) {
            const int n = p.value(QStringLiteral("N")).toInt();
            if (n % 2 == 1)
                p.suppress(); // not printed, not counted
            if (n == 0)
                p.setText(QStringLiteral("marca"), QStringLiteral("PRIMEIRO"));
            if (n == 2)
                p.setVisible(QStringLiteral("extra"), false);
            if (n == 4) {
                p.setText(QStringLiteral("nome"), QStringLiteral("SUBSTITUÍDO"));
                p.setHeight(20);
            }
        };
        r.summary().height = 6;
        // Suppressed records are left out of the count, so six records read give "Total: 3".
        r.summary().addCount(QRectF(0, 0, 40, 5), QStringLiteral("Total: %1"));
        ListSource src(numberedRows(6));
        const PageModel m = ReportEngine::run(r, src);

        // What one print changes does not carry to the next record.
        QCOMPARE(bodyTexts(m.pages[0]), (QStringList{"Nome 00", "PRIMEIRO", "extra", "Nome 02", "-",
                                                     QStringLiteral("SUBSTITUÍDO"), "-", "extra", "Total: 3"}));
        // The hook works on the print and not on the report: after the run the mark still has its
        // defined text, and the element whose text was replaced is still a field.
        QCOMPARE(r.detail().element(QStringLiteral("marca"))->text, QStringLiteral("-"));
        QCOMPARE(r.detail().element(QStringLiteral("nome"))->kind, Element::Kind::Field);
        // Records 0, 2 and 4 at 10, 16, 22; the 20 mm band of record 4 pushes the summary to 42.
        QCOMPARE(topOf(m.pages[0], BandKind::Summary), 42.0);
    }

    void bandaDePaginaSuprimida()
    {
        Report r;
        r.pageHeader().height = 10;
        r.pageHeader().addSystem(QRectF(0, 0, 50, 5), SystemField::PageNumber, QStringLiteral("Página %1"));
        // Suppressing the header on page 2 does not affect the numbering, so the next header says
        // "Página 3".
        r.pageHeader().beforePrint = [](BandPrint& p) {
            if (p.pageNumber() == 2)
                p.suppress();
        };
        r.pageHeader().onFirstPage = true;
        r.pageFooter().height = 5;
        // Which page is the last is known only once the data has ended, so this footer cannot be
        // settled just because a page is full.
        r.pageFooter().onLastPage = false;
        r.pageFooter().addText(QRectF(0, 0, 50, 5), QStringLiteral("continua"));
        // The detail has height but no elements, and it still takes room and starts pages. Two
        // would fit on one page, so the three pages come from newPageAfter.
        r.detail().height = 100;
        r.detail().newPageAfter = true;
        ListSource src(numberedRows(3));
        const PageModel m = ReportEngine::run(r, src);

        QCOMPARE(m.pageCount(), 3);
        QCOMPARE(textsOf(m.pages[0], BandKind::PageHeader), QStringList{"Página 1"});
        QCOMPARE(textsOf(m.pages[1], BandKind::PageHeader), QStringList{});
        QCOMPARE(textsOf(m.pages[2], BandKind::PageHeader), QStringList{"Página 3"});
        QCOMPARE(textsOf(m.pages[1], BandKind::PageFooter), QStringList{"continua"});
        QCOMPARE(textsOf(m.pages[2], BandKind::PageFooter), QStringList{});
    }

    void paginaNdeM()
    {
        Report r;
        r.detail().height = 20;
        r.detail().newPageAfter = true;
        r.pageFooter().height = 5;
        // In a page number element %1 is the page and %2 the total. The total is not known while
        // the first pages are being laid out, so these texts can be completed only after the last
        // record.
        r.pageFooter().addSystem(QRectF(0, 0, 50, 5), SystemField::PageNumber, QStringLiteral("Página %1 de %2"));
        r.pageFooter().addSystem(QRectF(50, 0, 50, 5), SystemField::PageCount, QStringLiteral("%1 páginas"))
            .align(Qt::AlignRight);
        ListSource src(numberedRows(3));
        const PageModel m = ReportEngine::run(r, src);

        QCOMPARE(m.pageCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(textsOf(m.pages[i], BandKind::PageFooter),
                     (QStringList{QStringLiteral("Página %1 de 3").arg(i + 1), QStringLiteral("3 páginas")}));
            // laid out again with the final text: right-aligned at the box's right edge
            const PageItem* total = m.pages[i].itemsOf(BandKind::PageFooter).last();
            QCOMPARE(total->lines.size(), 1);
            // The line's start plus its width must meet the right edge of the box. If the line
            // kept a position measured for some other text, it would end before or after that
            // edge.
            QVERIFY(qAbs(total->lines[0].origin.x() + total->lines[0].width - total->rect.right()) < 0.01);
        }
    }

    void linhasRetangulosMolduraEImagem()
    {
        // Element positions are relative to the band; the page model holds page positions.
        Report r;
        // An empty header still takes its 20 mm, which puts the detail band at y = 10 + 20 = 30
        // and makes the shift from band to page positions visible in both directions.
        r.pageHeader().height = 20;
        Band& d = r.detail();
        d.height = 40;
        d.addLine(0, 2, 100, 2, 0.5).named(QStringLiteral("linha"));
        d.addRect(QRectF(5, 5, 50, 10), 0.3).fill(Qt::lightGray).named(QStringLiteral("caixa"));
        d.addText(QRectF(60, 5, 40, 6), QStringLiteral("emoldurado")).framed(0.2).named(QStringLiteral("moldura"));
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::black);
        // The image box is 40 mm square and starts 20 mm down in the band, while the image itself
        // is twice as wide as it is high.
        d.addImage(QRectF(0, 20, 40, 40), img).named(QStringLiteral("imagem"));
        // Without a source the detail band is printed once, which is enough for a fixed page.
        const PageModel m = ReportEngine::run(r);
        const Page& p = m.pages[0];

        // detail band at (10, 30)
        const PageItem* linha = p.findAll(QStringLiteral("linha")).value(0);
        QVERIFY(linha);
        QCOMPARE(linha->kind, PageItem::Kind::Line);
        // The offset (10, 30) is added to both ends: (0, 2) becomes (10, 32) and (100, 2) becomes
        // (110, 32).
        QCOMPARE(linha->line, QLineF(10, 32, 110, 32));
        QCOMPARE(linha->penWidth, 0.5);
        const PageItem* caixa = p.findAll(QStringLiteral("caixa")).value(0);
        QCOMPARE(caixa->kind, PageItem::Kind::Rect);
        QCOMPARE(caixa->rect, QRectF(15, 35, 50, 10));
        QCOMPARE(caixa->fill, QColor(Qt::lightGray));
        // a framed text: its frame first, then the text, on the same box
        const auto moldura = p.findAll(QStringLiteral("moldura"));
        QCOMPARE(moldura.size(), 2);
        QCOMPARE(moldura[0]->kind, PageItem::Kind::Rect);
        QCOMPARE(moldura[1]->kind, PageItem::Kind::Text);
        QCOMPARE(moldura[0]->rect, moldura[1]->rect);
        // a 2:1 image in a square keeps its shape, centred
        const PageItem* imagem = p.findAll(QStringLiteral("imagem")).value(0);
        QCOMPARE(imagem->kind, PageItem::Kind::Image);
        // The box lies at (10, 50), 40 by 40. At full width the image is 20 high, and half of the
        // 20 mm left over goes above it: 50 + 10 = 60.
        QCOMPARE(imagem->rect, QRectF(10, 60, 40, 20));
    }

    void dataEHoraDaEmissao()
    {
        // The clock is fixed before the run so that the printed date and time are known; cleanup
        // releases it.
        Clock::fixar(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 7)));
        Report r;
        Band& d = r.detail();
        d.height = 30;
        d.addSystem(QRectF(0, 0, 60, 5), SystemField::Date, QStringLiteral("Emissão: %1"));
        d.addSystem(QRectF(0, 5, 60, 5), SystemField::Time, QStringLiteral("Hora: %1"));
        // With no template the value prints alone, in the default format for date and time.
        d.addSystem(QRectF(0, 10, 60, 5), SystemField::DateTime);
        // An explicit format replaces the default one for dates, so only the year is printed.
        d.addSystem(QRectF(0, 15, 60, 5), SystemField::Date).formatted(DisplayFormat::date(QStringLiteral("yyyy")));
        const PageModel m = ReportEngine::run(r);
        QCOMPARE(bodyTexts(m.pages[0]), (QStringList{QStringLiteral("Emissão: 05/03/2024"), "Hora: 14:30:07",
                                                     "05/03/2024 14:30:07", "2024"}));
    }

    void bandaQueNaoCabe_data()
    {
        QTest::addColumn<double>("altura");
        QTest::addColumn<int>("registros");
        QTest::addColumn<int>("paginas");
        // A4 body: 277 mm.
        QTest::newRow("terceira passa para a página 2") << 100.0 << 3 << 2;
        // Two bands of 138.5 mm add up to exactly 277, so a band that ends right on the limit
        // still fits.
        QTest::newRow("cabe exatamente") << 138.5 << 2 << 1;
        // A band taller than the body cannot fit on any page, so it must be printed at the top of
        // a fresh one; moving it on until it fits would never end.
        QTest::newRow("maior que a página, uma por página") << 400.0 << 2 << 2;
    }
    void bandaQueNaoCabe()
    {
        QFETCH(double, altura);
        QFETCH(int, registros);
        QFETCH(int, paginas);
        Report r;
        r.detail().height = altura;
        r.detail().addField(QRectF(0, 0, 50, 5), QStringLiteral("NOME"));
        ListSource src(numberedRows(registros));
        const PageModel m = ReportEngine::run(r, src);
        QCOMPARE(m.pageCount(), paginas);
        int total = 0;
        for (const Page& p : m.pages) {
            QVERIFY(!textsOf(p, BandKind::Detail).isEmpty());
            total += textsOf(p, BandKind::Detail).size();
            // The first detail of each page starts at the top margin. Together with the check that
            // no page lacks a detail, this rules out a blank page before an oversized band.
            QCOMPARE(topOf(p, BandKind::Detail), 10.0);
        }
        QCOMPARE(total, registros);
    }

    // Pages handed over one at a time are the pages the run holds; those of a
    // report without page count come while the data is still being read, those
    // of "Página N de M" only at the end, with the count.
    void paginasEntreguesAoDestino_data()
    {
        // The footer text alone decides when pages can be delivered: with %2 in it they have to
        // wait for the total.
        QTest::addColumn<QString>("rodape");
        QTest::addColumn<bool>("aoFim");
        QTest::newRow("sem total") << QStringLiteral("Página %1") << false;
        QTest::newRow("página N de M") << QStringLiteral("Página %1 de %2") << true;
    }

    void paginasEntreguesAoDestino()
    {
        QFETCH(QString, rodape);
        QFETCH(bool, aoFim);
        Report r;
        r.documentTitle = QStringLiteral("Relação");
        // The two layouts are combined, so the pages carry title, column header, nested groups and
        // page bands. defineGroups comes second and its heights for detail and summary prevail.
        defineList(r);
        defineGroups(r);
        // The footer from defineList prints only the page number, so this added element is the
        // only one that can hold the pages back.
        r.pageFooter().addSystem(QRectF(100, 0, 90, 5), SystemField::PageNumber, rodape).align(Qt::AlignRight);
        QList<QVariantMap> linhas;
        // 40 rounds of six records give 240. UF and MUN change again in each round, so the groups
        // open and close many times across the page breaks.
        for (int i = 0; i < 40; ++i)
            for (const QVariantMap& m : municipios())
                linhas << QVariantMap{{QStringLiteral("UF"), m.value("UF")}, {QStringLiteral("MUN"), m.value("MUN")},
                                      {QStringLiteral("VALOR"), m.value("VALOR")},
                                      {QStringLiteral("NOME"), QStringLiteral("Conceição %1").arg(i)}};
        ListSource todas(linhas);
        const PageModel guardado = ReportEngine::run(r, todas);
        // The comparison of delivery times needs a report of several pages: on a single page the
        // first delivery would also be the last, after all records were read.
        QVERIFY(guardado.pageCount() > 5);

        // The second run gets its own source over the same rows, so it starts from the first
        // record with its count at 0.
        FonteContada fonte(linhas);
        PaginasRecebidas destino(fonte.lidos);
        // With a sink, run returns the number of pages instead of the pages themselves.
        QCOMPARE(ReportEngine::run(r, fonte, destino), guardado.pageCount());
        QCOMPARE(destino.titulo, QStringLiteral("Relação"));
        QCOMPARE(destino.paginas.size(), guardado.pages.size());
        for (int i = 0; i < guardado.pageCount(); ++i) {
            QCOMPARE(destino.paginas[i].number, i + 1);
            QCOMPARE(destino.paginas[i].texts(), guardado.pages[i].texts());
            QCOMPARE(destino.paginas[i].items.size(), guardado.pages[i].items.size());
            for (int k = 0; k < guardado.pages[i].items.size(); ++k)
                QCOMPARE(destino.paginas[i].items[k].rect, guardado.pages[i].items[k].rect);
        }
        // Without a total the first page arrives before all 240 records are read; with "de %2" it
        // arrives when the count is already 240. One comparison covers both rows of the table.
        QCOMPARE(destino.lidosAoReceber.first() < int(linhas.size()), !aoFim);
        QCOMPARE(destino.lidosAoReceber.last(), int(linhas.size()));
    }

    // A query read forward a window at a time gives the report every row and
    // holds only a window.
    void consultaLidaAdiante()
    {
        // Declared before the database so that it is destroyed after it: the folder must not go
        // while the database is still open in it.
        test::TempFolder dir;
        auto db = db::Database::open(dir.file(QStringLiteral("adiante.db")));
        db->exec(QStringLiteral("CREATE TABLE T (N INTEGER, C_NOME TEXT)"));
        // Every seventh name is NULL (0, 7, up to 49), so the comparison also covers missing
        // values in both ways of reading.
        for (int i = 0; i < 50; ++i)
            db->exec(QStringLiteral("INSERT INTO T VALUES (:n, :c)"),
                     {{QStringLiteral(":n"), i}, {QStringLiteral(":c"), i % 7 ? QVariant(QStringLiteral("Zé %1").arg(i)) : QVariant()}});
        Report r;
        r.detail().height = 5;
        r.detail().addField(QRectF(0, 0, 50, 5), QStringLiteral("N"));
        r.detail().addField(QRectF(50, 0, 50, 5), QStringLiteral("C_NOME"));
        // The hook is set once but looks at a different query in each run, so rodar has to point
        // this at its own query before running. The pointer is valid only during that call.
        db::Query* lendo = nullptr;
        int maior = 0;
        // Keeps the largest number of rows held at any detail, since a single reading could miss a
        // moment when more were loaded.
        r.detail().beforePrint = [&](BandPrint&) { maior = std::max(maior, lendo->loadedCount()); };
        // Runs the same report over the same query, either fully loaded or forward in windows of
        // 7, and collects the texts. It resets the maximum first so that the runs do not mix.
        auto rodar = [&](bool adiante, QStringList* textos) {
            db::Query q(db.get(), QStringLiteral("Qry_teste"));
            q.setSql(QStringLiteral("SELECT N, C_NOME FROM T ORDER BY N DESC"));
            q.setFetchSize(adiante ? 7 : 0);
            q.setForwardOnly(adiante);
            q.open();
            lendo = &q;
            maior = 0;
            DatasetSource src(q);
            for (const Page& p : ReportEngine::run(r, src).pages)
                *textos += bodyTexts(p);
            // Inside the lambda a failed check leaves only the lambda, so the test goes on to the
            // comparisons below.
            QVERIFY(q.eof());
        };
        QStringList inteira, adiante;
        rodar(false, &inteira);
        // Saved before the second call, which resets maior.
        const int todas = maior;
        rodar(true, &adiante);
        const int janela = maior;
        QCOMPARE(todas, 50);
        QCOMPARE(adiante, inteira);
        // 50 rows with two fields make 100 texts: a NULL name counts too, as an empty text.
        QCOMPARE(inteira.size(), 100);
        QCOMPARE(janela, 7);
    }

    // A group's footer prints its last record after the source has moved on:
    // the copy it reads has that record's own fields, when the next record
    // has other fields, and of two columns of one name the first, as the
    // detail read it.
    void rodapeLeACopiaDoUltimoRegistro()
    {
        Report r;
        Group& g = r.addGroup(QStringLiteral("G"));
        g.footer().height = 5;
        g.footer().addField(QRectF(0, 0, 40, 5), QStringLiteral("B"));
        // Lower case on purpose: it must find the field C, because names are matched without
        // regard to case.
        g.footer().addField(QRectF(40, 0, 40, 5), QStringLiteral("c"));
        r.detail().height = 5;
        r.detail().addField(QRectF(0, 0, 40, 5), QStringLiteral("G"));
        // G differs in each record, so each one is a group of its own and its footer prints after
        // the source has moved to a record with other fields. The second has no B and the third
        // has both.
        ListSource lista({{{QStringLiteral("G"), 1}, {QStringLiteral("B"), QStringLiteral("b1")}},
                          {{QStringLiteral("G"), 2}, {QStringLiteral("C"), QStringLiteral("c2")}},
                          {{QStringLiteral("G"), 3}, {QStringLiteral("B"), QStringLiteral("b3")}, {QStringLiteral("C"), QStringLiteral("c3")}}});
        // Each trio is the detail and the two footer fields. Record 1 has no C and gives an empty
        // text, not the "c2" of the record that follows; record 2 has no B and does not keep "b1".
        QCOMPARE(bodyTexts(ReportEngine::run(r, lista).pages[0]),
                 (QStringList{"1", "b1", "", "2", "", "c2", "3", "b3", "c3"}));

        test::TempFolder dir;
        auto db = db::Database::open(dir.file(QStringLiteral("copia.db")));
        db::Query q(db.get(), QStringLiteral("Qry_teste"));
        // B and b are the same name when case is ignored, so the query has two columns a lookup
        // could match. Detail and footer must both take the first.
        q.setSql(QStringLiteral("SELECT 'x' AS G, 'primeiro' AS B, 'segundo' AS b"));
        q.open();
        Report d;
        d.addGroup(QStringLiteral("G")).footer().height = 5;
        d.group(0).footer().addField(QRectF(0, 0, 40, 5), QStringLiteral("B"));
        d.detail().height = 5;
        d.detail().addField(QRectF(0, 0, 40, 5), QStringLiteral("b"));
        DatasetSource fonte(q);
        QCOMPARE(bodyTexts(ReportEngine::run(d, fonte).pages[0]), (QStringList{"primeiro", "primeiro"}));
    }

    // Checks a report fed by a database query: grouping, field names in another case, dates stored
    // as text and missing values.
    void consultaDoBancoComoFonte()
    {
        test::TempFolder dir;
        auto db = db::Database::open(dir.file(QStringLiteral("relatorio.db")));
        db->exec(QStringLiteral("CREATE TABLE T (C_UF TEXT, C_NOME TEXT, D_DATA TEXT)"));
        // Inserted out of order on purpose; the query's ORDER BY brings the records of one UF
        // together. The empty date is stored as NULL by the insert below.
        const QList<QStringList> rows{{"SP", QStringLiteral("São João"), "2024-02-29"},
                                      {"SP", "Ana", ""},
                                      {"AC", "Bia", "2023-12-01"}};
        for (const QStringList& row : rows)
            db->exec(QStringLiteral("INSERT INTO T VALUES (:u, :n, :d)"),
                     {{QStringLiteral(":u"), row[0]}, {QStringLiteral(":n"), row[1]},
                      {QStringLiteral(":d"), row[2].isEmpty() ? QVariant() : QVariant(row[2])}});
        db::Query q(db.get(), QStringLiteral("Qry_teste"));
        q.setSql(QStringLiteral("SELECT C_UF, C_NOME, D_DATA FROM T ORDER BY C_UF, C_NOME"));
        q.open();

        Report r;
        Group& g = r.addGroup(QStringLiteral("c_uf")); // field names in any case
        g.header().height = 5;
        g.header().addField(QRectF(0, 0, 50, 5), QStringLiteral("C_UF"));
        g.footer().height = 5;
        g.footer().addCount(QRectF(0, 0, 50, 5), QStringLiteral("n=%1"));
        r.detail().height = 5;
        r.detail().addField(QRectF(0, 0, 50, 5), QStringLiteral("c_nome"));
        // The column holds text such as 2024-02-29, and the date format prints it as 29/02/2024.
        r.detail().addField(QRectF(50, 0, 50, 5), QStringLiteral("d_data"), DisplayFormat::date());
        DatasetSource src(q);
        const PageModel m = ReportEngine::run(r, src);

        // AC comes first by the query's order and its count restarts for SP. Ana's NULL date
        // prints as an empty text but keeps its place in the list.
        QCOMPARE(bodyTexts(m.pages[0]), (QStringList{"AC", "Bia", "01/12/2023", "n=1", "SP", "Ana", "",
                                                     QStringLiteral("São João"), "29/02/2024", "n=2"}));
        QVERIFY(q.eof());
    }
};

// Supplies main, which creates the Qt application object before the tests run. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstEngine)
#include "tst_engine.moc"
