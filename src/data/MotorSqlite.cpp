#include "data/Motor.h"
#include "common/Rotinas.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>

#include <array>

#include <sqlite3.h>
#include <string>
#include <vector>

namespace zentra::db {

namespace {
// Page cache sizes in KB (negative: the engine's unit for a size in KB): of
// every connection, and of a billing run (the same since every connection
// has 64 MB; kept apart so a run can be given more).
constexpr int kPaginasEmCache = -65536;
constexpr int kPaginasEmLote = -65536;
} // namespace

// The embedded engine: one file, its own row numbers, a writer at a time.
class MotorSqlite final : public Motor {
public:
    using Motor::Motor;
    Database::Engine engine() const override { return Database::Engine::SQLite; }
    DbError::Code classificar(const QSqlError& e) const override;
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
    // where a transaction that has already read can be refused halfway through.
    QString inicioTransacao() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    bool tableExists(const QString& table) override;
    QStringList tableNames() override;
    QList<ColumnInfo> columns(const QString& table) override;
    QList<StoredIndex> indexes(const QString& table) override;
    QString tipoColuna(const FieldDef& f) const override;
    QString nomeNovo(const QString& name) const override;
    QStringList colunasNovas(const TableDef& def) const override;
    QString colunaIndice(const QString& field, bool caseInsensitive) const override;
    void renomearTabela(const QString& de, const QString& para) override;

    QString numeroLinha() const override { return QStringLiteral("rowid"); }
    // NOCASE folds only the ASCII letters, so "É" and "é" still differ. colunaIndice() uses the
    // same collation, which lets such an index serve these comparisons.
    QString semCaixa(const QString& expr) const override { return expr + QStringLiteral(" COLLATE NOCASE"); }
    QString semAcentos(const QString& expr) const override { return QStringLiteral("zentra_sem_acentos(%1)").arg(expr); }
    void aposAbrir() override;
    qint64 inserir(const QString& sql, const Params& params) override;

    int pageSize() override;
    QString journalMode() override;
    void convertPageSize(int pageSize) override;
    bool pack() override;
    QStringList integrityCheck() override;
    bool tableAnswers(const QString& table, QString* error) override;
    bool indexAnswers(const QString& table, const StoredIndex& index, QString* error) override;
    void forceDropIndex(const QString& sqlName) override;
    int batchAppend(const TableDef& def, const QVector<QVector<QVariant>>& rows, int* skipped) override;
    int batchAppend(const TableDef& def, const LoteBruto& lote, int* skipped) override;

    // The engine does not list the other programs that have the file open.
    int outrasSessoes() override { return 0; }
    // One writer at a time already: the billing's own transaction is the reservation.
    bool reservar(const QString&) override { return true; }
    void liberar(const QString&) override {}
    void memoriaLote(bool grande) override;
    bool alteracaoEmTodosOsIndices() const override { return false; }
    void copiarPara(const QString& arquivo) override;
    bool substituirPor(const QString& arquivo) override;

private:
    QSqlDatabase& con() { return m_db.handle(); }
    // Cache size to put back after a batch, in the engine's own notation; 0 means that there is
    // nothing to restore.
    qint64 m_cacheAnterior = 0;
};

namespace {
// Tells whether the engine refused a row because of a constraint, first by number and then by the
// message text.
bool isConstraintError(const QSqlError& e)
{
    // SQLITE_CONSTRAINT (19) and its extended codes
    const QString code = e.nativeErrorCode();
    bool ok = false;
    const int n = code.toInt(&ok);
    // The low byte of an extended code is the primary code: 2067, a UNIQUE failure, is 8 * 256 +
    // 19, so the mask leaves 19.
    if (ok && (n & 0xff) == 19)
        return true;
    return e.databaseText().contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive);
}
} // namespace

// The class is local to this source, so callers get it through this factory and see only the Motor
// interface.
std::unique_ptr<Motor> novoMotorSqlite(Database& db) { return std::make_unique<MotorSqlite>(db); }

