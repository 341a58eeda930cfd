/*
 * Draws laid-out pages on a painter and writes a whole model to a PDF. Each item's millimetres are
 * multiplied by one factor, dots per millimetre, so the same page suits any device. writePdf()
 * sends the pages through the same paint function into a memory buffer, and only a completed PDF
 * goes on to the disk. Failures stop the work at once and come back as a message.
 */
#include "print/PagePainter.h"

#include "common/GravacaoArquivo.h"
#include "print/TextMeasure.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace zentra::print {

namespace {

QPen penFor(const QColor& color, double widthMm, double k)
{
    QPen pen(color);
    pen.setWidthF(widthMm * k); // 0: a cosmetic hairline
    // Flat caps end a line exactly at its end points, and mitred joins keep the corners of
    // rectangles square.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

void PagePainter::paint(QPainter& painter, const Page& page)
{
    // The painter must already be active on a device. The horizontal resolution serves both axes:
    // 96 dpi gives about 3.78 dots per millimetre.
    paint(painter, page, painter.device()->logicalDpiX() / 25.4);
}

void PagePainter::paint(QPainter& painter, const Page& page, double k)
{
    auto r = [k](const QRectF& mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    // Font and pen are remembered between items so that a run of texts in one style sets them
    // once.
    QFont current;
    bool fontSet = false;
    QColor penColor;
    bool penSet = false;

    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case PageItem::Kind::Text: {
            if (it.lines.isEmpty())
                break;
            if (!fontSet || !(current == it.font)) {
                painter.setFont(fonteDeRelatorio(it.font));
                // Keeps the item's own font, not the converted one, because the next item's font
                // is compared with it.
                current = it.font;
                fontSet = true;
            }
            if (!penSet || penColor != it.color) {
                painter.setPen(it.color);
                penColor = it.color;
                penSet = true;
            }
            if (it.clip) {
                // The save comes after font and pen are set, so the restore removes the clip alone
                // and the remembered state stays true.
                painter.save();
                painter.setClipRect(r(it.rect), Qt::IntersectClip);
            }
            if (it.alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
                // Keep the right edge or the centre where the layout put it,
                // whatever the device's own text widths (screen hinting).
                const QFontMetricsF fm(painter.font(), painter.device());
                const double f = it.alignment & Qt::AlignRight ? 1.0 : 0.5;
                for (const TextLine& l : it.lines) {
                    // With k = 4, a right-aligned line at x = 150 and 20 mm wide has its anchor at
                    // 680 dots. If the device measures 84 dots, drawing starts at 596 and still
                    // ends at 680. Centred, the anchor is 640 and the start 598.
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
            // The painter now holds this line's pen, so the next text must set its own colour
            // again.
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
            // The image is stretched to fill the rectangle, so the rectangle must already have the
            // proportions wanted.
            painter.drawImage(r(it.rect), it.image);
            break;
        }
    }
}

bool writePdf(const PageModel& model, const QString& fileName, QString* error)
{
    auto fail = [error](const QString& msg) {
        if (error)
            *error = msg;
        return false;
    };
    if (model.pages.isEmpty())
        return fail(QStringLiteral("Não existe nenhuma página para gravar."));

    // The PDF is made in memory and written in one go: the file on the disk
    // is either the whole new PDF or the one that was there before.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Zentra"));
        writer.setTitle(model.title);
        // Resolution and page layout are set before the painter begins, so that the first page
        // already has them. 1200 dpi gives about 47.24 dots per millimetre.
        writer.setResolution(1200);
        writer.setPageLayout(model.setup.pageLayout());

        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("Não foi possível montar o PDF do arquivo %1.").arg(fileName));
        const double k = writer.resolution() / 25.4;
        for (int i = 0; i < model.pages.size(); ++i) {
            // The writer opens with a page ready, so a new one is asked for only from the second
            // on.
            if (i > 0)
                writer.newPage();
            PagePainter::paint(painter, model.pages[i], k);
        }
        // Ending the painter completes the PDF in the buffer. Painter and writer are both gone at
        // the end of this block, before the bytes are read.
        if (!painter.end())
            return fail(QStringLiteral("Não foi possível montar o PDF do arquivo %1.").arg(fileName));
    }
    QString erro;
    if (!gravarArquivo(fileName, buffer.data(), &erro))
        return fail(erro);
    return true;
}

} // namespace zentra::print
