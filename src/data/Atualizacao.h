#pragma once
#include "data/DataHome.h"
#include "data/TableDef.h"

#include <functional>

namespace zentra {

namespace db {
class Database;
struct ColumnInfo;
}

// What a database holds, as far as telling its version goes: the stored
// version texts (empty when the field is not there) and each table's fields.
struct EstruturaBase {
    QString versaoArqver;
    QString versaoCfgcam;
    QList<QPair<QString, QList<db::ColumnInfo>>> tabelas;
};

// Brings an older main database to the current structure (version 3.01)
// before anything else opens it. A database that is already current is only
// read: nothing is written and the wait window is never shown.
class Atualiza_Versao {
public:
    // mostrarEspera: shown once, by the first step that has something to do.
    Atualiza_Versao(const DataHome& home, std::function<void()> mostrarEspera = {});

    // Refuses a database of a newer version (db::DbError::Code::Newer) without
    // writing anything; otherwise, when anything is to be done, copies the data
    // folder to BackUp/Instal and runs the steps in order: the six of version
    // 3.01, the widening of the billing history counters, and the rewrite of a
    // file with 4 KB pages into 16 KB pages. Throws db::DbError with a clear
    // message when a step fails; that step leaves the database as it was before
    // it, and the steps already done stay done.
    void executar();
    // Throws db::DbError (Code::Newer) naming the file when the main or the
    // monitoring database was made by a newer version of the program. Once it
    // has passed, executar() of the same object does not look again.
    void recusarBaseMaisNova();
    // Why a database is newer than this program (a higher version, a table or
    // field it does not know, a text field wider than its own); empty when not.
    static QString motivoBaseMaisNova(db::Database& b, const QList<db::TableDef>& catalogo);
    static QString motivoBaseMaisNova(const EstruturaBase& e, const QList<db::TableDef>& catalogo);
    // The refusal of the database `nome` (a file or a server's database) for `motivo`.
    static QString mensagemBaseMaisNova(const QString& nome, const QString& motivo);

    // Whether any step would change the database (read-only look).
    bool precisaAtualizar();
    int passosExecutados() const { return m_passos; }

private:
    void espera();
    void Copia_Base_Instalacao();

    DataHome m_home;
    std::function<void()> m_mostrarEspera;
    bool m_esperaMostrada = false;
    bool m_copiada = false;
    bool m_conferida = false; // recusarBaseMaisNova() has passed
    int m_passos = 0;
};

} // namespace zentra
