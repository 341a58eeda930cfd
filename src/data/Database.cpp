/*
 * Opens, creates and operates one database connection, turning engine errors into DbError with a
 * code and the file name. Opening checks the file, creates it under a temporary name when absent,
 * connects, and reads the schema before anything is written. Statements are prepared and bound
 * here, while whatever differs between SQLite and PostgreSQL is delegated to the engine object in
 * m_motor. Schema changes and batch appends run inside Transaction, which nests by a depth counter
 * on the connection: the outermost one begins and commits, and a failed inner one forces the whole
 * to be undone.
 */
#include "data/Database.h"
#include "data/Motor.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

namespace zentra::db {

namespace {
// Qt keeps connections in a process-wide registry by name, and adding a name already in use
// replaces the older connection. The counter gives each connection opened here its own name; it is
// atomic so that two threads cannot draw the same number.
QAtomicInt g_connSeq;

// How long a write waits while another connection writes.
constexpr int kEsperaOcupado = 5000;

// The driver hands the native code over as text. Text that is not a number, such as an empty one,
// becomes -1, which classificar takes as "no code" and then judges by the message alone.
int codigoNativo(const QSqlError& e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : -1;
}

void removerArquivoEAnexos(const QString& arquivo)
{
    // The empty suffix removes the database file itself; the others are the side files SQLite
    // keeps next to it. A leftover log beside a newly created file of the same name could
    // otherwise be taken for its own.
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
        QFile::remove(arquivo + QLatin1String(sufixo));
}
} // namespace

// Sorts an engine error by its code or, failing that, by fragments of its message, so callers that
// hold only text (a QFile error, for instance) can use it too. The tests run in order and the
// first match wins; what matches nothing is General.
DbError::Code Database::classificar(const QString& texto, int codigoNativo)
{
    auto tem = [&](const char* s) { return texto.contains(QLatin1String(s), Qt::CaseInsensitive); };
    // SQLite's extended codes keep the primary code in the low byte: 517 (busy, snapshot) & 0xff
    // gives 5, SQLITE_BUSY. The -1 is kept apart because masking it would give 255.
    const int primario = codigoNativo < 0 ? -1 : (codigoNativo & 0xff);
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED || tem("database is locked")
        || tem("database table is locked") || tem("database schema is locked"))
        return DbError::Code::Busy;
    if (primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB || tem("malformed") || tem("corrupt")
        || tem("not a database"))
        return DbError::Code::Damaged;
    if (primario == SQLITE_FULL || tem("database or disk is full") || tem("no space left on device")
        || tem("disk quota exceeded"))
        return DbError::Code::DiskFull;
    if (primario == SQLITE_READONLY || tem("readonly") || tem("read-only") || tem("permission denied"))
        return DbError::Code::ReadOnly;
    if (primario == SQLITE_CANTOPEN || tem("unable to open database file"))
        return DbError::Code::CantOpen;
    return DbError::Code::General;
}

int Database::esperaOcupado() { return kEsperaOcupado; }

QString Database::mensagemArquivoVazio(const QString& path)
{
    return QStringLiteral("O arquivo %1 está vazio (0 bytes): a base de dados foi perdida ou danificada.\rNada foi "
                          "alterado. Restaure a última cópia de segurança da base de dados antes de usar o sistema.")
        .arg(QFileInfo(path).absoluteFilePath());
}