namespace {

// zentra_sem_acentos(text): the fold of nomeSemAcentos(); NULL stays NULL.
// The fold of each character from U+0080 to U+00FF (in UTF-8 two bytes led
// by C2 or C3: the accented letters of Portuguese names), taken from the
// program's own fold so that both always agree. The fold goes character by
// character for these (a precomposed letter decomposes on its own).
const std::array<QByteArray, 128>& dobrasLatin1()
{
    static const std::array<QByteArray, 128> tabela = [] {
        std::array<QByteArray, 128> t;
        for (int i = 0; i < 128; ++i)
            t[size_t(i)] = nomeSemAcentos(QString(QChar(char16_t(0x80 + i)))).toUtf8();
        return t;
    }();
    return tabela;
}

void funcaoSemAcentos(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // ASCII letters in capitals, and the accented letters of U+0080..U+00FF
    // by the table, without the Unicode round trip (a name's fold is computed
    // for every case each time a list is sorted by name); any other character
    // (a combining mark among them) sends the whole text through the full fold.
    thread_local std::string r;
    r.clear();
    r.reserve(size_t(n) + 8);
    const std::array<QByteArray, 128>& latin1 = dobrasLatin1();
    for (int i = 0; i < n;) {
        const unsigned char c = t[i];
        if (c < 0x80) {
            r += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            ++i;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < n && (t[i + 1] & 0xC0) == 0x80) {
            const QByteArray& d = latin1[size_t((((c & 0x1F) << 6) | (t[i + 1] & 0x3F)) - 0x80)];
            r.append(d.constData(), size_t(d.size()));
            i += 2;
        } else {
            const QByteArray inteira = nomeSemAcentos(QString::fromUtf8(reinterpret_cast<const char*>(t), n)).toUtf8();
            sqlite3_result_text(ctx, inteira.constData(), int(inteira.size()), SQLITE_TRANSIENT);
            return;
        }
    }
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

} // namespace

namespace {

// Borrows the engine handle from the Qt driver, or gives null if the driver exposes none of this
// type. The connection still owns it: do not close it, and do not keep it after the connection is
// closed.
sqlite3* handleDe(QSqlDatabase& c)
{
    const QVariant h = c.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so its data is the address of a sqlite3*, hence the
    // extra dereference.
    return *static_cast<sqlite3* const*>(h.constData());
}

// Copies database `de` into `para` in one step of the engine's online copy.
QString copiaOnline(sqlite3* para, sqlite3* de)
{
    // An empty result means success; otherwise the text of the error is returned. The engine
    // records failures of the copy on the destination handle, so that is where the messages are
    // read.
    sqlite3_backup* b = sqlite3_backup_init(para, "main", de, "main");
    if (!b)
        return QString::fromUtf8(sqlite3_errmsg(para));
    // -1 asks for all the remaining pages in one call, so anything but SQLITE_DONE means that the
    // copy is incomplete.
    const int passo = sqlite3_backup_step(b, -1);
    // Finishing releases the copy object and rolls back an incomplete one, so it must run on
    // failure too.
    sqlite3_backup_finish(b);
    if (passo != SQLITE_DONE) {
        // A step that ended busy or locked may leave no error on the handle after the finish; the
        // code of the step is then used, so that the message does not say that all is well.
        const int rc = sqlite3_errcode(para);
        return QString::fromUtf8(sqlite3_errstr(rc != SQLITE_OK ? rc : passo));
    }
    return QString();
}

} // namespace

// Writes a full copy of the open database to `arquivo`, replacing what was there. On failure of
// the copy the file is removed and a DbError is thrown, so no partial copy is left to be taken for
// a good one.
void MotorSqlite::copiarPara(const QString& arquivo)
{
    sqlite3* origem = handleDe(con());
    if (!origem)
        m_db.failText(QStringLiteral("conexão SQLite sem acesso ao motor"));
    {
        // owner-only from the start: patient data
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(Database::classificar(f.errorString()),
                          QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, f.errorString()));
        // Set while the file is still empty, so no content is ever written under wider
        // permissions.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Opened without the CREATE flag: the engine has to use the empty file made above, with its
    // permissions, and accepts it as an empty database.
    sqlite3* destino = nullptr;
    const QByteArray nome = QFile::encodeName(arquivo);
    QString falha;
    if (sqlite3_open_v2(nome.constData(), &destino, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        falha = QString::fromUtf8(sqlite3_errmsg(destino));
    else
        falha = copiaOnline(destino, origem);
    // The message was copied into `falha` before this, since its text belongs to the handle.
    // Closing also comes before the removal, because some platforms refuse to delete an open file.
    sqlite3_close(destino);
    if (!falha.isEmpty()) {
        QFile::remove(arquivo);
        throw DbError(Database::classificar(falha),
                      QStringLiteral("Não foi possível copiar o banco de dados para %1: %2").arg(arquivo, falha));
    }
}

// Overwrites the open database with the contents of `arquivo`. False means that the file is in use
// elsewhere and nothing was replaced, so the caller may try again; other failures are thrown.
bool MotorSqlite::substituirPor(const QString& arquivo)
{
    if (m_db.inTransaction() || m_db.readOnly())
        m_db.failText(QStringLiteral("a substituição do banco pede uma conexão de escrita fora de transação"));
    sqlite3* destino = handleDe(con());
    if (!destino)
        m_db.failText(QStringLiteral("conexão SQLite sem acesso ao motor"));
    // Runs a statement to its end and reports success instead of throwing. Reading the rows and
    // finishing the query matters: a statement left open could block the change of journal mode or
    // the copy that follows.
    auto executar = [&](const QString& sql, QString* erro = nullptr) {
        QSqlQuery q(con());
        const bool ok = q.exec(sql);
        while (ok && q.next()) {
        }
        if (!ok && erro)
            *erro = m_db.lastErrorText(q);
        q.finish();
        return ok;
    };
    // Leaving the write-ahead log needs every other connection closed: that is
    // the check. The copy follows at once and holds the file for itself while
    // it writes (a connection made in between waits for it).
    QString erro;
    // A busy answer is the expected sign of another connection, so it becomes false rather than an
    // error.
    if (!executar(QStringLiteral("PRAGMA journal_mode = DELETE"), &erro)) {
        if (Database::classificar(erro) == DbError::Code::Busy)
            return false;
        m_db.failText(erro);
    }
    if (journalMode() != QLatin1String("delete"))
        return false;
    QString falha;
    sqlite3* origem = nullptr;
    if (falha.isEmpty()) {
        const QByteArray nome = QFile::encodeName(arquivo);
        if (sqlite3_open_v2(nome.constData(), &origem, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            falha = QString::fromUtf8(sqlite3_errmsg(origem));
        else
            falha = copiaOnline(destino, origem); // one transaction of the destination
        // The source is closed on both paths, also when opening it failed, since the engine can
        // hand back a handle even then.
        sqlite3_close(origem);
    }
    // back to the write-ahead log, whatever happened
    executar(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Thrown only now so that the journal mode is set again first. A failed copy was rolled back,
    // which leaves the old contents in place.
    if (!falha.isEmpty())
        throw DbError(Database::classificar(falha),
                      QStringLiteral("Não foi possível substituir o banco de dados pelo de %1: %2").arg(arquivo, falha));
    return true;
}

void MotorSqlite::aposAbrir()
{
    const QVariant h = con().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw DbError(DbError::Code::General, QStringLiteral("conexão SQLite sem acesso ao motor"));
    sqlite3* s = *static_cast<sqlite3* const*>(h.constData());
    if (sqlite3_create_function_v2(s, "zentra_sem_acentos", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &funcaoSemAcentos, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw DbError(DbError::Code::General, QString::fromUtf8(sqlite3_errmsg(s)));
    // A page cache of up to 64 MB (the engine's own default is 2 MB, some
    // 120 pages of 16 KB): with millions of rows, the upper levels of every
    // index of a table being appended to or read by key stay in memory
    // instead of being read again from the file for each row. The engine
    // takes the memory only as pages are read.
    QSqlQuery q(con());
    if (!q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(kPaginasEmCache)))
        throw DbError(classificar(q.lastError()), m_db.lastErrorText(q));
}

DbError::Code MotorSqlite::classificar(const QSqlError& e) const
{
    // Constraints are settled here by code, before the general classification sees the text.
    if (isConstraintError(e))
        return DbError::Code::KeyViolation;
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    const QString t = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    // -1 stands for "no numeric code", when the driver gave none that parses as a number.
    return Database::classificar(t, ok ? n : -1);
}

// The engine does not enforce the width in VARCHAR(n). It is written so that columns() can read it
// back; appendDireto() does the cutting of long text itself.
QString MotorSqlite::tipoColuna(const FieldDef& f) const
{
    switch (f.type) {
    case FieldType::Alpha: return QStringLiteral("VARCHAR(%1)").arg(f.width);
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    }
    return QStringLiteral("VARCHAR");
}

// The stored names keep the case of the catalogue in the file.
static QString nomeComCaixa(const QString& name)
{
    QString n = name;
    // A quote inside a name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString MotorSqlite::nomeNovo(const QString& name) const { return nomeComCaixa(name); }

QStringList MotorSqlite::colunasNovas(const TableDef& def) const
{
    QStringList cols;
    for (const auto& f : def.fields)
        cols << nomeComCaixa(f.name) + QLatin1Char(' ') + tipoColuna(f);
    return cols;
}

QString MotorSqlite::colunaIndice(const QString& field, bool caseInsensitive) const
{
    return nomeComCaixa(field) + (caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString());
}

// The engine finds the old name whatever its ASCII case, but stores the new one as written, so the
// new name is the one that must keep its case.
void MotorSqlite::renomearTabela(const QString& de, const QString& para)
{
    m_db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(de), nomeComCaixa(para)));
}

// The row number is remembered per connection, so other programs cannot disturb it. It is read
// straight after the insert because a later insert on this connection would replace it, and an
// insert that adds no row leaves the earlier number in place.
qint64 MotorSqlite::inserir(const QString& sql, const Params& params)
{
    m_db.exec(sql, params);
    return m_db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

void MotorSqlite::memoriaLote(bool grande)
{
    if (grande) {
        m_cacheAnterior = m_db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
        m_db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(kPaginasEmLote));
    } else if (m_cacheAnterior != 0) {
        m_db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheAnterior));
        m_cacheAnterior = 0;
    }
}

// Text in sqlite_master compares with case, unlike identifiers in statements, so both sides are
// lowered. lower() folds ASCII letters only.
bool MotorSqlite::tableExists(const QString& table)
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:n)"),
                  {{QStringLiteral(":n"), table}})
               .toInt()
        > 0;
}

QStringList MotorSqlite::tableNames()
{
    QStringList l;
    // The filter keeps out the engine's own tables, such as sqlite_sequence.
    QSqlQuery q = m_db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// Turns the declared types back into field types. "VARCHAR(40)" becomes Alpha with width 40; a
// type without a number in brackets leaves the width at its default. An unknown table gives an
// empty list, not an error.
QList<ColumnInfo> MotorSqlite::columns(const QString& table)
{
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    QList<ColumnInfo> l;
    QSqlQuery q = m_db.select(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table)));
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(1).toString();
        const QString t = q.value(2).toString().toUpper();
        // Only the start of the name counts, so INT and INTEGER are both integers and DATETIME is
        // read as a date. Everything else is text.
        if (t.startsWith(QLatin1String("DATE")))
            c.type = FieldType::Date;
        else if (t.startsWith(QLatin1String("INT")))
            c.type = FieldType::Integer;
        else
            c.type = FieldType::Alpha;
        const auto m = width.match(t);
        if (m.hasMatch())
            c.width = m.captured(1).toInt();
        l << c;
    }
    return l;
}

