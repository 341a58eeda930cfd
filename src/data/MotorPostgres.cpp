/*
 * Runs the database layer on a PostgreSQL server: connection set-up, SQL that differs between
 * engines, catalogue queries, locks, bulk loading and error codes. openServer checks the
 * connection string, creates the engine object, opens the Qt connection and prepares the session;
 * the search_path set there is what current_schema() in the other queries refers to. Ordinary
 * statements go through Database, while bulk rows stream over the libpq connection taken from the
 * Qt driver, inside the same transaction. A hidden identity column numbers the rows of new tables,
 * and the column and index listings leave it out.
 */
#include "data/Motor.h"
#include "data/Schema.h"
#include "data/ScriptRestauracao.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSysInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

namespace zentra::db {

namespace {
// The accented letters of the names, and what a name search reads for each.
const char kComAcento[] = "áàâãäåéèêëíìîïóòôõöúùûüçñýÿÁÀÂÃÄÅÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝ";
// translate() pairs the two strings by position, so both must keep their letters in the same
// order; a letter added to the first alone would shift the pairs after it and leave the last one
// without a partner, which translate() deletes from the text.
const char kSemAcento[] = "aaaaaaeeeeiiiiooooouuuucnyyAAAAAAEEEEIIIIOOOOOUUUUCNY";
} // namespace

namespace {

// Gives each openServer call its own Qt connection name; addDatabase with a name already in use
// would replace that connection.
QAtomicInt g_seqServidor;

// The hidden column that numbers the rows of a table for good (the engine
// has no row number of its own that survives an update).
const QString kNumeroLinha = QStringLiteral("zrowid");

// The key-value pairs of a libpq connection string (or URI); empty with
// `erro` set when the text cannot be read.
QList<QPair<QString, QString>> lerConexao(const QString& conexao, QString* erro)
{
    QList<QPair<QString, QString>> pares;
    char* msg = nullptr;
    const QByteArray texto = conexao.toUtf8();
    PQconninfoOption* opcoes = PQconninfoParse(texto.constData(), &msg);
    if (!opcoes) {
        // The message is libpq's memory, so it is copied before PQfreemem; it stays null when
        // memory ran out, hence the fixed text.
        if (erro)
            *erro = msg ? QString::fromUtf8(msg).trimmed() : QStringLiteral("texto ilegível");
        if (msg)
            PQfreemem(msg);
        return pares;
    }
    // Options the text does not mention come back with a null value, and empty ones are dropped as
    // well: host=srv user='' gives the single pair host, srv.
    for (PQconninfoOption* o = opcoes; o->keyword; ++o)
        if (o->val && *o->val)
            pares.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    PQconninfoFree(opcoes);
    return pares;
}

// Quotes a value for a libpq connection string. Backslashes are doubled first; done the other way
// round, the backslash put before a quote would be doubled too. The value d'or\x becomes
// 'd\'or\\x'.
QString aspas(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// An absent key gives an empty text. As lerConexao drops empty values, absent and empty mean the
// same to the callers.
QString valorDe(const QList<QPair<QString, QString>>& pares, const char* chave)
{
    for (const auto& p : pares)
        if (p.first == QLatin1String(chave))
            return p.second;
    return QString();
}

} // namespace

// Reaches the connection through m_db and keeps just the application name of its own, by which
// outrasSessoes tells this program's connections from the others.
class MotorPostgres final : public Motor {
public:
    MotorPostgres(Database& db, QString aplicacao) : Motor(db), m_aplicacao(std::move(aplicacao)) {}
    Database::Engine engine() const override { return Database::Engine::PostgreSQL; }
    DbError::Code classificar(const QSqlError& e) const override;
    // BEGIN alone does not make writers take turns: the lock in aposInicioTransacao does, so that
    // must run before the transaction reads what it will change. The lock ends with the commit or
    // rollback and needs no release.
    QString inicioTransacao() const override { return QStringLiteral("BEGIN"); }
    void aposInicioTransacao() override
    {
        // One writing transaction at a time per schema, as on the embedded
        // engine: counters read in it are never read by another station at
        // the same time, and a second writer waits (lock_timeout) then fails Busy.
        m_db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('zentra-escrita'), hashtext(current_schema()))"));
    }

