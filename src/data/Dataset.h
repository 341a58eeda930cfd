#pragma once
#include "data/Database.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QSqlQuery;

namespace zentra::db {

class Dataset;

// One field of a dataset's current record (or of the record being edited).
class Field {
public:
    Field(Dataset* ds, int index) : m_ds(ds), m_index(index) {}
    QString name() const;
    FieldType type() const;
    int width() const;
    int index() const { return m_index; }

    bool isNull() const;
    QVariant value() const;
    QString asString() const;  // NULL → ""
    QDate asDate() const;      // NULL or not a date → invalid date
    int asInteger() const;     // NULL or not a number → 0
    // Display text, through the field's text handler when it has one.
    QString displayText() const;

    // Writes need the edit or insert state. An empty text or an invalid date stores NULL.
    void setValue(const QVariant& v);
    void setAsString(const QString& s);
    void setAsDate(const QDate& d);
    void setAsInteger(int n);
    void setDisplayText(const QString& s);
    void clear();

private:
    Dataset* m_ds;
    int m_index;
};

// A data set with a current record: the common part of tables and queries.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Hook = std::function<void(Dataset&)>;
    struct TextHandler {
        std::function<QString(const QString&)> toText;   // stored value → shown text
        std::function<QString(const QString&)> fromText; // shown text → stored value
    };

    Dataset(Database* db, const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    Database* database() const { return m_db; }

    virtual void open() = 0;
    virtual void close();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool editing() const { return m_state == State::Edit || m_state == State::Insert; }

    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual void last() = 0;
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return !m_hasRecord; }
    virtual int recordCount() = 0;

    int fieldCount() const { return int(m_fieldNames.size()); }
    QStringList fieldNames() const { return m_fieldNames; }
    int fieldIndex(const QString& name) const; // -1 when absent
    Field fieldByName(const QString& name);    // throws when absent
    Field field(int i) { return Field(this, i); }
    virtual FieldType fieldType(int i) const;
    virtual int fieldWidth(int i) const;

    // Editing; queries are read-only and refuse these.
    virtual void edit();
    virtual void append();
    virtual void post();
    virtual void cancel();
    virtual void remove();

    // Bookmarks and locate.
    virtual QVariant bookmark() const = 0;
    virtual bool gotoBookmark(const QVariant& bookmark) = 0;
    virtual bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false) = 0;

    void setTextHandler(const QString& field, const TextHandler& handler);

    // Event hooks (run on every use, whoever triggers it).
    Hook beforePost, afterPost, afterDelete, afterOpen, beforeClose, onCalcFields;

    // Internal, for Field.
    QVariant currentValue(int i) const;
    void setCurrentValue(int i, const QVariant& v);
    const TextHandler* textHandler(int i) const;

signals:
    void stateChanged();
    void recordChanged(); // another record became current, or the current one was reread
    void fieldChanged(int index);

protected:
    void setState(State s);
    void setRecord(const QVector<QVariant>& values, bool has);
    void setFieldNames(const QStringList& names) { m_fieldNames = names; }
    virtual void doPost() { throw DbError(DbError::Code::State, QStringLiteral("%1 é somente leitura").arg(name())); }
    virtual void doDelete() { throw DbError(DbError::Code::State, QStringLiteral("%1 é somente leitura").arg(name())); }
    void requireActive() const;

    Database* m_db;
    QStringList m_fieldNames;
    QVector<QVariant> m_current; // values of the current record
    QVector<QVariant> m_buffer;  // values being edited
    bool m_calculating = false;  // calculated fields being filled: no signals
    bool m_hasRecord = false;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    QHash<int, TextHandler> m_textHandlers;
};

// A stored table seen through one of its indexes.
class Table : public Dataset {
    Q_OBJECT
public:
    Table(Database* db, const TableDef& def, const QString& name, QObject* parent = nullptr);

    const TableDef& def() const { return m_def; }
    FieldType fieldType(int i) const override { return m_def.fields[i].type; }
    int fieldWidth(int i) const override { return m_def.fields[i].width; }

    void open() override;
    void close() override;
    // Closes and opens again: first record, no range, no filter, no pending edit.
    void refresh();

    // Index in use: by name ("" = primary) or by a field list "A;B;C".
    void setIndexName(const QString& name);
    void setIndexFieldNames(const QString& fields);
    QString indexName() const { return m_indexName; }
    QStringList indexFields() const { return m_order; }

    // Exact search on the fields of the index in use (a prefix of them may be given).
    bool findKey(const QVariantList& values);