// Lists the indexes with their fields in index order and, for partial ones, their condition. The
// names are collected first, and each index is then looked up with queries of its own.
QList<StoredIndex> MotorSqlite::indexes(const QString& table)
{
    QList<StoredIndex> l;
    QSqlQuery q = m_db.select(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdent(table)));
    while (q.next()) {
        StoredIndex ix;
        ix.sqlName = q.value(1).toString();
        ix.unique = q.value(2).toInt() != 0;
        l << ix;
    }
    // Takes what follows the WHERE after a closing bracket: CREATE INDEX i ON t (a) WHERE b > 0
    // gives "b > 0". The dot also matches line breaks, so a condition written over several lines
    // is kept whole.
    static const QRegularExpression condicao(QStringLiteral("\\)\\s*WHERE\\s+(.*)$"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    for (auto& ix : l) {
        QSqlQuery c = m_db.select(QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdent(ix.sqlName)));
        while (c.next())
            ix.fields << c.value(2).toString();
        // Exact comparison is enough, as the name comes from the engine as stored. Indexes that
        // the engine made for a constraint have no SQL text, so their condition stays empty.
        const QString sql = m_db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = :n"),
                                   {{QStringLiteral(":n"), ix.sqlName}})
                                .toString();
        const QRegularExpressionMatch m = condicao.match(sql);
        if (m.hasMatch())
            ix.where = m.captured(1).trimmed();
    }
    return l;
}


