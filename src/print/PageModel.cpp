/*
 * Answers questions about the finished items of a page, by name, text or band. Results keep print
 * order, and the pointers refer into the page's own item list, so they hold only while that list
 * is unchanged.
 */
#include "print/PageModel.h"

namespace zentra::print {

QString PageItem::shownText() const
{
    // Can differ from the whole text: wrapping adds line breaks, and lines that did not fit are
    // absent.
    QStringList parts;
    parts.reserve(lines.size());
    for (const TextLine& l : lines)
        parts << l.text;
    return parts.join(QLatin1Char('\n'));
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text)
            out << it.text;
    return out;
}

const PageItem* Page::find(const QString& name) const
{
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && it.name == name)
            return &it;
    return nullptr;
}

QVector<const PageItem*> Page::findAll(const QString& name) const
{
    QVector<const PageItem*> out;
    // Unlike find(), this also returns lines, rectangles and images that carry the name.
    for (const PageItem& it : items)
        if (it.name == name)
            out << &it;
    return out;
}

QVector<const PageItem*> Page::findText(const QString& text) const
{
    QVector<const PageItem*> out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && it.text == text)
            out << &it;
    return out;
}

QVector<const PageItem*> Page::itemsOf(BandKind band) const
{
    QVector<const PageItem*> out;
    for (const PageItem& it : items)
        if (it.band == band)
            out << &it;
    return out;
}

} // namespace zentra::print
