/*
 * Builds small reports in code, has ReportEngine lay them out, writes them as PDF into a temporary
 * folder and reads the result back with the pdfinfo and pdftotext command-line tools. The
 * assertions therefore look at the finished file: its text, page count, page size and positions.
 * The failure tests instead compare error messages and the bytes of a file that was there before.
 * Output through presentReport is observed with scope objects that install a PDF output and a
 * recording notifier for the length of one test.
 */
#include "ReportFixtures.h"

#include "common/Notifier.h"
#include "print/PagePainter.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QtTest>

using namespace zentra;
using namespace zentra::print;
using zentra::test::runTool;

namespace {

// A small list report over some Portuguese names.
void defineNames(Report& r)
{
    // The title travels into the PDF's document information, where pdfinfo shows it, and it also
    // names the file when the output is a folder.
    r.documentTitle = QStringLiteral("Relação de pacientes");
    r.columnHeader().height = 6;
    r.columnHeader().addText(QRectF(0, 0, 80, 5), QStringLiteral("Laudo de Citopatológico do Cólo do Útero")).bold();
    r.detail().height = 6;
    r.detail().addField(QRectF(0, 0, 80, 5), QStringLiteral("NOME"));
    r.detail().addField(QRectF(80, 0, 40, 5), QStringLiteral("BAIRRO"));
}

// The names repeat in a cycle of three while BAIRRO stays the same: names(4) gives José, Lúcia,
// Ângela, José. Any three rows in sequence hold all three names.
QList<QVariantMap> names(int n)
{
    const QStringList nomes{QStringLiteral("José da Conceição"), QStringLiteral("Lúcia Araújo"), QStringLiteral("Ângela Gonçalves")};
    QList<QVariantMap> rows;
    for (int i = 0; i < n; ++i)
        rows << QVariantMap{{QStringLiteral("NOME"), nomes[i % 3]}, {QStringLiteral("BAIRRO"), QStringLiteral("São João")}};
    return rows;
}

// "Page size: 595.276 x 841.89 pts (A4)" -> 595.276, 841.89
QSizeF pdfPageSize(const QString& info)
{
    // Without a match the result is QSizeF(), which is -1 by -1, so a failed read cannot pass for
    // a real page size.
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int pdfPages(const QString& info)
{
    // Returns -1 when there is no page count, a value that no written PDF can have.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

// The test functions share one temporary folder, so each writes under file names of its own. The
// rows of a data-driven test reuse one name and overwrite it.
class TstPdf : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

private slots:
    void textoComAcentosNoPdf()
    {
        Report r;
        defineNames(r);
        // 150 rows of 6 mm make 900 mm of detail, more than one A4 page can hold; the text check
        // below needs a second page.
        ListSource src(names(150));
        const PageModel m = ReportEngine::run(r, src);
        QVERIFY(m.pageCount() > 1);
        const QString file = m_dir.file(QStringLiteral("nomes.pdf"));
        QString erro;
        QVERIFY2(writePdf(m, file, &erro), qPrintable(erro));

        const QString info = runTool(QStringLiteral("pdfinfo"), {file});
        QCOMPARE(pdfPages(info), m.pageCount());
        QVERIFY(info.contains(QStringLiteral("Relação de pacientes")));
        // The options -f 2 -l 2 extract page 2 alone, and "-" sends the text to standard output.
        // Finding the column header there shows that it is repeated after the first page.
        const QString texto = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"),
                                                                   QStringLiteral("-l"), QStringLiteral("2"), file, QStringLiteral("-")});
        for (const QString& s : {QStringLiteral("Citopatológico do Cólo do Útero"), QStringLiteral("São João"),
                                 QStringLiteral("José da Conceição"), QStringLiteral("Lúcia Araújo"),
                                 QStringLiteral("Ângela Gonçalves")})
            QVERIFY2(texto.contains(s), qPrintable(s + QStringLiteral(" não está em: ") + texto.left(300)));
    }

    // Letters that a font would join ("fi", "fl", "ff") come out of the PDF
    // as the plain letters, so the text can be searched and copied.
    void textoSemLigaduras_data()
    {
        QTest::addColumn<bool>("negrito");
        QTest::newRow("normal") << false;
        QTest::newRow("negrito") << true;
    }
    // Runs once in regular and once in bold, because a bold face brings its own glyphs and joining
    // rules.
    void textoSemLigaduras()
    {
        QFETCH(bool, negrito);
        const QStringList palavras{QStringLiteral("Mamografia"), QStringLiteral("fibroadenoma"),
                                   QStringLiteral("Insuficiente"), QStringLiteral("fluxo"), QStringLiteral("afluente"),
                                   QStringLiteral("efflúvio"), QStringLiteral("classificação")};
        Report r;
        // Seven words at steps of 10 mm put the last one at 60 to 68 mm, inside the 80 mm band.
        // There is room for one more word before the height has to grow.
        r.detail().height = 80;
        double y = 0;
        for (const QString& p : palavras) {
            Element& e = r.detail().addText(QRectF(10, y, 120, 8), QStringLiteral("Laudo de ") + p + QStringLiteral(" final"));
            if (negrito)
                e.bold();
            y += 10;
        }
        const QString file = m_dir.file(QStringLiteral("ligaduras.pdf"));
        QString erro;
        QVERIFY2(writePdf(ReportEngine::run(r), file, &erro), qPrintable(erro));
        const QString texto = runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        for (const QString& p : palavras)
            QVERIFY2(texto.contains(QStringLiteral("Laudo de ") + p + QStringLiteral(" final")),
                     qPrintable(p + QStringLiteral(" não está em: ") + texto));
        // U+FB00 to U+FB06 are Unicode's Latin ligature characters. The loop above checks the
        // expected phrases; this covers the whole extracted text.
        static const QRegularExpression ligadura(QStringLiteral("[\\x{FB00}-\\x{FB06}]"));
        QVERIFY2(!texto.contains(ligadura), qPrintable(texto));
    }

