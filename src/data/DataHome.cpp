/*
 * Finds the data folder, decides whether the two databases are local files or schemas on a server,
 * and opens and checks them. The switch is the server entry in zentra.ini: empty means files,
 * anything else is used as the connection. It is read again on each call to servidor(), so a newly
 * saved value counts from the next opening. Checks and writes answer an empty text on success and
 * otherwise a message to show the user. verificar() judges the home without creating its folders;
 * criarPastas() creates them.
 */
#include "data/DataHome.h"

#include "data/Atualizacao.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <sys/vfs.h>

namespace zentra {

namespace {
// Folder really writable? Asked of the file system, not of the permission bits
// (which say yes to the administrator even on a read-only mount).
bool gravavel(const QString& pasta)
{
    // Opening really creates a file, which QTemporaryFile deletes when `t` goes out of scope. The
    // XXXXXX part is replaced to give a unique name, so no existing file is hit.
    QTemporaryFile t(pasta + QStringLiteral("/.zentra-teste-XXXXXX"));
    return t.open();
}

QString ancestralExistente(QString p)
{
    QFileInfo fi(p);
    // Climbs one parent at a time: for /a/b/c with only /a present, the answer is /a.
    while (!fi.exists()) {
        const QString pai = fi.absolutePath();
        // The root is its own parent; without this stop a path with no existing ancestor would
        // loop forever.
        if (pai == fi.absoluteFilePath())
            break;
        fi = QFileInfo(pai);
    }
    return fi.absoluteFilePath();
}
} // namespace

// The path is made absolute once, so a relative argument keeps its meaning if the working
// directory changes later.
DataHome::DataHome(const QString& root) : m_root(QDir::cleanPath(QDir(root).absolutePath())) {}

DataHome DataHome::resolver(const QString& homeArg)
{
    // The argument wins over ZENTRA_HOME, which wins over the Zentra folder in the user's home. An
    // empty variable counts as unset.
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

QString DataHome::arquivoConfiguracoes() const { return m_root + QStringLiteral("/zentra.ini"); }

QString DataHome::servidor() const
{
    if (!QFileInfo::exists(arquivoConfiguracoes()))
        return QString();
    QSettings s(arquivoConfiguracoes(), QSettings::IniFormat);
    return s.value(QStringLiteral("BancoDeDados/Servidor")).toString().trimmed();
}

QString DataHome::gravarServidor(const QString& conexao) const
{
    // The connection is checked first, so a refused one creates no folder and leaves the settings
    // as they were.
    const QString recusa = db::Database::verificarConexao(conexao);
    if (!recusa.isEmpty())
        return recusa;
    const QString falha = criarPastaPrivada(m_root);
    if (!falha.isEmpty())
        return falha;
    {
        QSettings s(arquivoConfiguracoes(), QSettings::IniFormat);
        s.setValue(QStringLiteral("BancoDeDados/Servidor"), conexao.trimmed());
        // QSettings may delay its writing; the sync forces it now, so that status() reports a
        // failure of this write.
        s.sync();
        if (s.status() != QSettings::NoError)
            return QStringLiteral("Não foi possível gravar as configurações em %1.").arg(arquivoConfiguracoes());
    }
    // Done once the file exists and the settings object is gone; it limits the saved connection to
    // the owner.
    QFile::setPermissions(arquivoConfiguracoes(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return QString();
}

std::unique_ptr<db::Database> DataHome::abrirPrincipal(bool somenteLeitura) const
{
    const auto modo = somenteLeitura ? db::Database::Mode::ReadOnly : db::Database::Mode::ReadWrite;
    // Read once, so the choice between file and server and the connection used come from the same
    // value.
    const QString s = servidor();
    return s.isEmpty() ? db::Database::open(bancoPrincipal(), modo)
                       : db::Database::openServer(s, QStringLiteral("public"), modo);
}

std::unique_ptr<db::Database> DataHome::abrirMonitoramento(bool somenteLeitura) const
{
    const auto modo = somenteLeitura ? db::Database::Mode::ReadOnly : db::Database::Mode::ReadWrite;
    const QString s = servidor();
    // Both databases share one server connection text and differ by schema: "monext" here,
    // "public" for the main one.
    return s.isEmpty() ? db::Database::open(bancoMonitoramento(), modo)
                       : db::Database::openServer(s, QStringLiteral("monext"), modo);
}

bool DataHome::basePrincipalExiste() const
{
    // With files, the file's existence is enough. On a server the database may exist and still be
    // empty, so the table CFGCAM is the sign; a DbError raised while connecting goes on to the
    // caller.
    if (!noServidor())
        return QFileInfo::exists(bancoPrincipal());
    auto b = abrirPrincipal(true);
    return b->tableExists(QStringLiteral("CFGCAM"));
}

QString DataHome::descricaoBase() const
{
    const QString s = servidor();
    return s.isEmpty() ? QDir::toNativeSeparators(bancoPrincipal()) : db::Database::descreverConexao(s);
}

QString DataHome::verificarServidor(const QString& s, bool versao)
{
    if (s.isEmpty())
        return QString();
    try {
        auto b = db::Database::openServer(s, QStringLiteral("public"), db::Database::Mode::ReadOnly);
        const QStringList tabelas = b->tableNames();
        // A database without tables is accepted as new. One that has tables must include CFGCAM,
        // otherwise the message names up to three of those found.
        if (!tabelas.isEmpty() && !b->tableExists(QStringLiteral("CFGCAM")))
            return QStringLiteral("O banco de dados do servidor (%1) guarda tabelas de outro sistema (%2...). Nada foi "
                                  "gravado: indique um banco de dados vazio ou um banco deste sistema.")
                .arg(db::Database::descreverConexao(s), tabelas.mid(0, 3).join(QLatin1String(", ")));
        // The version comparison is optional and needs existing tables, so an empty database skips
        // it.
        if (versao && !tabelas.isEmpty()) {
            const QString motivo = Atualiza_Versao::motivoBaseMaisNova(*b, schema::tabelasPrincipais());
            if (!motivo.isEmpty())
                return Atualiza_Versao::mensagemBaseMaisNova(b->fileName(), motivo);
        }
    } catch (const db::DbError& e) {
        // A failed connection or query becomes the answer, so callers handle it like the other
        // refusals.
        return e.message();
    }
    return QString();
}

QString DataHome::sistemaDeRede(long magico)
{
    // The type can arrive sign-extended in a 64-bit long: 0xFFFFFFFFFF534D42 is cut to 0xFF534D42
    // and matches. Without the mask it would fall to the default.
    switch (static_cast<unsigned long>(magico) & 0xffffffffUL) {
    case 0x6969UL: return QStringLiteral("NFS");
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL: return QStringLiteral("SMB/CIFS");
    default: return QString();
    }
}

QString DataHome::sistemaDeRede(const QString& pasta)
{
    // The folder may not exist yet, so its nearest existing ancestor is asked. If statfs fails,
    // the answer is the same as for a local file system.
    struct statfs st {};
    if (statfs(QFile::encodeName(ancestralExistente(pasta)).constData(), &st) != 0)
        return QString();
    return sistemaDeRede(static_cast<long>(st.f_type));
}

QString DataHome::verificar() const
{
    const bool servidor = noServidor();
    if (servidor) {
        // The qualified name is needed because the local bool `servidor` hides the method. Passing
        // false leaves the version comparison out.
        const QString falha = verificarServidor(DataHome::servidor(), false);
        if (!falha.isEmpty())
            return falha;
    }
    // The embedded engine's locks and log need a local file system.
    const QString rede = servidor ? QString() : sistemaDeRede(bd());
    if (!rede.isEmpty())
        return QStringLiteral("A pasta de dados %1 está numa pasta de rede (%2). A base de dados num arquivo não pode "
                              "ser usada numa pasta compartilhada: use uma pasta local ou o modo servidor "
                              "(zentra iniciar --servidor).")
            .arg(QDir::toNativeSeparators(m_root), rede);
    for (const QString& arq : {bancoPrincipal(), bancoMonitoramento()}) {
        const QFileInfo fi(arq);
        if (servidor || !fi.exists())
            continue; // no database file: only such a home is new
        // An empty file is caught before the format test so that it gets its own message.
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
        // For a new home only the place where it would be created can be tested. Success ends
        // here, since the checks below concern paths that already exist.
        const QString base = ancestralExistente(m_root);
        if (!QFileInfo(base).isDir() || !gravavel(base))
            return QStringLiteral("Não foi possível criar a pasta %1.").arg(m_root);
        return QString();
    }
    for (const QString& p : {m_root, bd(), bdme()}) {
        const QFileInfo fi(p);
        // A missing subfolder is no error at this point, as criarPastas() makes it later.
        if (fi.exists() && (!fi.isDir() || !gravavel(p)))
            return QStringLiteral("A pasta %1 não permite gravação.").arg(p);
    }
    for (const QString& arq : {bancoPrincipal(), bancoMonitoramento()}) {
        const QFileInfo fi(arq);
        if (!servidor && fi.exists() && !fi.isWritable())
            return QStringLiteral("O arquivo %1 não permite gravação.").arg(arq);
    }
    return QString();
}

QString DataHome::criarPastas() const
{
    // The root goes first so that it gets its own private access. If a folder below it came first,
    // mkpath would create the root on the way, and the next round would leave it as it is.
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
    // Only the last folder of the path is restricted; parents that mkpath had to create keep the
    // default access.
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QString();
}

} // namespace zentra
