#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace zentra::db {

enum class FieldType {
    Alpha,   // text of a fixed maximum width ("A" and the width)
    Date,    // ISO text yyyy-mm-dd
    Integer  // long integer
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int width = 0; // characters, for Alpha fields
};

struct IndexDef {
    QString name;        // empty for the primary index
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool caseInsensitive = false;
    // A condition on the rows the index holds (SQL over the table's own
    // fields); empty for every row.
    QString where;
};

struct TableDef {
    QString name;     // stored table name (the SQL table)
    QString fileName; // the file name the system shows for it ("CadPac.db")
    QList<FieldDef> fields;
    QList<IndexDef> indexes; // the primary index first, when there is one

    int fieldIndex(const QString& field) const; // -1 when absent; case-insensitive
    const FieldDef* field(const QString& field) const;
    const IndexDef* primaryIndex() const;
    const IndexDef* index(const QString& name) const; // case-insensitive
    QStringList fieldNames() const;
};

// The stored name of an index in the database: index names are per table here,
// while SQL index names are per database.
QString sqlIndexName(const QString& table, const IndexDef& index);

// Text cut to the width of its field: the one rule for every write.
QString fitToWidth(const QString& text, int width);

} // namespace zentra::db