int MotorSqlite::pageSize() { return m_db.scalar(QStringLiteral("PRAGMA page_size")).toInt(); }

QString MotorSqlite::journalMode() { return m_db.scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower(); }

// Rewrites the whole file with a new page size. VACUUM cannot run inside a transaction, hence the
// check at the start.
void MotorSqlite::convertPageSize(int pageSize)
{
    if (m_db.inTransaction())
        m_db.failText(QStringLiteral("a conversão das páginas não pode correr dentro de uma transação"));
    const bool wal = journalMode() == QLatin1String("wal");
    // Raises an error on failure, unlike the helper in substituirPor(); the catch below depends on
    // that.
    auto executar = [&](const QString& sql) {
        QSqlQuery q(con());
        if (!q.exec(sql))
            m_db.fail(q, sql);
        while (q.next()) {
        }
        q.finish();
    };
    // The page size of a file in write-ahead-log mode cannot change: the log
    // is switched off for the rewrite and on again after it.
    if (wal)
        executar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    try {
        executar(QStringLiteral("PRAGMA page_size = %1").arg(pageSize));
        executar(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
        executar(QStringLiteral("VACUUM"));
    } catch (const DbError&) {
        // Puts the log back before passing the error on. The result is not checked, so that the
        // first error is the one reported.
        if (wal)
            QSqlQuery(con()).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        throw;
    }
    if (wal)
        executar(QStringLiteral("PRAGMA journal_mode = WAL"));
}

// Returns free pages to the file system without a full rewrite. Only a database in incremental
// auto-vacuum mode, as convertPageSize() leaves it, has pages released here. False means that the
// vacuum did not run; the outcome of the checkpoint does not change the result.
bool MotorSqlite::pack()
{
    if (m_db.readOnly() || m_db.inTransaction())
        return false;
    QSqlQuery q(con());
    if (!q.exec(QStringLiteral("PRAGMA incremental_vacuum")))
        return false;
    // The pages are released as the statement is stepped, so stopping after the first step would
    // leave most of the work undone.
    while (q.next()) {
    }
    q.finish();
    // the freed pages leave the file when the log is written back into it
    QSqlQuery c(con());
    if (c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        while (c.next()) {
        }
    return true;
}

// An empty list means a sound file: the engine then answers with the single row "ok", which is
// dropped. A check that cannot run counts as a problem too.
QStringList MotorSqlite::integrityCheck()
{
    QStringList problems;
    QSqlQuery q(con());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        problems << m_db.lastErrorText(q);
        return problems;
    }
    while (q.next()) {
        const QString s = q.value(0).toString();
        if (s != QLatin1String("ok"))
            problems << s;
    }
    return problems;
}

bool MotorSqlite::tableAnswers(const QString& table, QString* error)
{
    QSqlQuery q(con());
    // NOT INDEXED makes the engine read the table's own tree, so the answer is about the table and
    // not about one of its indexes. An empty table passes.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 NOT INDEXED LIMIT 1").arg(quoteIdent(table)))) {
        if (error)
            *error = m_db.lastErrorText(q);
        return false;
    }
    q.next();
    return true;
}