    void tamanhoDaPagina_data()
    {
        QTest::addColumn<int>("papel");
        QTest::addColumn<int>("orientacao");
        QTest::addColumn<QSizeF>("pontos");
        // Sizes are in points, 72 to the inch: A4 is 210 / 25.4 * 72 = 595.28 by 841.89, and
        // Letter is 8.5 by 11 inches, so 612 by 792. Landscape swaps the two.
        QTest::newRow("A4 retrato") << int(QPageSize::A4) << int(QPageLayout::Portrait) << QSizeF(595.3, 841.9);
        QTest::newRow("A4 paisagem") << int(QPageSize::A4) << int(QPageLayout::Landscape) << QSizeF(841.9, 595.3);
        QTest::newRow("Carta retrato") << int(QPageSize::Letter) << int(QPageLayout::Portrait) << QSizeF(612, 792);
        QTest::newRow("Carta paisagem") << int(QPageSize::Letter) << int(QPageLayout::Landscape) << QSizeF(792, 612);
    }
    void tamanhoDaPagina()
    {
        QFETCH(int, papel);
        QFETCH(int, orientacao);
        QFETCH(QSizeF, pontos);
        Report r;
        defineNames(r);
        r.page.paper = QPageSize::PageSizeId(papel);
        r.page.orientation = QPageLayout::Orientation(orientacao);
        ListSource src(names(3));
        const QString file = m_dir.file(QStringLiteral("tamanho.pdf"));
        QVERIFY(writePdf(ReportEngine::run(r, src), file));
        const QSizeF s = pdfPageSize(runTool(QStringLiteral("pdfinfo"), {file}));
        // Half a point absorbs the rounding of the expected values, such as 595.276 against 595.3,
        // and still tells A4 from Letter and portrait from landscape.
        QVERIFY2(qAbs(s.width() - pontos.width()) < 0.5 && qAbs(s.height() - pontos.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height())));
    }

    void posicaoNoPdf()
    {
        // A text at 100 mm from the left and 50 mm from the top lands there on the PDF page.
        Report r;
        // With no margins, positions inside the band are also positions on the page, so they can
        // be compared directly with the PDF.
        r.page.margins = QMarginsF(0, 0, 0, 0);
        r.detail().height = 60;
        r.detail().addText(QRectF(100, 50, 60, 6), QStringLiteral("Marcação"));
        const QString file = m_dir.file(QStringLiteral("posicao.pdf"));
        QVERIFY(writePdf(ReportEngine::run(r), file));
        // With -bbox, pdftotext lists each word with its box in points, measured from the top left
        // corner of the page.
        const QString bbox = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        const auto m = QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Marcação<")).match(bbox);
        QVERIFY2(m.hasMatch(), qPrintable(bbox));
        // Points per millimetre, about 2.835: the word is expected near x = 283.5 and y = 141.7.
        const double mm = 72 / 25.4;
        QVERIFY(qAbs(m.captured(1).toDouble() - 100 * mm) < 1.0);
        QVERIFY(qAbs(m.captured(2).toDouble() - 50 * mm) < 2.0);
    }

    // A PDF written page by page holds the pages of the PDF of the whole
    // report; one that never finishes leaves the earlier file and no other.
    void pdfPaginaAPagina()
    {
        Report r;
        defineNames(r);
        ListSource todos(names(300));
        const QString inteiro = m_dir.file(QStringLiteral("inteiro.pdf"));
        QVERIFY(writePdf(ReportEngine::run(r, todos), inteiro));
        const QString file = m_dir.file(QStringLiteral("páginas.pdf"));
        {
            ListSource fonte(names(300));
            PdfPageSink pdf(file);
            // The run that feeds the sink returns its page count, which must agree with the PDF
            // written in one go.
            QCOMPARE(ReportEngine::run(r, fonte, pdf), pdfPages(runTool(QStringLiteral("pdfinfo"), {inteiro})));
            QString erro;
            QVERIFY2(pdf.finish(&erro), qPrintable(erro));
        }
        QCOMPARE(pdfPages(runTool(QStringLiteral("pdfinfo"), {file})), pdfPages(runTool(QStringLiteral("pdfinfo"), {inteiro})));
        // Also rules out that the comparison above held only because both reads failed and gave
        // -1.
        QVERIFY(pdfPages(runTool(QStringLiteral("pdfinfo"), {file})) > 5);
        // Text is compared rather than bytes, since a PDF can embed data such as its creation
        // time.
        QCOMPARE(runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}),
                 runTool(QStringLiteral("pdftotext"), {inteiro, QStringLiteral("-")}));

        const QByteArray antes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        {
            // The sink goes out of scope without finish(), so these pages must not replace the
            // finished file.
            ListSource poucos(names(2));
            PdfPageSink interrompido(file);
            ReportEngine::run(r, poucos, interrompido);
        }
        {
            // left with pages still waiting to be painted
            ListSource muitos(names(300));
            PdfPageSink interrompido(file);
            ReportEngine::run(r, muitos, interrompido);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
        // The temporary names begin with a dot, so on Unix they are listed only with QDir::Hidden.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".zentra-tmp-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void falhasAoGravar()
    {
        Report r;
        defineNames(r);
        ListSource src(names(2));
        const PageModel m = ReportEngine::run(r, src);
        QString erro;
        const QString semPasta = m_dir.file(QStringLiteral("nao-existe/relatorio.pdf"));
        QVERIFY(!writePdf(m, semPasta, &erro));
        QCOMPARE(erro, QStringLiteral("Não foi possível gravar o arquivo %1: a pasta não existe.").arg(semPasta));
        // A model without pages is refused with its own message, and no empty file is left behind.
        QVERIFY(!writePdf(PageModel(), m_dir.file(QStringLiteral("vazio.pdf")), &erro));
        QCOMPARE(erro, QStringLiteral("Não existe nenhuma página para gravar."));
        QVERIFY(!QFile::exists(m_dir.file(QStringLiteral("vazio.pdf"))));
    }

    // A full disk: the PDF output says so, naming the file, and the PDF of the
    // same name that was there stays as it was.
    void discoCheioMantemOPdfAnterior()
    {
        test::DiscoPequeno disco(m_dir.file(QStringLiteral("disco")), 64);
        // Where the small disk cannot be mounted the test is skipped with the reason. The disk is
        // declared first so that it is destroyed last, after the objects that use paths on it.
        if (!disco.montado())
            QSKIP(qPrintable(disco.motivo()));
        Report r;
        defineNames(r);
        ListSource poucos(names(2));
        const QString file = disco.pasta() + QStringLiteral("/Relação.pdf");
        QString erro;
        QVERIFY2(writePdf(ReportEngine::run(r, poucos), file, &erro), qPrintable(erro));
        const QByteArray antes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Guards the final comparison: a failed read would give an empty array, while a PDF starts
        // with this signature.
        QVERIFY(antes.startsWith("%PDF"));
        // The order matters: the first PDF needs free space, and the disk must be full before the
        // second is written.
        QVERIFY(disco.encher());

        // presentReport is handed neither object and reaches both through the scopes. Each scope
        // is declared after the object it points to, so it ends first.
        RecordingNotifier avisos;
        NotifierScope escopoAvisos(&avisos);
        PdfReportOutput saida(file);
        ReportOutputScope escopo(&saida);
        ListSource muitos(names(300));
        presentReport(ReportEngine::run(r, muitos));
        QCOMPARE(saida.written(), QStringList());
        QCOMPARE(avisos.textos().size(), 1);
        QVERIFY2(avisos.textos().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: disco cheio.").arg(file)),
                 qPrintable(avisos.textos().first()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    void saidaEmPdfNaPasta()
    {
        RecordingNotifier avisos;
        NotifierScope escopoAvisos(&avisos);
        const QString pasta = m_dir.file(QStringLiteral("saida"));
        QVERIFY(QDir().mkpath(pasta));
        // Given an existing folder instead of a file path, the output forms the file name from the
        // report title.
        PdfReportOutput saida(pasta);
        ReportOutputScope escopo(&saida);

        Report r;
        defineNames(r);
        // The colon and the slash cannot stand in a file name on all platforms; each becomes an
        // underscore, giving "Casos positivos_ 01_2024.pdf".
        r.documentTitle = QStringLiteral("Casos positivos: 01/2024");
        ListSource src(names(2));
        presentReport(ReportEngine::run(r, src));
        QCOMPARE(saida.written(), QStringList{QDir(pasta).filePath(QStringLiteral("Casos positivos_ 01_2024.pdf"))});
        QVERIFY(QFile::exists(saida.written().first()));

        presentReport(PageModel()); // nothing to write: the user is told
        // Comparing the whole list also shows that the successful write before raised no message.
        QCOMPARE(avisos.textos(), QStringList{QStringLiteral("Não existe nenhuma página para gravar.")});
    }
};

// Supplies main(), which runs the private slots in the order they are declared. The .moc include
// follows because a Q_OBJECT class defined in a .cpp file needs its generated code compiled here.
QTEST_MAIN(TstPdf)
#include "tst_pdf.moc"
