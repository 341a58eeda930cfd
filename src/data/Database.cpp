#include "data/Database.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QStringEncoder>

#include <sqlite3.h>
#include <string>
#include <vector>

namespace zentra::db {

namespace {
QAtomicInt g_connSeq;

// How long a write waits while another connection writes.
constexpr int kEsperaOcupado = 5000;

bool isConstraintError(const QSqlError& e)
{
    // SQLITE_CONSTRAINT (19) and its extended codes
    const QString code = e.nativeErrorCode();
    bool ok = false;
    const int n = code.toInt(&ok);
    if (ok && (n & 0xff) == 19)
        return true;
    return e.databaseText().contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive);
}

int codigoNativo(const QSqlError& e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : -1;
}

void removerArquivoEAnexos(const QString& arquivo)
{
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
        QFile::remove(arquivo + QLatin1String(sufixo));
}
} // namespace

DbError::Code Database::classificar(const QString& texto, int codigoNativo)
{
    auto tem = [&](const char* s) { return texto.contains(QLatin1String(s), Qt::CaseInsensitive); };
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

DbError::DbError(Code code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{
}

QString quoteIdent(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString sqlType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Alpha: return QStringLiteral("VARCHAR(%1)").arg(f.width);
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    }
    return QStringLiteral("VARCHAR");
}

Database::~Database()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
    }
}

bool Database::looksLikeDatabase(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16);
}

namespace {

QSqlDatabase conectar(const QString& nomeConexao, const QString& arquivo, bool somenteLeitura)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConexao);
    c.setDatabaseName(arquivo);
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
    removerArquivoEAnexos(temporario);
    {
        QFile f(temporario);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw DbError(Database::classificar(f.errorString()) == DbError::Code::General ? DbError::Code::CantOpen
                                                                                           : Database::classificar(f.errorString()),
                          QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, f.errorString()));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString nome = QStringLiteral("zentra-novo-%1").arg(g_connSeq.fetchAndAddRelaxed(1));
    QString falha;
    {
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
        c.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (falha.isEmpty() && QFileInfo(temporario).size() == 0)
        falha = QStringLiteral("o cabeçalho não foi gravado");
    if (falha.isEmpty() && !QFile::rename(temporario, arquivo))
        falha = QStringLiteral("não foi possível dar o nome final ao arquivo");
    if (!falha.isEmpty()) {
        removerArquivoEAnexos(temporario);
        const DbError::Code code = Database::classificar(falha);
        throw DbError(code == DbError::Code::General ? DbError::Code::CantOpen : code,
                      QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, falha));
    }
}

} // namespace

std::unique_ptr<Database> Database::open(const QString& path, Mode mode)
{
    const QFileInfo fi(path);
    const bool existe = fi.exists();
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
    d->m_path = fi.absoluteFilePath();
    d->m_mode = mode;
    d->m_connName = QStringLiteral("zentra-%1").arg(g_connSeq.fetchAndAddRelaxed(1));
    d->m_db = conectar(d->m_connName, d->m_path, mode == Mode::ReadOnly);
    if (!d->m_db.open()) {
        const QString t = d->m_db.lastError().text();
        throw DbError(classificar(t, codigoNativo(d->m_db.lastError())),
                      QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(d->m_path, t));
    }
    // Reading the schema makes the engine look at the whole header: a damaged
    // or foreign file is refused here, before anything is written.
    QSqlQuery q(d->m_db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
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

QString Database::fileName() const { return QFileInfo(m_path).fileName(); }

QString Database::lastErrorText(const QSqlQuery& q) const
{
    const QSqlError e = q.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

void Database::fail(const QSqlQuery& q, const QString& sql) const
{
    const QSqlError e = q.lastError();
    const QString text = lastErrorText(q);
    const DbError::Code code = isConstraintError(e) ? DbError::Code::KeyViolation : classificar(text, codigoNativo(e));
    Q_UNUSED(sql);
    throw DbError(code, QStringLiteral("%1 (%2)").arg(text, fileName()));
}

void Database::failText(const QString& text) const
{
    throw DbError(DbError::Code::General, QStringLiteral("%1 (%2)").arg(text, fileName()));
}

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
    if (!f)
        return v;
    switch (f->type) {
    case FieldType::Alpha: {
        const QString s = fitToWidth(v.toString(), f->width);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Date: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    }
    return v;
}

void Database::bind(QSqlQuery& q, const Params& params)
{
    for (const auto& p : params) {
        const QString name = p.first.startsWith(QLatin1Char(':')) ? p.first : QLatin1Char(':') + p.first;
        QVariant v = toStorage(p.second, nullptr);
        if (!v.isValid())
            v = QVariant(QMetaType::fromType<QString>());
        q.bindValue(name, v);
    }
}

int Database::exec(const QString& sql, const Params& params)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        fail(q, sql);
    bind(q, params);
    if (!q.exec())
        fail(q, sql);
    return q.numRowsAffected();
}

QSqlQuery Database::select(const QString& sql, const Params& params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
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
    return q.next() ? q.value(0) : QVariant();
}

Database::Transaction::Transaction(Database& db) : m_db(db)
{
    if (m_db.m_txDepth == 0) {
        QSqlQuery q(m_db.m_db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            m_db.fail(q, QStringLiteral("BEGIN"));
        m_outer = true;
        m_db.m_txFailed = false;
    }
    ++m_db.m_txDepth;
}

void Database::Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    --m_db.m_txDepth;
    if (!m_outer)
        return;
    QSqlQuery q(m_db.m_db);
    if (m_db.m_txFailed) {
        q.exec(QStringLiteral("ROLLBACK"));
        throw DbError(DbError::Code::General,
                      QStringLiteral("Operação desfeita: uma parte dela falhou (%1)").arg(m_db.fileName()));
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString t = m_db.lastErrorText(q);
        const DbError::Code code = classificar(t, codigoNativo(q.lastError()));
        QSqlQuery(m_db.m_db).exec(QStringLiteral("ROLLBACK"));
        throw DbError(code, QStringLiteral("%1 (%2)").arg(t, m_db.fileName()));
    }
}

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

bool Database::tableExists(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:n)"),
                  {{QStringLiteral(":n"), table}})
               .toInt()
        > 0;
}

