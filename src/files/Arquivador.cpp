/*
 * Packs, tests and unpacks ARJ archives by running the external arj program, and moves finished
 * files into their final folders. compactarArj and descompactarArj work in a locked scratch folder
 * inside the target folder, run arj through rodar, and move files out only after arj has
 * succeeded. They report through ResultadoArj and show nothing; the named calls near the end fill
 * a PedidoArj and pass the result to avisar, which tells the user. ArquivosPendentes does the same
 * staging for a set of files: the caller checks valido, writes to the paths from caminho, calls
 * marcar once the set is complete, then instalar. concluirAbandonados lets a later run finish or
 * drop a set whose run ended early.
 */
#include "files/Arquivador.h"

#include "common/Notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zentra {

namespace {

const QString PROBLEMA_COMPACTAR = QStringLiteral("Problemas para compactar o arquivo.");

// Inside a staging folder of archives: the lock its run holds, and the mark of a complete set.
constexpr char kTravaPendentes[] = ".trava";
constexpr char kMarcaPendentes[] = ".marca";

const QString PROBLEMA_DESCOMPACTAR = QStringLiteral("Problemas para descompactar o arquivo.");

// The diagnostics keep the end of arj's output (where the failure is told).
constexpr qsizetype LIMITE_DIAGNOSTICO = 32 * 1024;

// arj's exit codes (its manual page), for the diagnostics.
QString sentidoDoCodigo(int codigo)
{
    // The text only goes into the diagnosis. rodar counts every code but 0 as a failure, so the
    // warning of code 1 fails the call too.
    switch (codigo) {
    case 0: return QStringLiteral("sucesso");
    case 1: return QStringLiteral("aviso: arquivo pedido não encontrado");
    case 2: return QStringLiteral("erro fatal");
    case 3: return QStringLiteral("erro de CRC ou senha errada");
    case 4: return QStringLiteral("erro de segurança do arquivo");
    case 5: return QStringLiteral("disco cheio ou erro de gravação");
    case 6: return QStringLiteral("não foi possível abrir o arquivo compactado ou um arquivo");
    case 7: return QStringLiteral("parâmetros errados");
    case 8: return QStringLiteral("memória insuficiente");
    case 9: return QStringLiteral("não é um arquivo ARJ");
    case 11: return QStringLiteral("interrompido");
    default: return QStringLiteral("erro");
    }
}

// Removes every trace of the password from a text meant for diagnosis.
QString semSenha(QString texto, const QString& senha)
{
    // Replacing an empty string would put the asterisks between all the characters of the text, so
    // a call without a password returns it unchanged.
    if (!senha.isEmpty()) {
        texto.replace(senha, QStringLiteral("****"), Qt::CaseInsensitive);
    }
    return texto;
}

// Runs `programa` with: comando, switches, "-g?" when there is a password,
// then `resto`; in `pasta`, waiting with no time limit. arj reads the password
// from its standard input (twice when it makes an archive: it asks again to
// verify), which is closed at once, so no other question can wait for an answer.
// arj repeats its password question forever once its input has ended; should it
// ask more often than it was answered, it is stopped.
ResultadoArj rodar(const QString& programa, const QString& comando, const QStringList& switches,
                   const QString& senha, const QStringList& resto, const QString& pasta)
{
    ResultadoArj r;
    QStringList args{comando};
    args += switches;
    int respostas = 0;
    if (!senha.isEmpty()) {
        args << QStringLiteral("-g?");
        // The number of password lines written below, and also the number of questions arj may ask
        // before it is stopped: 2 for "a", 1 for "t" or "e", 0 without a password.
        respostas = comando == QLatin1String("a") ? 2 : 1;
    }
    args += resto;
    r.argumentos = args;
    // A line break inside the password would end the answer early and leave the rest to be read as
    // the next one, so the call is refused before arj starts.
    if (senha.contains(QLatin1Char('\n')) || senha.contains(QLatin1Char('\r'))) {
        r.diagnostico = QStringLiteral("A senha do arquivador não pode ter quebra de linha.");
        return r;
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Switches of the user's environment would change the command lines.
    env.remove(QStringLiteral("ARJ_SW"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(pasta);
    // One stream for both outputs: the loop below then sees arj's questions whichever channel they
    // come on, and the diagnosis keeps their order.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForStarted(-1)) {
        r.diagnostico = QStringLiteral("arj não pôde ser iniciado: ") + p.errorString();
        return r;
    }
    const QByteArray linha = senha.toUtf8() + '\n';
    for (int i = 0; i < respostas; ++i)
        p.write(linha);
    p.closeWriteChannel();

    QByteArray saida;
    bool interrompido = false;
    qsizetype pedidos = 0;
    while (p.state() != QProcess::NotRunning) {
        const bool leu = p.waitForReadyRead(-1);
        const QByteArray novo = p.readAll();
        // The questions are counted in what came now, with enough of what came
        // before to catch a question split between two reads.
        const QByteArray janela = saida.right(32) + novo;
        // The tail of 32 bytes is longer than either question (21 and 17 characters). If one read
        // ends in "Enter garb" and the next begins with "le password", the window holds the
        // question once and the tail not at all, so the count grows by 1. On the following read a
        // question still whole in the tail is counted on both sides and adds 0.
        const QByteArray antes = saida.right(32);
        pedidos += janela.count("Enter garble password") - antes.count("Enter garble password");
        pedidos += janela.count("Re-enter password") - antes.count("Re-enter password");
        saida += novo;
        // Keeps memory bounded however much arj prints: past 64 KiB only the last 32 KiB stay,
        // still far more than the 32 bytes the question count needs.
        if (saida.size() > 2 * LIMITE_DIAGNOSTICO)
            saida = saida.right(LIMITE_DIAGNOSTICO);
        // Without a password the first question already stops arj; with the single answer of "t"
        // or "e" the second one does.
        if (pedidos > respostas) {
            p.kill();
            interrompido = true;
            break;
        }
        // No more output can be waited for although the process still runs, for instance when it
        // has closed its output. Waiting for its end here avoids spinning in this loop.
        if (!leu && p.state() != QProcess::NotRunning) {
            p.waitForFinished(-1);
            break;
        }
    }
    // Also collects the process after a kill; what arrived since the last read is added before the
    // text is built.
    p.waitForFinished(-1);
    saida += p.readAll();

    QString texto = QString::fromLocal8Bit(saida);
    if (texto.size() > LIMITE_DIAGNOSTICO)
        texto = QStringLiteral("...") + texto.right(LIMITE_DIAGNOSTICO);
    QString fim;
    // Tested first because a killed process also counts as an abnormal exit, and the reason worth
    // telling is the extra question. Only the last branch sets the code and ok, since an exit code
    // means something only after a normal end.
    if (interrompido) {
        fim = QStringLiteral("arj pediu a senha mais vezes do que o previsto e foi interrompido.");
    } else if (p.exitStatus() != QProcess::NormalExit) {
        fim = QStringLiteral("arj terminou de forma anormal: ") + p.errorString();
    } else {
        r.codigo = p.exitCode();
        r.ok = r.codigo == 0;
        fim = QStringLiteral("arj %1 terminou com código %2 (%3).")
                  .arg(comando)
                  .arg(r.codigo)
                  .arg(sentidoDoCodigo(r.codigo));
    }
    r.diagnostico = semSenha(texto + QLatin1Char('\n') + fim, senha);
    return r;
}

// A failed result without running arj.
ResultadoArj falha(const QString& diagnostico)
{
    ResultadoArj r;
    r.diagnostico = diagnostico;
    return r;
}

// The result of a call made without the archiver.
ResultadoArj semArquivador()
{
    ResultadoArj r = falha(QStringLiteral("arj ausente"));
    r.mensagem = mensagemArquivadorAusente();
    return r;
}

// The volume extension after NAME.ARJ: A01 ... A99, then A100 ...; lower case
// when the first volume's is.
QString extensaoDoVolume(int i, bool minusculas)
{
    const QString ext = QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
    return minusculas ? ext.toLower() : ext;
}

// Tries every file even after one has failed: the removal stands before "&& tudo", and the other
// way round the first failure would skip the rest. An empty list answers true, which is how
// compactarArj passes when there is no older set.
bool removerVolumes(const QStringList& volumes)
{
    bool tudo = true;
    for (const QString& v : volumes)
        tudo = QFile::remove(v) && tudo;
    return tudo;
}

QString pastaDeTrabalho(const QString& pasta) { return pasta.isEmpty() ? QDir::currentPath() : pasta; }

ResultadoArj testar(const QString& programa, const QString& arquivo, const QString& pasta, const QString& senha)
{
    // Serves packing as well as unpacking. The message set on failure is the unpacking one, and
    // compactarArj puts its own in its place.
    ResultadoArj r = rodar(programa, QStringLiteral("t"), {QStringLiteral("-v"), QStringLiteral("-y")}, senha,
                           {arquivo}, pasta);
    if (!r.ok)
        r.mensagem = PROBLEMA_DESCOMPACTAR;
    return r;
}

// Shows what a named call must show on a failure.
ResultadoArj avisar(ResultadoArj r, const QString& problema)
{
    // The missing program is recognised by comparing the message with mensagemArquivadorAusente(),
    // so semArquivador must go on using that same text. Any other failure has its message replaced
    // by the general one of the call; the details remain in the diagnosis.
    if (r.ok)
        return r;
    if (r.mensagem == mensagemArquivadorAusente()) {
        Msg_Alerta(r.mensagem);
    } else {
        r.mensagem = problema;
        Msg_Simples(problema);
    }
    return r;
}

} // namespace

// A missing file, a missing key and a blank value all end alike, with the built-in constant.
QString senhaArquivador(const QString& arquivoIni)
{
    QSettings s(arquivoIni, QSettings::IniFormat);
    const QString senha = s.value(QStringLiteral("Arquivador/Senha")).toString();
    return senha.isEmpty() ? QString::fromLatin1(SENHA_ARQUIVADOR_PADRAO) : senha;
}

// When ZENTRA_ARJ is set it decides alone: a path that is not an executable file, or an empty
// value, gives an empty answer and the system path is not searched. The path is made absolute, so
// it holds whatever working folder rodar sets.
QString programaArquivador()
{
    if (qEnvironmentVariableIsSet("ZENTRA_ARJ")) {
        const QFileInfo f(qEnvironmentVariable("ZENTRA_ARJ"));
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(QStringLiteral("arj"));
}

QString mensagemArquivadorAusente()
{
    const QString copie = QStringLiteral("\rCopie o arquivo ou reinstale o programa !");
    if (qEnvironmentVariableIsSet("ZENTRA_ARJ"))
        return QStringLiteral("ARJ não encontrado em ") + qEnvironmentVariable("ZENTRA_ARJ") + copie;
    return QStringLiteral("ARJ não encontrado: o programa arj não está instalado (pacote arj).") + copie;
}

// Shows the alert itself, so a caller that gets false need not tell the user again.
bool Verifica_ARJ()
{
    if (!programaArquivador().isEmpty())
        return true;
    Msg_Alerta(mensagemArquivadorAusente());
    return false;
}

// The staging folder lies inside the final one, and so normally on the same file system, where
// rename() can move a file in one step. If the final folder could not be made, the temporary one
// fails too and valido() answers false, with the reason in m_erro.
ArquivosPendentes::ArquivosPendentes(const QString& pastaFinal) : m_final(QDir(pastaFinal).absolutePath())
{
    QDir().mkpath(m_final);
    QTemporaryDir d(QDir(m_final).filePath(QStringLiteral(".pacotes-XXXXXX")));
    if (!d.isValid()) {
        m_erro = QStringLiteral("Não foi possível criar uma pasta de trabalho em ") + QDir::toNativeSeparators(m_final)
                 + QStringLiteral(": ") + d.errorString();
        return;
    }
    // The local QTemporaryDir would otherwise delete the folder when this constructor returns;
    // from here on the destructor of this class decides.
    d.setAutoRemove(false);
    m_pasta = d.path();
    // held while this run lives, so that another run never takes the set for abandoned
    m_trava = ::open(QFile::encodeName(QDir(m_pasta).filePath(QString::fromLatin1(kTravaPendentes))).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The system drops the lock when the descriptor closes, even if the program dies, and that is
    // what makes a set count as abandoned. O_CLOEXEC keeps an arj started meanwhile from
    // inheriting the descriptor and holding the lock longer.
    if (m_trava >= 0)
        ::flock(m_trava, LOCK_EX | LOCK_NB);
}

ArquivosPendentes::~ArquivosPendentes()
{
    // After a failed instalar the folder stays, because it holds the only copy of the files not
    // yet moved.
    if (!m_pasta.isEmpty() && !m_manter)
        QDir(m_pasta).removeRecursively();
    if (m_trava >= 0)
        ::close(m_trava);
}

// To be called once all the files of the set are finished: concluirAbandonados offers a set for
// installation only if this mark can be read, and hands its text to the caller's decision. The
// atomic write means a run cut short leaves no half-written mark.
bool ArquivosPendentes::marcar(const QString& marca)
{
    GravacaoAtomica g(QDir(m_pasta).filePath(QString::fromLatin1(kMarcaPendentes)));
    if (!(g.abrir() && g.escrever(marca.toUtf8()) && g.confirmar())) {
        m_erro = g.erro();
        return false;
    }
    return true;
}

// Takes up the staging folders left by runs that have ended and answers how many files it moved
// into the final folder. The non-blocking lock separates them from sets still in use, and
// QDir::Hidden is needed because their names begin with a dot.
int ArquivosPendentes::concluirAbandonados(const QString& pastaFinal, const DecisaoDoAbandonado& decidir)
{
    int instalados = 0;
    QDir final(pastaFinal);
    const QFileInfoList pastas =
        final.entryInfoList({QStringLiteral(".pacotes-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& p : pastas) {
        QDir d(p.absoluteFilePath());
        const int trava = ::open(QFile::encodeName(d.filePath(QString::fromLatin1(kTravaPendentes))).constData(),
                                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (trava < 0 || ::flock(trava, LOCK_EX | LOCK_NB) != 0) {
            if (trava >= 0)
                ::close(trava);
            continue; // a running program's set
        }
        QFile m(d.filePath(QString::fromLatin1(kMarcaPendentes)));
        // A folder without a readable mark was never completed, so it is removed without asking
        // decidir.
        DestinoDoAbandonado destino = DestinoDoAbandonado::Remover;
        if (m.open(QIODevice::ReadOnly))
            destino = decidir(QString::fromUtf8(m.readAll()).trimmed(), final.absolutePath());
        if (destino == DestinoDoAbandonado::Instalar) {
            bool todos = true;
            // Hidden files are not listed, which keeps the lock and the mark from being moved
            // along with the set.
            for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
                const QString alvo = final.filePath(f.fileName());
                if (::rename(QFile::encodeName(f.absoluteFilePath()).constData(), QFile::encodeName(alvo).constData()) == 0)
                    ++instalados;
                else
                    todos = false;
            }
            // One failed move keeps the folder and its mark for a later call. With three files of
            // which the second fails, two are counted and installed and one waits in the folder.
            if (!todos)
                destino = DestinoDoAbandonado::Manter;
        }
        ::close(trava);
        if (destino != DestinoDoAbandonado::Manter)
            d.removeRecursively();
    }
    // Syncing the folder writes the new names to disk, so that the moves survive a power failure;
    // with nothing moved there is nothing to sync.
    if (instalados > 0) {
        const int dir = ::open(QFile::encodeName(final.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return instalados;
}

bool ArquivosPendentes::valido() const { return !m_pasta.isEmpty(); }

// Only meaningful while valido() is true: with an empty m_pasta the path would fall in the current
// folder.
QString ArquivosPendentes::caminho(const QString& nome) const { return QDir(m_pasta).filePath(nome); }

QString ArquivosPendentes::destino(const QString& provisorio) const
{
    return QDir(m_final).filePath(QFileInfo(provisorio).fileName());
}

// Moves the files in list order, each replacing any file of the same name in one step. It stops at
// the first failure: those already moved stay in the final folder, the rest stay in the staging
// folder, and m_erro names both places.
bool ArquivosPendentes::instalar(const QStringList& provisorios)
{
    for (const QString& p : provisorios) {
        const QString alvo = destino(p);
        if (::rename(QFile::encodeName(p).constData(), QFile::encodeName(alvo).constData()) != 0) {
            m_manter = true;
            m_erro = QStringLiteral("Não foi possível pôr o arquivo %1 em %2 (%3); ele ficou em %4.")
                         .arg(QFileInfo(p).fileName(), QDir::toNativeSeparators(m_final),
                              QString::fromLocal8Bit(std::strerror(errno)), QDir::toNativeSeparators(m_pasta));
            return false;
        }
    }
    const int dir = ::open(QFile::encodeName(m_final).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The lock is taken on the folder itself, not on a file within, so nothing extra shows up when the
// contents are listed and moved. removerRascunhosAbandonados tests this same lock.
PastaTravada::PastaTravada(const QString& modelo) : m_dir(modelo)
{
    if (!m_dir.isValid())
        return;
    m_fd = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX | LOCK_NB);
}

PastaTravada::~PastaTravada()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Deletes the folders matching the pattern whose lock is free, and counts those fully removed.
// Links are skipped so that the deletion stays within this folder, and the lock is held until the
// removal is over.
int removerRascunhosAbandonados(const QString& pasta, const QString& padrao)
{
    int removidas = 0;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({padrao}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (f.isSymLink())
            continue;
        const int fd = ::open(QFile::encodeName(f.absoluteFilePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(f.absoluteFilePath()).removeRecursively())
            ++removidas;
        ::close(fd);
    }
    return removidas;
}

// "COPIA" becomes "COPIA.ARJ", while a name with any extension stays as it is.
QString nomeDoArquivoArj(const QString& arquivo)
{
    const QFileInfo f(arquivo);
    return f.suffix().isEmpty() ? arquivo + QStringLiteral(".ARJ") : arquivo;
}

// Answers the first volume and those that follow it without a gap, or an empty list when the first
// does not exist. For "PAC.ARJ" the base is "PAC." and the search goes on with "PAC.A01" and
// "PAC.A02"; if "PAC.A02" is missing, a "PAC.A03" is not reached. A first volume ending in ".arj"
// makes it look for "a01" instead.
QStringList volumesDoArquivo(const QString& primeiroVolume)
{
    const QFileInfo primeiro(primeiroVolume);
    if (!primeiro.isFile())
        return {};
    QStringList volumes{primeiroVolume};
    const QString suffix = primeiro.suffix();
    const bool minusculas = !suffix.isEmpty() && suffix.at(0).isLower();
    const QString base = primeiroVolume.left(primeiroVolume.size() - suffix.size());
    for (int i = 1;; ++i) {
        const QString v = base + extensaoDoVolume(i, minusculas);
        if (!QFileInfo(v).isFile())
            break;
        volumes << v;
    }
    return volumes;
}

// Shows no message and uses the password exactly as given. For a package of Compacta_Agrupamento
// the caller must pass it in lower case.
ResultadoArj Testa_ARJ(const QString& arquivo, const QString& pasta, const QString& senha)
{
    const QString programa = programaArquivador();
    if (programa.isEmpty())
        return semArquivador();
    return testar(programa, arquivo, pastaDeTrabalho(pasta), senha);
}

ResultadoArj compactarArj(const PedidoArj& pedido)
{
    const QString programa = programaArquivador();
    if (programa.isEmpty())
        return semArquivador();
    const QString pasta = pastaDeTrabalho(pedido.pasta);
    // A relative name is taken from the working folder of the request, and the extension is fixed
    // here so that arj and volumesDoArquivo look for the same name.
    const QFileInfo alvo(QDir(pasta).absoluteFilePath(nomeDoArquivoArj(pedido.arquivo)));
    QDir lugar = alvo.absoluteDir();
    if (!lugar.exists() && !QDir().mkpath(lugar.absolutePath())) {
        ResultadoArj r = falha(QStringLiteral("Não foi possível criar a pasta ") + lugar.absolutePath());
        r.mensagem = PROBLEMA_COMPACTAR;
        return r;
    }
    // The archive is made beside its place, in a scratch folder that arj does
    // not look into (no recursion), so that nothing unfinished carries its name.
    const PastaTravada rascunho(lugar.filePath(QStringLiteral(".arj-XXXXXX")));
    if (!rascunho.isValid()) {
        ResultadoArj r = falha(QStringLiteral("Não foi possível criar uma pasta de trabalho em ") +
                               lugar.absolutePath() + QStringLiteral(": ") + rascunho.errorString());
        r.mensagem = PROBLEMA_COMPACTAR;
        return r;
    }
    const QString provisorio = rascunho.filePath(alvo.fileName());
    QStringList switches;
    if (pedido.volumes)
        switches << QStringLiteral("-v1440") << QStringLiteral("-y");
    ResultadoArj r = rodar(programa, QStringLiteral("a"), switches, pedido.senha,
                           QStringList{provisorio} + pedido.specs, pasta);
    if (r.ok) {
        // The new archive is read back with the same password before the old one is touched, so a
        // failure up to this point leaves the old set in place. The diagnosis joins both runs; the
        // arguments reported are those of the packing on success and those of the test when it
        // fails.
        ResultadoArj t = testar(programa, provisorio, pasta, pedido.senha);
        t.diagnostico = r.diagnostico + QLatin1Char('\n') + t.diagnostico;
        if (t.ok)
            t.argumentos = r.argumentos;
        r = t;
    }
    if (!r.ok) {
        r.mensagem = PROBLEMA_COMPACTAR;
        return r; // the scratch folder goes with all it holds
    }

    // The sound set replaces the old one of the same name (all its volumes, so
    // that no stale volume of a larger old set is taken for part of this one).
    const QStringList novos = volumesDoArquivo(provisorio);
    const QStringList antigos = volumesDoArquivo(alvo.absoluteFilePath());
    if (!removerVolumes(antigos)) {
        r.ok = false;
        r.mensagem = PROBLEMA_COMPACTAR;
        r.diagnostico += QStringLiteral("\nNão foi possível apagar o arquivo anterior ") + alvo.absoluteFilePath();
        return r;
    }
    QStringList postos;
    for (const QString& v : novos) {
        const QString destino = lugar.filePath(QFileInfo(v).fileName());
        // packages carry patient data: owner-only, as every file the program writes
        QFile::setPermissions(v, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile::rename does not overwrite, so the place must be free. An old volume can still be
        // there when the old set had a gap: with A01 and A03 but no A02, the list of old volumes
        // ended at A01.
        QFile::remove(destino);
        if (!QFile::rename(v, destino)) {
            // Takes back the volumes already placed, so that an incomplete set is not left under
            // the final name.
            removerVolumes(postos);
            r.ok = false;
            r.mensagem = PROBLEMA_COMPACTAR;
            r.diagnostico += QStringLiteral("\nNão foi possível pôr o volume em ") + destino;
            return r;
        }
        postos << destino;
    }
    r.volumes = postos;
    return r;
}

ResultadoArj descompactarArj(const PedidoArj& pedido)
{
    const QString programa = programaArquivador();
    if (programa.isEmpty())
        return semArquivador();
    const QString pasta = pastaDeTrabalho(pedido.pasta);
    const QString arquivo = QDir(pasta).absoluteFilePath(pedido.arquivo);
    // A damaged archive, a missing volume or a wrong password stop here.
    ResultadoArj t;
    // jaTestado is for a caller that has just tested the archive itself; the diagnosis then holds
    // the extraction alone.
    if (!pedido.jaTestado) {
        t = testar(programa, arquivo, pasta, pedido.senha);
        if (!t.ok)
            return t;
    }

    const QString destino = QDir(pasta).absoluteFilePath(pedido.destino);
    QDir alvo(destino);
    if (!alvo.exists() && !QDir().mkpath(destino)) {
        ResultadoArj r = falha(QStringLiteral("Não foi possível criar a pasta ") + destino);
        r.mensagem = PROBLEMA_DESCOMPACTAR;
        return r;
    }
    const PastaTravada rascunho(alvo.filePath(QStringLiteral(".arj-XXXXXX")));
    if (!rascunho.isValid()) {
        ResultadoArj r = falha(QStringLiteral("Não foi possível criar uma pasta de trabalho em ") + destino +
                               QStringLiteral(": ") + rascunho.errorString());
        r.mensagem = PROBLEMA_DESCOMPACTAR;
        return r;
    }
    QStringList switches;
    if (pedido.volumes)
        switches << QStringLiteral("-va");
    switches << QStringLiteral("-y");
    // Each name gets its own switch, as in "-xCFGCAM.DB".
    for (const QString& x : pedido.excluir)
        switches << QStringLiteral("-x") + x;
    // The "e" command drops the folders stored in the archive, so everything lands directly in the
    // scratch folder, where the flat listing below finds it. The final slash tells arj that the
    // name is a folder.
    ResultadoArj r = rodar(programa, QStringLiteral("e"), switches, pedido.senha,
                           {arquivo, rascunho.path() + QLatin1Char('/')}, pasta);
    if (!pedido.jaTestado)
        r.diagnostico = t.diagnostico + QLatin1Char('\n') + r.diagnostico;
    if (!r.ok) {
        r.mensagem = PROBLEMA_DESCOMPACTAR;
        return r;
    }
    // Everything came out: the files take their place in the target, replacing.
    const QStringList nomes = QDir(rascunho.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The existing file goes first because QFile::rename does not overwrite. The loop ends at the
    // first file that cannot be replaced: those before it are already in the target, and the
    // others go with the scratch folder.
    for (const QString& nome : nomes) {
        const QString final = alvo.filePath(nome);
        if (QFileInfo::exists(final) && !QFile::remove(final)) {
            r.ok = false;
        } else if (!QFile::rename(QDir(rascunho.path()).filePath(nome), final)) {
            r.ok = false;
        }
        if (!r.ok) {
            r.mensagem = PROBLEMA_DESCOMPACTAR;
            r.diagnostico += QStringLiteral("\nNão foi possível substituir ") + final;
            return r;
        }
    }
    return r;
}

ResultadoArj Compacta_ARJ(const QString& arquivo, const QStringList& specs, const QString& pasta,
                          const QString& senha, bool paraDisquetes)
{
    PedidoArj p;
    p.arquivo = arquivo;
    p.specs = specs;
    p.pasta = pasta;
    p.senha = senha;
    p.volumes = paraDisquetes;
    return avisar(compactarArj(p), PROBLEMA_COMPACTAR);
}

ResultadoArj Descompacta_ARJ(const QString& arquivo, const QString& destino, const QString& pasta,
                             const QString& senha)
{
    PedidoArj p;
    p.arquivo = arquivo;
    p.destino = destino;
    p.pasta = pasta;
    p.senha = senha;
    return avisar(descompactarArj(p), PROBLEMA_DESCOMPACTAR);
}

ResultadoArj Restaura_Copia_ARJ(const QString& arquivo, const QString& pastaBD, const QString& pasta,
                                const QString& senha, bool deVolumes)
{
    PedidoArj p;
    p.arquivo = arquivo;
    p.destino = pastaBD;
    p.pasta = pasta;
    p.senha = senha;
    p.volumes = deVolumes;
    const QString cfg = QStringLiteral("CFGCAM.DB");
    // A CFGCAM.DB already in the database folder is kept, since the copy in the archive is not
    // extracted; when there is none, it comes from the archive. The path is resolved as
    // descompactarArj does it, so the check looks in the folder that will receive the files.
    if (QFileInfo::exists(QDir(QDir(pastaDeTrabalho(pasta)).absoluteFilePath(pastaBD)).filePath(cfg)))
        p.excluir << cfg;
    return avisar(descompactarArj(p), PROBLEMA_DESCOMPACTAR);
}

ResultadoArj Compacta_Base_Nacional(const QString& arquivo, const QStringList& specs, const QString& pasta,
                                    bool paraDisquetes)
{
    // The empty password leaves out the "-g?" switch, so this archive opens without one.
    return Compacta_ARJ(arquivo, specs, pasta, QString(), paraDisquetes);
}

ResultadoArj Compacta_Agrupamento(const QString& arquivo, const QStringList& specs, const QString& pasta,
                                  const QString& senha, bool paraDisquetes)
{
    // Lower case here and in Descompacta_Agrupamento: "AbC1" packs and opens as "abc1". Changing
    // only one side would make the packages impossible to open.
    return Compacta_ARJ(arquivo, specs, pasta, senha.toLower(), paraDisquetes);
}

ResultadoArj Descompacta_Agrupamento(const QString& primeiroVolume, const QString& destino, const QString& pasta,
                                     const QString& senha, bool jaTestado)
{
    PedidoArj p;
    p.jaTestado = jaTestado;
    p.arquivo = primeiroVolume;
    p.destino = destino;
    p.pasta = pasta;
    p.senha = senha.toLower();
    // Set for every package, including one that has a single volume.
    p.volumes = true;
    return avisar(descompactarArj(p), PROBLEMA_DESCOMPACTAR);
}

} // namespace zentra