bool MotorSqlite::indexAnswers(const QString& table, const StoredIndex& index, QString* error)
{
    if (index.fields.isEmpty())
        return true;
    QStringList cols;
    for (const auto& f : index.fields)
        cols << quoteIdent(f);
    // Each key column in the order of its own collation: ordered any other
    // way, the engine would read the whole index and sort it to find its ends
    // (the name index of a state's requisitions: seconds at every start).
    QStringList colacoes;
    {
        QSqlQuery x(con());
        if (x.exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdent(index.sqlName))))
            while (x.next())
                if (x.value(5).toInt() == 1) {
                    const QString c = x.value(4).toString().toUpper();
                    colacoes << (c == QLatin1String("NOCASE") || c == QLatin1String("RTRIM") ? c : QStringLiteral("BINARY"));
                }
    }
    // Reads the first and the last entry of the index: both ends of the tree.
    for (const char* dir : {"ASC", "DESC"}) {
        QStringList order;
        for (qsizetype i = 0; i < cols.size(); ++i)
            order << cols[i] + QStringLiteral(" COLLATE ") + colacoes.value(i, QStringLiteral("BINARY")) + QLatin1Char(' ')
                    + QLatin1String(dir);
        QSqlQuery q(con());
        const QString sql = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3%4 ORDER BY %5 LIMIT 1")
                                .arg(cols.join(QLatin1String(", ")), quoteIdent(table), quoteIdent(index.sqlName),
                                     index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where,
                                     order.join(QLatin1String(", ")));
        if (!q.exec(sql)) {
            if (error)
                *error = m_db.lastErrorText(q);
            return false;
        }
        q.next();
        if (q.lastError().isValid()) {
            if (error)
                *error = m_db.lastErrorText(q);
            return false;
        }
    }
    return true;
}

