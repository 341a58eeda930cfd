/*
 * Drives the print preview window and the page printing behind it, on small page models from one
 * helper in which page n carries record n - 1. The window cases act through named actions, setters
 * and the page box, then read back labels, enabled states and positions. The PDF cases share one
 * temporary folder and pass the written file to pdfinfo and pdftotext, so both tools must be
 * installed for them to run.
 */
#include "ReportFixtures.h"

#include "common/Notifier.h"
#include "print/ReportEngine.h"
#include "print/preview/ReportPreview.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

using namespace zentra;
using namespace zentra::print;
using zentra::test::numberedRows;
using zentra::test::runTool;

namespace {

// n pages, one record each, the record's name on it.
PageModel pages(int n)
{
    Report r;
    r.documentTitle = QStringLiteral("Laudos");
    r.detail().height = 20;
    r.detail().newPageAfter = true;
    r.detail().addField(QRectF(0, 0, 80, 6), QStringLiteral("NOME"));
    ListSource src(numberedRows(n));
    return ReportEngine::run(r, src);
}

bool enabled(const ReportPreview& p, const char* action)
{
    return p.action(QLatin1String(action))->isEnabled();
}

} // namespace

class TstVisualizacao : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

private slots:
    void navegacao()
    {
        // Positions are counted from 0 in currentPage and from 1 in the label and the page box:
        // after "proxima" the index is 1 while the label would read page 2.
        ReportPreview p(pages(3));
        p.show();
        QCOMPARE(p.windowTitle(), QStringLiteral("Visualização de impressão - Laudos"));
        QCOMPARE(p.pageLabel(), QStringLiteral("Página 1 de 3"));
        QVERIFY(!enabled(p, "primeira"));
        QVERIFY(!enabled(p, "anterior"));
        QVERIFY(enabled(p, "proxima"));

        p.action(QStringLiteral("proxima"))->trigger();
        QCOMPARE(p.currentPage(), 1);
        QVERIFY(enabled(p, "anterior"));
        QVERIFY(enabled(p, "proxima"));
        p.action(QStringLiteral("ultima"))->trigger();
        QCOMPARE(p.pageLabel(), QStringLiteral("Página 3 de 3"));
        QVERIFY(!enabled(p, "proxima"));
        QVERIFY(!enabled(p, "ultima"));
        QCOMPARE(p.findChild<QSpinBox*>(QStringLiteral("pagina"))->value(), 3);

        // typing a page number in the box
        auto* spin = p.findChild<QSpinBox*>(QStringLiteral("pagina"));
        spin->setValue(2);
        QCOMPARE(p.currentPage(), 1);
        p.setCurrentPage(99); // past the end: the last page
        QCOMPARE(p.currentPage(), 2);
        p.action(QStringLiteral("primeira"))->trigger();
        QCOMPARE(p.currentPage(), 0);
    }

    void zoom()
    {
        ReportPreview p(pages(1));
        p.resize(800, 900);
        p.show();
        QCOMPARE(p.zoomMode(), ReportPreview::ZoomMode::FitWidth);
        const double largura = p.zoom();
        p.resize(1200, 900);
        QVERIFY(p.zoom() > largura); // fit to width follows the window

        // A fixed zoom gives known steps of 0.25: 1.0 goes up to 1.25, then down twice to 0.75. At
        // 0.25 and 4.0 the action that would go further is disabled.
        p.setZoom(1.0);
        p.action(QStringLiteral("ampliar"))->trigger();
        QCOMPARE(p.zoom(), 1.25);
        p.action(QStringLiteral("reduzir"))->trigger();
        p.action(QStringLiteral("reduzir"))->trigger();
        QCOMPARE(p.zoom(), 0.75);
        p.setZoom(0.25);
        QVERIFY(!enabled(p, "reduzir"));
        p.setZoom(4.0);
        QVERIFY(!enabled(p, "ampliar"));
    }

    void semPaginas()
    {
        // The braces are needed: with round ones this line would declare a function instead of a
        // window.
        ReportPreview p{PageModel()};
        p.show();
        QCOMPARE(p.pageLabel(), QStringLiteral("Nenhuma página"));
        QVERIFY(!enabled(p, "imprimir"));
        QVERIFY(!enabled(p, "salvarPdf"));
        QVERIFY(!enabled(p, "proxima"));
    }

    void salvarComoPdf()
    {
        // The recorder is declared before the scope that points to it, so it is still alive when
        // the scope ends.
        RecordingNotifier avisos;
        NotifierScope escopo(&avisos);
        ReportPreview p(pages(2));
        const QString file = m_dir.file(QStringLiteral("laudos.pdf"));
        QVERIFY(p.savePdfTo(file));
        QVERIFY(runTool(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));

        // The folder "sem" is never created, so this save must fail. The list compared below holds
        // one message, which also shows that the first save said nothing.
        const QString ruim = m_dir.file(QStringLiteral("sem/pasta.pdf"));
        QVERIFY(!p.savePdfTo(ruim));
        QCOMPARE(avisos.textos(), QStringList{QStringLiteral("Não foi possível gravar o arquivo %1: a pasta não existe.").arg(ruim)});
    }

    void imprimirIntervalo()
    {
        // A printer writing to a PDF file stands in for a real one.
        const PageModel m = pages(4);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = m_dir.file(QStringLiteral("impresso.pdf"));
        printer.setOutputFileName(file);
        printer.setPageLayout(m.setup.pageLayout());
        // The range counts from 1 and includes both ends: pages 2 and 3 of 4 carry "Nome 01" and
        // "Nome 02", so the names 00 and 03 must be absent.
        printer.setFromTo(2, 3);
        QVERIFY(printPages(m, printer));
        QVERIFY(runTool(QStringLiteral("pdfinfo"), {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
        const QString texto = runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(!texto.contains(QStringLiteral("Nome 00")));
        QVERIFY(texto.contains(QStringLiteral("Nome 01")));
        QVERIFY(texto.contains(QStringLiteral("Nome 02")));
        QVERIFY(!texto.contains(QStringLiteral("Nome 03")));
    }
};

QTEST_MAIN(TstVisualizacao)
#include "tst_visualizacao.moc"
