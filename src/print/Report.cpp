/*
 * Builds the definition of a report: bands with their elements, nested groups and the page
 * geometry in millimetres. Each add function fills an Element and moves it into the band, then
 * returns a reference through which the fluent setters go on changing the stored element. Bands
 * come into being when first asked for and groups when added. Nothing is laid out or printed here.
 */
#include "print/Report.h"

namespace zentra::print {

Element& Element::align(Qt::Alignment a)
{
    // A horizontal or vertical alignment alone keeps the other one.
    Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    Qt::Alignment v = a & Qt::AlignVertical_Mask;
    // Align right on a default text keeps its top alignment, because the missing vertical part is
    // taken from the present style.
    if (!h)
        h = style.alignment & Qt::AlignHorizontal_Mask;
    if (!v)
        v = style.alignment & Qt::AlignVertical_Mask;
    style.alignment = h | v;
    return *this;
}

Band::Band(BandKind kind) : m_kind(kind)
{
    // Only defaults by kind; a report may change both flags afterwards.
    repeatOnNewPage = kind == BandKind::ColumnHeader;
    keepWithNext = kind == BandKind::GroupHeader;
}

Element& Band::add(Element e)
{
    // A deque does not move its elements when it grows at the end, so references returned earlier
    // stay valid as more are added.
    m_elements.push_back(std::move(e));
    return m_elements.back();
}

Element& Band::addText(const QRectF& rect, const QString& text)
{
    Element e;
    e.kind = Element::Kind::Text;
    e.rect = rect;
    e.text = text;
    return add(std::move(e));
}

Element& Band::addField(const QRectF& rect, const QString& field, const DisplayFormat& format)
{
    Element e;
    e.kind = Element::Kind::Field;
    e.rect = rect;
    e.field = field;
    e.format = format;
    return add(std::move(e));
}

Element& Band::addSystem(const QRectF& rect, SystemField what, const QString& templ)
{
    Element e;
    e.kind = Element::Kind::System;
    e.rect = rect;
    e.system = what;
    e.text = templ;
    return add(std::move(e));
}

Element& Band::addCount(const QRectF& rect, const QString& templ, int level)
{
    Element e;
    e.kind = Element::Kind::Aggregate;
    e.aggregate = AggregateFunction::Count;
    e.rect = rect;
    e.text = templ;
    // The level is stored as given; BandLevel is not turned into a group index here.
    e.level = level;
    return add(std::move(e));
}

Element& Band::addSum(const QRectF& rect, const QString& field, const DisplayFormat& format, int level)
{
    Element e;
    e.kind = Element::Kind::Aggregate;
    e.aggregate = AggregateFunction::Sum;
    e.rect = rect;
    e.field = field;
    e.format = format;
    e.level = level;
    return add(std::move(e));
}

Element& Band::addLine(double x1, double y1, double x2, double y2, double widthMm)
{
    Element e;
    e.kind = Element::Kind::Line;
    e.line = QLineF(x1, y1, x2, y2);
    // The line keeps its direction, but its bounds must not have a negative size: from (50, 10) to
    // (0, 10) the rectangle is x 0, y 10, width 50, height 0.
    e.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    e.penWidth = widthMm;
    return add(std::move(e));
}

Element& Band::addRect(const QRectF& rect, double widthMm)
{
    Element e;
    e.kind = Element::Kind::Rect;
    e.rect = rect;
    e.penWidth = widthMm;
    return add(std::move(e));
}

Element& Band::addImage(const QRectF& rect, const QImage& image)
{
    Element e;
    e.kind = Element::Kind::Image;
    e.rect = rect;
    e.image = image;
    return add(std::move(e));
}

Element* Band::element(const QString& name)
{
    // With duplicate names the first one added wins. An empty name finds the first unnamed
    // element.
    for (Element& e : m_elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

const Element* Band::element(const QString& name) const
{
    // Casting const away is harmless here: the search changes nothing, and the result is const
    // again.
    return const_cast<Band*>(this)->element(name);
}

Group::Group(Key key, int level) : m_key(std::move(key)), m_level(level) {}

QSizeF PageSetup::pageSize() const
{
    const QSizeF s = QPageSize(paper).size(QPageSize::Millimeter);
    // A4 is 210 x 297 mm, and landscape swaps the two to 297 x 210.
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QRectF PageSetup::bodyRect() const
{
    const QSizeF s = pageSize();
    // A4 portrait with the default margins gives a body at (10, 10) of 190 x 277 mm.
    return QRectF(margins.left(), margins.top(), s.width() - margins.left() - margins.right(),
                  s.height() - margins.top() - margins.bottom());
}

QPageLayout PageSetup::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

Report::Report()
{
    font = QFont(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
}

Report::~Report() = default;

Band& Report::band(BandKind kind)
{
    Q_ASSERT(kind != BandKind::GroupHeader && kind != BandKind::GroupFooter);
    // The kind's number is the array index, so the array needs a slot for each BandKind. Group
    // bands belong to their Group and are refused in debug builds.
    auto& b = m_bands[int(kind)];
    if (!b)
        b = std::make_unique<Band>(kind);
    return *b;
}

const Band* Report::findBand(BandKind kind) const
{
    // Gives nullptr for a band nobody asked for and does not create it, unlike band().
    return m_bands[int(kind)].get();
}

Group& Report::addGroup(const QString& keyField)
{
    // The key function holds its own copy of the field name, so it outlives the caller's string.
    return addGroup([keyField](const Record& r) { return r.value(keyField); });
}

Group& Report::addGroup(Group::Key key)
{
    // The level is the count before adding: the first group gets 0 and the next 1. Groups are held
    // by pointer, so references to them survive the vector's growth.
    m_groups.push_back(std::make_unique<Group>(std::move(key), int(m_groups.size())));
    return *m_groups.back();
}

} // namespace zentra::print