// Tries an ordinary drop first and edits the schema only if that fails. That second way closes the
// connection and ends in VACUUM, so it must not be used inside a transaction or with queries still
// in use.
void MotorSqlite::forceDropIndex(const QString& sqlName)
{
    QSqlQuery q(con());
    if (q.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(sqlName))))
        return;
    // The index tree itself is unreadable: take it out of the schema, then
    // rewrite the file so that its pages are given back.
    QSqlQuery w(con());
    // Lets ordinary statements change sqlite_master. It is switched off again before the result of
    // the delete is examined, so an error does not leave the schema open to writing.
    w.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    QSqlQuery del(con());
    del.prepare(QStringLiteral("DELETE FROM sqlite_master WHERE type = 'index' AND name = :n"));
    del.bindValue(QStringLiteral(":n"), sqlName);
    const bool ok = del.exec();
    QSqlQuery(con()).exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    if (!ok)
        m_db.fail(del, QString());
    // reopen so that the changed schema is read again
    con().close();
    if (!con().open())
        m_db.failText(con().lastError().text());
    QSqlQuery v(con());
    if (!v.exec(QStringLiteral("VACUUM")))
        m_db.fail(v, QStringLiteral("VACUUM"));
}


namespace {

// The append statement, prepared; null with the engine's message in `erro`.
sqlite3_stmt* preparar(sqlite3* h, const QString& sql, QString* erro)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sqlUtf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(h, sqlUtf8.constData(), int(sqlUtf8.size()), &st, nullptr) != SQLITE_OK) {
        *erro = QString::fromUtf8(sqlite3_errmsg(h));
        return nullptr;
    }
    return st;
}

// Runs the statement on the values bound, counting the row as added or (its
// key already there) skipped, and makes it ready for the next row. A failure
// finalizes it, with the engine's message in `erro`.
bool gravarLinha(sqlite3* h, sqlite3_stmt* st, int* added, int* skipped, QString* erro)
{
    if (sqlite3_step(st) != SQLITE_DONE) {
        *erro = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        return false;
    }
    if (sqlite3_changes(h) > 0)
        ++*added;
    else
        ++*skipped;
    sqlite3_reset(st);
    return true;
}

