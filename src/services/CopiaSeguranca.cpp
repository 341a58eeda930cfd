#include "services/CopiaSeguranca.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/Atualizacao.h"
#include "data/ConsultasConfiguracao.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/ScriptRestauracao.h"
#include "data/TextoFalha.h"
#include "files/Arquivador.h"
#include "files/Disquetes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace zentra {

namespace {

const QString kBanco = QStringLiteral("zentra.db");
const QString kDump = QStringLiteral("zentra.dump");
// the first table object of the data module
constexpr const char* kPrimeiraTabela = "Tbl_cadpat";

// A private work folder in BackUp, removed with the object; those a killed
// run left (no run holds them) go first.
std::unique_ptr<PastaTravada> pastaDeTrabalho(const DataHome& home)
{
    const QString backup = home.pasta(QStringLiteral("BackUp"));
    const QString falha = DataHome::criarPastaPrivada(backup);
    if (!falha.isEmpty()) {
        Msg_Erro(falha);
        return nullptr;
    }
    removerRascunhosAbandonados(backup, QStringLiteral(".trabalho-*"));
    auto d = std::make_unique<PastaTravada>(QDir(backup).filePath(QStringLiteral(".trabalho-XXXXXX")));
    if (!d->isValid()) {
        Msg_Erro(QStringLiteral("Não foi possível criar a pasta de trabalho em %1.").arg(QDir::toNativeSeparators(backup)));
        return nullptr;
    }
    return d;
}

// Runs a tool of the server's client with an argument list; the reason it
// failed, empty when it ran to a good end.
QString rodarFerramenta(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.setProgram(programa);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForStarted())
        return QStringLiteral("Não foi possível executar o %1 (pacote postgresql-client).").arg(programa);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("O %1 não concluiu o trabalho:\r%2").arg(programa, QString::fromLocal8Bit(p.readAll()).trimmed());
    return QString();
}

// The server's dump of the main database's schema, by the server's own tool
// (the password, if any, through libpq's own means).
bool dumpDoServidor(const QString& conexao, const QString& arquivo)
{
    const QString falha = rodarFerramenta(QStringLiteral("pg_dump"),
                                          {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                           QStringLiteral("--no-privileges"), QStringLiteral("--schema=public"),
                                           QStringLiteral("--file"), arquivo, QStringLiteral("--dbname"), conexao});
    if (!falha.isEmpty())
        Msg_Erro(falha);
    return falha.isEmpty();
}

// What came out of the archive: a sound database of this system, brought up
// to the current structure, with this machine's installation record. The
// reason it is refused, empty when it can be swapped in.
QString prepararBaseExtraida(const QString& pasta, const QList<QVariantMap>& instalacao)
{
    const DataHome copia(pasta);
    const QString arquivo = copia.bancoPrincipal();
    const QString estranha = QStringLiteral("O arquivo não é uma cópia de segurança de uma base de dados deste sistema.");
    if (!QFileInfo::exists(arquivo) || !db::Database::looksLikeDatabase(arquivo))
        return estranha;
    try {
        {
            auto b = db::Database::open(arquivo);
            const QStringList falhas = b->integrityCheck();
            if (!falhas.isEmpty())
                return QStringLiteral("A cópia de segurança está danificada:\r%1").arg(falhas.mid(0, 5).join(QLatin1Char('\r')));
            for (const char* t : {"CFGCAM", "CadPac", "Citcolo"})
                if (!b->tableExists(QString::fromLatin1(t)))
                    return estranha;
        }
        Atualiza_Versao atualizacao(copia);
        atualizacao.executar(); // refuses a newer one, brings an older one up to date
        auto b = db::Database::open(arquivo);
        consultas::gravarRegistrosDeInstalacao(*b, instalacao);
    } catch (const db::DbError& e) {
        return textoFalha(e);
    }
    return QString();
}

