/*
 * Turns a report item's text into positioned lines, with every length in millimetres. layout()
 * splits the text into paragraphs, breaks them to the padded box when asked, drops the lines that
 * don't fit and gives each remaining one a baseline origin. Widths and line heights come from font
 * metrics taken on an in-memory image set to a fixed resolution, so the painting device has no
 * influence. Metrics are cached per font, and the members change while measuring, even in width()
 * and lineSpacing().
 */
#include "print/TextMeasure.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace zentra::print {

namespace {
constexpr int ReferenceDpi = 1200; // the resolution of the PDF output
constexpr double Epsilon = 0.01;   // mm
} // namespace

// The flag is added to the strategy the font already has, so its other preferences survive.
QFont fonteDeRelatorio(QFont font)
{
    // Latin text needs no shaping; without it no ligature is formed.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_RGB32)
{
    // QImage takes dots per metre: 1200 / 0.0254 rounds to 47244. At 1200 dpi one pixel is about
    // 0.0212 mm.
    const int dpm = qRound(ReferenceDpi / 0.0254);
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
    m_mmPerPx = 25.4 / m_device.logicalDpiY();
}

TextMeasure::Metrics& TextMeasure::metrics(const QFont& fonteDada)
{
    // a band's texts come one after the other in the same few fonts
    if (m_ultima && m_ultimaFonte == fonteDada)
        return *m_ultima;
    m_ultimaFonte = fonteDada;
    m_ultima = &metricsDe(fonteDada);
    return *m_ultima;
}

TextMeasure::Metrics& TextMeasure::metricsDe(const QFont& fonteDada)
{
    // The cache is keyed by the adjusted font, while the shortcut in metrics() compares the font
    // as given.
    const QFont font = fonteDeRelatorio(fonteDada);
    auto it = m_cache.constFind(font);
    if (it != m_cache.constEnd())
        return **it;
    QFontMetricsF fm(font, &m_device);
    auto m = std::make_unique<Metrics>(Metrics{fm, fm.ascent() * m_mmPerPx, fm.lineSpacing() * m_mmPerPx});
    Metrics* p = m.get();
    // The vector owns the metrics and may move its pointers when it grows, but not the objects, so
    // the raw pointers in m_cache and m_ultima stay valid.
    m_owned.push_back(std::move(m));
    m_cache.insert(font, p);
    return *p;
}

double TextMeasure::width(const QFont& font, const QString& text)
{
    return metrics(font).fm.horizontalAdvance(text) * m_mmPerPx;
}

double TextMeasure::lineSpacing(const QFont& font)
{
    return metrics(font).lineSpacing;
}

void TextMeasure::wrapParagraph(const QFont& font, const QString& par, double widthMm, QVector<TextLine>& out)
{
    const double w = width(font, par);
    // The tolerance keeps a text that fits exactly from being broken by rounding.
    if (w <= widthMm + Epsilon) {
        out.append({par, {}, w});
        return;
    }
    QTextLayout tl(par, fonteDeRelatorio(font), &m_device);
    QTextOption opt;
    // A word wider than the box is broken inside the word instead of running past the edge.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(opt);
    tl.beginLayout();
    for (;;) {
        QTextLine line = tl.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(widthMm / m_mmPerPx);
        QString text = par.mid(line.textStart(), line.textLength());
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        out.append({text, {}, line.naturalTextWidth() * m_mmPerPx});
    }
    tl.endLayout();
}

void TextMeasure::layout(PageItem& item, bool wordWrap, double padding)
{
    item.lines.clear();
    item.clip = false;
    item.truncated = false;
    if (item.text.isEmpty())
        return;

    const QRectF box = item.rect.adjusted(padding, padding, -padding, -padding);
    const Metrics& m = metrics(item.font);

    // Paragraphs: any of \r\n, \r, \n and the line separator breaks a line.
    const bool quebra = std::any_of(item.text.cbegin(), item.text.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator;
    });
    QStringList pars;
    if (quebra) {
        QString text = item.text;
        // This pair must go first: otherwise "A\r\nB" would become "A\n\nB" and gain a blank line.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        pars = text.split(QLatin1Char('\n'));
    } else {
        pars << item.text;
    }

    QVector<TextLine> lines;
    for (const QString& par : pars) {
        if (wordWrap)
            wrapParagraph(item.font, par, box.width(), lines);
        else
            lines.append({par, {}, width(item.font, par)});
    }

    // Only whole lines are kept; a box lower than one line still shows its first line, cut.
    int capacity = int(std::floor((box.height() + Epsilon) / m.lineSpacing));
    if (capacity < 1) {
        capacity = 1;
        item.clip = true;
    }
    if (lines.size() > capacity) {
        lines.resize(capacity);
        item.truncated = true;
    }

    const double total = lines.size() * m.lineSpacing;
    double top = box.top();
    // Text as high as the box or higher stays at the top, whatever the alignment. Two 4 mm lines
    // centred in 10 mm start 1 mm down.
    if (total < box.height()) {
        if (item.alignment & Qt::AlignBottom)
            top = box.bottom() - total;
        else if (item.alignment & Qt::AlignVCenter)
            top = box.top() + (box.height() - total) / 2;
    }
    for (int i = 0; i < lines.size(); ++i) {
        TextLine& l = lines[i];
        if (l.width > box.width() + Epsilon)
            item.clip = true;
        double x = box.left();
        if (item.alignment & Qt::AlignRight)
            x = box.right() - l.width;
        else if (item.alignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - l.width) / 2;
        if (x < box.left())
            x = box.left(); // a line wider than the box starts at its left edge
        // The origin is the left end of the baseline, hence the ascent added to the line's top.
        l.origin = QPointF(x, top + i * m.lineSpacing + m.ascent);
    }
    item.lines = std::move(lines);
}

} // namespace zentra::print
