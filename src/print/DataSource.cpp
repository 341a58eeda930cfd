/*
 * Serves records one at a time, from rows in memory or from a dataset. A caller moves with next()
 * first and then asks for values by name, in upper or lower case. The snapshot copies a record
 * through the same interface, so its values outlast the source's next move.
 */
#include "print/DataSource.h"

#include "data/Dataset.h"

namespace zentra::print {

RecordSnapshot::RecordSnapshot(const DataSource& source)
{
    const QStringList names = source.fieldNames();
    m_values.reserve(names.size());
    for (const QString& n : names)
        m_values.insert(n.toLower(), source.value(n));
}

QVariant RecordSnapshot::value(const QString& field) const
{
    return m_values.value(field.toLower());
}

bool ListSource::next()
{
    // The position stops at the row count, one past the last row: two rows give -1, 0, 1, 2 and
    // then stay at 2.
    if (m_pos < int(m_rows.size()))
        ++m_pos;
    return m_pos < int(m_rows.size());
}

QVariant ListSource::value(const QString& field) const
{
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        return {};
    const QVariantMap& row = m_rows[m_pos];
    const auto it = row.constFind(field);
    if (it != row.constEnd())
        return *it;
    // Only a name that misses in its exact spelling costs this scan of the row's keys.
    for (auto j = row.constBegin(); j != row.constEnd(); ++j)
        if (j.key().compare(field, Qt::CaseInsensitive) == 0)
            return *j;
    return {};
}

QStringList ListSource::fieldNames() const
{
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        return {};
    return m_rows[m_pos].keys();
}

bool DatasetSource::next()
{
    if (!m_started) {
        m_started = true;
        m_ds.first();
    } else if (!m_ds.eof()) {
        m_ds.next();
    }
    return !m_ds.eof() && !m_ds.isEmpty();
}

QVariant DatasetSource::value(const QString& field) const
{
    const QString key = field.toLower();
    auto it = m_index.constFind(key);
    // A negative index is cached too, so an unknown field is looked up just once.
    if (it == m_index.constEnd())
        it = m_index.insert(key, m_ds.fieldIndex(field));
    return *it < 0 ? QVariant() : m_ds.currentValue(*it);
}

QStringList DatasetSource::fieldNames() const
{
    return m_ds.fieldNames();
}

} // namespace zentra::print