    // Views, foreign tables and partitioned tables count here as well, whereas tableNames leaves
    // views and foreign tables out.
    bool tableExists(const QString& table) override
    {
        // the catalogue itself, as information_schema.tables answers (the
        // relations of the schema the user has any right on) at a fraction of
        // its cost: a start asks this for every table
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname = current_schema() AND c.relname = lower(:n) "
                                          "AND c.relkind IN ('r', 'v', 'f', 'p') AND (pg_has_role(c.relowner, 'USAGE') OR "
                                          "has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, "
                                          "TRIGGER') OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))"),
                           {{QStringLiteral(":n"), table}})
                   .toInt()
            > 0;
    }
    QStringList tableNames() override
    {
        QStringList l;
        QSqlQuery q = m_db.select(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                                 "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
        while (q.next())
            l << schema::nomeCanonico(q.value(0).toString());
        return l;
    }
    QList<ColumnInfo> columns(const QString& table) override
    {
        QList<ColumnInfo> l;
        // The server keeps a declared width with 4 added, so VARCHAR(40) is stored as 44 and read
        // back as 40. Other types give NULL, which toInt() turns into 0. System columns have
        // numbers below 1 and dropped ones stay in the catalogue under a mark, so both are
        // filtered out.
        QSqlQuery q = m_db.select(
            // the catalogue itself, with the type names and widths of
            // information_schema.columns (and its rights), at a fraction of its cost
            QStringLiteral("SELECT a.attname, CASE y.typname WHEN 'varchar' THEN 'character varying' WHEN 'bpchar' THEN "
                           "'character' ELSE format_type(a.atttypid, NULL) END, CASE WHEN y.typname IN ('varchar', 'bpchar') "
                           "AND a.atttypmod > 4 THEN a.atttypmod - 4 END FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_type y ON y.oid = a.atttypid "
                           "WHERE n.nspname = current_schema() AND c.relname = lower(:t) AND c.relkind IN ('r', 'v', 'f', 'p') "
                           "AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> :r AND (pg_has_role(c.relowner, 'USAGE') "
                           "OR has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES')) ORDER BY a.attnum"),
            {{QStringLiteral(":t"), table}, {QStringLiteral(":r"), kNumeroLinha}});
        while (q.next())
            l << colunaDoServidor(q.value(0).toString(), q.value(1).toString(), q.value(2).toInt());
        return l;
    }
    QList<StoredIndex> indexes(const QString& table) override
    {
        // one statement: every index of the table with each of its key expressions
        QList<StoredIndex> l;
        // generate_series gives a row for each key position k, repeating the index's name,
        // uniqueness and condition. The loop below relies on the order by name and k to find the
        // rows of an index together and its keys in sequence. indoption counts from 0, hence k -
        // 1.
        QSqlQuery q = m_db.select(
            QStringLiteral("SELECT i.relname, x.indisunique, pg_get_expr(x.indpred, x.indrelid), "
                           "pg_get_indexdef(x.indexrelid, k, true), x.indoption[k - 1] FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                           "JOIN pg_class t ON t.oid = x.indrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
                           "CROSS JOIN LATERAL generate_series(1, x.indnatts) k WHERE n.nspname = current_schema() AND "
                           "t.relname = lower(:t) AND NOT x.indisprimary ORDER BY i.relname, k"),
            {{QStringLiteral(":t"), table}});
        while (q.next()) {
            const QString nome = schema::nomeCanonico(q.value(0).toString());
            // A change of name starts a new entry and the rows after it add their keys to it: an
            // index over two columns arrives as two rows and ends as one StoredIndex with two
            // fields and two keys.
            if (l.isEmpty() || l.last().sqlName != nome) {
                StoredIndex ix;
                ix.sqlName = nome;
                ix.unique = q.value(1).toBool();
                ix.where = q.value(2).toString();
                l << ix;
            }
            // a plain column, or lower((column)::text) for a case-insensitive one;
            // its order from the index's options (1: descending, 2: NULL first)
            const QString chave = q.value(3).toString();
            const int opcoes = q.value(4).toInt();
            // fields receives the bare column and keys the expression ready for ORDER BY. With
            // options 2, lower((nome)::text) is stripped to nome for the field, while the key
            // becomes lower((nome)::text) NULLS FIRST; with options 1 the key would end in DESC
            // NULLS LAST.
            QString c = chave;
            c.remove(QLatin1String(" NULLS FIRST"));
            c.remove(QLatin1String("lower("));
            c.remove(QLatin1String("::text"));
            c.remove(QLatin1Char('"'));
            c.remove(QLatin1Char('('));
            c.remove(QLatin1Char(')'));
            l.last().fields << schema::nomeCanonico(c.trimmed());
            l.last().keys << chave + QLatin1String(opcoes & 1 ? " DESC" : "")
                    + QLatin1String(opcoes & 2 ? " NULLS FIRST" : " NULLS LAST");
        }
        return l;
    }
    // The collation is part of the column's type, so comparisons and indexes over the column
    // follow it without naming it again.
    QString tipoColuna(const FieldDef& f) const override
    {
        switch (f.type) {
        // byte order, as the embedded engine compares texts
        case FieldType::Alpha: return QStringLiteral("VARCHAR(%1) COLLATE \"C\"").arg(f.width);
        // an ISO date as text; the fixed width tells a date from a text field
        case FieldType::Date: return QStringLiteral("CHAR(10) COLLATE \"C\"");
        case FieldType::Integer: return QStringLiteral("BIGINT");
        }
        return QStringLiteral("TEXT");
    }
    QString nomeNovo(const QString& name) const override { return quoteIdent(name); }
    QStringList colunasNovas(const TableDef& def) const override
    {
        QStringList cols;
        for (const auto& f : def.fields)
            cols << quoteIdent(f.name) + QLatin1Char(' ') + tipoColuna(f);
        // An INSERT or COPY that leaves this column out gets the next number from the server.
        // Being the primary key it has an index of its own, which indexes() passes over with NOT
        // x.indisprimary.
        cols << kNumeroLinha + QStringLiteral(" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        return cols;
    }
    QString colunaIndice(const QString& field, bool caseInsensitive) const override
    {
        // NULL first, as the datasets walk an index
        return (caseInsensitive ? QStringLiteral("lower(%1)").arg(quoteIdent(field)) : quoteIdent(field))
            + QStringLiteral(" NULLS FIRST");
    }
    void renomearTabela(const QString& de, const QString& para) override
    {
        m_db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(de), quoteIdent(para)));
    }

    QString numeroLinha() const override { return kNumeroLinha; }
    // Has to stay the expression that colunaIndice builds: the server uses an index over an
    // expression just for queries with a matching one.
    QString semCaixa(const QString& expr) const override { return QStringLiteral("lower(%1)").arg(expr); }
    // For example ação becomes acao and then ACAO. The letters are replaced before upper() so that
    // the result does not depend on how upper() treats accented ones.
    QString semAcentos(const QString& expr) const override
    {
        // the accented letters first, then upper() (which, under the "C"
        // collation of our columns, changes ASCII letters only)
        return QStringLiteral("upper(translate(%1, '%2', '%3'))").arg(expr, QString::fromUtf8(kComAcento), QString::fromUtf8(kSemAcento));
    }
    qint64 inserir(const QString& sql, const Params& params) override
    {
        // RETURNING is added to the end of the caller's text, so sql must not end in a semicolon
        // or carry a RETURNING of its own. The answer is -1 when no row comes back, as when ON
        // CONFLICT DO NOTHING skips the insert.
        QSqlQuery q = m_db.select(sql + QStringLiteral(" RETURNING ") + kNumeroLinha, params);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // The server keeps its own files and pages.
    int pageSize() override { return 0; }
    QString journalMode() override { return QString(); }
    void convertPageSize(int) override {}
    void copiarPara(const QString&) override
    {
        m_db.failText(QStringLiteral("a cópia do banco no servidor é feita pelo pg_dump"));
    }
    bool substituirPor(const QString&) override
    {
        m_db.failText(QStringLiteral("a restauração do banco no servidor é feita pelo pg_restore"));
    }
    // Packs nothing; the answer just tells whether this database may be written.
    bool pack() override { return !m_db.readOnly(); }
    // A table that does not answer is listed once and its indexes are not tried. The queries ask
    // for one row at most, so an empty list says that tables and indexes respond, not that their
    // rows were read through.
    QStringList integrityCheck() override
    {
        QStringList problemas;
        for (const QString& t : tableNames()) {
            QString erro;
            if (!tableAnswers(t, &erro))
                problemas << QStringLiteral("%1: %2").arg(t, erro);
            else
                for (const StoredIndex& ix : indexes(t))
                    if (!indexAnswers(t, ix, &erro))
                        problemas << QStringLiteral("%1 (%2): %3").arg(t, ix.sqlName, erro);
        }
        return problemas;
    }
    bool tableAnswers(const QString& table, QString* error) override
    {
        return responde(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(quoteIdent(table)), error);
    }
    bool indexAnswers(const QString& table, const StoredIndex& index, QString* error) override
    {
        if (index.fields.isEmpty())
            return true;
        // Ordered as the index holds its keys (lower(column) for a
        // case-insensitive one, NULL first), so that the index answers: any
        // other order makes the server sort the table (a state's exams:
        // seconds at every start).
        // The keys are read as the index holds them (a column, or an expression
        // such as lower(column)): only their order is asked for.
        QStringList cols;
        for (const auto& f : index.fields)
            cols << quoteIdent(f);
        // The stored keys are used when there is one for each field. Otherwise the plain columns
        // are both selected and used for the order.
        const bool comChaves = index.keys.size() == index.fields.size();
        const QStringList ordem = comChaves ? index.keys : cols;
        if (comChaves)
            cols = QStringList{QStringLiteral("1")};
        // The index's own condition goes along, since a partial index can serve only queries that
        // imply it. A key lower((nome)::text) NULLS FIRST gives SELECT 1 FROM the table ORDER BY
        // lower((nome)::text) NULLS FIRST LIMIT 1.
        return responde(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
                            .arg(cols.join(QLatin1String(", ")), quoteIdent(table),
                                 index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where,
                                 ordem.join(QLatin1String(", "))),
                        error);
    }
    void forceDropIndex(const QString& sqlName) override { m_db.dropIndex(sqlName); }

    using Motor::batchAppend;
    // Needs an open transaction, because the server refuses SAVEPOINT outside one. Values are
    // taken in the order of def.fields, skipped must not be null, and the answer plus *skipped add
    // up to rows.size().
    int batchAppend(const TableDef& def, const QVector<QVector<QVariant>>& rows, int* skipped) override
    {
        // The server's bulk path: the rows stream into a work table with COPY,
        // then join the table in one statement that skips existing keys, in
        // the order they were given.
        *skipped = 0;
        if (rows.isEmpty())
            return 0;
        PGconn* pg = nativa();
        if (!pg)
            throw DbError(DbError::Code::Connection, QStringLiteral("sem conexão com o servidor (%1)").arg(m_db.fileName()));
        QStringList cols;
        for (const auto& f : def.fields)
            cols << quoteIdent(f.name);
        const QString lista = cols.join(QLatin1String(", "));
        // Straight into the table when no key repeats (the common case); a
        // repeated key undoes that attempt alone and takes the slower path.
        m_db.exec(QStringLiteral("SAVEPOINT zcarga"));
        // With chaveRepetida on, a repeated key comes back as its SQLSTATE, so a non-empty estado
        // means the slower path; other failures throw from copiar.
        const QString estado = copiar(pg, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoteIdent(def.name), lista), def,
                                      rows, false, true);
        if (estado.isEmpty()) {
            m_db.exec(QStringLiteral("RELEASE SAVEPOINT zcarga"));
            return int(rows.size());
        }
        // The failed COPY left the transaction aborted, and the server would refuse further
        // commands until this rollback. ROLLBACK TO keeps the savepoint itself, so a RELEASE
        // follows.
        m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT zcarga"));
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT zcarga"));
        // A temporary table lives as long as the session, so one left from an earlier load is
        // removed first.
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS zcarga"));
        // CREATE TABLE AS takes over names and types but no keys, so repeated rows can be loaded
        // here. The 0::bigint just gives zordem its type, as no row is copied.
        m_db.exec(QStringLiteral("CREATE TEMPORARY TABLE zcarga AS SELECT %1, 0::bigint AS zordem FROM %2 WITH NO DATA")
                      .arg(lista, quoteIdent(def.name)));
        copiar(pg, QStringLiteral("COPY zcarga (%1, zordem) FROM STDIN").arg(lista), def, rows, true, false);
        // ON CONFLICT also skips a key repeated inside the batch, and the order by zordem lets its
        // first row win. Keys A, B, A, C, with C already in the table, add A and B: 2 added, 2
        // skipped.
        const int added = m_db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM zcarga ORDER BY zordem ON CONFLICT DO "
                                                   "NOTHING")
                                        .arg(quoteIdent(def.name), lista));
        m_db.exec(QStringLiteral("DROP TABLE zcarga"));
        *skipped = int(rows.size()) - added;
        return added;
    }

    // Leaves out this connection and those under this program's application name. That name holds
    // the machine and the process number, so a second copy of the program on the same machine
    // counts as another session. Sessions working in other schemas of the database count too.
    int outrasSessoes() override
    {
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                          "pid <> pg_backend_pid() AND backend_type = 'client backend' AND "
                                          "coalesce(application_name, '') <> :a"),
                           {{QStringLiteral(":a"), m_aplicacao}})
            .toInt();
    }
    // This lock belongs to the session, unlike the one in aposInicioTransacao, so a commit or
    // rollback does not free it. The schema is part of the hashed text, so the same name can be
    // held in two schemas at once. The server counts repeated grants to one session: reserved
    // twice, it must be released twice.
    bool reservar(const QString& nome) override
    {
        return m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext('zentra-reserva'), "
                                          "hashtext(current_schema() || '/' || :n))"),
                           {{QStringLiteral(":n"), nome}})
            .toBool();
    }
    // Both keys must be built exactly as in reservar, or the reservation stays held until the
    // connection ends.
    void liberar(const QString& nome) override
    {
        m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtext('zentra-reserva'), hashtext(current_schema() || '/' "
                                   "|| :n))"),
                    {{QStringLiteral(":n"), nome}});
    }
    // a row changed in place is a new version of it, found through every
    // index (unless the page has room and no indexed column changes)
    bool alteracaoEmTodosOsIndices() const override { return true; }
    void memoriaLote(bool grande) override
    {
        // Applies to this session alone; RESET returns to the value the session started with.
        m_db.exec(grande ? QStringLiteral("SET work_mem = '64MB'") : QStringLiteral("RESET work_mem"));
    }

