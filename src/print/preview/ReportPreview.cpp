/*
 * Shows a finished page model in a dialog, one page at a time, and sends the same model to a
 * printer or a PDF file. The state is the page index, the zoom mode and the fixed zoom factor; the
 * setters change it and call updateView, which hands the page to the view widget and then brings
 * the toolbar into line. Screen and printer both draw through PagePainter::paint and differ in the
 * dots per millimetre they pass, while PDF files go through writePdf. Toolbar actions are found by
 * object name, so those names tie the constructor to updateControls.
 */
#include "print/preview/ReportPreview.h"

#include "common/Notifier.h"
#include "print/PagePainter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zentra::print {

namespace {
constexpr int ViewMargin = 12; // px of grey around the page
// Must stay in ascending order: zoomIn takes the first larger entry, zoomOut walks back from the
// end, and updateControls reads the first and last as limits.
const double ZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
} // namespace

// The current page, on a grey background, at the preview's zoom.
class PageView : public QWidget {
public:
    // WA_OpaquePaintEvent tells Qt not to clear the background, so paintEvent has to fill the
    // whole widget itself, even when there is no page.
    explicit PageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // The page is borrowed, not copied: it points into the dialog's model, whose page list must
    // not change while the view holds it. Null means no page.
    void setPage(const Page* page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        const QSize s = pagePixels();
        // The fixed size is what makes the scroll area show its bars. An A4 page, 210 mm wide, at
        // 96 dpi and 100 % takes 794 px, plus 24 px of margins.
        setFixedSize(s.width() + 2 * ViewMargin, s.height() + 2 * ViewMargin);
        update();
    }

    double dotsPerMm() const { return logicalDpiX() / 25.4; }
    QSize pagePixels() const
    {
        if (!m_page)
            return {0, 0};
        const double k = dotsPerMm() * m_zoom;
        return QSize(qRound(m_page->size.width() * k), qRound(m_page->size.height() * k));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_page)
            return;
        const QRect paper(QPoint(ViewMargin, ViewMargin), pagePixels());
        p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(paper, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(ViewMargin, ViewMargin);
        // The clip is set before scaling because the paper size already includes the zoom;
        // afterwards the zoom would be applied to it twice. For the same reason paint below gets
        // the dots per millimetre without the zoom.
        p.setClipRect(QRect(QPoint(0, 0), paper.size()));
        p.scale(m_zoom, m_zoom); // fonts scale with the page
        PagePainter::paint(p, *m_page, dotsPerMm());
    }

private:
    const Page* m_page = nullptr;
    double m_zoom = 1.0;
};