QStringList Database::tableNames()
{
    QStringList l;
    QSqlQuery q = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    while (q.next())
        l << q.value(0).toString();
    return l;
}

QList<ColumnInfo> Database::columns(const QString& table)
{
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    QList<ColumnInfo> l;
    QSqlQuery q = select(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdent(table)));
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(1).toString();
        const QString t = q.value(2).toString().toUpper();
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

QList<StoredIndex> Database::indexes(const QString& table)
{
    QList<StoredIndex> l;
    QSqlQuery q = select(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdent(table)));
    while (q.next()) {
        StoredIndex ix;
        ix.sqlName = q.value(1).toString();
        ix.unique = q.value(2).toInt() != 0;
        l << ix;
    }
    static const QRegularExpression condicao(QStringLiteral("\\)\\s*WHERE\\s+(.*)$"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    for (auto& ix : l) {
        QSqlQuery c = select(QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdent(ix.sqlName)));
        while (c.next())
            ix.fields << c.value(2).toString();
        const QString sql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = :n"),
                                   {{QStringLiteral(":n"), ix.sqlName}})
                                .toString();
        const QRegularExpressionMatch m = condicao.match(sql);
        if (m.hasMatch())
            ix.where = m.captured(1).trimmed();
    }
    return l;
}

void Database::createIndex(const TableDef& def, const IndexDef& index)
{
    QStringList cols;
    for (const auto& f : index.fields)
        cols << quoteIdent(f) + (index.caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString());
    exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
             .arg(index.primary || index.unique ? QStringLiteral("UNIQUE ") : QString(),
                  quoteIdent(sqlIndexName(def.name, index)), quoteIdent(def.name), cols.join(QLatin1String(", ")),
                  index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where));
}

void Database::createTable(const TableDef& def)
{
    Transaction tx(*this);
    QStringList cols;
    for (const auto& f : def.fields)
        cols << quoteIdent(f.name) + QLatin1Char(' ') + sqlType(f);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(def.name), cols.join(QLatin1String(", "))));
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
    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoteIdent(table), quoteIdent(field.name), sqlType(field)));
}

void Database::dropTable(const QString& table)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdent(table)));
}

void Database::emptyTable(const QString& table)
{
    exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(table)));
}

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
    tmp.indexes.clear();

    Transaction tx(*this);
    // A stored text longer than its new width is never cut: the rebuild is
    // refused and the table stays as it is.
    for (const auto& f : def.fields) {
        if (f.type != FieldType::Alpha || f.width <= 0 || !targets.contains(quoteIdent(f.name)))
            continue;
        const int maior = scalar(QStringLiteral("SELECT ifnull(max(length(%1)), 0) FROM %2")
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
    dropTable(def.name);
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(tmp.name), quoteIdent(def.name)));
    for (const auto& ix : def.indexes)
        if (!ix.fields.isEmpty())
            createIndex(def, ix);
    tx.commit();
}

int Database::pageSize() { return scalar(QStringLiteral("PRAGMA page_size")).toInt(); }

QString Database::journalMode() { return scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower(); }

void Database::convertPageSize(int pageSize)
{
    if (inTransaction())
        failText(QStringLiteral("a conversão das páginas não pode correr dentro de uma transação"));
    const bool wal = journalMode() == QLatin1String("wal");
    auto executar = [&](const QString& sql) {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            fail(q, sql);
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
        if (wal)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        throw;
    }
    if (wal)
        executar(QStringLiteral("PRAGMA journal_mode = WAL"));
}

