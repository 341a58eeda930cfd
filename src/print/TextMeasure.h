#pragma once
#include "print/PageModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace zentra::print {

// The font as every report uses it, for measuring and for painting: letters
// are set one glyph each, never joined into ligatures ("fi" as one glyph
// would come out of a PDF as the single character U+FB01, and searching or
// copying "Mamografia" would fail).
QFont fonteDeRelatorio(QFont font);

// Measures and breaks texts at a fixed reference resolution, so a page is laid
// out the same whatever it is painted on later.
class TextMeasure {
public:
    TextMeasure();

    // Breaks `item.text` into `item.lines` inside `item.rect` less `padding`,
    // following `item.alignment` and `wordWrap`; sets `clip` and `truncated`.
    void layout(PageItem& item, bool wordWrap, double padding);

    double width(const QFont& font, const QString& text); // mm
    double lineSpacing(const QFont& font);                // mm

private:
    struct Metrics {
        QFontMetricsF fm;
        double ascent;      // mm
        double lineSpacing; // mm
    };
    Metrics& metrics(const QFont& font);
    Metrics& metricsDe(const QFont& font);
    void wrapParagraph(const QFont& font, const QString& par, double widthMm, QVector<TextLine>& out);

    QImage m_device; // reference paint device
    double m_mmPerPx;
    QHash<QFont, Metrics*> m_cache;
    QFont m_ultimaFonte;          // the font asked for last
    Metrics* m_ultima = nullptr;  // and its metrics
    std::vector<std::unique_ptr<Metrics>> m_owned;
};

} // namespace zentra::print
