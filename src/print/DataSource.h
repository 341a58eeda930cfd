#pragma once
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <memory>

namespace zentra::db {
class Dataset;
}

namespace zentra::print {

// One record as a report sees it. Field names are case-insensitive; an unknown
// field gives an invalid QVariant.
class Record {
public:
    virtual ~Record() = default;
    virtual QVariant value(const QString& field) const = 0;
    QString text(const QString& field) const { return value(field).toString(); }
};

// What a report reads: one record at a time, from the first to the end, with no
// count known beforehand. The first next() moves to the first record; next()
// returns false once there is no record left.
class DataSource : public Record {
public:
    virtual bool next() = 0;
    // The fields of a record, for keeping a copy of it (group footers and the
    // summary print after the source has moved on).
    virtual QStringList fieldNames() const = 0;
    // The values of the current record, in the order of fieldNames().
    virtual QVector<QVariant> values() const;
};

// A copy of one record.
class RecordSnapshot : public Record {
public:
    RecordSnapshot() = default;
    // Copies the current record of `source`. A snapshot taken before from a
    // record with the same fields lends its index of names (a report copies
    // every record it reads).
    explicit RecordSnapshot(const DataSource& source, const RecordSnapshot* previous = nullptr);
    QVariant value(const QString& field) const override;
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QStringList m_names;                             // as the source gave them
    std::shared_ptr<const QHash<QString, int>> m_index; // lower-case name -> position
    QVector<QVariant> m_values;
};

// Records held in memory, for tests and callers that build their rows themselves.
class ListSource : public DataSource {
public:
    ListSource() = default;
    explicit ListSource(QList<QVariantMap> rows) : m_rows(std::move(rows)) {}
    void append(const QVariantMap& row) { m_rows.append(row); }
    // Starts again before the first record.
    void rewind() { m_pos = -1; }

    bool next() override;
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override;

private:
    QList<QVariantMap> m_rows;
    int m_pos = -1;
};

// A table or query of the data module, read from its first record on. The
// dataset is left on its last record.
class DatasetSource : public DataSource {
public:
    explicit DatasetSource(db::Dataset& dataset) : m_ds(dataset) {}
    bool next() override;
    QVariant value(const QString& field) const override;
    QStringList fieldNames() const override;
    QVector<QVariant> values() const override;

private:
    db::Dataset& m_ds;
    bool m_started = false;
    mutable QHash<QString, int> m_index; // field name as asked -> column
};

} // namespace zentra::print
