/*
 * Replaces a file in one step by building the new content under a temporary name in the same
 * folder and renaming it into place. The calls go abrir, escrever as often as needed, concluir,
 * instalar; m_fd and m_concluido record the stage reached, and a step called out of turn is
 * refused with EBADF. Errors before the rename pass through falhar, which keeps the message and
 * drops the temporary file. The lock taken in abrir lasts as long as the descriptor, and
 * removerTemporariosAbandonados relies on it to tell a live writer from a dead one.
 */
#include "common/GravacaoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentra {

namespace {

const QLatin1String kPrefixo(".zentra-tmp-");

// The length of six is part of the name's format: removerTemporariosAbandonados skips exactly that
// many characters, plus the hyphen.
QString sufixoAleatorio()
{
    // sizeof counts the closing zero byte as well, hence the minus 1 where the index is drawn;
    // bounded() leaves its upper limit out.
    static const char letras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras - 1))]);
    return s;
}

// What the system said, in the user's words, and what to do about it.
struct Motivo {
    QString texto;
    // Empty when there is no advice to give; the message then has no line for it.
    QString conselho;
};

Motivo motivo(int codigo)
{
    switch (codigo) {
    case ENOSPC:
#ifdef EDQUOT
    // A used-up quota is reported as a full disk.
    case EDQUOT:
#endif
        return {QStringLiteral("disco cheio"), QStringLiteral("Libere espaço no disco e tente novamente.")};
    case EFBIG:
        return {QStringLiteral("o arquivo passa do tamanho que o disco permite"),
                QStringLiteral("Libere espaço ou grave em outro disco e tente novamente.")};
    case EROFS:
        return {QStringLiteral("o disco só permite leitura"),
                QStringLiteral("Verifique se o disco não está protegido contra gravação.")};
    case EACCES:
    case EPERM:
        return {QStringLiteral("sem permissão para gravar na pasta"),
                QStringLiteral("Verifique as permissões da pasta e do arquivo.")};
    case ENOENT:
    case ENOTDIR:
        return {QStringLiteral("a pasta não existe"), QString()};
    case EISDIR:
        return {QStringLiteral("já existe uma pasta com esse nome"), QString()};
    case EIO:
        return {QStringLiteral("erro de leitura ou gravação no disco"),
                QStringLiteral("Verifique o disco e tente novamente.")};
    default:
        return {QString::fromLocal8Bit(std::strerror(codigo)), QString()};
    }
}

} // namespace

QString mensagemFalhaGravacao(const QString& caminho, int codigoErro, bool havia)
{
    const Motivo m = motivo(codigoErro);
    // Both values go into one arg() call, which replaces them in a single pass, so a "%2" inside
    // the path stays as it is.
    QString s = QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(QDir::toNativeSeparators(caminho), m.texto);
    if (havia)
        s += QStringLiteral("\rO arquivo anterior de mesmo nome foi mantido como estava.");
    if (!m.conselho.isEmpty())
        s += QLatin1Char('\r') + m.conselho;
    return s;
}

bool ehTemporarioDeGravacao(const QString& nome) { return nome.startsWith(kPrefixo); }

GravacaoAtomica::GravacaoAtomica(const QString& caminhoFinal, const QString& marca) : m_final(caminhoFinal), m_marca(marca) {}

GravacaoAtomica::GravacaoAtomica(GravacaoAtomica&& o) noexcept
    : m_final(std::move(o.m_final)), m_marca(std::move(o.m_marca)), m_temporario(std::move(o.m_temporario)), m_fd(o.m_fd),
      m_concluido(o.m_concluido), m_instalado(o.m_instalado), m_erro(std::move(o.m_erro)), m_errno(o.m_errno)
{
    // The source must let go of the descriptor and of the name, or its destructor would close and
    // delete what now belongs to this object.
    o.m_fd = -1;
    o.m_temporario.clear();
}

GravacaoAtomica::~GravacaoAtomica() { descartar(); }

// The code comes in by value, so the calls made here cannot change it by setting errno. descartar
// leaves m_erro and m_errno alone, and the caller can still read them after the file is gone.
bool GravacaoAtomica::falhar(int codigo)
{
    m_errno = codigo;
    m_erro = mensagemFalhaGravacao(m_final, codigo, QFileInfo::exists(m_final));
    descartar();
    return false;
}

bool GravacaoAtomica::abrir()
{
    // An object can be opened again: whatever an earlier attempt left is dropped, and its error
    // and stage are reset.
    descartar();
    m_erro.clear();
    m_errno = 0;
    m_concluido = m_instalado = false;
    const QFileInfo fi(m_final);
    const QString pasta = fi.absolutePath();
    const QByteArray final = QFile::encodeName(fi.absoluteFilePath());
    // O_EXCL makes the creation fail when the name is taken, and only that case draws another
    // name. Any other error ends the attempt at once, and a hundred taken names in a row end it
    // with EEXIST.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const QString nome = pasta + QLatin1Char('/') + kPrefixo + sufixoAleatorio() + QLatin1Char('-')
            + (m_marca.isEmpty() ? QString() : m_marca + QLatin1Char('~')) + fi.fileName();
        // The file starts private to its owner; the final permissions are set with fchmod, which
        // the umask does not reduce.
        const int fd = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return falhar(errno);
        }
        m_fd = fd;
        m_temporario = nome;
        // held until the file is installed or removed: a temporary file nobody
        // holds was left by a program that ended in the middle
        ::flock(m_fd, LOCK_EX | LOCK_NB);
        // a replaced file keeps its permissions; a new one is the owner's,
        // and the group's too where the folder was opened to the group
        struct stat st;
        if (::stat(final.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::fchmod(m_fd, st.st_mode & 07777);
        } else if (::stat(QFile::encodeName(pasta).constData(), &st) == 0) {
            // A folder with mode 0770 gives a new file 0660, one with 0755 gives 0640 and one with
            // 0700 gives 0600.
            mode_t modo = S_IRUSR | S_IWUSR;
            if (st.st_mode & S_IRGRP)
                modo |= S_IRGRP;
            if (st.st_mode & S_IWGRP)
                modo |= S_IWGRP;
            ::fchmod(m_fd, modo);
        }
        return true;
    }
    return falhar(EEXIST);
}