// Appends through the engine's own statement interface: the values are bound
// as UTF-8 text from one reused buffer, which is several times faster than
// binding them one by one through the Qt driver.
bool appendDireto(sqlite3* h, const QString& sql, const TableDef& def, const QVector<QVector<QVariant>>& rows,
                  int* added, int* skipped, QString* erro)
{
    sqlite3_stmt* st = preparar(h, sql, erro);
    if (!st)
        return false;
    const int n = int(def.fields.size());
    QStringEncoder enc(QStringConverter::Utf8);
    std::string buf;
    std::vector<qsizetype> ini(n), tam(n);
    std::vector<qint64> inteiros(n);
    enum Tipo { Nulo, Texto, Inteiro };
    std::vector<Tipo> tipos(n);
    QVector<QString> textos(n);
    for (const auto& row : rows) {
        qsizetype total = 0;
        for (int i = 0; i < n; ++i) {
            const FieldDef& f = def.fields[i];
            const QVariant& v = i < row.size() ? row[i] : QVariant();
            tipos[i] = Nulo;
            if (!v.isValid() || v.isNull())
                continue;
            if (f.type == FieldType::Integer) {
                bool ok = false;
                inteiros[i] = v.toLongLong(&ok);
                tipos[i] = ok ? Inteiro : Nulo;
                continue;
            }
            const int id = v.metaType().id();
            if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
                const QDate d = id == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
                textos[i] = d.isValid() ? d.toString(Qt::ISODate) : QString();
            } else {
                textos[i] = v.toString();
                if (f.type == FieldType::Alpha)
                    textos[i] = fitToWidth(textos[i], f.width);
            }
            if (textos[i].isEmpty())
                continue;
            tipos[i] = Texto;
            total += enc.requiredSpace(textos[i].size());
        }
        if (qsizetype(buf.size()) < total)
            buf.resize(size_t(total));
        char* p = buf.data();
        for (int i = 0; i < n; ++i) {
            if (tipos[i] != Texto)
                continue;
            char* fim = enc.appendToBuffer(p, textos[i]);
            ini[i] = p - buf.data();
            tam[i] = fim - p;
            p = fim;
        }
        for (int i = 0; i < n; ++i) {
            switch (tipos[i]) {
            case Nulo: sqlite3_bind_null(st, i + 1); break;
            case Inteiro: sqlite3_bind_int64(st, i + 1, inteiros[i]); break;
            case Texto: sqlite3_bind_text(st, i + 1, buf.data() + ini[i], int(tam[i]), SQLITE_STATIC); break;
            }
        }
        if (!gravarLinha(h, st, added, skipped, erro))
            return false;
    }
    sqlite3_finalize(st);
    return true;
}

// The bytes of the first `largura` characters of a UTF-8 text, as
// fitToWidth() counts them (a character outside the 16-bit range counts two
// and is never cut in half).
int bytesNaLargura(const char* p, int bytes, int largura)
{
    int unidades = 0;
    for (int i = 0; i < bytes;) {
        const uchar b = uchar(p[i]);
        const int tamanho = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        unidades += tamanho == 4 ? 2 : 1;
        if (unidades > largura)
            return i;
        i += tamanho;
    }
    return bytes;
}