private:
    QSqlDatabase& con() { return m_db.handle(); }
    // The QVariant holds a PGconn pointer and data() points at that pointer, hence the double
    // indirection. Two type names are accepted because PGconn is a typedef of struct pg_conn.
    // Another type or an invalid handle gives null. The connection remains the driver's and must
    // not be closed here.
    PGconn* nativa()
    {
        const QVariant h = con().driver()->handle();
        if (!h.isValid() || !h.data())
            return nullptr;
        const QByteArray tipo(h.typeName());
        if (tipo != "PGconn*" && tipo != "pg_conn*")
            return nullptr;
        return *static_cast<PGconn* const*>(h.data());
    }
    // Appends a text in COPY's text form: UTF-8, backslash, tab and line
    // breaks escaped, NUL left out.
    static void textoCopia(QByteArray& buf, QStringView t)
    {
        // The bytes of a UTF-8 character outside ASCII are 0x80 or higher, so they never match an
        // escape and pass unchanged.
        auto byte = [&buf](char c) {
            switch (c) {
            case '\\': buf += "\\\\"; break;
            case '\t': buf += "\\t"; break;
            case '\n': buf += "\\n"; break;
            case '\r': buf += "\\r"; break;
            case '\0': break;
            default: buf += c;
            }
        };
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            // The units before i were ASCII, so the cut cannot fall inside a surrogate pair. For
            // the letter a, a tab and ç, the buffer gets a, then a backslash and t, then the two
            // bytes of ç.
            if (c >= 0x80) { // the rest through the encoder
                for (const char b : t.mid(i).toUtf8())
                    byte(b);
                return;
            }
            byte(char(c));
        }
    }
    // Streams the rows in COPY's text form: tab between fields, \N for NULL,
    // backslash, tab and line breaks escaped.
    // `ordem`: each row ends with its number. `chaveRepetida`: a repeated key
    // is answered (its SQLSTATE) instead of thrown. Empty when copied.
    QString copiar(PGconn* pg, const QString& comando, const TableDef& def, const QVector<QVector<QVariant>>& rows,
                   bool ordem, bool chaveRepetida)
    {
        // The connection's state is read at the moment of failure: a dropped connection is thrown
        // as Connection, a refused command as General.
        auto falhar = [&](const QString& texto) -> void {
            throw DbError(PQstatus(pg) == CONNECTION_OK ? DbError::Code::General : DbError::Code::Connection,
                          QStringLiteral("%1 (%2)").arg(texto.trimmed(), m_db.fileName()));
        };
        // Runs on the driver's own connection, so the COPY falls under the transaction and
        // savepoint opened through m_db. Data may be sent only after the server answers
        // PGRES_COPY_IN, and the error text is copied before PQclear frees it.
        PGresult* r = PQexec(pg, comando.toUtf8().constData());
        const bool pronto = PQresultStatus(r) == PGRES_COPY_IN;
        const QString erroInicio = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!pronto)
            falhar(erroInicio);
        const int n = int(def.fields.size());
        const QVariant nulo;
        QByteArray buf;
        buf.reserve(1 << 20);
        bool enviou = true;
        for (qsizetype k = 0; k < rows.size() && enviou; ++k) {
            const auto& row = rows[k];
            for (int i = 0; i < n; ++i) {
                const FieldDef& f = def.fields[i];
                // A row shorter than the field list is filled up with NULL; values beyond it are
                // ignored.
                const QVariant& dado = i < row.size() ? row[i] : nulo;
                // a text read as a text (nearly every value): straight into the
                // buffer, cut to the field's width as toStorage does, with no copy
                if (dado.metaType().id() == QMetaType::QString && f.type != FieldType::Integer) {
                    QStringView t(*static_cast<const QString*>(dado.constData()));
                    if (f.type == FieldType::Alpha && f.width > 0 && t.size() > f.width) {
                        // The width counts UTF-16 units, so a cut can split a character: at width
                        // 3, two letters and an emoji (4 units) lose the emoji's second half, and
                        // the first half is then dropped too, leaving the two letters.
                        t = t.left(f.width);
                        if (!t.isEmpty() && t.back().isHighSurrogate())
                            t.chop(1);
                    }
                    // An empty text goes in as NULL; an empty COPY field would be read as an empty
                    // string.
                    if (t.isEmpty())
                        buf += "\\N";
                    else
                        textoCopia(buf, t);
                    if (i + 1 < n || ordem)
                        buf += '\t';
                    continue;
                }
                // What is not a ready text, and a text given for an Integer field, is brought to
                // its stored form by toStorage first.
                const QVariant v = Database::toStorage(dado, &f);
                if (!v.isValid() || v.isNull()) {
                    buf += "\\N";
                } else if (def.fields[i].type == FieldType::Integer) {
                    buf += QByteArray::number(v.toLongLong());
                } else {
                    textoCopia(buf, v.toString());
                }
                // A tab separates fields, and with ordem it also comes before the row number. The
                // values ab and NULL in row 4 give ab, tab, \N without ordem, and ab, tab, \N,
                // tab, 4 with it.
                if (i + 1 < n || ordem)
                    buf += '\t';
            }
            if (ordem)
                buf += QByteArray::number(k);
            buf += '\n';
            // Sending whenever the buffer passes 1 MiB (1 << 20 bytes) keeps its size from growing
            // with the batch; a failed send ends the row loop through enviou.
            if (buf.size() > (1 << 20)) {
                enviou = PQputCopyData(pg, buf.constData(), int(buf.size())) == 1;
                buf.clear();
            }
        }
        if (enviou && !buf.isEmpty())
            enviou = PQputCopyData(pg, buf.constData(), int(buf.size())) == 1;
        // An error text in place of null makes the server fail the COPY and discard the rows
        // already received, so an interrupted send does not count as a finished copy.
        PQputCopyEnd(pg, enviou ? nullptr : "envio interrompido");
        QString erro, estado;
        // Results are read until null, because the connection takes no new command while one is
        // pending. Errors the server found in the rows, such as a repeated key, are collected here
        // after the sending.
        while (PGresult* fim = PQgetResult(pg)) {
            if (PQresultStatus(fim) != PGRES_COMMAND_OK) {
                erro = QString::fromUtf8(PQresultErrorMessage(fim));
                estado = QString::fromLatin1(PQresultErrorField(fim, PG_DIAG_SQLSTATE));
            }
            PQclear(fim);
        }
        if (!enviou && erro.isEmpty())
            erro = QString::fromUtf8(PQerrorMessage(pg));
        if (chaveRepetida && estado == QLatin1String("23505"))
            return estado;
        if (!erro.isEmpty())
            falhar(erro);
        return QString();
    }
    // A failure is told by false and a text, which lets integrityCheck go on to the next table or
    // index. An empty table answers as well, since the result of next() is not looked at.
    bool responde(const QString& sql, QString* error)
    {
        QSqlQuery q(con());
        if (!q.exec(sql)) {
            if (error)
                *error = m_db.lastErrorText(q);
            return false;
        }
        q.next();
        return true;
    }
    QString m_aplicacao;
};