// The message is kept twice: as UTF-8 for what(), and as QString so that the accented text reaches
// the screens without a conversion.
DbError::DbError(Code code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{
}

// Lower-cases the name, doubles inner quotes and wraps it, so Ab"C becomes "ab""c". PostgreSQL
// compares quoted names by case, so table and column names must be written one way everywhere;
// SQLite ignores the case.
QString quoteIdent(const QString& name)
{
    QString n = name.toLower();
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

Database::Database() = default;

Database::~Database() { fecharConexao(); }

// May be called again after a reconnection or on a connection never opened, since an invalid
// handle is skipped. Queries on the connection must be gone first: Qt warns and leaves them
// unusable when a connection is removed while in use.
void Database::fecharConexao()
{
    if (m_db.isValid()) {
        m_db.close();
        // The member is itself a reference to the connection, so it is emptied before the name is
        // removed from the registry.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
    }
}

bool Database::looksLikeDatabase(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The SQLite header is 15 characters plus a closing zero byte, hence the explicit length of
    // 16: built from the literal alone, the array would stop before the zero. A file shorter than
    // 16 bytes gives a shorter head and is refused.
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16);
}

namespace {

QSqlDatabase conectar(const QString& nomeConexao, const QString& arquivo, bool somenteLeitura)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConexao);
    c.setDatabaseName(arquivo);
    // The timeout is in milliseconds, so a locked file is waited for up to 5 seconds before the
    // busy error is returned. Connect options take effect at open(), which is why they are set
    // here and the opening is left to the caller.
    QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kEsperaOcupado);
    if (somenteLeitura)
        opts += QStringLiteral(";QSQLITE_OPEN_READONLY");
    c.setConnectOptions(opts);
    return c;
}

// A new database file: made owner-only under a temporary name, given its page
// size, incremental auto-vacuum and the write-ahead log (which writes its
// header), and only then renamed into place. A file of 0 bytes under the real
// name is therefore never one of ours in the making.
void criarArquivoNovo(const QString& arquivo)
{
    const QString temporario = arquivo + QStringLiteral(".novo");
    // Leftovers of an interrupted creation are cleared first, because NewOnly below refuses a file
    // that already exists.
    removerArquivoEAnexos(temporario);
    {
        QFile f(temporario);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw DbError(Database::classificar(f.errorString()) == DbError::Code::General ? DbError::Code::CantOpen
                                                                                           : Database::classificar(f.errorString()),
                          QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, f.errorString()));
        // The permissions are narrowed while the file is still empty, before SQLite writes into
        // it.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString nome = QStringLiteral("zentra-novo-%1").arg(g_connSeq.fetchAndAddRelaxed(1));
    QString falha;
    {
        // The inner block ends the lives of the query and the connection handle before
        // removeDatabase is called. Errors are gathered in falha rather than thrown, so that this
        // clean-up runs on failure too.
        QSqlDatabase c = conectar(nome, temporario, false);
        if (!c.open()) {
            falha = c.lastError().text();
        } else {
            QSqlQuery q(c);
            for (const char* sql : {"PRAGMA page_size = 16384", "PRAGMA auto_vacuum = INCREMENTAL", "PRAGMA journal_mode = WAL"})
                if (falha.isEmpty() && !q.exec(QLatin1String(sql)))
                    falha = q.lastError().databaseText();
            q.finish();
        }
        // Closing the last connection brings the log back into the main file, so renaming that one
        // file carries everything.
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (falha.isEmpty() && QFileInfo(temporario).size() == 0)
        falha = QStringLiteral("o cabeçalho não foi gravado");
    // QFile::rename does not overwrite. If another program created the real file in the meantime,
    // this fails and the temporary file is removed, leaving the other one untouched.
    if (falha.isEmpty() && !QFile::rename(temporario, arquivo))
        falha = QStringLiteral("não foi possível dar o nome final ao arquivo");
    if (!falha.isEmpty()) {
        removerArquivoEAnexos(temporario);
        // The two texts set above match no known engine message and so classify as General; that
        // is reported as CantOpen, while a recognised cause such as a full disk keeps its own
        // code.
        const DbError::Code code = Database::classificar(falha);
        throw DbError(code == DbError::Code::General ? DbError::Code::CantOpen : code,
                      QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, falha));
    }
}

} // namespace