// The same append from a batch of the engine's own values: texts bound from
// the batch's buffer, integers as they are.
bool appendLote(sqlite3* h, const QString& sql, const TableDef& def, const LoteBruto& lote, int* added, int* skipped,
                QString* erro)
{
    sqlite3_stmt* st = preparar(h, sql, erro);
    if (!st)
        return false;
    const int n = int(def.fields.size());
    QVector<QByteArray> convertidos(n); // the texts of numbers bound to text fields
    for (int r = 0; r < lote.linhas(); ++r) {
        for (int i = 0; i < n; ++i) {
            const FieldDef& f = def.fields[i];
            const ValorBruto v = i < lote.colunas() ? lote.valor(r, i) : ValorBruto();
            const char* texto = nullptr;
            int bytes = 0;
            switch (v.tipo) {
            case ValorBruto::Tipo::Nulo:
                break;
            case ValorBruto::Tipo::Inteiro:
                if (f.type == FieldType::Integer) {
                    sqlite3_bind_int64(st, i + 1, v.inteiro);
                    continue;
                }
                convertidos[i] = QByteArray::number(v.inteiro);
                texto = convertidos[i].constData();
                bytes = int(convertidos[i].size());
                break;
            case ValorBruto::Tipo::Real:
            case ValorBruto::Tipo::Texto: {
                const QVariant x = v.tipo == ValorBruto::Tipo::Real ? QVariant(v.real)
                                                                    : QVariant();
                if (f.type == FieldType::Integer) {
                    bool ok = false;
                    const qint64 k = v.tipo == ValorBruto::Tipo::Real ? x.toLongLong(&ok)
                                                                      : QString::fromUtf8(v.utf8, v.bytes).toLongLong(&ok);
                    if (ok)
                        sqlite3_bind_int64(st, i + 1, k);
                    else
                        sqlite3_bind_null(st, i + 1);
                    continue;
                }
                if (v.tipo == ValorBruto::Tipo::Real) {
                    convertidos[i] = x.toString().toUtf8();
                    texto = convertidos[i].constData();
                    bytes = int(convertidos[i].size());
                } else {
                    texto = v.utf8;
                    bytes = v.bytes;
                }
                break;
            }
            }
            if (texto && f.type == FieldType::Alpha && f.width > 0)
                bytes = bytesNaLargura(texto, bytes, f.width);
            if (!texto || bytes == 0)
                sqlite3_bind_null(st, i + 1);
            else
                sqlite3_bind_text(st, i + 1, texto, bytes, SQLITE_STATIC);
        }
        if (!gravarLinha(h, st, added, skipped, erro))
            return false;
    }
    sqlite3_finalize(st);
    return true;
}

// The statement that appends a row of `def`, a row whose key exists left out.
QString sqlAcrescentar(const TableDef& def)
{
    QStringList cols, marks;
    for (const auto& f : def.fields) {
        cols << quoteIdent(f.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
        .arg(quoteIdent(def.name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

} // namespace

int MotorSqlite::batchAppend(const TableDef& def, const LoteBruto& lote, int* skippedOut)
{
    const QVariant h = con().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(h.data()))
        return Motor::batchAppend(def, lote, skippedOut);
    int added = 0, skipped = 0;
    QString erro;
    if (!appendLote(*static_cast<sqlite3* const*>(h.data()), sqlAcrescentar(def), def, lote, &added, &skipped, &erro))
        throw DbError(Database::classificar(erro), QStringLiteral("%1 (%2)").arg(erro, m_db.fileName()));
    *skippedOut = skipped;
    return added;
}

// Adds the rows and returns how many went in; those ignored are counted in `skippedOut`, which
// must not be null and is set only on success. Values are matched to fields by position, in the
// order of def.fields.
int MotorSqlite::batchAppend(const TableDef& def, const QVector<QVector<QVariant>>& rows, int* skippedOut)
{
    QStringList cols, marks;
    for (const auto& f : def.fields) {
        cols << quoteIdent(f.name);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdent(def.name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    int added = 0, skipped = 0;
    const QVariant h = con().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 && *static_cast<sqlite3* const*>(h.data())) {
        QString erro;
        if (!appendDireto(*static_cast<sqlite3* const*>(h.data()), sql, def, rows, &added, &skipped, &erro))
            throw DbError(Database::classificar(erro), QStringLiteral("%1 (%2)").arg(erro, m_db.fileName()));
    } else {
        // Slower way through Qt for when the driver gives no usable handle, with the same counting
        // of added and skipped rows.
        QSqlQuery q(con());
        if (!q.prepare(sql))
            m_db.fail(q, sql);
        const int n = int(def.fields.size());
        // A null typed as text, bound wherever the value is missing or comes back invalid from the
        // conversion.
        const QVariant nullText(QMetaType::fromType<QString>());
        for (const auto& row : rows) {
            for (int i = 0; i < n; ++i) {
                QVariant v = i < row.size() ? Database::toStorage(row[i], &def.fields[i]) : QVariant();
                q.bindValue(i, v.isValid() ? v : nullText);
            }
            if (!q.exec())
                m_db.fail(q, sql);
            if (q.numRowsAffected() > 0)
                ++added;
            else
                ++skipped;
        }
    }
    *skippedOut = skipped;
    return added;
}


} // namespace zentra::db
