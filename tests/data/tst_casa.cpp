// The data home at start: only a home with no database file is new; a lost
// database (a file of 0 bytes) is refused and left as it is; a new home, its
// folders and its database files are for their owner alone.
#include "common/Notifier.h"
#include "data/DataHome.h"
#include "data/Database.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

using namespace zentra;
using namespace zentra::db;

namespace {

// Permission bits of a file or folder, as octal digits ("700").
QString modo(const QString& caminho)
{
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return QStringLiteral("(não existe)");
    return QString::number(st.st_mode & 0777, 8);
}

QStringList tudoEm(const QString& pasta)
{
    QStringList l;
    QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << QDir(pasta).relativeFilePath(it.next());
    l.sort();
    return l;
}

void criarVazio(const QString& arquivo)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TstCasa : public QObject {
    Q_OBJECT

private slots:
    void arquivoVazioRecusado_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("base principal") << "BD/zentra.db";
        QTest::newRow("base do monitoramento") << "BDME/monext.db";
    }
    void arquivoVazioRecusado()
    {
        QFETCH(QString, arquivo);
        test::TempFolder dir;
        const DataHome home(dir.path());
        criarVazio(dir.file(arquivo));
        const QStringList antes = tudoEm(dir.path());
        const QString caminho = QDir(dir.path()).absoluteFilePath(arquivo);

        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QString erro;
        QVERIFY(!abrirBase(home, &erro));
        QVERIFY2(erro.contains(caminho), qPrintable(erro));
        QVERIFY2(erro.contains("0 bytes") && erro.contains("cópia de segurança"), qPrintable(erro));
        // nothing was made or changed: no new installation is offered
        QCOMPARE(tudoEm(dir.path()), antes);
        QCOMPARE(QFileInfo(caminho).size(), qint64(0));

        // the engine refuses it too, whoever asks
        try {
            Database::open(caminho);
            QFAIL("um arquivo de 0 bytes foi aberto como base nova");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), DbError::Code::Empty);
        }
        QCOMPARE(tudoEm(dir.path()), antes);

        // the headless start says the same and fails
        QProcess p;
        p.start(qEnvironmentVariable("ZENTRA_BIN"), {"--home", dir.path(), "iniciar"});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        const QString saida = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(saida.contains(caminho) && saida.contains("cópia de segurança"), qPrintable(saida));
        QCOMPARE(tudoEm(dir.path()), antes);
    }

    void casaSemBaseENova()
    {
        // a home with no database file is new: both bases are made whole, and
        // no file is left under a temporary name
        test::TempFolder dir;
        const DataHome home(dir.file("casa"));
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QString erro;
        auto dm = abrirBase(home, &erro);
        QVERIFY2(dm, qPrintable(erro));
        QVERIFY(dm->DBS_Zentra().tableExists("CFGCAM"));
        dm.reset();
        QCOMPARE(QDir(home.bd()).entryList(QDir::Files), QStringList{"zentra.db"});
        QCOMPARE(QDir(home.bdme()).entryList(QDir::Files), QStringList{"monext.db"});
        QCOMPARE(msgs.textos(), QStringList());
    }

    void casaNovaSoParaODono()
    {
        test::TempFolder dir;
        const DataHome home(dir.file("nova/casa"));
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QString erro;
        auto dm = abrirBase(home, &erro);
        QVERIFY2(dm, qPrintable(erro));
        QCOMPARE(modo(home.root()), QString("700"));
        QCOMPARE(modo(home.bd()), QString("700"));
        QCOMPARE(modo(home.bdme()), QString("700"));
        // the database files and the engine's log and index beside them
        for (const QString& base : {home.bancoPrincipal(), home.bancoMonitoramento()})
            for (const char* sufixo : {"", "-wal", "-shm"})
                QCOMPARE(modo(base + sufixo), QString("600"));
        dm.reset();

        // a home that exists keeps the access it was given (the installer may
        // open it to a group); what is made in it now is owner-only
        test::TempFolder outro;
        const QString raiz = outro.file("grupo");
        QVERIFY(QDir().mkpath(raiz));
        QVERIFY(QFile::setPermissions(raiz, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        dm = abrirBase(DataHome(raiz), &erro);
        QVERIFY2(dm, qPrintable(erro));
        QCOMPARE(modo(raiz), QString("750"));
        QCOMPARE(modo(raiz + "/BD"), QString("700"));
        QCOMPARE(modo(raiz + "/BD/zentra.db"), QString("600"));
    }
};

QTEST_GUILESS_MAIN(TstCasa)
#include "tst_casa.moc"
