#pragma once
#include "data/TableDef.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace zentra::db {

class Motor;
class LoteBruto;

// An engine failure. what() is the engine's own text; `message()` the same as QString.
// textoFalha() (data/TextoFalha.h) gives the text a user reads.
class DbError : public std::runtime_error {
public:
    enum class Code {
        General,
        KeyViolation,
        NotFound,
        Damaged,      // the file's pages or schema are damaged
        ReadOnly,     // the file or its file system refuses writes
        NotADatabase, // the file is not a database of this engine
        State,
        Busy,         // another connection holds the database past the wait
        DiskFull,     // no room left on the disk
        CantOpen,     // the file or its folder cannot be opened
        Empty,        // the database file exists and holds nothing (0 bytes)
        Newer,        // the database was made by a newer version of the program
        Connection,   // the server cannot be reached or refused the login
        Foreign       // the database belongs to another program
    };
    DbError(Code code, const QString& message);
    Code code() const { return m_code; }
    QString message() const { return m_message; }

private:
    Code m_code;
    QString m_message;
};

// Named parameters of an SQL text: ":name" → value. QString for text, QDate for
// dates (stored as yyyy-mm-dd), int/qint64 for integers, a null QVariant for NULL.
using Params = QList<QPair<QString, QVariant>>;

// What the stored schema says about one column.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Alpha;
    int width = 0; // declared width of a text column; 0 when none is declared
};

struct StoredIndex {
    QString sqlName;
    QStringList fields;
    bool unique = false;
    QString where; // the condition of a partial index; empty otherwise
    // The key expressions with their order as the server keeps them
    // ("c_ups NULLS FIRST", "lower(c_id_nome::text) NULLS FIRST"): an ORDER
    // BY the index serves. Empty on the embedded engine.
    QStringList keys;
};

