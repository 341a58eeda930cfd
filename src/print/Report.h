#pragma once
#include "print/DataSource.h"
#include "print/DisplayFormat.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace zentra::print {

class BandPrint;

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

// System data printed by a report.
enum class SystemField {
    Date,       // emission date, dd/MM/yyyy
    Time,       // emission time, HH:mm:ss
    DateTime,   // both
    PageNumber, // page number; "%2" in the template gives the page count
    PageCount,  // number of pages of the report
};

enum class AggregateFunction { Count, Sum };

// Levels of counts and sums: a group's index (0 the outermost), the whole report,
// or the level of the band that holds the element (its group for group bands,
// the whole report for the others).
constexpr int ReportLevel = -1;
constexpr int BandLevel = -2;

struct TextStyle {
    QString family;       // empty: the report's font
    double pointSize = 0; // 0: the report's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    QColor color = Qt::black;
    double padding = 0;     // mm, inside the box
    double frameWidth = -1; // mm; a frame around the box when >= 0 (0: the thinnest line)
};

// One thing printed in a band. Positions are in millimetres from the band's
// top-left corner. A text never leaves its box: a long text wraps when
// `style.wordWrap` is on, and whatever does not fit is cut at the box's edges.
class Element {
public:
    enum class Kind { Text, Field, System, Aggregate, Line, Rect, Image };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;
    QLineF line; // Line elements
    bool visible = true;
    // Text: what is printed. Field, System, Aggregate: a template where "%1"
    // stands for the value (empty: the value alone).
    QString text;
    QString field;         // Field; the summed field of a Sum
    DisplayFormat format;  // Field, System, Aggregate
    SystemField system = SystemField::Date;
    AggregateFunction aggregate = AggregateFunction::Count;
    int level = BandLevel;
    TextStyle style;
    double penWidth = 0.2; // mm, lines and rectangles (0: the thinnest line)
    QColor penColor = Qt::black;
    QColor fillColor;      // rectangles; invalid: no fill
    QImage image;
    bool keepAspect = true;

    // Fluent setters, for compact report definitions.
    Element& named(const QString& n) { name = n; return *this; }
    Element& font(const QString& family) { style.family = family; return *this; }
    Element& size(double pt) { style.pointSize = pt; return *this; }
    Element& bold(bool on = true) { style.bold = on; return *this; }
    Element& italic(bool on = true) { style.italic = on; return *this; }
    Element& underline(bool on = true) { style.underline = on; return *this; }
    Element& align(Qt::Alignment a);
    Element& wrap(bool on = true) { style.wordWrap = on; return *this; }
    Element& padded(double mm) { style.padding = mm; return *this; }
    Element& framed(double widthMm = 0.2) { style.frameWidth = widthMm; return *this; }
    Element& color(const QColor& c) { style.color = c; penColor = c; return *this; }
    Element& pen(double widthMm) { penWidth = widthMm; return *this; }
    Element& fill(const QColor& c) { fillColor = c; return *this; }
    Element& formatted(const DisplayFormat& f) { format = f; return *this; }
    Element& hidden(bool on = true) { visible = !on; return *this; }
};

// Called before a band prints; may change texts and visibility of this print's
// copy of the elements, change the height, or suppress the band.
using BeforePrint = std::function<void(BandPrint&)>;

class Band {
public:
    explicit Band(BandKind kind);

    BandKind kind() const { return m_kind; }
    double height = 0; // mm
    BeforePrint beforePrint;
    // Starts on a new page, unless nothing has printed yet on the page's body.
    bool newPageBefore = false;
    // What follows goes to a new page (one laudo per page).
    bool newPageAfter = false;
    // Page header and page footer: on the first page; page footer: on the last page.
    bool onFirstPage = true;
    bool onLastPage = true;
    // Column header: on every page (else on the first only). Group header: printed
    // again at the top of each page its group continues on.
    bool repeatOnNewPage = false;
    // Group header: goes to a new page unless the inner group headers and one
    // detail fit under it, so no header is left alone at the foot of a page.
    bool keepWithNext = false;

    Element& addText(const QRectF& rect, const QString& text);
    Element& addField(const QRectF& rect, const QString& field, const DisplayFormat& format = {});
    Element& addSystem(const QRectF& rect, SystemField what, const QString& templ = {});
    Element& addCount(const QRectF& rect, const QString& templ = {}, int level = BandLevel);
    Element& addSum(const QRectF& rect, const QString& field, const DisplayFormat& format = {}, int level = BandLevel);
    Element& addLine(double x1, double y1, double x2, double y2, double widthMm = 0.2);
    Element& addRect(const QRectF& rect, double widthMm = 0.2);
    Element& addImage(const QRectF& rect, const QImage& image);

    // Elements keep their address while the band lives.
    const std::deque<Element>& elements() const { return m_elements; }
    std::deque<Element>& elements() { return m_elements; }
    Element* element(const QString& name);
    const Element* element(const QString& name) const;

private:
    Element& add(Element e);
    BandKind m_kind;
    std::deque<Element> m_elements;
};

// A grouping of consecutive records with the same key. Groups nest in the order
// they are added (the first one outermost).
class Group {
public:
    using Key = std::function<QVariant(const Record&)>;
    Group(Key key, int level);

    int level() const { return m_level; }
    QVariant keyOf(const Record& r) const { return m_key(r); }
    Band& header() { return m_header; }
    Band& footer() { return m_footer; }
    const Band& header() const { return m_header; }
    const Band& footer() const { return m_footer; }

private:
    Key m_key;
    int m_level;
    Band m_header{BandKind::GroupHeader};
    Band m_footer{BandKind::GroupFooter};
};

// Paper, orientation and margins, in millimetres.
struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};

    QSizeF pageSize() const; // oriented
    QRectF bodyRect() const; // inside the margins
    QPageLayout pageLayout() const; // with no margins: the report places everything itself
};

// The definition of a report: page, fonts, bands and groups. Build it once and
// run it as often as needed (ReportEngine).
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString documentTitle; // title of the PDF and of the preview window
    PageSetup page;
    QFont font;            // default font of the texts: DejaVu Sans, 9 pt
    // With no record: one page with the page bands, title, column header and
    // summary (true), or no page at all (false).
    bool printWhenEmpty = true;

    // Each accessor creates its band on first use; only created bands print.
    Band& pageHeader() { return band(BandKind::PageHeader); }
    Band& titleBand() { return band(BandKind::Title); }
    Band& columnHeader() { return band(BandKind::ColumnHeader); }
    Band& detail() { return band(BandKind::Detail); }
    Band& summary() { return band(BandKind::Summary); }
    Band& pageFooter() { return band(BandKind::PageFooter); }
    Band& band(BandKind kind); // not for group bands
    const Band* findBand(BandKind kind) const;

    Group& addGroup(const QString& keyField);
    Group& addGroup(Group::Key key);
    int groupCount() const { return int(m_groups.size()); }
    Group& group(int level) { return *m_groups[level]; }
    const Group& group(int level) const { return *m_groups[level]; }

    // Sums that before-print hooks ask for (BandPrint::sum) beyond those of
    // the Sum elements, which are kept anyway.
    void trackSum(const QString& field) { m_trackedSums.append(field); }
    const QStringList& trackedSums() const { return m_trackedSums; }

private:
    std::unique_ptr<Band> m_bands[8];
    std::vector<std::unique_ptr<Group>> m_groups;
    QStringList m_trackedSums;
};

} // namespace zentra::print
