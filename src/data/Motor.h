#pragma once
#include "data/Database.h"
#include "data/LeituraDireta.h"

#include <QSqlError>

namespace zentra::db {

// What differs between the engines, one implementation per engine. Only
// Database and the datasets of src/data reach it; everything else speaks the
// SQL both engines run, through Database and the query modules.
class Motor {
public:
    explicit Motor(Database& db) : m_db(db) {}
    virtual ~Motor() = default;
    Motor(const Motor&) = delete;
    Motor& operator=(const Motor&) = delete;

    virtual Database::Engine engine() const = 0;

    // The failure an engine error tells of.
    virtual DbError::Code classificar(const QSqlError& e) const = 0;
    // Opens a transaction that will write: only one at a time per database,
    // a second one waits up to Database::esperaOcupado() and then fails Busy.
    virtual QString inicioTransacao() const = 0;
    virtual void aposInicioTransacao() {}

    // Schema.
    virtual bool tableExists(const QString& table) = 0;
    virtual QStringList tableNames() = 0;
    virtual QList<ColumnInfo> columns(const QString& table) = 0;
    virtual QList<StoredIndex> indexes(const QString& table) = 0;
    virtual QString tipoColuna(const FieldDef& f) const = 0;
    // A name as a new table, column or index takes it: the catalogue's
    // spelling on SQLite (whose names ignore case), lower case on the server.
    virtual QString nomeNovo(const QString& name) const = 0;
    // The columns of a new table (the hidden row number included, where the
    // engine has none of its own).
    virtual QStringList colunasNovas(const TableDef& def) const = 0;
    // One entry of an index's column list, case-insensitive or not.
    virtual QString colunaIndice(const QString& field, bool caseInsensitive) const = 0;
    virtual void renomearTabela(const QString& de, const QString& para) = 0;

    // Key-order navigation: the stable number of a row, and a case-folded
    // expression for ordering and comparing.
    virtual QString numeroLinha() const = 0;
    virtual QString semCaixa(const QString& expr) const = 0;
    // A text expression as name searches compare it: accents dropped and
    // upper case, as nomeSemAcentos() (common/Rotinas.h) folds the typed text.
    virtual QString semAcentos(const QString& expr) const = 0;
    // Called once the connection is open (functions of our own, settings).
    virtual void aposAbrir() {}
    // Runs an INSERT and answers the number of the new row.
    virtual qint64 inserir(const QString& sql, const Params& params) = 0;

    // File upkeep (nothing to do on a server, where the server keeps its files).
    virtual int pageSize() = 0;
    virtual QString journalMode() = 0;
    virtual void convertPageSize(int pageSize) = 0;
    virtual bool pack() = 0;
    virtual QStringList integrityCheck() = 0;
    virtual bool tableAnswers(const QString& table, QString* error) = 0;
    virtual bool indexAnswers(const QString& table, const StoredIndex& index, QString* error) = 0;
    virtual void forceDropIndex(const QString& sqlName) = 0;

    // Bulk append; a row whose key exists is skipped and counted.
    virtual int batchAppend(const TableDef& def, const QVector<QVector<QVariant>>& rows, int* skipped) = 0;
    // The same from a batch of the engine's values (as QVariants where the engine has no way of its own).
    virtual int batchAppend(const TableDef& def, const LoteBruto& lote, int* skipped)
    {
        return batchAppend(def, lote.comoVariants(), skipped);
    }

    // Other connections to this database than this program's own.
    virtual int outrasSessoes() = 0;
    // A named reservation held until released or the connection ends; answers
    // false at once when another connection holds it.
    virtual bool reservar(const QString& nome) = 0;
    virtual void liberar(const QString& nome) = 0;

    // A bigger memory budget for a long batch run, and back.
    virtual void memoriaLote(bool grande) = 0;
    // Whether an UPDATE writes the changed row into every index of its table
    // (a new row version, on the server) rather than only into the indexes
    // over the columns it changes (SQLite).
    virtual bool alteracaoEmTodosOsIndices() const = 0;

    // Whole-database copies (the embedded engine's files; a server's
    // database is dumped and restored by the server's own tools).
    virtual void copiarPara(const QString& arquivo) = 0;
    virtual bool substituirPor(const QString& arquivo) = 0;

protected:
    Database& m_db;
};

std::unique_ptr<Motor> novoMotorSqlite(Database& db);
std::unique_ptr<Motor> novoMotorPostgres(Database& db);

} // namespace zentra::db
