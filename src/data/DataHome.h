#pragma once
#include <QString>

namespace zentra {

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
