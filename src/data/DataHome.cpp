#include "data/DataHome.h"

#include "data/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace zentra {

namespace {
// Folder really writable? Asked of the file system, not of the permission bits
// (which say yes to the administrator even on a read-only mount).
bool gravavel(const QString& pasta)
{
    QTemporaryFile t(pasta + QStringLiteral("/.zentra-teste-XXXXXX"));
    return t.open();
}

QString ancestralExistente(QString p)
{
    QFileInfo fi(p);
    while (!fi.exists()) {
        const QString pai = fi.absolutePath();
        if (pai == fi.absoluteFilePath())
            break;
        fi = QFileInfo(pai);
    }
    return fi.absoluteFilePath();
}
} // namespace

DataHome::DataHome(const QString& root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

DataHome DataHome::resolver(const QString& homeArg)
{
    if (!homeArg.isEmpty())
        return DataHome(homeArg);
    const QString env = qEnvironmentVariable("ZENTRA_HOME");
    if (!env.isEmpty())
        return DataHome(env);
    return DataHome(QDir::homePath() + QStringLiteral("/Zentra"));
}

QString DataHome::pasta(const QString& nome) const { return m_root + QLatin1Char('/') + nome; }
QString DataHome::bancoPrincipal() const { return bd() + QStringLiteral("/zentra.db"); }
QString DataHome::bancoMonitoramento() const { return bdme() + QStringLiteral("/monext.db"); }

QString DataHome::verificar() const
{
    for (const QString& arq : {bancoPrincipal(), bancoMonitoramento()}) {
        const QFileInfo fi(arq);
        if (!fi.exists())
            continue; // no database file: only such a home is new
        if (fi.isFile() && fi.size() == 0)
            return db::Database::mensagemArquivoVazio(arq);
        if (!fi.isFile() || !db::Database::looksLikeDatabase(arq))
            return QStringLiteral("O arquivo %1 não é um banco de dados válido.").arg(fi.absoluteFilePath());
    }
    const QFileInfo raiz(m_root);
    if (raiz.exists()) {
        if (!raiz.isDir())
            return QStringLiteral("%1 não é uma pasta.").arg(m_root);
    } else {
        const QString base = ancestralExistente(m_root);
        if (!QFileInfo(base).isDir() || !gravavel(base))
            return QStringLiteral("Não foi possível criar a pasta %1.").arg(m_root);
        return QString();
    }
    for (const QString& p : {m_root, bd(), bdme()}) {
        const QFileInfo fi(p);
        if (fi.exists() && (!fi.isDir() || !gravavel(p)))
            return QStringLiteral("A pasta %1 não permite gravação.").arg(p);
    }
    for (const QString& arq : {bancoPrincipal(), bancoMonitoramento()}) {
        const QFileInfo fi(arq);
        if (fi.exists() && !fi.isWritable())
            return QStringLiteral("O arquivo %1 não permite gravação.").arg(arq);
    }
    return QString();
}

QString DataHome::criarPastas() const
{
    for (const QString& p : {m_root, bd(), bdme()}) {
        const QString falha = criarPastaPrivada(p);
        if (!falha.isEmpty())
            return falha;
    }
    return QString();
}

QString DataHome::criarPastaPrivada(const QString& pasta)
{
    if (QFileInfo(pasta).isDir())
        return QString(); // an existing folder keeps the access it was given
    if (!QDir().mkpath(pasta))
        return QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QString();
}

} // namespace zentra
