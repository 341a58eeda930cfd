#pragma once
#include "print/Report.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zentra::print {

// One line of a laid-out text: its left end on the baseline, in mm from the
// page's top-left corner, and its width in mm.
struct TextLine {
    QString text;
    QPointF origin;
    double width = 0;
};

// One thing on a page, in millimetres from the page's top-left corner.
struct PageItem {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    BandKind band = BandKind::Detail; // the band that printed it
    QString name;                     // the element's name
    QRectF rect;                      // box of a text, rectangle, image; bounds of a line
    QLineF line;                      // Line
    // Text: the whole text, and the lines that show inside the box.
    QString text;
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QVector<TextLine> lines;
    bool clip = false;      // some of the text reaches past the box: cut at the box when painted
    bool truncated = false; // some lines did not fit in the box and are left out
    // Line, Rect, text frames
    double penWidth = 0.2;
    QColor fill;            // Rect: invalid when none
    QImage image;

    // The text as shown: the visible lines joined by "\n".
    QString shownText() const;
};

struct Page {
    int number = 0; // 1-based
    QSizeF size;    // mm
    QVector<PageItem> items;

    // The texts of the page, in print order.
    QStringList texts() const;
    // The first text item whose element has that name, or nullptr.
    const PageItem* find(const QString& name) const;
    QVector<const PageItem*> findAll(const QString& name) const;
    // Text items whose text (as a whole) equals `text`.
    QVector<const PageItem*> findText(const QString& text) const;
    QVector<const PageItem*> itemsOf(BandKind band) const;
};

// The laid-out report: computed once by ReportEngine, then painted to PDF, to a
// printer or on screen, and read by tests.
struct PageModel {
    QString title;
    PageSetup setup;
    QVector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }
};

} // namespace zentra::print