// One database file and its connection. The handle is owned here and lent out
// to the datasets of this engine only.
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };
    enum class Engine { SQLite, PostgreSQL };
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file or creates a new one (ReadWrite only).
    // Refuses a file that is not a database, and an existing file of 0 bytes
    // (a lost database is never taken for a new one), naming it. A new file is
    // made owner-only (0600) under a temporary name and renamed into place once
    // its header is written. Read-write connections run in write-ahead-log
    // mode with a busy timeout: readers never hold a writer off. Throws DbError.
    static std::unique_ptr<Database> open(const QString& path, Mode mode = Mode::ReadWrite);
    // Connects to a database on a PostgreSQL server: `conexao` is a libpq
    // connection string (key=value pairs or a URI) without a password (libpq
    // takes it from PGPASSWORD or the password file); `esquema` is the schema
    // that holds the tables (made when missing, unless read-only). Throws
    // DbError (Code::Connection) with a message that names the server.
    static std::unique_ptr<Database> openServer(const QString& conexao, const QString& esquema = QStringLiteral("public"),
                                                Mode mode = Mode::ReadWrite);
    // Checks a connection string before anything uses it; the reason it is
    // refused, empty when it can be used.
    static QString verificarConexao(const QString& conexao);
    // The connection string with any password taken out, for messages.
    static QString descreverConexao(const QString& conexao);
    // True when the file starts like a database file of this engine (an empty
    // file does not).
    static bool looksLikeDatabase(const QString& path);
    // The message that refuses a database file of 0 bytes.
    static QString mensagemArquivoVazio(const QString& path);
    // How long a write waits for another connection's write, in milliseconds.
    static int esperaOcupado();
    // The kind of failure an engine or system text tells of.
    static DbError::Code classificar(const QString& texto, int codigoNativo = -1);

    // A connection of its own to the same database (the same file, or the
    // same server database and schema), for work done on another thread: it
    // is used, and destroyed, only on the thread that opened it.
    std::unique_ptr<Database> abrirOutraConexao(Mode mode = Mode::ReadOnly) const;

    // The file of a SQLite database; the connection string (without password)
    // and schema of a server database.
    QString path() const { return m_path; }
    // The name messages give the database: its file name, or the server's database.
    QString fileName() const;
    bool readOnly() const { return m_mode == Mode::ReadOnly; }
    Engine engine() const { return m_engine; }

    // SQL with named parameters. exec returns the rows affected.
    int exec(const QString& sql, const Params& params = {});
    QSqlQuery select(const QString& sql, const Params& params = {});
    QVariant scalar(const QString& sql, const Params& params = {});

    // Writes that belong together: commit() makes them last; leaving the scope
    // without commit() rolls every one of them back. Nested scopes join the outer one.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Database& m_db;
        bool m_outer = false;
        bool m_done = false;
    };
    bool inTransaction() const { return m_txDepth > 0; }

    // Schema.
    bool tableExists(const QString& table);
    QStringList tableNames();
    QList<ColumnInfo> columns(const QString& table);
    QList<StoredIndex> indexes(const QString& table);
    void createTable(const TableDef& def); // with its indexes
    void createIndex(const TableDef& def, const IndexDef& index);
    void dropIndex(const QString& sqlName);
    void addColumn(const QString& table, const FieldDef& field);
    void dropTable(const QString& table);
    void emptyTable(const QString& table);
    // Rebuilds a table with new field definitions (widths changed, fields added at
    // the end): rows copied by field name, indexes of `def` recreated. A text
    // longer than its new width is never cut: the rebuild is refused, naming
    // the field. One transaction: a failure leaves the table as it was.
    void rebuildTable(const TableDef& def);
    // Gives back the space of deleted rows to the file system (the log is
    // written back into the file). Never throws; answers whether it ran.
    bool pack();
    // Rewrites the whole file with pages of `pageSize` bytes and incremental
    // auto-vacuum (the shape of a new file); the write-ahead log is switched
    // off for the rewrite and on again after it. Throws DbError; a failure
    // leaves the file as it was.
    void convertPageSize(int pageSize);
    int pageSize();
    QString journalMode();
    // Full consistency check of the file; the problems found, empty when sound.
    QStringList integrityCheck();
    // Index check that reads only a few pages: does the index open and answer?
    bool indexAnswers(const QString& table, const StoredIndex& index, QString* error = nullptr);
    bool tableAnswers(const QString& table, QString* error = nullptr);
    // Drops an index even when its pages are damaged (the file is then
    // rewritten to give back the damaged pages).
    void forceDropIndex(const QString& sqlName);

    // Appends rows (values in the order of def.fields; shorter rows leave the
    // rest NULL). A row whose key exists is skipped and counted. Returns rows added.
    int batchAppend(const TableDef& def, const QVector<QVector<QVariant>>& rows, int* keyViolations = nullptr);
    // The same from a batch of values read from a file (LoteBruto): texts in
    // UTF-8, integers; the same rules as their QVariants.
    int batchAppend(const TableDef& def, const LoteBruto& lote, int* keyViolations = nullptr);

    // Key-order navigation for the datasets: the column that numbers a
    // table's rows for good, and an expression folded for case.
    QString rowNumberColumn() const;
    QString noCase(const QString& expr) const;
    // A text expression folded as name searches compare it (accents dropped,
    // upper case); compare it with nomeSemAcentos() of the typed text.
    QString semAcentos(const QString& expr) const;
    // Runs an INSERT; answers the row number of the new row.
    qint64 insertRow(const QString& sql, const Params& params = {});

    // Other users: the connections to this database other than this
    // program's own (0 on a SQLite file, whose other users the engine does
    // not list). reserve() takes a named reservation for a long exclusive run
    // (the billing) and answers false at once when another station holds it;
    // it lasts until release() or the end of the connection.
    int otherSessions();
    bool reserve(const QString& name);
    void release(const QString& name);
    // A bigger memory budget for a batch run (true), and back (false).
    void batchMemory(bool large);
    // Whether an UPDATE keeps every index of its table up, changed columns or
    // not (the server), or only those over the columns it changes (SQLite).
    bool updateTouchesEveryIndex() const;

    // A copy of the whole database into the new file `arquivo` (owner-only),
    // consistent even while other connections write: the engine's online
    // copy, never a copy of the live file. SQLite only. Throws DbError.
    void copiarPara(const QString& arquivo);
    // Replaces the whole database by the content of the database file
    // `arquivo`, as one step: a failure or a killed process leaves the old
    // content. Answers false, changing nothing, when another connection has
    // the database open; from that check to the end of the replacement every
    // other connection is held off. SQLite only. Throws DbError.
    bool substituirPor(const QString& arquivo);

    QString lastErrorText(const QSqlQuery& q) const;
    static QVariant toStorage(const QVariant& v, const FieldDef* f);
    static void bind(QSqlQuery& q, const Params& params);

private:
    friend class Motor;
    friend class MotorSqlite;
    friend class MotorPostgres;
    Database();
    QSqlDatabase& handle() { return m_db; }
    [[noreturn]] void fail(const QSqlQuery& q, const QString& sql) const;
    [[noreturn]] void failText(const QString& text) const;
    // Closes the connection and lets its name go.
    void fecharConexao();

    std::unique_ptr<Motor> m_motor;
    QSqlDatabase m_db;
    QString m_connName;
    QString m_path;
    QString m_conexao, m_esquema; // a server database's, to connect again
    Mode m_mode = Mode::ReadWrite;
    Engine m_engine = Engine::SQLite;
    int m_txDepth = 0;
    bool m_txFailed = false;
};

// An identifier quoted the way both engines read it: the server keeps every
// name in lower case, SQLite's names ignore case.
QString quoteIdent(const QString& name);

} // namespace zentra::db