// The server's restore: the dump's statements and this machine's installation
// record, run as one transaction of the server. The reason it was refused,
// empty when done.
QString restaurarNoServidor(TDm_ZENTRA& dm, const QString& arquivo, const QString& pastaExtraida, const QString& trabalho)
{
    const QString dump = QDir(pastaExtraida).filePath(kDump);
    QFile f(dump);
    if (!f.open(QIODevice::ReadOnly) || f.read(5) != QByteArray("PGDMP"))
        return QStringLiteral("O arquivo não é uma cópia de segurança de uma base de dados deste sistema.");
    f.close();
    db::Database& viva = dm.DBS_Zentra();
    notifier().status(QStringLiteral("Aguarde. Substituindo a base de dados..."));
    if (viva.otherSessions() > 0)
        return CopiaSeguranca::mensagemOutrosUsuarios();
    const QString sql = QDir(trabalho).filePath(QStringLiteral("restauracao.sql"));
    QString falha = rodarFerramenta(QStringLiteral("pg_restore"),
                                    {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--clean"),
                                     QStringLiteral("--if-exists"), QStringLiteral("--schema=public"), QStringLiteral("--file"),
                                     sql, dump});
    if (!falha.isEmpty())
        return falha;
    // a dump of a newer version is refused before anything runs on the server
    const QString motivo = Atualiza_Versao::motivoBaseMaisNova(db::estruturaDoScript(sql), schema::tabelasPrincipais());
    if (!motivo.isEmpty())
        return Atualiza_Versao::mensagemBaseMaisNova(QDir::toNativeSeparators(arquivo), motivo);
    // this machine's installation record, in the same transaction
    const QString registro = consultas::sqlRegistrosDeInstalacao(consultas::registrosDeInstalacao(viva));
    QFile s(sql);
    if (!s.open(QIODevice::Append) || s.write(registro.toUtf8()) < 0)
        return QStringLiteral("Não foi possível preparar a restauração em %1.").arg(sql);
    s.close();
    return rodarFerramenta(QStringLiteral("psql"),
                           {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                            QStringLiteral("--single-transaction"), QStringLiteral("-f"), sql, QStringLiteral("-d"),
                            dm.home().servidor()});
}

// The file's restore: the extracted database, checked and given this
// machine's record, swapped in for the live one in one step. The database
// being replaced stays in BackUp until the swap is done. The reason it was
// refused, empty when done.
QString restaurarNoArquivo(TDm_ZENTRA& dm, const QString& trabalho)
{
    db::Database& viva = dm.DBS_Zentra();
    QString recusa = prepararBaseExtraida(trabalho, consultas::registrosDeInstalacao(viva));
    if (!recusa.isEmpty())
        return recusa;
    const QString anterior = dm.home().pasta(QStringLiteral("BackUp/Antes_da_restauracao_"))
                             + Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".db");
    viva.copiarPara(anterior);
    notifier().status(QStringLiteral("Aguarde. Substituindo a base de dados..."));
    // a refusal or an engine failure (thrown) leaves the old database whole;
    // the copy of it goes only once it is no longer needed
    const bool trocada = viva.substituirPor(DataHome(trabalho).bancoPrincipal());
    QFile::remove(anterior);
    return trocada ? QString() : CopiaSeguranca::mensagemOutrosUsuarios();
}

} // namespace

QString CopiaSeguranca::nomeProposto(const QDate& dia)
{
    return QStringLiteral("Bk") + dia.toString(QStringLiteral("ddMMyy")) + QStringLiteral(".ARJ");
}

QString CopiaSeguranca::mensagemOutrosUsuarios()
{
    return QStringLiteral("Não é possível restaurar o backup se houver outros usuários utilizando o sistema.\rSolicite "
                          "que TODOS os usuários abandonem o sistema e tente novamente.");
}