bool Database::pack()
{
    if (m_mode == Mode::ReadOnly || inTransaction())
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA incremental_vacuum")))
        return false;
    while (q.next()) {
    }
    q.finish();
    // the freed pages leave the file when the log is written back into it
    QSqlQuery c(m_db);
    if (c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        while (c.next()) {
        }
    return true;
}

QStringList Database::integrityCheck()
{
    QStringList problems;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        problems << lastErrorText(q);
        return problems;
    }
    while (q.next()) {
        const QString s = q.value(0).toString();
        if (s != QLatin1String("ok"))
            problems << s;
    }
    return problems;
}

bool Database::tableAnswers(const QString& table, QString* error)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 NOT INDEXED LIMIT 1").arg(quoteIdent(table)))) {
        if (error)
            *error = lastErrorText(q);
        return false;
    }
    q.next();
    return true;
}

bool Database::indexAnswers(const QString& table, const StoredIndex& index, QString* error)
{
    if (index.fields.isEmpty())
        return true;
    QStringList cols;
    for (const auto& f : index.fields)
        cols << quoteIdent(f);
    // Reads the first and the last entry of the index: both ends of the tree.
    for (const char* dir : {"ASC", "DESC"}) {
        QStringList order;
        for (const auto& c : cols)
            order << c + QLatin1Char(' ') + QLatin1String(dir);
        QSqlQuery q(m_db);
        const QString sql = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3%4 ORDER BY %5 LIMIT 1")
                                .arg(cols.join(QLatin1String(", ")), quoteIdent(table), quoteIdent(index.sqlName),
                                     index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where,
                                     order.join(QLatin1String(", ")));
        if (!q.exec(sql)) {
            if (error)
                *error = lastErrorText(q);
            return false;
        }
        q.next();
        if (q.lastError().isValid()) {
            if (error)
                *error = lastErrorText(q);
            return false;
        }
    }
    return true;
}

void Database::forceDropIndex(const QString& sqlName)
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdent(sqlName))))
        return;
    // The index tree itself is unreadable: take it out of the schema, then
    // rewrite the file so that its pages are given back.
    QSqlQuery w(m_db);
    w.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    QSqlQuery del(m_db);
    del.prepare(QStringLiteral("DELETE FROM sqlite_master WHERE type = 'index' AND name = :n"));
    del.bindValue(QStringLiteral(":n"), sqlName);
    const bool ok = del.exec();
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    if (!ok)
        fail(del, QString());
    // reopen so that the changed schema is read again
    m_db.close();
    if (!m_db.open())
        failText(m_db.lastError().text());
    QSqlQuery v(m_db);
    if (!v.exec(QStringLiteral("VACUUM")))
        fail(v, QStringLiteral("VACUUM"));
}

namespace {

// Appends through the engine's own statement interface: the values are bound
// as UTF-8 text from one reused buffer, which is several times faster than
// binding them one by one through the Qt driver.
bool appendDireto(sqlite3* h, const QString& sql, const TableDef& def, const QVector<QVector<QVariant>>& rows,
                  int* added, int* skipped, QString* erro)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sqlUtf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(h, sqlUtf8.constData(), int(sqlUtf8.size()), &st, nullptr) != SQLITE_OK) {
        *erro = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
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
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            *erro = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(st);
            return false;
        }
        if (sqlite3_changes(h) > 0)
            ++*added;
        else
            ++*skipped;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return true;
}

} // namespace

int Database::batchAppend(const TableDef& def, const QVector<QVector<QVariant>>& rows, int* keyViolations)
{
    QStringList cols, marks;
    for (const auto& f : def.fields) {
        cols << quoteIdent(f.name);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdent(def.name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    Transaction tx(*this);
    int added = 0, skipped = 0;
    const QVariant h = m_db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 && *static_cast<sqlite3* const*>(h.data())) {
        QString erro;
        if (!appendDireto(*static_cast<sqlite3* const*>(h.data()), sql, def, rows, &added, &skipped, &erro))
            throw DbError(classificar(erro), QStringLiteral("%1 (%2)").arg(erro, fileName()));
    } else {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            fail(q, sql);
        const int n = int(def.fields.size());
        const QVariant nullText(QMetaType::fromType<QString>());
        for (const auto& row : rows) {
            for (int i = 0; i < n; ++i) {
                QVariant v = i < row.size() ? toStorage(row[i], &def.fields[i]) : QVariant();
                q.bindValue(i, v.isValid() ? v : nullText);
            }
            if (!q.exec())
                fail(q, sql);
            if (q.numRowsAffected() > 0)
                ++added;
            else
                ++skipped;
        }
    }
    tx.commit();
    if (keyViolations)
        *keyViolations = skipped;
    return added;
}

} // namespace zentra::db