// Refuses with a distinct code an empty file, a file with a foreign header, and a missing file in
// read-only mode; a missing file in read-write mode is created. The returned object owns its
// connection, and on a throw after the object is built its destructor closes what was opened.
std::unique_ptr<Database> Database::open(const QString& path, Mode mode)
{
    const QFileInfo fi(path);
    const bool existe = fi.exists();
    // Tested before the header, and before SQLite sees the file, because SQLite accepts a 0-byte
    // file as a new empty database and would hide the loss of the data.
    if (existe && fi.isFile() && fi.size() == 0)
        throw DbError(DbError::Code::Empty, mensagemArquivoVazio(fi.absoluteFilePath()));
    if (existe && !looksLikeDatabase(path))
        throw DbError(DbError::Code::NotADatabase,
                      QStringLiteral("O arquivo %1 não é um banco de dados válido.").arg(fi.absoluteFilePath()));
    if (!existe && mode == Mode::ReadOnly)
        throw DbError(DbError::Code::NotFound,
                      QStringLiteral("O arquivo %1 não existe.").arg(fi.absoluteFilePath()));
    if (!existe)
        criarArquivoNovo(fi.absoluteFilePath());

    std::unique_ptr<Database> d(new Database);
    d->m_motor = novoMotorSqlite(*d);
    d->m_engine = Engine::SQLite;
    d->m_path = fi.absoluteFilePath();
    d->m_mode = mode;
    // A connection of its own name, opened, with the program's functions.
    const auto conectarArquivo = [&d](bool somenteLeitura) {
        // A fresh name is drawn on each call, since the read-only path below may connect a second
        // time.
        d->m_connName = QStringLiteral("zentra-%1").arg(g_connSeq.fetchAndAddRelaxed(1));
        d->m_db = conectar(d->m_connName, d->m_path, somenteLeitura);
        if (!d->m_db.open()) {
            const QString t = d->m_db.lastError().text();
            throw DbError(classificar(t, codigoNativo(d->m_db.lastError())),
                          QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(d->m_path, t));
        }
        d->m_motor->aposAbrir();
    };
    conectarArquivo(mode == Mode::ReadOnly);
    // Reading the schema makes the engine look at the whole header: a damaged
    // or foreign file is refused here, before anything is written.
    QSqlQuery q(d->m_db);
    bool lido = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The second attempt needs write access to both the file and its folder, because SQLite
    // creates the side files of the log there. Without it the first error stands and is reported
    // below.
    if (!lido && mode == Mode::ReadOnly && q.lastError().databaseText().contains(QLatin1String("readonly"))
        && QFileInfo(fi.absolutePath()).isWritable() && fi.isWritable()) {
        // A write-ahead log left by a program that ended without closing the
        // file is taken back into it by the first connection that reads; a
        // connection opened read-only cannot. Such a file is opened for
        // writing, the connection itself refusing every write.
        q = QSqlQuery();
        // The query was emptied just above because it still referred to this connection, which is
        // now closed and removed.
        d->fecharConexao();
        conectarArquivo(false);
        q = QSqlQuery(d->m_db);
        // query_only must succeed before the schema is read; if it is refused, the open fails
        // rather than handing out a writable connection as read-only.
        lido = q.exec(QStringLiteral("PRAGMA query_only = 1")) && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    if (!lido) {
        const QString t = q.lastError().databaseText();
        const DbError::Code code = classificar(t, codigoNativo(q.lastError()));
        throw DbError(code == DbError::Code::Damaged ? code : DbError::Code::General,
                      QStringLiteral("O arquivo %1 não pôde ser lido (%2).").arg(d->m_path, t));
    }
    q.finish();
    if (mode == Mode::ReadWrite) {
        // Write-ahead log: a reader with a statement open (a screen's list)
        // never holds a writer off, and a writer never holds a reader off. The
        // mode is kept in the file; it is only taken by an idle connection,
        // hence no statement of this connection may be open here.
        QSqlQuery w(d->m_db);
        if (w.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
            while (w.next()) {
            }
        w.finish();
    }
    return d;
}

// Opens an independent connection to the same data. For SQLite this goes through open() again,
// with all its checks; the mode is the caller's and may differ from this connection's.
std::unique_ptr<Database> Database::abrirOutraConexao(Mode mode) const
{
    if (m_engine == Engine::PostgreSQL)
        return openServer(m_conexao, m_esquema, mode);
    return open(m_path, mode);
}

QString Database::fileName() const { return m_engine == Engine::SQLite ? QFileInfo(m_path).fileName() : m_path; }

QString Database::lastErrorText(const QSqlQuery& q) const
{
    const QSqlError e = q.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Always throws, so callers need no return after it. The statement itself is left out of the
// message, which carries the engine's text and the file name, as in "text (file)".
void Database::fail(const QSqlQuery& q, const QString& sql) const
{
    const QString text = lastErrorText(q);
    const DbError::Code code = m_motor->classificar(q.lastError());
    Q_UNUSED(sql);
    throw DbError(code, QStringLiteral("%1 (%2)").arg(text, fileName()));
}

void Database::failText(const QString& text) const
{
    throw DbError(DbError::Code::General, QStringLiteral("%1 (%2)").arg(text, fileName()));
}

// Converts a value to the form kept in the tables. Dates become ISO text, such as 2024-03-05,
// which also sorts in date order; a date with time loses its time. Invalid dates become null,
// whatever the field.
QVariant Database::toStorage(const QVariant& v, const FieldDef* f)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QDate) {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDate d = v.toDateTime().date();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    // Without a field definition, as when called from bind, the value passes unchanged: no width
    // is applied and an empty text is not turned into null.
    if (!f)
        return v;
    switch (f->type) {
    case FieldType::Alpha: {
        // The text is fitted to the field's width first and tested for emptiness afterwards, so a
        // text that ends up empty is stored as null.
        const QString s = fitToWidth(v.toString(), f->width);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Date: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer: {
        bool ok = false;
        // Text that reads as a number is stored as one, "12" as 12; what does not convert, "abc"
        // or an empty text, becomes null rather than 0.
        const qint64 n = v.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    }
    return v;
}

void Database::bind(QSqlQuery& q, const Params& params)
{
    for (const auto& p : params) {
        // Names are accepted with or without the colon: "ups" and ":ups" bind the same
        // placeholder.
        const QString name = p.first.startsWith(QLatin1Char(':')) ? p.first : QLatin1Char(':') + p.first;
        QVariant v = toStorage(p.second, nullptr);
        // A null is bound as a null of text type, so the driver receives a typed null instead of a
        // variant without any type.
        if (!v.isValid())
            v = QVariant(QMetaType::fromType<QString>());
        q.bindValue(name, v);
    }
}

// Runs one statement and answers the number of rows affected as the driver reports it. Failures
// leave through fail() as DbError.
int Database::exec(const QString& sql, const Params& params)
{
    QSqlQuery q(m_db);
    // The server prepares only queries; a statement without parameters (the
    // schema's, the session's) goes as it is.
    if (params.isEmpty() && m_engine == Engine::PostgreSQL) {
        if (!q.exec(sql))
            fail(q, sql);
        return q.numRowsAffected();
    }
    if (!q.prepare(sql))
        fail(q, sql);
    bind(q, params);
    if (!q.exec())
        fail(q, sql);
    return q.numRowsAffected();
}

// The query comes back executed but before its first row, so the caller calls next() first. Being
// forward-only, it cannot step back. It keeps its statement open while it lives or until finish(),
// and should be gone before the connection is closed.
QSqlQuery Database::select(const QString& sql, const Params& params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (params.isEmpty() && m_engine == Engine::PostgreSQL) {
        if (!q.exec(sql))
            fail(q, sql);
        return q;
    }
    if (!q.prepare(sql))
        fail(q, sql);
    bind(q, params);
    if (!q.exec())
        fail(q, sql);
    return q;
}

QVariant Database::scalar(const QString& sql, const Params& params)
{
    QSqlQuery q = select(sql, params);
    // No row gives an invalid variant, which toInt() turns into 0; a caller that must tell "no
    // row" from a stored 0 has to test the variant.
    return q.next() ? q.value(0) : QVariant();
}

// Only the outermost transaction sends a BEGIN; an inner one just raises the depth. Both must end
// in reverse order of creation, as block scope ensures.
Database::Transaction::Transaction(Database& db) : m_db(db)
{
    if (m_db.m_txDepth == 0) {
        QSqlQuery q(m_db.m_db);
        if (!q.exec(m_db.m_motor->inicioTransacao()))
            m_db.fail(q, QStringLiteral("BEGIN"));
        m_outer = true;
        try {
            m_db.m_motor->aposInicioTransacao();
        } catch (...) {
            // A constructor that throws gets no destructor call, so the transaction just begun has
            // to be undone here. The depth has not been raised yet and needs no correction.
            QSqlQuery(m_db.m_db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        m_db.m_txFailed = false;
    }
    ++m_db.m_txDepth;
}

void Database::Transaction::commit()
{
    if (m_done)
        return;
    // Marked done before COMMIT is tried: from here the destructor does nothing, so each failure
    // path below sends its own ROLLBACK.
    m_done = true;
    --m_db.m_txDepth;
    if (!m_outer)
        return;
    QSqlQuery q(m_db.m_db);
    // An inner transaction ended without commit, and its exception may have been caught on the
    // way. Its partial work cannot be undone separately, so the whole is rolled back and the
    // caller is told by an exception instead of a silent half commit.
    if (m_db.m_txFailed) {
        q.exec(QStringLiteral("ROLLBACK"));
        throw DbError(DbError::Code::General,
                      QStringLiteral("Operação desfeita: uma parte dela falhou (%1)").arg(m_db.fileName()));
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString t = m_db.lastErrorText(q);
        const DbError::Code code = m_db.m_motor->classificar(q.lastError());
        QSqlQuery(m_db.m_db).exec(QStringLiteral("ROLLBACK"));
        throw DbError(code, QStringLiteral("%1 (%2)").arg(t, m_db.fileName()));
    }
}

// Leaving the scope without commit(), normally through an exception, undoes the outermost
// transaction. An inner one only sets the flag that makes the outer commit() fail.
Database::Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_txDepth;
    if (m_outer)
        QSqlQuery(m_db.m_db).exec(QStringLiteral("ROLLBACK"));
    else
        m_db.m_txFailed = true;
}

// The primary key is stored as a unique index like any other, so duplicate keys are refused by it.
// A non-empty where makes a partial index, covering just the rows that satisfy it.
void Database::createIndex(const TableDef& def, const IndexDef& index)
{
    QStringList cols;
    for (const auto& f : index.fields)
        cols << m_motor->colunaIndice(f, index.caseInsensitive);
    exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
             .arg(index.primary || index.unique ? QStringLiteral("UNIQUE ") : QString(),
                  m_motor->nomeNovo(sqlIndexName(def.name, index)), quoteIdent(def.name), cols.join(QLatin1String(", ")),
                  index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where));
}

void Database::createTable(const TableDef& def)
{
    // Table and indexes stand or fall together: an index that cannot be created leaves no table
    // behind. Inside rebuildTable this is an inner transaction and joins the outer one. Index
    // definitions without fields are skipped.
    Transaction tx(*this);
    const QStringList cols = m_motor->colunasNovas(def);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(m_motor->nomeNovo(def.name), cols.join(QLatin1String(", "))));
    for (const auto& ix : def.indexes)
        if (!ix.fields.isEmpty())
            createIndex(def, ix);
    tx.commit();
}

void Database::dropIndex(const QString& sqlName)
{
    exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(sqlName)));
}

void Database::addColumn(const QString& table, const FieldDef& field)
{
    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoteIdent(table), m_motor->nomeNovo(field.name), m_motor->tipoColuna(field)));
}

