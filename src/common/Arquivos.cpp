#include "common/Arquivos.h"

#include "common/Notifier.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace zentra {

QString caminhoSemCaixa(const QString& pasta, const QString& nome)
{
    const QDir dir(pasta);
    if (dir.exists(nome))
        return dir.filePath(nome);
    const QStringList nomes =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return dir.filePath(nome);
}

void Apaga_Arquivos(const QString& pasta, const QString& mascara)
{
    QDir dir(pasta);
    if (!dir.exists())
        return;
    // "*.*" takes every name, as the mask is used throughout the system, names
    // without an extension included.
    const QString filtro = mascara.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : mascara.trimmed();
    // QDir compares names without regard to case unless told otherwise. Folders
    // are listed as well: a subfolder matching the mask cannot be deleted as a
    // file and is reported like any other failure.
    const QStringList nomes =
        dir.entryList({filtro}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDir::Name | QDir::IgnoreCase);
    for (const QString& nome : nomes) {
        if (!QFile::remove(dir.filePath(nome)))
            Msg_Alerta(QStringLiteral("Não consegui excluir o arquivo ") + nome);
    }
}

QString driveADevice()
{
    const QString dev = qEnvironmentVariable("ZENTRA_DRIVE_A");
    return dev.isEmpty() ? QStringLiteral("/dev/fd0") : dev;
}

bool runMtools(const QString& ferramenta, const QStringList& args, QString* saida, QString* erro, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Images need not have the geometry of a real floppy.
    env.insert(QStringLiteral("MTOOLS_SKIP_CHECK"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(ferramenta, QStringList{QStringLiteral("-i"), driveADevice()} + args);
    if (!p.waitForStarted()) {
        if (erro)
            *erro = p.errorString();
        return false;
    }
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        if (erro)
            *erro = QStringLiteral("tempo esgotado");
        return false;
    }
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (erro)
        *erro = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {

bool ehDriveA(QChar unidade) { return unidade.toUpper() == QLatin1Char('A'); }

// "A:\", "a:", "A:/", "A" name drive A.
bool raizDriveA(const QString& raiz)
{
    const QString r = raiz.trimmed();
    if (r.isEmpty() || !ehDriveA(r.at(0)))
        return false;
    if (r.size() == 1)
        return true;
    if (r.at(1) != QLatin1Char(':'))
        return false;
    const QString resto = r.mid(2);
    return resto.isEmpty() || resto == QLatin1String("\\") || resto == QLatin1String("/");
}

} // namespace

bool Disco_Pronto(QChar unidade)
{
    // minfo reads the boot sector, where the disk's size is; it fails when
    // there is no disk or it cannot be read.
    const bool pronto = ehDriveA(unidade) && runMtools(QStringLiteral("minfo"), {QStringLiteral("::")});
    if (!pronto)
        notifier().beep();
    return pronto;
}

QString Rotulo_Volume(const QString& raiz)
{
    if (!raizDriveA(raiz))
        return {};
    QString saida;
    if (!runMtools(QStringLiteral("mlabel"), {QStringLiteral("-s"), QStringLiteral("::")}, &saida))
        return {};
    // " Volume label is NAME" or " Volume has no label".
    static const QLatin1String marca(" Volume label is ");
    for (const QString& linha : saida.split(QLatin1Char('\n'))) {
        const int pos = linha.indexOf(marca);
        if (pos < 0)
            continue;
        QString rotulo = linha.mid(pos + marca.size());
        const int abbr = rotulo.indexOf(QLatin1String(" (abbr="));
        if (abbr >= 0)
            rotulo.truncate(abbr);
        return rotulo.left(11).trimmed();
    }
    return {};
}

} // namespace zentra