    // Filter text: comparisons "FIELD op value" joined by and/or; op one of
    // = <> < > <= >=; values quoted ('...' or "...") or bare. Values are always
    // parameters of the statement. Throws on a text it cannot read.
    void setFilter(const QString& text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // Range over the leading fields of the index in use (inclusive both ends).
    void setRange(const QVariantList& from, const QVariantList& to);
    void cancelRange();
    bool hasRange() const { return m_hasRange; }

    void first() override;
    void next() override;
    void prior() override;
    void last() override;
    int recordCount() override;

    void edit() override;
    void append() override;

    QVariant bookmark() const override;
    bool gotoBookmark(const QVariant& bookmark) override;
    bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false) override;

    void emptyTable();

protected:
    void doPost() override;
    void doDelete() override;

private:
    struct Cond {
        QString sql;
        Params params;
    };
    Cond baseCondition() const;
    QString selectList() const;
    QString orderBy(bool desc) const;
    QString orderExpr(const QString& field) const;
    QString orderParam(const QString& param) const;
    Cond afterCondition(const QVector<QVariant>& key, qint64 rowid, bool before) const;
    QVector<QVariant> orderKey(const QVector<QVariant>& values) const;
    void fetchWindow(const Cond& extra, bool desc, int limit);
    bool loadRow(const QString& where, const Params& params, bool desc = false);
    void showWindowRow();
    void invalidate();
    bool readRowid(qint64 rowid);

    TableDef m_def;
    QString m_indexName;
    QStringList m_order; // fields of the index in use (empty: storage order)
    bool m_orderNoCase = false;
    QString m_filterText;
    Cond m_filterCond;
    bool m_filtered = false;
    bool m_hasRange = false;
    QVariantList m_rangeFrom, m_rangeTo;
    qint64 m_rowid = -1;
    // rows read ahead in the current direction
    QVector<QPair<qint64, QVector<QVariant>>> m_window;
    int m_windowPos = -1;
    bool m_windowDesc = false;
    bool m_windowEnd = false;
    int m_count = -1;
};

// A local SQL query with named parameters. Selecting queries are read in whole
// when opened; statements run with execSql().
class Query : public Dataset {
    Q_OBJECT
public:
    Query(Database* db, const QString& name, QObject* parent = nullptr);

    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    void setParam(const QString& name, const QVariant& value);
    void clearParams() { m_params.clear(); }
    // A field worked out by onCalcFields for every row read.
    void addCalculatedField(const QString& name, int width);

    // Rows read per window: 0 (the default) reads the whole result when the
    // query opens; otherwise the first window is read on open and the next
    // ones as the cursor, a locate or a viewer needs them. Until the last row
    // is read the statement stays open, so such a query is closed before the
    // schema of what it reads changes. On a server, a statement without a
    // LIMIT of its own asks first for its first window alone (the server then
    // plans for its first rows: an index read in order, where the whole
    // result would be joined and sorted before its first row came), and for
    // the rest, in one statement from the row it stopped at, when something
    // needs more.
    void setFetchSize(int rows) { m_fetchSize = rows < 0 ? 0 : rows; }
    int fetchSize() const { return m_fetchSize; }
    bool canFetchMore() const { return m_pending != nullptr || m_restoNoServidor; }
    // Read forward only, for a report or an export over a long result: each
    // window read replaces the one before instead of joining it, so only a
    // window of rows is ever held. Set before open, with a fetch size; then
    // first() (while the first window is in), next() and the current record
    // work, and bookmarks and counts answer within the window. close() ends it.
    void setForwardOnly(bool on) { m_forwardOnly = on; }
    // Reads the next window; answers the number of rows added.
    int fetchMore();
    // Rows read so far, and one of them (0-based; the bookmark of a row is its number).
    int loadedCount() const { return int(m_rows.size()); }
    const QVector<QVariant>& loadedRow(int row) const { return m_rows[row]; }

    void open() override;
    void close() override;
    int execSql();
    // Query results are read-only.
    void edit() override;
    void append() override;

    void first() override;
    void next() override;
    void prior() override;
    void last() override;
    int recordCount() override;

    QVariant bookmark() const override;
    bool gotoBookmark(const QVariant& bookmark) override;
    bool locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false) override;

    FieldType fieldType(int i) const override;
    int fieldWidth(int i) const override;

signals:
    // Rows first..last were read after the query opened.
    void rowsFetched(int first, int last);

private:
    void moveTo(int row);
    // Reads up to n rows (all when n <= 0) from the open statement.
    int readRows(int n);
    void calculate(int from);

    QString m_sql;
    std::unique_ptr<QSqlQuery> m_pending;
    bool m_restoNoServidor = false; // the first window alone was asked for: the rest is still to ask
    int m_fetchSize = 0;
    bool m_forwardOnly = false;
    int m_baseFields = 0;
    Params m_params;
    QVector<QVector<QVariant>> m_rows;
    QStringList m_calcNames;
    QVector<int> m_calcWidths;
    int m_row = -1;
};

} // namespace zentra::db
