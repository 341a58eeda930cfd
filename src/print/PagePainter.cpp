/*
 * Paints laid-out pages through a QPainter and writes them to a PDF file. PdfPageSink takes pages
 * from the caller in begin(), addPage() and finish() order and passes them through a bounded queue
 * to a painting thread, which draws them with PagePainter. The PDF bytes flow through a small
 * QIODevice into the temporary file. The mutex guards the queue, the closing flag and the first
 * error, which either side may set; finish() joins the thread before it confirms or discards the
 * file.
 */
#include "print/PagePainter.h"

#include "common/GravacaoArquivo.h"
#include "print/TextMeasure.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zentra::print {

namespace {

QPen penFor(const QColor& color, double widthMm, double k)
{
    QPen pen(color);
    pen.setWidthF(widthMm * k); // 0: a cosmetic hairline
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void PagePainter::paint(QPainter& painter, const Page& page)
{
    // The horizontal resolution serves both axes.
    paint(painter, page, painter.device()->logicalDpiX() / 25.4);
}

void PagePainter::paint(QPainter& painter, const Page& page, double k)
{
    auto r = [k](const QRectF& mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    // The last font and text pen are remembered, so a run of alike texts sets them once. Lines and
    // rectangles replace the pen and must clear penSet, or the next text would be drawn with
    // theirs.
    QFont current;
    bool fontSet = false;
    QColor penColor;
    bool penSet = false;

    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            if (it.lines.isEmpty())
                break;
            // Compares with the item's own font, not painter.font(), which holds the converted
            // one.
            if (!fontSet || !(current == it.font)) {
                painter.setFont(fonteDeRelatorio(it.font));
                current = it.font;
                fontSet = true;
            }
            if (!penSet || penColor != it.color) {
                painter.setPen(it.color);
                penColor = it.color;
                penSet = true;
            }
            if (it.clip) {
                // Font and pen are set before save(), so restore() brings back the same ones and
                // the remembered state stays true.
                painter.save();
                painter.setClipRect(r(it.rect), Qt::IntersectClip);
            }
            if (it.alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
                // Keep the right edge or the centre where the layout put it,
                // whatever the device's own text widths (screen hinting).
                const QFontMetricsF fm(painter.font(), painter.device());
                const double f = it.alignment & Qt::AlignRight ? 1.0 : 0.5;
                for (const TextLine& l : it.lines) {
                    // Example for right alignment with k = 4: origin 150 mm and width 20 mm give
                    // an anchor of 680. If the device measures the text as 84 units, it starts at
                    // 596 and still ends at 680.
                    const double anchor = (l.origin.x() + l.width * f) * k;
                    painter.drawText(QPointF(anchor - fm.horizontalAdvance(l.text) * f, l.origin.y() * k), l.text);
                }
            } else {
                for (const TextLine& l : it.lines)
                    painter.drawText(QPointF(l.origin.x() * k, l.origin.y() * k), l.text);
            }
            if (it.clip)
                painter.restore();
            break;
        }
        case PageItem::Kind::Line:
            painter.setPen(penFor(it.color, it.penWidth, k));
            penSet = false;
            painter.drawLine(QLineF(it.line.p1() * k, it.line.p2() * k));
            break;
        case PageItem::Kind::Rect:
            painter.setPen(penFor(it.color, it.penWidth, k));
            penSet = false;
            painter.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r(it.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image:
            painter.drawImage(r(it.rect), it.image);
            break;
        }
    }
}

// The pages are painted on a thread of their own while the report lays out
// the next ones: the PDF writer's painting and compressing take as long as the
// layout. At most kFila pages wait between the two. The writer, its painter
// and the file are the painting thread's from begin() until finish() (or the
// destructor) has joined it.
struct PdfPageSink::Private {
    // The PDF writer's device: the bytes go straight to the temporary file.
    class Device : public QIODevice {
    public:
        explicit Device(GravacaoAtomica& g) : m_g(g) {}
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 len) override
        {
            // Wraps the caller's buffer without copying it, so the bytes are valid only during
            // this call. Returning -1 reports the failed write to QIODevice.
            return m_g.escrever(QByteArray::fromRawData(data, int(len))) ? len : -1;
        }

    private:
        GravacaoAtomica& m_g;
    };

    static constexpr int kFila = 8;

    explicit Private(const QString& f) : fileName(f), file(f), device(file) {}