// The SQLSTATE decides first and the message text last, since a connection lost on the client's
// side may bring only libpq's words and no state. Thus an error with state 23505 is a KeyViolation
// whatever its text says. What matches no test is General.
DbError::Code MotorPostgres::classificar(const QSqlError& e) const
{
    const QString estado = e.nativeErrorCode();
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (estado == QLatin1String("23505"))
        return DbError::Code::KeyViolation;
    if (estado == QLatin1String("55P03") || estado == QLatin1String("40P01") || estado == QLatin1String("40001"))
        return DbError::Code::Busy;
    if (estado == QLatin1String("53100"))
        return DbError::Code::DiskFull;
    if (estado == QLatin1String("25006") || estado == QLatin1String("42501"))
        return DbError::Code::ReadOnly;
    if (estado.startsWith(QLatin1String("XX")))
        return DbError::Code::Damaged;
    if (estado.startsWith(QLatin1String("08")) || estado.startsWith(QLatin1String("57P"))
        || texto.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive)
        || texto.contains(QLatin1String("no connection to the server"), Qt::CaseInsensitive)
        || texto.contains(QLatin1String("connection to server"), Qt::CaseInsensitive)
        || texto.contains(QLatin1String("terminating connection"), Qt::CaseInsensitive))
        return DbError::Code::Connection;
    return DbError::Code::General;
}