ReportPreview::ReportPreview(PageModel model, QWidget* parent)
    : QDialog(parent), m_model(std::move(model))
{
    setWindowTitle(m_model.title.isEmpty() ? QStringLiteral("Visualização de impressão")
                                           : QStringLiteral("Visualização de impressão - ") + m_model.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Creates an action, connects it to a slot of this dialog, puts it on the bar and records it
    // in m_actions for action(). updateControls uses the looked-up actions directly, so a name
    // changed here must change there too.
    auto add = [&](const QString& name, const QString& text, const QIcon& icon,
                   const QKeySequence& key, auto slot, bool showText = false) {
        auto* a = new QAction(icon, text, this);
        a->setObjectName(name);
        a->setToolTip(key.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        // The button exists only after addAction. QIcon::fromTheme gives a null icon where the
        // theme has none, and the button then shows its text instead of staying blank.
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            b->setToolButtonStyle(icon.isNull()  ? Qt::ToolButtonTextOnly
                                  : showText ? Qt::ToolButtonTextBesideIcon
                                             : Qt::ToolButtonIconOnly);
        m_actions << a;
        return a;
    };
    add(QStringLiteral("primeira"), QStringLiteral("Primeira página"), style()->standardIcon(QStyle::SP_MediaSkipBackward),
        QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportPreview::firstPage);
    add(QStringLiteral("anterior"), QStringLiteral("Página anterior"), style()->standardIcon(QStyle::SP_MediaSeekBackward),
        QKeySequence(Qt::Key_PageUp), &ReportPreview::previousPage);

    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setObjectName(QStringLiteral("pagina"));
    m_pageSpin->setToolTip(QStringLiteral("Página"));
    // The lower bound stays 1 even for an empty report, so the range is valid.
    m_pageSpin->setRange(1, std::max(1, pageCount()));
    // Without this, typing 12 would jump to page 1 first; now the value is reported once editing
    // ends.
    m_pageSpin->setKeyboardTracking(false);
    bar->addWidget(m_pageSpin);
    m_pageTotal = new QLabel(bar);
    m_pageTotal->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_pageTotal);
    // Connected after setRange, which moves the value from 0 to 1 and would otherwise run
    // setCurrentPage before m_view exists. The box counts from 1, the model from 0.
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });

    add(QStringLiteral("proxima"), QStringLiteral("Próxima página"), style()->standardIcon(QStyle::SP_MediaSeekForward),
        QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage);
    add(QStringLiteral("ultima"), QStringLiteral("Última página"), style()->standardIcon(QStyle::SP_MediaSkipForward),
        QKeySequence(Qt::CTRL | Qt::Key_End), &ReportPreview::lastPage);
    bar->addSeparator();
    add(QStringLiteral("reduzir"), QStringLiteral("Reduzir"), QIcon::fromTheme(QStringLiteral("zoom-out")),
        QKeySequence(QKeySequence::ZoomOut), &ReportPreview::zoomOut);

    m_zoomCombo = new QComboBox(bar);
    m_zoomCombo->setObjectName(QStringLiteral("zoom"));
    m_zoomCombo->setToolTip(QStringLiteral("Zoom"));
    // The two fit modes must stay at indexes 0 and 1: the handler below and updateControls both
    // address them by position.
    m_zoomCombo->addItem(QStringLiteral("Largura da página"));
    m_zoomCombo->addItem(QStringLiteral("Página inteira"));
    for (double z : ZoomSteps)
        m_zoomCombo->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    bar->addWidget(m_zoomCombo);
    // activated fires only for a choice by the user, not when updateControls sets the index.
    connect(m_zoomCombo, &QComboBox::activated, this, [this](int i) {
        if (i == 0)
            setZoomMode(ZoomMode::FitWidth);
        else if (i == 1)
            setZoomMode(ZoomMode::FitPage);
        else
            setZoom(m_zoomCombo->itemData(i).toDouble());
    });

    add(QStringLiteral("ampliar"), QStringLiteral("Ampliar"), QIcon::fromTheme(QStringLiteral("zoom-in")),
        QKeySequence(QKeySequence::ZoomIn), &ReportPreview::zoomIn);
    bar->addSeparator();
    add(QStringLiteral("imprimir"), QStringLiteral("Imprimir..."), QIcon::fromTheme(QStringLiteral("document-print")),
        QKeySequence(QKeySequence::Print), &ReportPreview::print, true);
    add(QStringLiteral("salvarPdf"), QStringLiteral("Salvar como PDF..."), style()->standardIcon(QStyle::SP_DialogSaveButton),
        QKeySequence(QKeySequence::Save), &ReportPreview::saveAsPdf, true);
    bar->addSeparator();
    add(QStringLiteral("fechar"), QStringLiteral("Fechar"), style()->standardIcon(QStyle::SP_DialogCloseButton), QKeySequence(),
        &ReportPreview::reject, true);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    QSize size(900, 1000);
    // At most 90 % of the free screen area, so the window fits on small displays.
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 0.9);
    resize(size);
    // Has to come last: it touches the view, the scroll area, both input boxes and the actions.
    updateView();
}

ReportPreview::~ReportPreview() = default;

// Returns null for an unknown name.
QAction* ReportPreview::action(const QString& objectName) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

QString ReportPreview::pageLabel() const
{
    if (pageCount() == 0)
        return QStringLiteral("Nenhuma página");
    return QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(pageCount());
}

// In a fit mode the factor is worked out anew from the window size on each call; m_zoom counts
// only in Fixed mode.
double ReportPreview::zoom() const
{
    return m_mode == ZoomMode::Fixed ? m_zoom : fitZoom(m_mode);
}