    // The painting thread: every page handed over, in order, then the end of
    // the PDF. A failure is kept for finish() and the pages after it are dropped.
    void pintar()
    {
        for (;;) {
            Page page;
            {
                std::unique_lock<std::mutex> l(mutex);
                // Wakes for a page or for closing. The queue is tested first afterwards, so pages
                // still waiting when fechando is set are taken before the loop ends.
                temPagina.wait(l, [this] { return !fila.empty() || fechando; });
                if (fila.empty())
                    break;
                page = std::move(fila.front());
                fila.pop_front();
            }
            temVaga.notify_one();
            // After a failure the loop goes on emptying the queue, so encerrar() can still join.
            if (falhou())
                continue;
            try {
                // begin() already opens the first page; newPage() is needed from the second on.
                // Three pages mean one begin() and two newPage() calls.
                if (pintadas == 0) {
                    if (!painter.begin(writer.get()))
                        falhar(QStringLiteral("Não foi possível montar o PDF do arquivo %1.").arg(fileName));
                } else {
                    writer->newPage();
                }
                if (!falhou()) {
                    PagePainter::paint(painter, page, k);
                    ++pintadas;
                }
            } catch (...) {
                falhar(QStringLiteral("Não foi possível montar o PDF do arquivo %1.").arg(fileName));
            }
        }
        // Ending the painter completes the PDF, so it has to happen here, before finish() closes
        // the device. With no page painted the painter was never active.
        if (painter.isActive() && !painter.end() && !falhou())
            falhar(QStringLiteral("Não foi possível montar o PDF do arquivo %1.").arg(fileName));
    }

    // Takes the mutex, which is not recursive: neither this nor falhar() may be called while
    // holding it.
    bool falhou()
    {
        std::lock_guard<std::mutex> l(mutex);
        return !error.isEmpty();
    }
    void falhar(const QString& msg)
    {
        std::lock_guard<std::mutex> l(mutex);
        // The first error is kept, being the cause of those that follow.
        if (error.isEmpty())
            error = msg;
    }
    // Ends the painting thread (the PDF's end written) and waits for it.
    void encerrar()
    {
        // Not joinable when begin() started no thread or an earlier call has joined it, so the
        // destructor may run after finish().
        if (!pintor.joinable())
            return;
        {
            std::lock_guard<std::mutex> l(mutex);
            // Set under the mutex, so the painting thread cannot miss it between testing its
            // condition and going to sleep.
            fechando = true;
        }
        temPagina.notify_one();
        pintor.join();
    }

    QString fileName;
    // The order of these members matters: device refers to file, writer to device, and painter
    // draws on writer. Destruction runs in reverse, so each goes before what it uses.
    GravacaoAtomica file;
    Device device;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    double k = 0;
    int pages = 0;   // handed over
    int pintadas = 0; // painted (the painting thread's)
    std::thread pintor;
    std::mutex mutex;
    std::condition_variable temPagina, temVaga;
    std::deque<Page> fila;
    bool fechando = false;
    QString error;
};

PdfPageSink::PdfPageSink(const QString& fileName) : d(std::make_unique<Private>(fileName)) {}

PdfPageSink::~PdfPageSink() { d->encerrar(); }

void PdfPageSink::begin(const QString& title, const PageSetup& setup)
{
    // A second begin(), or one after a failure, does nothing.
    if (d->writer || d->falhou())
        return;
    if (!d->file.abrir()) {
        d->falhar(d->file.erro());
        return;
    }
    d->device.open(QIODevice::WriteOnly);
    d->writer = std::make_unique<QPdfWriter>(&d->device);
    d->writer->setCreator(QStringLiteral("Zentra"));
    d->writer->setTitle(title);
    d->writer->setResolution(1200);
    d->writer->setPageLayout(setup.pageLayout());
    // 1200 / 25.4, about 47.24 device units per millimetre.
    d->k = d->writer->resolution() / 25.4;
    // Started last, once the writer and k are set, because the thread uses both without the lock.
    d->pintor = std::thread([p = d.get()] { p->pintar(); });
}

void PdfPageSink::addPage(const Page& page)
{
    if (!d->writer || d->falhou())
        return;
    {
        std::unique_lock<std::mutex> l(d->mutex);
        // With eight pages waiting, the caller blocks until one is taken. The error is read
        // directly because the mutex is already held; falhou() would deadlock here.
        d->temVaga.wait(l, [this] { return int(d->fila.size()) < Private::kFila || !d->error.isEmpty(); });
        if (!d->error.isEmpty())
            return;
        d->fila.push_back(page);
    }
    d->temPagina.notify_one();
    ++d->pages;
}

bool PdfPageSink::finish(QString* error)
{
    // After the join no other thread is left, so the error is read below without the lock.
    d->encerrar();
    auto fail = [&](const QString& msg) {
        d->file.descartar();
        if (error)
            *error = msg;
        return false;
    };
    // Tested before the page count, so a file that could not be opened reports its own error and
    // not the lack of pages.
    if (!d->error.isEmpty())
        return fail(d->error);
    if (d->pages == 0)
        return fail(QStringLiteral("Não existe nenhuma página para gravar."));
    d->device.close();
    if (!d->file.confirmar())
        return fail(d->file.erro());
    return true;
}

bool writePdf(const PageModel& model, const QString& fileName, QString* error)
{
    // Checked before the sink exists, so an empty model opens no file.
    if (model.pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("Não existe nenhuma página para gravar.");
        return false;
    }
    PdfPageSink pdf(fileName);
    pdf.begin(model.title, model.setup);
    for (const Page& p : model.pages)
        pdf.addPage(p);
    return pdf.finish(error);
}

} // namespace zentra::print