// Answers an empty text when the connection string may be used, otherwise the reason in words for
// the user. A blank string is tested separately because libpq parses it without error, as one that
// sets nothing.
QString Database::verificarConexao(const QString& conexao)
{
    if (conexao.trimmed().isEmpty())
        return QStringLiteral("A conexão com o servidor de banco de dados está vazia.");
    QString erro;
    const auto pares = lerConexao(conexao, &erro);
    if (!erro.isEmpty())
        return QStringLiteral("A conexão com o servidor de banco de dados não pôde ser lida: %1").arg(erro);
    if (!valorDe(pares, "password").isEmpty())
        return QStringLiteral("A conexão com o servidor não pode trazer a senha, que ficaria gravada nas configurações. "
                              "Informe a senha pelo arquivo de senhas do PostgreSQL (~/.pgpass ou PGPASSFILE) ou pela "
                              "variável PGPASSWORD.");
    // openServer joins the options with semicolons for setConnectOptions, and the driver takes no
    // notice of quotes there, so a value such as a;b would not arrive whole.
    for (const auto& p : pares)
        if (p.second.contains(QLatin1Char(';')))
            return QStringLiteral("O valor de %1 na conexão com o servidor não pode conter \";\".").arg(p.first);
    return QString();
}

// openServer calls this before verificarConexao, so it has to cope with an empty or unreadable
// string, for which it answers servidor. The password is not among the parts used.
QString Database::descreverConexao(const QString& conexao)
{
    const auto pares = lerConexao(conexao, nullptr);
    if (pares.isEmpty())
        return QStringLiteral("servidor");
    const QString host = valorDe(pares, "host").isEmpty() ? valorDe(pares, "hostaddr") : valorDe(pares, "host");
    const QString porta = valorDe(pares, "port");
    // Without dbname, libpq connects to the database named after the user, so that name is shown.
    QString d = valorDe(pares, "dbname");
    if (d.isEmpty())
        d = valorDe(pares, "user");
    // host=srv port=5433 dbname=dados reads banco dados em srv:5433, and user=teste alone reads
    // banco teste em localhost. One arg() call fills the three places, so a %2 inside a name is
    // not taken for a place to fill.
    return QStringLiteral("banco %1 em %2%3")
        .arg(d.isEmpty() ? QStringLiteral("padrão") : d, host.isEmpty() ? QStringLiteral("localhost") : host,
             porta.isEmpty() ? QString() : QLatin1Char(':') + porta);
}

