/*
 * Presents SQL rows as a current record that callers move through and edit field by field. A Field
 * holds only a position and goes back to its Dataset, which answers from the stored record or,
 * while editing, from a buffer that post() hands to doPost(). Table reads windows of rows in key
 * order and finds its place again from the current key plus the row number, so it needs no open
 * statement between moves. Query runs free SQL, keeps the rows it has read in memory and is
 * read-only. Apart from closing and editing an inactive dataset's settings, moves and edits need
 * open() first.
 */
#include "data/Dataset.h"
#include "data/Schema.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace zentra::db {

namespace {

// Brings a value to the one form the buffer and the filter parameters use: text fitted to its
// width, dates as ISO text, integers as qint64. Empty text and anything that cannot be converted
// become a null QVariant, so "no value" has a single form.
QVariant normalize(const QVariant& v, FieldType type, int width)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Alpha: {
        const QString s = fitToWidth(v.toString(), width);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Date: {
        QDate d;
        if (v.metaType().id() == QMetaType::QDate)
            d = v.toDate();
        else if (v.metaType().id() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else {
            // ISO is tried first and the day-first form only when that fails: "31/12/2024" is no
            // ISO date, parses on the second try and leaves as "2024-12-31".
            const QString s = v.toString().trimmed();
            d = QDate::fromString(s, Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        }
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Integer: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    }
    return v;
}

Params withParam(Params p, const QString& name, const QVariant& v)
{
    p.append({name, v});
    return p;
}

} // namespace

// ---------------------------------------------------------------- Field

QString Field::name() const { return m_ds->fieldNames().value(m_index); }
FieldType Field::type() const { return m_ds->fieldType(m_index); }
int Field::width() const { return m_ds->fieldWidth(m_index); }
QVariant Field::value() const { return m_ds->currentValue(m_index); }
// An empty string counts as null here, because a text column may hold either and callers should
// not have to tell them apart.
bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// Dates are held as ISO text but given out as dd/MM/yyyy. Text in a date field that does not parse
// comes back unchanged, so odd stored content stays visible.
QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    if (type() == FieldType::Date) {
        const QDate d = asDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    return v.toString();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString s = v.toString();
    // Only the first ten characters are parsed as ISO, which drops a time part:
    // "2024-03-05T10:20:00" gives 5 March 2024.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Goes through text, so a number kept in a text field works too: " 0042" gives 42. Null,
// non-numeric text and numbers beyond the range of int all give 0, so a caller that must tell
// these from a real zero has to ask isNull() or asString().
int Field::asInteger() const
{
    bool ok = false;
    const int n = value().toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A handler's toText receives the raw value, not the result of asString(): for a date field that
// is the ISO text.
QString Field::displayText() const
{
    if (const auto* h = m_ds->textHandler(m_index); h && h->toText)
        return h->toText(value().toString());
    return asString();
}

// The other setters end here, so every value is normalized before it reaches the buffer. Outside
// edit or insert state setCurrentValue() throws.
void Field::setValue(const QVariant& v) { m_ds->setCurrentValue(m_index, normalize(v, type(), width())); }
void Field::setAsString(const QString& s) { setValue(s); }
void Field::setAsDate(const QDate& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
// For a field that is not an integer the number is passed as decimal text, so that normalize()
// treats it like typed input.
void Field::setAsInteger(int n) { setValue(type() == FieldType::Integer ? QVariant(n) : QVariant(QString::number(n))); }
void Field::clear() { setValue(QVariant()); }
// The reverse of displayText(): fromText turns what the user typed into the raw value, which then
// passes through the same normalization as any other text.
void Field::setDisplayText(const QString& s)
{
    if (const auto* h = m_ds->textHandler(m_index); h && h->fromText)
        setAsString(h->fromText(s));
    else
        setAsString(s);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Database* db, const QString& name, QObject* parent) : QObject(parent), m_db(db)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::requireActive() const
{
    if (m_state == State::Inactive)
        throw DbError(DbError::Code::State, QStringLiteral("%1 não está aberta").arg(name()));
}

// beforeClose runs while the dataset is still active and its record readable. Changes not yet
// posted are dropped, not written.
void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    if (beforeClose)
        beforeClose(*this);
    m_buffer.clear();
    m_current.clear();
    m_hasRecord = false;
    m_eof = m_bof = true;
    setState(State::Inactive);
}

// Signals only a real change. Code that must change state silently, such as doPost() and
// calculate(), writes m_state directly.
void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Dataset::setRecord(const QVector<QVariant>& values, bool has)
{
    m_current = values;
    m_hasRecord = has;
    // Without a record the current values become one null per field, so fields read as null
    // instead of keeping the values of the last record.
    if (!has)
        m_current = QVector<QVariant>(fieldCount());
    emit recordChanged();
}

// Names match without regard to case; with duplicate names, as a join may give, the first column
// wins.
int Dataset::fieldIndex(const QString& n) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames[i].compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Dataset::fieldByName(const QString& n)
{
    const int i = fieldIndex(n);
    if (i < 0)
        throw DbError(DbError::Code::NotFound, QStringLiteral("%1: campo '%2' não encontrado").arg(name(), n));
    return Field(this, i);
}

FieldType Dataset::fieldType(int) const { return FieldType::Alpha; }
int Dataset::fieldWidth(int) const { return 0; }

QVariant Dataset::currentValue(int i) const
{
    // While editing, reads come from the buffer, so a caller sees its own unposted changes. An
    // index outside the record reads as null.
    const QVector<QVariant>& v = editing() ? m_buffer : m_current;
    return i >= 0 && i < v.size() ? v[i] : QVariant();
}

void Dataset::setCurrentValue(int i, const QVariant& v)
{
    if (!editing())
        throw DbError(DbError::Code::State,
                      QStringLiteral("%1 não está em modo de edição ou inclusão").arg(name()));
    if (i < 0 || i >= m_buffer.size())
        return;
    // Only the buffer changes; the stored record in m_current stays as it was for cancel() and for
    // the comparison in Table::doPost().
    m_buffer[i] = v;
    // Calculated fields are filled row by row through this method; signalling each write would
    // make listeners react to rows that are not current.
    if (!m_calculating)
        emit fieldChanged(i);
}

// The handler is kept under the field's position, so the name must be known already; an unknown
// name is ignored. A Table has its names from construction, while Query::open() sets those of a
// query.
void Dataset::setTextHandler(const QString& f, const TextHandler& handler)
{
    const int i = fieldIndex(f);
    if (i >= 0)
        m_textHandlers.insert(i, handler);
}

// The pointer leads into the handler container itself, so use it at once and do not keep it across
// setTextHandler().
const Dataset::TextHandler* Dataset::textHandler(int i) const
{
    auto it = m_textHandlers.constFind(i);
    return it == m_textHandlers.constEnd() ? nullptr : &it.value();
}

// Starts from a copy of the current record. A second call while editing keeps the buffer, so
// changes already typed survive.
void Dataset::edit()
{
    requireActive();
    if (editing())
        return;
    m_buffer = m_current;
    setState(State::Edit);
}

// An edit in progress is cancelled, not posted. m_current keeps the record shown before, which is
// what cancel() returns to.
void Dataset::append()
{
    requireActive();
    if (editing())
        cancel();
    m_buffer = QVector<QVariant>(fieldCount());
    setState(State::Insert);
    // Reads now come from the blank buffer, so the visible record has changed although m_current
    // has not.
    emit recordChanged();
}

// Writes the buffer through doPost(). If beforePost or doPost() throws, the buffer is not cleared
// here and the user can correct the values and post again. Outside an edit the call does nothing
// and runs no hook.
void Dataset::post()
{
    requireActive();
    if (!editing())
        return;
    if (beforePost)
        beforePost(*this);
    doPost();
    m_buffer.clear();
    // doPost may already have left the edit state to reread the stored record
    m_state = State::Browse;
    // Sent without going through setState(): when doPost() has already put the state to Browse,
    // setState() would see no change and stay silent.
    emit stateChanged();
    emit recordChanged();
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel()
{
    if (!editing())
        return;
    m_buffer.clear();
    setState(State::Browse);
    emit recordChanged();
}

// In insert state there is no stored row yet, so removing just discards the new record. In edit
// state the changes are dropped first and the stored row is then deleted. afterDelete runs once
// doDelete() has chosen the next current record.
void Dataset::remove()
{
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (!m_hasRecord)
        throw DbError(DbError::Code::State, QStringLiteral("%1 está vazia").arg(name()));
    doDelete();
    if (afterDelete)
        afterDelete(*this);
}

// ---------------------------------------------------------------- Table

Table::Table(Database* db, const TableDef& def, const QString& name, QObject* parent)
    : Dataset(db, name, parent), m_def(def)
{
    setFieldNames(def.fieldNames());
    // An empty index name selects the primary key's order. The table is not active yet, so this
    // only sets the order and reads nothing.
    setIndexName(QString());
}

void Table::open()
{
    if (active())
        return;
    if (!m_db->tableExists(m_def.name))
        throw DbError(DbError::Code::NotFound, QStringLiteral("Tabela %1 não encontrada").arg(m_def.fileName));
    // The state must be Browse before first(), which refuses an inactive dataset. Listeners of
    // stateChanged therefore hear it before the first record is loaded.
    setState(State::Browse);
    first();
    if (afterOpen)
        afterOpen(*this);
}

void Table::close()
{
    Dataset::close();
    invalidate();
    m_rowid = -1;
}

// Reopens on the first record with the range dropped and the filter switched off. The filter
// condition itself is kept, so setFiltered(true) brings it back, and the chosen order stays. An
// unposted edit is lost, and the close and open hooks run.
void Table::refresh()
{
    close();
    m_hasRange = false;
    m_filtered = false;
    open();
}

void Table::setIndexName(const QString& n)
{
    m_indexName = n;
    m_orderNoCase = false;
    if (n.isEmpty()) {
        const IndexDef* pk = m_def.primaryIndex();
        m_order = pk ? pk->fields : QStringList();
    } else {
        const IndexDef* ix = m_def.index(n);
        if (!ix)
            throw DbError(DbError::Code::NotFound,
                          QStringLiteral("Índice '%1' não existe em %2").arg(n, m_def.fileName));
        m_order = ix->fields;
        m_orderNoCase = ix->caseInsensitive;
    }
    // Range values are matched to the order fields by position, so a range made for the old order
    // would bound the wrong columns.
    m_hasRange = false;
    invalidate();
    if (active())
        first();
}

void Table::setIndexFieldNames(const QString& fields)
{
    const QStringList l = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // All names are checked before anything changes: an unknown field leaves the old order and
    // range in force.
    for (const auto& f : l)
        if (m_def.fieldIndex(f) < 0)
            throw DbError(DbError::Code::NotFound, QStringLiteral("%1: campo '%2' não encontrado").arg(m_def.fileName, f));
    m_indexName.clear();
    m_order.clear();
    // The definition's own spelling is stored, whatever case the caller used, so later lookups and
    // quoting agree with it.
    for (const auto& f : l)
        m_order << m_def.fields[m_def.fieldIndex(f)].name;
    m_orderNoCase = false;
    // an index on the same fields decides the comparison (case-insensitive or not)
    for (const auto& ix : m_def.indexes)
        if (ix.fields.join(QLatin1Char(';')).compare(m_order.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0)
            m_orderNoCase = ix.caseInsensitive;
    m_hasRange = false;
    invalidate();
    if (active())
        first();
}

// ORDER BY, range bounds, paging conditions and key searches all build their column side here.
// They must use the same expression, or paging would skip or repeat rows relative to the sort.
QString Table::orderExpr(const QString& f) const
{
    return m_orderNoCase ? m_db->noCase(quoteIdent(f)) : quoteIdent(f);
}

// A value compared in the order of the index in use (folded for case
// when the index ignores it, as the column is).
QString Table::orderParam(const QString& param) const { return m_orderNoCase ? m_db->noCase(param) : param; }

// The row number comes first, so readers of this list find field i at column i + 1.
QString Table::selectList() const
{
    QStringList cols{m_db->rowNumberColumn()};
    for (const auto& f : m_def.fields)
        cols << quoteIdent(f.name);
    return cols.join(QLatin1String(", "));
}

QString Table::orderBy(bool desc) const
{
    QStringList l;
    // NULL first going up, last going down, on either engine
    for (const auto& f : m_order)
        l << orderExpr(f) + (desc ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    // The row number breaks ties between equal keys, which makes the order total. Without it
    // afterCondition() could not say which of two equal rows comes next.
    l << m_db->rowNumberColumn() + (desc ? QStringLiteral(" DESC") : QString());
    return l.join(QLatin1String(", "));
}

// The key's values stand in the order of m_order, which afterCondition() relies on to pair them
// with the columns.
QVector<QVariant> Table::orderKey(const QVector<QVariant>& values) const
{
    QVector<QVariant> k;
    for (const auto& f : m_order)
        k << values.value(m_def.fieldIndex(f));
    return k;
}

// Joins the active filter and range into one condition with its parameters; the SQL is empty when
// neither applies. fetchWindow() and recordCount() both use it, so counting and moving see the
// same rows.
Table::Cond Table::baseCondition() const
{
    Cond c;
    QStringList parts;
    if (m_filtered && !m_filterCond.sql.isEmpty()) {
        // Parentheses are needed because a filter may contain OR, which binds weaker than the AND
        // that joins it to the range.
        parts << QLatin1Char('(') + m_filterCond.sql + QLatin1Char(')');
        c.params += m_filterCond.params;
    }
    if (m_hasRange) {
        auto bound = [&](const QVariantList& vals, const char* op, const char* tag) {
            // Fewer values than order fields bound only the leading fields. With order (a, b),
            // from {5} and to {5, 9} give (a) >= (5) AND (a, b) <= (5, 9): the rows with a = 5 and
            // b up to 9.
            const int n = std::min<int>(int(vals.size()), int(m_order.size()));
            if (n == 0)
                return;
            QStringList cols, marks;
            for (int i = 0; i < n; ++i) {
                // The tag keeps the two bounds' parameters apart: rgde0 for the lower one, rgate0
                // for the upper one.
                const QString p = QStringLiteral(":%1%2").arg(QLatin1String(tag)).arg(i);
                cols << orderExpr(m_order[i]);
                marks << orderParam(p);
                c.params.append({p, Database::toStorage(vals[i], m_def.field(m_order[i]))});
            }
            parts << QStringLiteral("(%1) %2 (%3)").arg(cols.join(QLatin1String(", ")), QLatin1String(op),
                                                       marks.join(QLatin1String(", ")));
        };
        bound(m_rangeFrom, ">=", "rgde");
        bound(m_rangeTo, "<=", "rgate");
    }
    c.sql = parts.join(QLatin1String(" AND "));
    return c;
}

// Builds the condition for the rows strictly after a position in the current order, or strictly
// before it. The position is the key values plus the row number, so it works even when the row
// itself has been deleted, as doDelete() needs.
Table::Cond Table::afterCondition(const QVector<QVariant>& key, qint64 rowid, bool before) const
{
    Cond c;
    const int n = int(m_order.size());
    bool anyNull = false;
    for (const auto& v : key)
        anyNull = anyNull || !v.isValid() || v.isNull();
    // Going up from a key without NULLs, one row comparison does. A row with NULL at the deciding
    // column compares as unknown and is left out, which is right because NULL sorts first and so
    // lies behind. Going down, those rows are wanted, so the long form is needed.
    if (!before && !anyNull) {
        QStringList cols, marks;
        for (int i = 0; i < n; ++i) {
            cols << orderExpr(m_order[i]);
            marks << orderParam(QStringLiteral(":pos%1").arg(i));
            c.params.append({QStringLiteral(":pos%1").arg(i), key[i]});
        }
        cols << m_db->rowNumberColumn();
        marks << QStringLiteral(":posrid");
        c.params.append({QStringLiteral(":posrid"), rowid});
        c.sql = QStringLiteral("(%1) > (%2)").arg(cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        return c;
    }
    // Lexicographic comparison written out, with NULL sorting first.
    QStringList terms;
    // Term k means "the first k fields are equal and field k decides"; the last term leaves the
    // decision to the row number. For order (a, b), key (5, NULL) and row 12 going up: a > 5, or a
    // = 5 and b is not NULL, or a = 5 and b is NULL and the row number is above 12.
    for (int k = 0; k <= n; ++k) {
        QStringList t;
        bool possible = true;
        for (int j = 0; j < k; ++j) {
            const bool isNull = !key[j].isValid() || key[j].isNull();
            if (isNull)
                t << orderExpr(m_order[j]) + QStringLiteral(" IS NULL");
            else {
                // The same key value appears in several terms, so the parameter name carries both
                // the term and the field: eq2_0 is field 0 in term 2.
                const QString p = QStringLiteral(":eq%1_%2").arg(k).arg(j);
                t << orderExpr(m_order[j]) + QStringLiteral(" = ") + orderParam(p);
                c.params.append({p, key[j]});
            }
        }
        if (k == n) {
            const QString p = QStringLiteral(":rid%1").arg(k);
            t << m_db->rowNumberColumn() + (before ? QStringLiteral(" < ") : QStringLiteral(" > ")) + p;
            c.params.append({p, rowid});
        } else {
            const bool isNull = !key[k].isValid() || key[k].isNull();
            const QString e = orderExpr(m_order[k]);
            const QString p = QStringLiteral(":cmp%1").arg(k);
            if (!before) {
                // NULL sorts first, so any value at all comes after it.
                if (isNull)
                    t << e + QStringLiteral(" IS NOT NULL");
                else {
                    t << e + QStringLiteral(" > ") + orderParam(p);
                    c.params.append({p, key[k]});
                }
            } else {
                if (isNull)
                    possible = false;
                else {
                    // Going down, rows with NULL in this column also lie before the key and must
                    // be asked for by name, since "<" does not match them.
                    t << QStringLiteral("(%1 < %2 OR %1 IS NULL)").arg(e, orderParam(p));
                    c.params.append({p, key[k]});
                }
            }
        }
        if (possible)
            terms << QLatin1Char('(') + t.join(QLatin1String(" AND ")) + QLatin1Char(')');
    }
    c.sql = terms.join(QLatin1String(" OR "));
    return c;
}

// Forgets the rows read ahead but not the current record or its row number. With no window
// position, the next move queries again from the current key.
void Table::invalidate()
{
    m_window.clear();
    m_windowPos = -1;
    m_windowEnd = false;
}

// Replaces the window by up to `limit` rows that meet the filter, the range and `extra`, and
// stands on the first of them. A descending window holds its rows in backward order, so prior()
// walks it with a rising position. The current record is not touched until showWindowRow().
void Table::fetchWindow(const Cond& extra, bool desc, int limit)
{
    Cond base = baseCondition();
    QStringList where;
    Params params = base.params;
    if (!base.sql.isEmpty())
        where << base.sql;
    if (!extra.sql.isEmpty()) {
        where << QLatin1Char('(') + extra.sql + QLatin1Char(')');
        params += extra.params;
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
                            .arg(selectList(), quoteIdent(m_def.name),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND ")),
                                 orderBy(desc))
                            .arg(limit);
    QSqlQuery q = m_db->select(sql, params);
    m_window.clear();
    const int n = int(m_def.fields.size());
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i + 1);
        m_window.append({q.value(0).toLongLong(), row});
    }
    m_windowPos = m_window.isEmpty() ? -1 : 0;
    m_windowDesc = desc;
    // Fewer rows than asked for means the end was reached. A window that is exactly full leaves it
    // open, and the next fetch decides.
    m_windowEnd = m_window.size() < limit;
}

void Table::showWindowRow()
{
    const auto& r = m_window[m_windowPos];
    m_rowid = r.first;
    setRecord(r.second, true);
}

// Unposted changes are cancelled here and in last(), while next() and prior() post them.
void Table::first()
{
    requireActive();
    if (editing())
        cancel();
    fetchWindow({}, false, 64);
    m_bof = true;
    if (m_window.isEmpty()) {
        m_eof = true;
        m_rowid = -1;
        setRecord({}, false);
        return;
    }
    m_eof = false;
    showWindowRow();
}

void Table::last()
{
    requireActive();
    if (editing())
        cancel();
    // Read descending, so the window runs backwards from the last record and prior() can use it
    // without another query.
    fetchWindow({}, true, 64);
    m_eof = true;
    if (m_window.isEmpty()) {
        m_bof = true;
        m_rowid = -1;
        setRecord({}, false);
        return;
    }
    m_bof = false;
    showWindowRow();
}

// Steps within the window while it lasts, otherwise reads on from the current key. With 300 rows,
// first() reads 1 to 64 and the move from 64 reads 65 to 300; those 236 are fewer than 256, so
// next() on row 300 sets eof without a query.
void Table::next()
{
    requireActive();
    if (editing())
        post();
    if (!m_hasRecord) {
        m_eof = true;
        return;
    }
    if (m_windowPos >= 0 && !m_windowDesc && m_windowPos + 1 < m_window.size()) {
        ++m_windowPos;
        m_bof = false;
        showWindowRow();
        return;
    }
    if (m_windowPos >= 0 && !m_windowDesc && m_windowEnd) {
        m_eof = true;
        return;
    }
    // The position is taken from the current record, not from the window, which may be empty after
    // invalidate() or run the other way.
    const QVector<QVariant> key = orderKey(m_current);
    const qint64 rid = m_rowid;
    fetchWindow(afterCondition(key, rid, false), false, 256);
    if (m_window.isEmpty()) {
        // stay on the last record
        m_window.append({rid, m_current});
        m_windowPos = 0;
        m_windowEnd = true;
        m_eof = true;
        return;
    }
    m_bof = false;
    showWindowRow();
}

// The mirror of next() over a descending window. It does not consult m_windowEnd, so at the first
// record each further call asks the database again.
void Table::prior()
{
    requireActive();
    if (editing())
        post();
    if (!m_hasRecord) {
        m_bof = true;
        return;
    }
    if (m_windowPos >= 0 && m_windowDesc && m_windowPos + 1 < m_window.size()) {
        ++m_windowPos;
        m_eof = false;
        showWindowRow();
        return;
    }
    const QVector<QVariant> key = orderKey(m_current);
    const qint64 rid = m_rowid;
    fetchWindow(afterCondition(key, rid, true), true, 64);
    if (m_window.isEmpty()) {
        m_window.append({rid, m_current});
        m_windowPos = 0;
        m_windowDesc = true;
        m_bof = true;
        return;
    }
    m_eof = false;
    showWindowRow();
}

// Counts in the database under the filter and range in force; the window and the current record
// stay as they are.
int Table::recordCount()
{
    requireActive();
    const Cond base = baseCondition();
    return m_db
        ->scalar(QStringLiteral("SELECT count(*) FROM %1%2")
                     .arg(quoteIdent(m_def.name), base.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + base.sql),
                 base.params)
        .toInt();
}

// Makes the first match in the current order the current record, within filter and range. When
// nothing matches, only the window is emptied: the old record stays current and the next move goes
// on from it.
bool Table::loadRow(const QString& where, const Params& params, bool desc)
{
    Cond extra{where, params};
    fetchWindow(extra, desc, 1);
    if (m_window.isEmpty())
        return false;
    m_windowEnd = false; // only one row read: the rest is still to be read
    m_eof = m_bof = false;
    showWindowRow();
    return true;
}

// Searches by the leading fields of the current order. Fewer values than fields match on that
// prefix and find the first such record in order.
bool Table::findKey(const QVariantList& values)
{
    requireActive();
    if (editing())
        cancel();
    if (m_order.isEmpty())
        throw DbError(DbError::Code::State, QStringLiteral("%1 não tem índice em uso").arg(m_def.fileName));
    QStringList terms;
    Params params;
    const int n = std::min<int>(int(values.size()), int(m_order.size()));
    for (int i = 0; i < n; ++i) {
        const QVariant v = Database::toStorage(values[i], m_def.field(m_order[i]));
        // A comparison with NULL is not true for any row in SQL, so a missing value needs IS NULL.
        if (!v.isValid()) {
            terms << orderExpr(m_order[i]) + QStringLiteral(" IS NULL");
            continue;
        }
        const QString p = QStringLiteral(":fk%1").arg(i);
        terms << orderExpr(m_order[i]) + QStringLiteral(" = ") + p;
        params.append({p, v});
    }
    return loadRow(terms.join(QLatin1String(" AND ")), params);
}

// Searches by any fields, indexed or not. Names and values are paired up to the shorter list, and
// an unknown field throws before anything is read.
bool Table::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    requireActive();
    if (editing())
        cancel();
    QStringList terms;
    Params params;
    for (int i = 0; i < fields.size() && i < values.size(); ++i) {
        const FieldDef* f = m_def.field(fields[i]);
        if (!f)
            throw DbError(DbError::Code::NotFound, QStringLiteral("%1: campo '%2' não encontrado").arg(m_def.fileName, fields[i]));
        const QVariant v = Database::toStorage(values[i], f);
        if (!v.isValid()) {
            terms << quoteIdent(f->name) + QStringLiteral(" IS NULL");
            continue;
        }
        const QString p = QStringLiteral(":loc%1").arg(i);
        // Both sides are folded the same way; folding only the column would miss values typed in
        // another case.
        terms << (caseInsensitive ? m_db->noCase(quoteIdent(f->name)) + QStringLiteral(" = ") + m_db->noCase(p)
                                  : quoteIdent(f->name) + QStringLiteral(" = ") + p);
        params.append({p, v});
    }
    return loadRow(terms.join(QLatin1String(" AND ")), params);
}

// The bookmark is the row number, so it outlives a change of order or filter and a refetch.
QVariant Table::bookmark() const { return m_hasRecord ? QVariant(m_rowid) : QVariant(); }

// Reads one row by its number and does not apply the filter or range, so a record just posted
// stays visible even when it no longer meets them. The window then holds only this row and the
// next move reads on from its key.
bool Table::readRowid(qint64 rowid)
{
    invalidate();
    QSqlQuery q = m_db->select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :rid").arg(selectList(), quoteIdent(m_def.name), m_db->rowNumberColumn()),
                               {{QStringLiteral(":rid"), rowid}});
    if (!q.next())
        return false;
    QVector<QVariant> row(m_def.fields.size());
    for (int i = 0; i < row.size(); ++i)
        row[i] = q.value(i + 1);
    m_window.append({rowid, row});
    m_windowPos = 0;
    m_windowEnd = false;
    showWindowRow();
    return true;
}

bool Table::gotoBookmark(const QVariant& b)
{
    requireActive();
    if (editing())
        cancel();
    if (!b.isValid())
        return false;
    const bool ok = readRowid(b.toLongLong());
    if (ok)
        m_eof = m_bof = false;
    return ok;
}

void Table::edit()
{
    requireActive();
    // The editing() test matters on an empty table: a second edit() during the insert would
    // otherwise call append() again and discard what was typed.
    if (!m_hasRecord && !editing()) {
        // editing an empty table creates its record
        append();
        return;
    }
    Dataset::edit();
}

void Table::append() { Dataset::append(); }

// Writes the buffer as an INSERT or an UPDATE of every column, then rereads the stored row. Errors
// leave before the state changes, so the record stays in edit with its buffer.
void Table::doPost()
{
    QStringList cols, marks;
    Params params;
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const FieldDef& f = m_def.fields[i];
        const QString p = QStringLiteral(":v%1").arg(i);
        cols << quoteIdent(f.name);
        marks << p;
        params.append({p, Database::toStorage(m_buffer.value(i), &f)});
    }
    qint64 rowid = m_rowid;
    if (m_state == State::Edit) {
        // an edit that changed nothing writes nothing
        bool mudou = false;
        for (int i = 0; i < m_def.fields.size() && !mudou; ++i) {
            // Compared in storage form and as text, so a mere difference of QVariant type does not
            // count as a change. The parameter at position i belongs to field i; the row number is
            // appended only after this loop.
            const QVariant antes = Database::toStorage(m_current.value(i), &m_def.fields[i]);
            const QVariant depois = params[i].second;
            mudou = antes.isValid() != depois.isValid() || (antes.isValid() && antes.toString() != depois.toString());
        }
        if (!mudou) {
            m_buffer.clear();
            m_state = State::Browse;
            return;
        }
    }
    try {
        if (m_state == State::Insert) {
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoteIdent(m_def.name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
            rowid = m_db->insertRow(sql, params);
        } else {
            QStringList sets;
            for (int i = 0; i < cols.size(); ++i)
                sets << cols[i] + QStringLiteral(" = ") + marks[i];
            params.append({QStringLiteral(":rid"), m_rowid});
            m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :rid")
                           .arg(quoteIdent(m_def.name), sets.join(QLatin1String(", ")), m_db->rowNumberColumn()),
                       params);
        }
    } catch (const DbError& e) {
        // Only the duplicate key gets a message naming the table; other failures pass through with
        // their own code and text.
        if (e.code() == DbError::Code::KeyViolation)
            throw DbError(DbError::Code::KeyViolation, QStringLiteral("Chave duplicada na tabela %1.").arg(m_def.fileName));
        throw;
    }
    m_buffer.clear();
    // This must come before readRowid(): its recordChanged makes listeners read the fields, and in
    // edit state they would read the buffer just cleared.
    m_state = State::Browse; // readRowid shows the stored record
    readRowid(rowid);
    m_eof = m_bof = false;
}

void Table::doDelete()
{
    // The key and row number are all that is needed to find the neighbours once the row is gone.
    const QVector<QVariant> key = orderKey(m_current);
    const qint64 rid = m_rowid;
    m_db->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :rid").arg(quoteIdent(m_def.name), m_db->rowNumberColumn()),
               {{QStringLiteral(":rid"), rid}});
    invalidate();
    // the record after the deleted one becomes current; at the end, the one before
    fetchWindow(afterCondition(key, rid, false), false, 1);
    // Nothing follows, so the record before takes its place. If that is missing too, the table, as
    // filtered, is now empty.
    if (m_window.isEmpty())
        fetchWindow(afterCondition(key, rid, true), true, 1);
    if (m_window.isEmpty()) {
        m_rowid = -1;
        m_eof = m_bof = true;
        setRecord({}, false);
        return;
    }
    m_windowEnd = false;
    m_eof = m_bof = false;
    showWindowRow();
}

// Works on the whole table by name: the filter and range do not limit what is removed.
void Table::emptyTable()
{
    m_db->emptyTable(m_def.name);
    if (active())
        first();
}

// Only switches the filter set by setFilter() on or off. An open table goes back to its first
// record, which cancels an edit in progress.
void Table::setFiltered(bool on)
{
    m_filtered = on;
    invalidate();
    if (active())
        first();
}

// Both bounds are inclusive and follow the current order's fields: from {10} to {20} keeps 10 and
// 20. Choose the order first, since changing it drops the range.
void Table::setRange(const QVariantList& from, const QVariantList& to)
{
    m_hasRange = true;
    m_rangeFrom = from;
    m_rangeTo = to;
    invalidate();
    if (active())
        first();
}

void Table::cancelRange()
{
    m_hasRange = false;
    invalidate();
    if (active())
        first();
}

// Translates a filter of the form "field operator value", joined by and/or with parentheses, into
// SQL. Values become parameters and names come from the definition. With a date field D_X, the
// text D_X >= '05/03/2024' and C_Y = '' becomes D_X >= :flt0 AND C_Y IS NULL, with flt0 holding
// 2024-03-05.
void Table::setFilter(const QString& text)
{
    // The groups are: 1 and 2 the parentheses, 3 a quoted value, 4 an operator, 5 a bare word. The
    // two-character operators stand before the single ones, or "<=" would be read as "<" followed
    // by "=".
    static const QRegularExpression token(QStringLiteral(
        R"(\s*(?:(\()|(\))|('(?:[^']|'')*'|"[^"]*")|(<>|<=|>=|=|<|>)|([^\s()=<>]+)))"));
    Cond c;
    QStringList out;
    int pos = 0, n = 0;
    enum Expect { Operand, Op, Value, Joiner } expect = Operand;
    QString field;
    QString op;
    auto failParse = [&]() {
        throw DbError(DbError::Code::General, QStringLiteral("Filtro inválido em %1: %2").arg(m_def.fileName, text));
    };
    while (pos < text.size()) {
        // Trailing blanks end the text; the token pattern needs something after them and would
        // reject them.
        if (text.mid(pos).trimmed().isEmpty())
            break;
        const auto m = token.match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0)
            failParse();
        pos = m.capturedEnd();
        if (!m.captured(1).isEmpty() || !m.captured(2).isEmpty()) {
            // Parentheses are copied through and do not change what is expected next.
            out << (m.captured(1).isEmpty() ? QStringLiteral(")") : QStringLiteral("("));
            continue;
        }
        QString word = m.captured(3).isEmpty() ? m.captured(5) : m.captured(3);
        const bool quoted = !m.captured(3).isEmpty();
        switch (expect) {
        case Operand:
            // The field must come first and unquoted: a quoted word counts as a value even when it
            // spells a field's name.
            if (!m.captured(4).isEmpty() || quoted || !m_def.field(word))
                failParse();
            field = m_def.field(word)->name;
            expect = Op;
            break;
        case Op:
            if (m.captured(4).isEmpty())
                failParse();
            op = m.captured(4);
            expect = Value;
            break;
        case Value: {
            if (!m.captured(4).isEmpty())
                failParse();
            if (quoted) {
                const QChar q = word.front();
                word = word.mid(1, word.size() - 2);
                // Only single quotes use doubling for a quote inside: 'D''Avila' becomes D'Avila.
                // A double-quoted value ends at the next double quote.
                if (q == QLatin1Char('\''))
                    word.replace(QLatin1String("''"), QLatin1String("'"));
            }
            const FieldDef* f = m_def.field(field);
            const QString p = QStringLiteral(":flt%1").arg(n++);
            // Normalized like an edited value, so a date typed day first is compared in ISO form,
            // where text order is date order. Width 0 is passed instead of the field's own width.
            QVariant v = normalize(word, f->type, 0);
            if (word.isEmpty() || !v.isValid()) {
                // With no value to compare, "=" and "<>" become null tests; the ordering operators
                // have no such meaning and are refused.
                if (op == QLatin1String("=")) {
                    out << quoteIdent(field) + QStringLiteral(" IS NULL");
                } else if (op == QLatin1String("<>")) {
                    out << quoteIdent(field) + QStringLiteral(" IS NOT NULL");
                } else {
                    failParse();
                }
            } else {
                out << quoteIdent(field) + QLatin1Char(' ') + op + QLatin1Char(' ') + p;
                c.params.append({p, v});
            }
            expect = Joiner;
            break;
        }
        case Joiner:
            if (word.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
                out << QStringLiteral("AND");
            else if (word.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0)
                out << QStringLiteral("OR");
            else
                failParse();
            expect = Operand;
            break;
        }
    }
    // A filter must end after a complete value, so "A = 1 and" is refused. Empty text is accepted
    // and gives an empty condition, which baseCondition() leaves out.
    if (!out.isEmpty() && expect != Joiner)
        failParse();
    c.sql = out.join(QLatin1Char(' '));
    // Stored only after the whole text has parsed, so a refused filter leaves the previous one in
    // force.
    m_filterText = text;
    m_filterCond = c;
    invalidate();
    if (active() && m_filtered)
        first();
}

// ---------------------------------------------------------------- Query

Query::Query(Database* db, const QString& name, QObject* parent) : Dataset(db, name, parent) {}

// Closes an open query, since its rows belong to the old text. Parameters already set are kept for
// the new one.
void Query::setSql(const QString& sql)
{
    if (active())
        close();
    m_sql = sql;
}

// The name may be given with or without its colon; setting it again replaces the value.
void Query::setParam(const QString& name, const QVariant& value)
{
    const QString n = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto& p : m_params)
        if (p.first == n) {
            p.second = value;
            return;
        }
    m_params.append({n, value});
}

// Calculated fields follow the columns of the SQL, in the order they were added, and appear at the
// next open().
void Query::addCalculatedField(const QString& name, int width)
{
    m_calcNames << name;
    m_calcWidths << width;
}

// Keeps the parameters the SQL names, because values set for an earlier text remain in the list.
// The lookahead stops :p1 from being found inside :p10.
static Params usedParams(const QString& sql, const Params& params)
{
    Params used;
    for (const auto& p : params) {
        const QRegularExpression re(QRegularExpression::escape(p.first) + QStringLiteral("(?![A-Za-z0-9_])"));
        if (re.match(sql).hasMatch())
            used.append(p);
    }
    return used;
}

// Runs the SQL, reads the first window and makes its first row current. On the server a windowed
// query is cut with LIMIT, unless it is forward-only or its text already uses LIMIT, OFFSET or
// FETCH, to which a second limit cannot simply be added.
void Query::open()
{
    if (active())
        return;
    static const QRegularExpression limitada(QStringLiteral("\\b(LIMIT|OFFSET|FETCH)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const bool soPrimeiraJanela = m_fetchSize > 0 && !m_forwardOnly && m_db->engine() == Database::Engine::PostgreSQL
        && !m_sql.contains(limitada);
    // one row past the window tells whether there is more
    auto q = std::make_unique<QSqlQuery>(
        m_db->select(soPrimeiraJanela ? m_sql + QStringLiteral(" LIMIT %1").arg(m_fetchSize + 1) : m_sql,
                     usedParams(m_sql, m_params)));
    const QSqlRecord rec = q->record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << (m_db->engine() == Database::Engine::SQLite ? rec.fieldName(i) : schema::nomeCanonico(rec.fieldName(i)));
    m_baseFields = int(names.size());
    names += m_calcNames;
    setFieldNames(names);
    m_rows.clear();
    m_pending = std::move(q);
    m_restoNoServidor = false;
    readRows(m_fetchSize);
    if (soPrimeiraJanela && m_pending) {
        // With a window of 100 the query asked for 101 rows and 100 were read; this probes for the
        // last one. The probe row is not kept: fetchMore() reads it again from offset 100.
        m_restoNoServidor = m_pending->next();
        m_pending.reset();
    }
    // open only once the rows are complete, calculated fields included, and
    // the first of them is current
    m_state = State::Browse;
    first();
    emit stateChanged();
    if (afterOpen)
        afterOpen(*this);
}

// Appends up to n rows from the pending statement, or all that remain when n is 0 or less, and
// fills their calculated fields. Returns the number read.
int Query::readRows(int n)
{
    if (!m_pending)
        return 0;
    const int from = int(m_rows.size());
    const int width = int(m_fieldNames.size());
    int read = 0;
    bool more = true;
    // The count is tested before next(); the other way round, a row would be taken from the
    // statement and lost at the end of each window.
    while ((n <= 0 || read < n) && (more = m_pending->next())) {
        // The row is made wide enough for the calculated fields too, which stay null until
        // calculate() runs.
        QVector<QVariant> row(width);
        for (int i = 0; i < m_baseFields; ++i)
            row[i] = m_pending->value(i);
        m_rows.append(row);
        ++read;
    }
    if (!more) {
        // the last row is read (or the statement failed, which ends it alike):
        // the statement is let go at once
        m_pending.reset();
    }
    calculate(from);
    return read;
}

// Runs onCalcFields once for each row from `from` on. The handler works through the ordinary Field
// calls, so each row in turn poses as the current record in edit state. State, record and buffer
// are put back afterwards, also when the handler throws.
void Query::calculate(int from)
{
    if (!onCalcFields || m_calcNames.isEmpty() || from >= m_rows.size())
        return;
    const State before = m_state;
    const QVector<QVariant> current = m_current;
    const QVector<QVariant> buffer = m_buffer;
    for (int r = from; r < m_rows.size(); ++r) {
        m_buffer = m_rows[r];
        m_current = m_rows[r];
        m_calculating = true;
        m_state = State::Edit; // calculated fields are written through the buffer, quietly
        try {
            onCalcFields(*this);
        } catch (...) {
            m_state = before;
            m_calculating = false;
            m_current = current;
            m_buffer = buffer;
            throw;
        }
        m_calculating = false;
        // The whole buffer is taken back, so a change the handler makes to an ordinary column
        // stays in the row held in memory as well.
        m_rows[r] = m_buffer;
    }
    m_state = before;
    m_current = current;
    m_buffer = buffer;
}

// Reads the next window and returns its row count, 0 when nothing is left. Listeners get the first
// and last new positions: 50 rows after 100 are reported as 100 to 149.
int Query::fetchMore()
{
    if (!m_pending && m_restoNoServidor) {
        // the rest of a server's list, from the row its first window stopped at
        m_restoNoServidor = false;
        // This is a second run of the SQL, so the text needs an ORDER BY that leaves no ties;
        // otherwise rows could repeat or be missed where the two runs meet.
        m_pending = std::make_unique<QSqlQuery>(
            m_db->select(m_sql + QStringLiteral(" OFFSET %1").arg(m_rows.size()), usedParams(m_sql, m_params)));
    }
    if (!m_pending)
        return 0;
    const int from = int(m_rows.size());
    const int read = readRows(m_fetchSize);
    if (read > 0 && active())
        emit rowsFetched(from, from + read - 1);
    return read;
}

// Reads all remaining rows into memory to count them, which can be costly on a long list.
int Query::recordCount()
{
    while (canFetchMore())
        fetchMore();
    return int(m_rows.size());
}

// Also turns forward-only off, so it has to be set again before the next open(). The rows are
// cleared after Dataset::close(), which leaves them available to beforeClose.
void Query::close()
{
    m_forwardOnly = false;
    m_pending.reset();
    m_restoNoServidor = false;
    Dataset::close();
    m_rows.clear();
    m_row = -1;
}

// Query never enters an editing state through edit() or append(): both throw.
void Query::edit() { throw DbError(DbError::Code::State, QStringLiteral("%1 é somente leitura").arg(name())); }
void Query::append() { edit(); }

// Runs a statement that gives no rows and returns the number affected; the dataset is neither
// opened nor moved.
int Query::execSql()
{
    return m_db->exec(m_sql, usedParams(m_sql, m_params));
}

// A row outside those held leaves no current record. The bof and eof flags are left to the caller,
// which knows the direction of the move.
void Query::moveTo(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        m_row = -1;
        setRecord({}, false);
        return;
    }
    m_row = row;
    setRecord(m_rows[row], true);
}

void Query::first()
{
    requireActive();
    moveTo(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Query::last()
{
    requireActive();
    // The last row is known only once everything has been read.
    while (canFetchMore())
        fetchMore();
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void Query::next()
{
    requireActive();
    // Reads on only from the last row held, so a list that is never scrolled to its end is not
    // read in full.
    if (m_row + 1 >= m_rows.size() && canFetchMore()) {
        if (m_forwardOnly && m_fetchSize > 0) {
            // the window read replaces the one gone past
            m_rows.clear();
            // With the old rows gone, -1 makes the step below land on position 0, the first row of
            // the new window.
            m_row = -1;
        }
        fetchMore();
    }
    if (m_row + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    moveTo(m_row + 1);
}

void Query::prior()
{
    requireActive();
    if (m_row <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    moveTo(m_row - 1);
}

// The bookmark is a position among the rows held, so unlike a Table's it means nothing after the
// query is closed and run again.
QVariant Query::bookmark() const { return m_hasRecord ? QVariant(m_row) : QVariant(); }

bool Query::gotoBookmark(const QVariant& b)
{
    requireActive();
    if (!b.isValid())
        return false;
    const int r = b.toInt();
    // A position beyond the rows read so far is refused; no further rows are fetched to reach it.
    if (r < 0 || r >= m_rows.size())
        return false;
    moveTo(r);
    m_eof = m_bof = false;
    return true;
}

// Searches from the first row held, comparing as text, so a null matches an empty string. A failed
// search leaves the current record where it was, though it has read all the rows.
bool Query::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive)
{
    requireActive();
    QVector<int> idx;
    for (const auto& f : fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            throw DbError(DbError::Code::NotFound, QStringLiteral("%1: campo '%2' não encontrado").arg(name(), f));
        idx << i;
    }
    // More rows are fetched only when the search has used up those in memory, so a match near the
    // top reads nothing further.
    for (int r = 0; r < m_rows.size() || (canFetchMore() && fetchMore() > 0); ++r) {
        bool ok = true;
        for (int k = 0; k < idx.size() && k < values.size() && ok; ++k) {
            const QString a = m_rows[r][idx[k]].toString();
            QVariant bv = values[k];
            // Dates in rows are ISO text, so a QDate is brought to that form before the
            // comparison.
            const QString b = bv.metaType().id() == QMetaType::QDate ? bv.toDate().toString(Qt::ISODate) : bv.toString();
            ok = a.compare(b, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
        }
        if (ok) {
            moveTo(r);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// A result column carries no field definition, so its name decides. Columns not named this way,
// numbers included, are treated as text; date columns get the dd/MM/yyyy form in
// Field::asString().
FieldType Query::fieldType(int i) const
{
    // date fields are named D_... throughout the system
    return m_fieldNames.value(i).startsWith(QLatin1String("D_"), Qt::CaseInsensitive) ? FieldType::Date : FieldType::Alpha;
}

int Query::fieldWidth(int i) const
{
    // Calculated fields are the last ones: with 5 names, 2 of them calculated, index 3 takes the
    // first calculated width. Columns of the SQL report 0.
    const int base = int(m_fieldNames.size() - m_calcNames.size());
    return i >= base ? m_calcWidths.value(i - base) : 0;
}

} // namespace zentra::db