// Divides the room in pixels by the page size in pixels at 100 %. For a 900 px viewport, a 16 px
// scroll bar and A4 at 96 dpi, FitWidth gives 860 / 793.7, about 1.08. Using the maximum viewport
// size keeps the result independent of whether bars are showing, so it cannot swing back and forth
// as they appear and vanish.
double ReportPreview::fitZoom(ZoomMode mode) const
{
    if (m_model.pages.isEmpty())
        return 1.0;
    const QSizeF mm = m_model.pages[m_page].size;
    const double k = m_view->dotsPerMm();
    // Room without scroll bars; fitting the width leaves room for the vertical one.
    QSize area = m_scroll->maximumViewportSize() - QSize(2 * ViewMargin, 2 * ViewMargin);
    if (mode == ZoomMode::FitWidth)
        area.rwidth() -= m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const double w = area.width() / (mm.width() * k);
    const double h = area.height() / (mm.height() * k);
    const double z = mode == ZoomMode::FitPage ? std::min(w, h) : w;
    // A window smaller than its margins gives a zero or negative factor; the lower limit catches
    // that.
    return std::clamp(z, 0.1, 8.0);
}

// Clamping lets previousPage and nextPage pass an index beyond either end. The signal goes out
// last, when the view and the controls already show the new page.
void ReportPreview::setCurrentPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    // The same page is skipped only if the view already has a page to show.
    if (index == m_page && m_view->pagePixels().width() > 0)
        return;
    m_page = index;
    updateView();
    m_scroll->verticalScrollBar()->setValue(0);
    emit currentPageChanged(m_page);
}

// Leaves any fit mode, so later window resizes no longer change the zoom. The limits are wider
// than ZoomSteps, and values between steps are accepted.
void ReportPreview::setZoom(double factor)
{
    m_mode = ZoomMode::Fixed;
    m_zoom = std::clamp(factor, 0.1, 8.0);
    updateView();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    if (mode == ZoomMode::Fixed)
        m_zoom = zoom();
    m_mode = mode;
    updateView();
}

// Goes to the next step above the current factor, from a fitted 1.08 to 1.25, and does nothing
// from the last step on. The 0.001 keeps rounding noise from selecting the step already shown.
void ReportPreview::zoomIn()
{
    const double z = zoom();
    for (double s : ZoomSteps)
        if (s > z + 0.001) {
            setZoom(s);
            return;
        }
}

// The mirror of zoomIn: from 1.08 it goes to 1.0.
void ReportPreview::zoomOut()
{
    const double z = zoom();
    for (int i = int(std::size(ZoomSteps)) - 1; i >= 0; --i)
        if (ZoomSteps[i] < z - 0.001) {
            setZoom(ZoomSteps[i]);
            return;
        }
}

void ReportPreview::updateView()
{
    m_view->setPage(m_model.pages.isEmpty() ? nullptr : &m_model.pages[m_page], zoom());
    updateControls();
}

void ReportPreview::updateControls()
{
    // With no pages m_page is 0 and n - 1 is -1, so all four navigation actions come out disabled.
    const int n = pageCount();
    action(QStringLiteral("primeira"))->setEnabled(m_page > 0);
    action(QStringLiteral("anterior"))->setEnabled(m_page > 0);
    action(QStringLiteral("proxima"))->setEnabled(m_page < n - 1);
    action(QStringLiteral("ultima"))->setEnabled(m_page < n - 1);
    action(QStringLiteral("imprimir"))->setEnabled(n > 0);
    action(QStringLiteral("salvarPdf"))->setEnabled(n > 0);
    const double z = zoom();
    // Same tolerance as in zoomIn and zoomOut, so a button is enabled just when a step remains.
    action(QStringLiteral("ampliar"))->setEnabled(z < ZoomSteps[std::size(ZoomSteps) - 1] - 0.001);
    action(QStringLiteral("reduzir"))->setEnabled(z > ZoomSteps[0] + 0.001);

    // Otherwise setValue would call back into setCurrentPage from inside the update.
    const QSignalBlocker block(m_pageSpin);
    m_pageSpin->setEnabled(n > 1);
    m_pageSpin->setValue(m_page + 1);
    m_pageTotal->setText(n == 0 ? QStringLiteral("Nenhuma página") : QStringLiteral("de %1").arg(n));

    const QSignalBlocker blockZoom(m_zoomCombo);
    if (m_mode == ZoomMode::FitWidth)
        m_zoomCombo->setCurrentIndex(0);
    else if (m_mode == ZoomMode::FitPage)
        m_zoomCombo->setCurrentIndex(1);
    else {
        const int i = m_zoomCombo->findData(m_zoom);
        if (i >= 0)
            m_zoomCombo->setCurrentIndex(i);
        else
            m_zoomCombo->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    }
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Only the fit modes depend on the window size; a fixed zoom needs no new layout.
    if (m_mode != ZoomMode::Fixed)
        updateView();
}

void ReportPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The viewport may get its final size only when the dialog is shown, so the fit from the
    // constructor is repeated.
    updateView();
}

bool ReportPreview::savePdfTo(const QString& fileName)
{
    QString error;
    if (writePdf(m_model, fileName, &error))
        return true;
    Msg_Erro(error);
    return false;
}

void ReportPreview::saveAsPdf()
{
    QString name = m_model.title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("relatorio");
    // Replaces characters that file names cannot hold on Windows: "A/B: 2" becomes "A_B_ 2".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(name + QStringLiteral(".pdf"));
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"), start,
                                                QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    savePdfTo(file);
}

// The dialog writes the user's choices into the printer object. A PDF target is then written by
// writePdf, any other by printPages.
void ReportPreview::print()
{
    if (m_model.pages.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_model.title);
    printer.setPageLayout(m_model.setup.pageLayout());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Turned into a plain range, because the code below and printPages look only at fromPage and
    // toPage.
    if (printer.printRange() == QPrinter::CurrentPage)
        printer.setFromTo(m_page + 1, m_page + 1);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // "print to file" is written like every other file: whole or not at all
        PageModel parte = m_model;
        // A fromPage of 0 means the whole report. Pages 2 to 4 become mid(1, 3), as the list
        // counts from 0; the lower bound of 0 matters because mid takes a length of -1 as "up to
        // the end".
        if (printer.fromPage() > 0) {
            const int from = std::max(1, printer.fromPage());
            const int to = std::min(m_model.pageCount(), printer.toPage() > 0 ? printer.toPage() : m_model.pageCount());
            parte.pages = m_model.pages.mid(from - 1, std::max(0, to - from + 1));
        }
        QString error;
        if (!writePdf(parte, printer.outputFileName(), &error))
            Msg_Erro(error);
        return;
    }
    if (!printPages(m_model, printer))
        Msg_Erro(QStringLiteral("Não foi possível imprimir o relatório."));
}

// Page range and copies are read from the printer, so they must be set before the call.
bool printPages(const PageModel& model, QPrinter& printer)
{
    if (model.pages.isEmpty())
        return false;
    printer.setFullPage(true); // the report places everything from the paper's corner
    if (printer.docName().isEmpty())
        printer.setDocName(model.title);
    int from = 1, to = model.pageCount();
    if (printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(model.pageCount(), printer.toPage() > 0 ? printer.toPage() : to);
    }
    // When the printer makes the copies itself the pages are sent once; otherwise the loop repeats
    // the whole range, giving 1, 2, 1, 2 rather than 1, 1, 2, 2.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double k = printer.resolution() / 25.4;
    bool firstPage = true;
    for (int c = 0; c < copies; ++c)
        for (int i = from; i <= to; ++i) {
            // begin has already opened the first sheet, so a new one is started only between
            // pages.
            if (!firstPage)
                printer.newPage();
            firstPage = false;
            PagePainter::paint(painter, model.pages[i - 1], k);
        }
    return painter.end();
}

// exec blocks until the dialog is closed. The preview works on its own copy of the model.
void PreviewReportOutput::present(const PageModel& model)
{
    ReportPreview preview(model, m_parent);
    preview.exec();
}

} // namespace zentra::print