namespace {

// The tests run from refused access to a missing database to the general case. A role that does
// not exist is thus reported as refused access, not as a missing database. A text in other words
// gets the last message, and the server's own text is attached in each case.
QString mensagemConexao(const QString& descricao, const QString& texto)
{
    auto tem = [&](const char* s) { return texto.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (tem("password authentication failed") || tem("no password supplied") || tem("authentication failed")
        || tem("role \"") || tem("pg_hba.conf"))
        return QStringLiteral("O servidor de banco de dados (%1) recusou o acesso: verifique o usuário e a senha (arquivo "
                              "~/.pgpass, PGPASSFILE ou variável PGPASSWORD).\r%2")
            .arg(descricao, texto.trimmed());
    if (tem("does not exist") && tem("database"))
        return QStringLiteral("O banco de dados indicado não existe no servidor (%1). Peça ao administrador do servidor "
                              "que o crie.\r%2")
            .arg(descricao, texto.trimmed());
    return QStringLiteral("Não foi possível conectar ao servidor de banco de dados (%1): verifique o endereço, a porta e "
                          "se o servidor está em funcionamento.\r%2")
        .arg(descricao, texto.trimmed());
}

} // namespace

// Refuses a bad connection string before a connection is attempted. Failures along the way throw,
// and the unique_ptr then destroys the unfinished object, so a caller receives only a Database
// whose session is fully prepared.
std::unique_ptr<Database> Database::openServer(const QString& conexao, const QString& esquema, Mode mode)
{
    const QString descricao = descreverConexao(conexao);
    const QString recusa = verificarConexao(conexao);
    if (!recusa.isEmpty())
        throw DbError(DbError::Code::Connection, recusa);
    const auto pares = lerConexao(conexao, nullptr);

    std::unique_ptr<Database> d(new Database);
    d->m_engine = Engine::PostgreSQL;
    d->m_mode = mode;
    d->m_path = descricao + QStringLiteral(", esquema ") + esquema;
    d->m_conexao = conexao;
    d->m_esquema = esquema;
    const QString aplicacao = QStringLiteral("zentra %1 %2").arg(QSysInfo::machineHostName()).arg(QCoreApplication::applicationPid());
    // Created before the connection opens because the session commands below classify their errors
    // through it. Its constructor just stores the reference and the name; the connection is looked
    // up at each use.
    d->m_motor = std::make_unique<MotorPostgres>(*d, aplicacao);
    d->m_connName = QStringLiteral("zentra-pg-%1").arg(g_seqServidor.fetchAndAddRelaxed(1));
    d->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->m_connName);
    if (!d->m_db.isValid())
        throw DbError(DbError::Code::Connection,
                      QStringLiteral("O programa não encontrou o acesso a servidores PostgreSQL (driver QPSQL do Qt, "
                                     "pacote libqt6sql6-psql)."));
    // Every key goes through as the connection string gives it; the program
    // names itself, and a server that does not answer is given up on.
    QStringList opcoes;
    bool temEspera = false;
    // An application_name from the string gives way to the program's own, which outrasSessoes
    // compares with. A given connect_timeout is kept, otherwise 10 seconds apply. host=srv becomes
    // host='srv';connect_timeout=10;application_name='zentra ...'.
    for (const auto& p : pares) {
        if (p.first == QLatin1String("application_name"))
            continue;
        temEspera = temEspera || p.first == QLatin1String("connect_timeout");
        opcoes << p.first + QLatin1Char('=') + aspas(p.second);
    }
    if (!temEspera)
        opcoes << QStringLiteral("connect_timeout=10");
    opcoes << QStringLiteral("application_name=") + aspas(aplicacao);
    d->m_db.setConnectOptions(opcoes.join(QLatin1Char(';')));
    if (!d->m_db.open())
        throw DbError(DbError::Code::Connection, mensagemConexao(descricao, d->m_db.lastError().text()));