bool GravacaoAtomica::escrever(const QByteArray& bytes)
{
    // After a failure the first message is kept and only false is returned. EBADF is for a call
    // before abrir or after concluir, and falhar then discards the temporary file too.
    if (m_fd < 0 || m_concluido)
        return m_erro.isEmpty() ? falhar(EBADF) : false;
    const char* p = bytes.constData();
    qint64 falta = bytes.size();
    while (falta > 0) {
        // The system may take only part of the bytes: if 4 of 10 are written, p moves on by 4 and
        // 6 are still due. An interrupted call is simply repeated.
        const ssize_t n = ::write(m_fd, p, size_t(falta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return falhar(errno);
        }
        // A write that takes nothing and reports no error would keep this loop going forever, so
        // it counts as a full disk.
        if (n == 0)
            return falhar(ENOSPC);
        p += n;
        falta -= n;
    }
    return true;
}

bool GravacaoAtomica::concluir()
{
    if (m_fd < 0)
        return m_erro.isEmpty() ? falhar(EBADF) : false;
    if (m_concluido)
        return true;
    // the data reach the disk here: a full disk that the writes did not
    // report (delayed allocation, network folders) shows up now
    while (::fsync(m_fd) != 0) {
        if (errno != EINTR)
            return falhar(errno);
    }
    // Set only after a successful fsync; instalar depends on it and so never renames a file that
    // has not been flushed.
    m_concluido = true;
    return true;
}

bool GravacaoAtomica::instalar()
{
    if (!m_concluido)
        return m_erro.isEmpty() ? falhar(EBADF) : false;
    if (m_instalado)
        return true;
    // Both names are in the same folder, so the rename swaps the file in one step and a reader
    // finds either the old content or the new.
    if (::rename(QFile::encodeName(m_temporario).constData(), QFile::encodeName(m_final).constData()) != 0) {
        // errno is saved before building the message can change it. falhar is not used because it
        // would delete the finished file; m_concluido stays true, so instalar may be called again.
        m_errno = errno;
        m_erro = mensagemFalhaGravacao(m_final, m_errno, QFileInfo::exists(m_final));
        return false;
    }
    m_instalado = true;
    // the new name itself on the disk
    const int dir = ::open(QFile::encodeName(QFileInfo(m_final).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ::close(m_fd); // its data were synced above: nothing is left to fail
    m_fd = -1;
    m_temporario.clear();
    return true;
}

void GravacaoAtomica::descartar()
{
    // The name is removed while the lock is still held, so a cleanup running at the same time
    // cannot take the file for an abandoned one. After instalar or manter the name is empty and
    // there is nothing to remove.
    if (!m_temporario.isEmpty() && !m_instalado)
        ::unlink(QFile::encodeName(m_temporario).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_temporario.clear();
    m_concluido = false;
}

// Closing gives up the lock, so a later cleanup of the folder sees this file as abandoned and asks
// its decidir about it. Clearing the name keeps the destructor from deleting it.
void GravacaoAtomica::manter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_temporario.clear();
    m_concluido = false;
}

bool gravarArquivo(const QString& caminho, const QByteArray& bytes, QString* erro)
{
    GravacaoAtomica g(caminho);
    // The chain stops at the first failing step, whose message is the one handed out. If the
    // rename failed, the destructor of g removes the temporary file.
    if (g.abrir() && g.escrever(bytes) && g.confirmar())
        return true;
    if (erro)
        *erro = g.erro();
    return false;
}

int removerTemporariosAbandonados(const QString& pasta, const DecisaoDoAbandonado& decidir)
{
    QDir dir(pasta);
    int removidos = 0;
    // The names begin with a dot, so without QDir::Hidden none would be listed.
    const QStringList nomes = dir.entryList({kPrefixo + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : nomes) {
        const QByteArray caminho = QFile::encodeName(dir.filePath(nome));
        // O_NOFOLLOW makes the open fail on a symbolic link, which is then passed over. Read
        // access is enough for the lock and for the fsync below.
        const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // a writer still holds it: in use, not abandoned
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // ".zentra-tmp-XXXXXX-" then "<mark>~<name>" or "<name>"
        const QString resto = nome.mid(kPrefixo.size() + 7);
        const int til = resto.indexOf(QLatin1Char('~'));
        const QString marca = til > 0 ? resto.left(til) : QString();
        const QString final = dir.filePath(til > 0 ? resto.mid(til + 1) : resto);
        const DestinoDoAbandonado destino = decidir ? decidir(marca, final) : DestinoDoAbandonado::Remover;
        // The program that left the file may have ended before its flush, so it is synced before
        // it gets the final name; if that fails it stays for another pass. Installed files are not
        // counted in the result, and Manter goes through neither branch.
        if (destino == DestinoDoAbandonado::Instalar) {
            if (::fsync(fd) == 0)
                ::rename(caminho.constData(), QFile::encodeName(final).constData());
        } else if (destino == DestinoDoAbandonado::Remover && ::unlink(caminho.constData()) == 0) {
            ++removidos;
        }
        ::close(fd);
    }
    return removidos;
}

} // namespace zentra
