#pragma once
// Programs of the system that the tests use, and a small full disk.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zentra::test {

// The full path of a program: searched in PATH, then in the system folders
// that an ordinary user's PATH often lacks (mkfs.fat lives in /usr/sbin on
// Debian). Empty when it is not installed.
inline QString programaDoSistema(const QString& nome)
{
    QString p = QStandardPaths::findExecutable(nome);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(nome, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return p;
}

// A 1.44 MB FAT diskette image made with mkfs.fat, with a volume label when
// one is given; false when it could not be made.
inline bool criarImagemFat(const QString& imagem, const QString& rotulo = QString())
{
    const QString mkfs = programaDoSistema(QStringLiteral("mkfs.fat"));
    if (mkfs.isEmpty())
        return false;
    QFile::remove(imagem);
    QStringList args{QStringLiteral("-C"), imagem, QStringLiteral("1440")};
    if (!rotulo.isEmpty())
        args << QStringLiteral("-n") << rotulo;
    QProcess p;
    p.start(mkfs, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A folder on a filesystem of its own of `kb` kilobytes (tmpfs), for the
// lifetime of the object: a disk that really fills up. Mounting needs the
// right to (root, as in the CI); when it cannot be mounted, motivo() says why
// and the test skips.
class DiscoPequeno {
public:
    DiscoPequeno(const QString& pasta, int kb) : m_pasta(pasta)
    {
        QDir().mkpath(pasta);
        const QString mount = programaDoSistema(QStringLiteral("mount"));
        if (mount.isEmpty() || ::geteuid() != 0) {
            m_motivo = QStringLiteral("montar um disco pequeno (tmpfs) exige root");
            return;
        }
        QProcess p;
        p.start(mount, {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=%1k,mode=0755").arg(kb), QStringLiteral("zentra-teste"), pasta});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_motivo = QStringLiteral("tmpfs não montado: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            return;
        }
        m_montado = true;
    }
    ~DiscoPequeno()
    {
        if (m_montado)
            QProcess::execute(programaDoSistema(QStringLiteral("umount")), {QStringLiteral("-l"), m_pasta});
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    bool montado() const { return m_montado; }
    QString motivo() const { return m_motivo; }
    QString pasta() const { return m_pasta; }

    // Takes every free byte with one file; true when the disk is then full.
    bool encher(const QString& nome = QStringLiteral("enchimento")) const
    {
        const int fd = ::open(QFile::encodeName(m_pasta + QLatin1Char('/') + nome).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray bloco(4096, 'z');
        int erro = 0;
        for (;;) {
            if (::write(fd, bloco.constData(), size_t(bloco.size())) < 0) {
                erro = errno;
                break;
            }
        }
        // the last bytes of a page
        while (::write(fd, "z", 1) == 1) {
        }
        ::close(fd);
        return erro == ENOSPC;
    }

private:
    QString m_pasta;
    QString m_motivo;
    bool m_montado = false;
};

// Files of this process cannot grow beyond `bytes` for the lifetime of the
// object (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past the limit
// fails with EFBIG instead of ending the process): a disk that fills up,
// needing no privilege.
class LimiteDeTamanho {
public:
    explicit LimiteDeTamanho(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_antes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_antes;
        r.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~LimiteDeTamanho()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    LimiteDeTamanho(const LimiteDeTamanho&) = delete;
    LimiteDeTamanho& operator=(const LimiteDeTamanho&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_antes{};
    void (*m_sinal)(int) = SIG_DFL;
    bool m_ok = false;
};

// The text of a PDF laid out as on its pages (pdftotext -layout), pages
// parted by form feeds; empty when pdftotext is not installed.
inline QString textoDoPdf(const QString& pdf)
{
    const QString prog = programaDoSistema(QStringLiteral("pdftotext"));
    if (prog.isEmpty())
        return {};
    QProcess p;
    p.start(prog, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page of a PDF, in order.
inline QStringList paginasDoPdf(const QString& pdf)
{
    QStringList paginas = textoDoPdf(pdf).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

} // namespace zentra::test
