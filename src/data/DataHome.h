#pragma once
#include <QString>
#include <memory>

namespace zentra {

namespace db {
class Database;
}

// The folder that holds an installation's data (the program folder of the
// system): BD (main database), BDME (monitoring database), BackUp, and the
// package and work folders beside them.
class DataHome {
public:
    // --home DIR, else ZENTRA_HOME, else ~/Zentra.
    static DataHome resolver(const QString& homeArg = QString());
    explicit DataHome(const QString& root);

    QString root() const { return m_root; }
    QString pasta(const QString& nome) const; // root/nome
    QString bd() const { return pasta(QStringLiteral("BD")); }
    QString bdme() const { return pasta(QStringLiteral("BDME")); }
    QString backupInstal() const { return pasta(QStringLiteral("BackUp/Instal")); }
    QString bancoPrincipal() const; // BD/zentra.db
    QString bancoMonitoramento() const; // BDME/monext.db

    // The home's settings file ("zentra.ini").
    QString arquivoConfiguracoes() const;
    // The libpq connection string of the PostgreSQL database that holds the
    // data; empty when the data are in the SQLite files of the home.
    QString servidor() const;
    bool noServidor() const { return !servidor().isEmpty(); }
    // Records the server in the settings (owner-only file); a message on failure.
    QString gravarServidor(const QString& conexao) const;
    // The main and the monitoring database, on the server (schemas "public"
    // and "monext") or in the home's files. Throw db::DbError.
    std::unique_ptr<db::Database> abrirPrincipal(bool somenteLeitura = false) const;
    std::unique_ptr<db::Database> abrirMonitoramento(bool somenteLeitura = false) const;
    // Whether the main database holds this system's data already (its
    // configuration table on the server; its file in the home).
    bool basePrincipalExiste() const;
    // Where the data are, for messages: the main file, or the server's database.
    QString descricaoBase() const;
    // On the server: a message when it cannot be reached, its database holds
    // another program's tables or (with `versao`) is of a newer version; empty
    // when it can be used. The start-up leaves the version to the upgrade's
    // own check, which reads both schemas.
    static QString verificarServidor(const QString& conexao, bool versao = true);
    // The kind of network file system a folder is on ("NFS", "SMB/CIFS"),
    // empty on a local one; and the same for a file system magic number.
    static QString sistemaDeRede(const QString& pasta);
    static QString sistemaDeRede(long magico);

    // Checks, before anything is written, that the home can be used: existing
    // database files are databases, and the home can be created and written.
    // Answers the system's message naming the file or folder, empty when sound.
    QString verificar() const;
    // Creates the folders of the home. Answers a message on failure, empty when done.
    QString criarPastas() const;
    // Creates a folder of the home (and any missing parent) owner-only (0700):
    // patient data is not for every local user. An existing folder is left as
    // it is (the installer may have given the home's group access to it).
    // Answers a message on failure, empty when done.
    static QString criarPastaPrivada(const QString& pasta);

private:
    QString m_root;
};

} // namespace zentra