void Database::dropTable(const QString& table)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(table)));
}

void Database::emptyTable(const QString& table)
{
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(table)));
}

// Gives a table the layout of def by copying its rows into a new table that takes the old one's
// name. Columns are matched by name without regard to case: with A, B, C stored and A, C, D
// defined, A and C are copied, B is dropped with its contents, and D is left for the engine to
// fill. Any failure, including duplicates under a unique index, restores the old table.
void Database::rebuildTable(const TableDef& def)
{
    const QList<ColumnInfo> old = columns(def.name);
    QStringList targets;
    for (const auto& f : def.fields) {
        bool present = false;
        for (const auto& c : old)
            if (c.name.compare(f.name, Qt::CaseInsensitive) == 0)
                present = true;
        if (present)
            targets << quoteIdent(f.name);
    }
    TableDef tmp = def;
    tmp.name = def.name + QStringLiteral("__novo");
    // The copy starts without indexes: they are built at the end, under the final table name from
    // which their own names are derived.
    tmp.indexes.clear();

    Transaction tx(*this);
    // A stored text longer than its new width is never cut: the rebuild is
    // refused and the table stays as it is.
    for (const auto& f : def.fields) {
        // Width 0 or less means no limit, and a column not stored yet has nothing to measure.
        if (f.type != FieldType::Alpha || f.width <= 0 || !targets.contains(quoteIdent(f.name)))
            continue;
        // An empty table, or a column holding only nulls, has no maximum; coalesce makes it 0,
        // which passes. With a width of 30 and a longest text of 42, the rebuild stops here.
        const int maior = scalar(QStringLiteral("SELECT coalesce(max(length(%1)), 0) FROM %2")
                                     .arg(quoteIdent(f.name), quoteIdent(def.name)))
                              .toInt();
        if (maior > f.width)
            throw DbError(DbError::Code::General,
                          QStringLiteral("O campo %1 da tabela %2 guarda textos de até %3 caracteres, mais que os %4 "
                                         "da nova largura; nada foi alterado (%5)")
                              .arg(f.name, def.name)
                              .arg(maior)
                              .arg(f.width)
                              .arg(fileName()));
    }
    dropTable(tmp.name);
    createTable(tmp);
    exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
             .arg(quoteIdent(tmp.name), targets.join(QLatin1String(", ")), quoteIdent(def.name)));
    // The old table must go before the copy can take its name, and its indexes go with it, freeing
    // their names for the loop below.
    dropTable(def.name);
    m_motor->renomearTabela(tmp.name, def.name);
    for (const auto& ix : def.indexes)
        if (!ix.fields.isEmpty())
            createIndex(def, ix);
    tx.commit();
}