    QSqlQuery q(d->m_db);
    // A lost connection keeps its code, while other failures are told as General with the server's
    // text. finish() frees the result so that q can run the next command.
    auto comando = [&](const QString& sql) {
        if (!q.exec(sql))
            throw DbError(d->m_motor->classificar(q.lastError()) == DbError::Code::Connection ? DbError::Code::Connection
                                                                                              : DbError::Code::General,
                          QStringLiteral("O servidor de banco de dados (%1) não aceitou a preparação da conexão: %2")
                              .arg(descricao, d->lastErrorText(q)));
        q.finish();
    };
    comando(QStringLiteral("SET standard_conforming_strings = on"));
    // Silences notices, such as the one DROP TABLE IF EXISTS gives in batchAppend when there is no
    // such table.
    comando(QStringLiteral("SET client_min_messages = warning"));
    // Limits the wait for locks, that of aposInicioTransacao included; the server reads a bare
    // number as milliseconds.
    comando(QStringLiteral("SET lock_timeout = %1").arg(esperaOcupado()));
    comando(QStringLiteral("SET datestyle = ISO"));
    if (mode == Mode::ReadWrite) {
        // The catalogue is asked first, so a user without the right to create schemas can still
        // open one that exists.
        const bool existe = d->scalar(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = :s"),
                                      {{QStringLiteral(":s"), esquema.toLower()}})
                                .toInt()
            > 0;
        if (!existe)
            comando(QStringLiteral("CREATE SCHEMA %1").arg(quoteIdent(esquema)));
    }
    // Unqualified names and current_schema() follow this path. A read-only opening does not create
    // a missing schema: the server accepts the path all the same, and table lookups then find
    // nothing.
    comando(QStringLiteral("SET search_path TO %1").arg(quoteIdent(esquema)));
    // Transactions then start as read-only by default, so the server itself refuses their writes.
    if (mode == Mode::ReadOnly)
        comando(QStringLiteral("SET default_transaction_read_only = on"));
    return d;
}

} // namespace zentra::db
