/*
 * Feeds reports one record at a time, from rows in memory or from a dataset, and keeps copies of
 * records the source has already left. A caller steps a source with next() and reads fields by
 * name; both sources look a name up afresh or through a cached column, and a name not found gives
 * an invalid QVariant. A snapshot takes names and values together, so fieldNames() and values()
 * must agree in order.
 */
#include "print/DataSource.h"

#include "data/Dataset.h"

namespace zentra::print {

QVector<QVariant> DataSource::values() const
{
    QVector<QVariant> v;
    for (const QString& n : fieldNames())
        v << value(n);
    return v;
}

RecordSnapshot::RecordSnapshot(const DataSource& source, const RecordSnapshot* previous)
    : m_names(source.fieldNames()), m_values(source.values())
{
    // The index is shared only when the names match in spelling and order; otherwise its positions
    // would point at the wrong values.
    if (previous && previous->m_index && previous->m_names == m_names) {
        m_index = previous->m_index;
        return;
    }
    auto index = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < m_names.size(); ++i) {
        const QString chave = m_names[i].toLower();
        if (!index->contains(chave)) // of two alike names the first, as value() reads it
            index->insert(chave, i);
    }
    m_index = std::move(index);
}

QVariant RecordSnapshot::value(const QString& field) const
{
    if (!m_index)
        return {};
    const int i = m_index->value(field.toLower(), -1);
    return i >= 0 && i < m_values.size() ? m_values[i] : QVariant();
}

bool ListSource::next()
{
    // The position stops at the row count, so further calls keep returning false.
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
    // The first call rewinds the dataset instead of advancing, so record one is not skipped.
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
    // the bands ask for the same few names on every record, each spelt one way
    auto it = m_index.constFind(field);
    // An unknown name is cached too, as a negative column.
    if (it == m_index.constEnd())
        it = m_index.insert(field, m_ds.fieldIndex(field));
    return *it < 0 ? QVariant() : m_ds.currentValue(*it);
}

QStringList DatasetSource::fieldNames() const
{
    return m_ds.fieldNames();
}

QVector<QVariant> DatasetSource::values() const
{
    const int n = m_ds.fieldCount();
    QVector<QVariant> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v << m_ds.currentValue(i);
    return v;
}

} // namespace zentra::print