bool Database::tableExists(const QString& table) { return m_motor->tableExists(table); }
QStringList Database::tableNames() { return m_motor->tableNames(); }
QList<ColumnInfo> Database::columns(const QString& table) { return m_motor->columns(table); }
QList<StoredIndex> Database::indexes(const QString& table) { return m_motor->indexes(table); }
int Database::pageSize() { return m_motor->pageSize(); }
QString Database::journalMode() { return m_motor->journalMode(); }
void Database::convertPageSize(int pageSize) { m_motor->convertPageSize(pageSize); }
bool Database::pack() { return m_motor->pack(); }
QStringList Database::integrityCheck() { return m_motor->integrityCheck(); }
bool Database::tableAnswers(const QString& table, QString* error) { return m_motor->tableAnswers(table, error); }
bool Database::indexAnswers(const QString& table, const StoredIndex& index, QString* error)
{
    return m_motor->indexAnswers(table, index, error);
}
void Database::forceDropIndex(const QString& sqlName) { m_motor->forceDropIndex(sqlName); }
QString Database::rowNumberColumn() const { return m_motor->numeroLinha(); }
QString Database::noCase(const QString& expr) const { return m_motor->semCaixa(expr); }
void Database::copiarPara(const QString& arquivo) { m_motor->copiarPara(arquivo); }
bool Database::substituirPor(const QString& arquivo) { return m_motor->substituirPor(arquivo); }
QString Database::semAcentos(const QString& expr) const { return m_motor->semAcentos(expr); }
qint64 Database::insertRow(const QString& sql, const Params& params) { return m_motor->inserir(sql, params); }
int Database::otherSessions() { return m_motor->outrasSessoes(); }
bool Database::reserve(const QString& name) { return m_motor->reservar(name); }
void Database::release(const QString& name) { m_motor->liberar(name); }
void Database::batchMemory(bool large) { m_motor->memoriaLote(large); }
bool Database::updateTouchesEveryIndex() const { return m_motor->alteracaoEmTodosOsIndices(); }

// Adds the rows in one transaction and answers how many went in. The rows skipped are reported
// through keyViolations, which may be null; it is written after the commit, so on an exception it
// keeps its old value and no row of the batch remains.
int Database::batchAppend(const TableDef& def, const LoteBruto& lote, int* keyViolations)
{
    Transaction tx(*this);
    int skipped = 0;
    const int added = m_motor->batchAppend(def, lote, &skipped);
    tx.commit();
    if (keyViolations)
        *keyViolations = skipped;
    return added;
}

int Database::batchAppend(const TableDef& def, const QVector<QVector<QVariant>>& rows, int* keyViolations)
{
    Transaction tx(*this);
    int skipped = 0;
    const int added = m_motor->batchAppend(def, rows, &skipped);
    tx.commit();
    if (keyViolations)
        *keyViolations = skipped;
    return added;
}

} // namespace zentra::db
