/*
 * Finds fields and indexes in a table definition by scanning its lists, ignoring case, and forms
 * index names and width-limited text. Returned pointers point into the definition and hold only
 * while its lists are unchanged.
 */
#include "data/TableDef.h"

namespace zentra::db {

int TableDef::fieldIndex(const QString& f) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(f, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef* TableDef::field(const QString& f) const
{
    const int i = fieldIndex(f);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::primaryIndex() const
{
    for (const auto& ix : indexes)
        if (ix.primary)
            return &ix;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& n) const
{
    // Primary keys are skipped, since the catalogue leaves them unnamed.
    for (const auto& ix : indexes)
        if (!ix.primary && ix.name.compare(n, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

QStringList TableDef::fieldNames() const
{
    QStringList l;
    for (const auto& f : fields)
        l << f.name;
    return l;
}

QString sqlIndexName(const QString& table, const IndexDef& index)
{
    return table + (index.primary ? QStringLiteral("__pk") : QStringLiteral("__") + index.name);
}

QString fitToWidth(const QString& text, int width)
{
    // A width of 0 or less means no limit. Widths count UTF-16 units: "abc" plus an emoji has 5,
    // and at width 4 becomes "abc".
    if (width <= 0 || text.size() <= width)
        return text;
    QString cut = text.left(width);
    // never leave half of a surrogate pair
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

} // namespace zentra::db