bool CopiaSeguranca::criar(TDm_ZENTRA& dm, const QString& arquivo, bool paraDisquetes)
{
    if (!Verifica_ARJ())
        return false;
    const DataHome& home = dm.home();
    auto trabalho = pastaDeTrabalho(home);
    if (!trabalho)
        return false;
    notifier().status(QStringLiteral("Aguarde. Copiando a base de dados..."));
    QString nome;
    if (home.noServidor()) {
        nome = kDump;
        if (!dumpDoServidor(home.servidor(), trabalho->filePath(nome))) {
            notifier().status(QString());
            return false;
        }
    } else {
        nome = kBanco;
        try {
            dm.DBS_Zentra().copiarPara(trabalho->filePath(nome));
        } catch (const db::DbError& e) {
            notifier().status(QString());
            Msg_Erro(textoFalha(e));
            return false;
        }
    }
    notifier().status(QStringLiteral("Aguarde. Compactando a cópia de segurança..."));
    const QString destino = QFileInfo(arquivo).absoluteFilePath();
    const ResultadoArj r =
        Compacta_ARJ(destino, {nome}, trabalho->path(), senhaArquivador(home.arquivoConfiguracoes()), paraDisquetes);
    notifier().status(QString());
    if (!r)
        return false;
    if (paraDisquetes && !Grava_Disquetes(r.volumes, QStringLiteral("Arquivos compactados.")))
        return false;
    Msg_Simples(QStringLiteral("Backup concluído"));
    return true;
}

bool CopiaSeguranca::restaurar(TDm_ZENTRA& dm, const QString& arquivo, bool deDisquetes)
{
    if (!Verifica_ARJ())
        return false;
    const DataHome& home = dm.home();
    auto trabalho = pastaDeTrabalho(home);
    if (!trabalho)
        return false;
    // The tables stay closed to the end, and are opened again on every way
    // out. Whether another station uses the database is checked once the
    // archive has been read and found sound, in the same step as the swap:
    // a damaged archive leaves the database file as it was, and no station
    // can come in between the check and the swap.
    dm.CloseTables();
    auto reabrir = [&] {
        dm.openTables();
        dm.lerConfiguracao();
        notifier().status(QString());
    };
    auto guarda = qScopeGuard(reabrir);
    auto outrosUsuarios = [] {
        // one lock covers the whole database: the module's first table is
        // the one the check could not open
        Msg_Simples(QString::fromLatin1(kPrimeiraTabela));
        Msg_Simples(mensagemOutrosUsuarios());
        return false;
    };

    QString primeiro = QFileInfo(arquivo).absoluteFilePath();
    if (deDisquetes) {
        notifier().status(QStringLiteral("Lendo Cópia de Segurança de diskettes..."));
        const QString importacao = home.pasta(QStringLiteral("Import"));
        if (!Le_Disquetes(arquivo, importacao))
            return false;
        primeiro = QDir(importacao).filePath(QFileInfo(arquivo).completeBaseName() + QStringLiteral(".ARJ"));
    }
    notifier().status(QStringLiteral("Abrindo ARJ da Cópia de Segurança..."));
    const QString extraida = QDir(trabalho->path()).filePath(QStringLiteral("BD"));
    QDir().mkpath(extraida);
    const ResultadoArj r = Restaura_Copia_ARJ(primeiro, extraida, trabalho->path(),
                                              senhaArquivador(home.arquivoConfiguracoes()), deDisquetes);
    if (!r)
        return false;

    QString recusa;
    try {
        recusa = home.noServidor() ? restaurarNoServidor(dm, arquivo, extraida, trabalho->path())
                                   : restaurarNoArquivo(dm, trabalho->path());
    } catch (const db::DbError& e) {
        recusa = textoFalha(e);
    }
    if (recusa == mensagemOutrosUsuarios())
        return outrosUsuarios();
    if (!recusa.isEmpty()) {
        Msg_Erro(recusa);
        return false;
    }
    guarda.dismiss();
    reabrir();
    notifier().status(QStringLiteral("Restauração Concluída !"));
    Msg_Informacao(QStringLiteral("Restauração Concluída com sucesso!"));
    notifier().status(QString());
    return true;
}

} // namespace zentra
