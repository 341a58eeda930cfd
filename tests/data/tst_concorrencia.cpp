// Two connections on one home, as two stations or a screen and a command: a
// reader with a statement open never holds a writer off, and a writer kept
// out past the wait gets the system's own Portuguese message.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/Database.h"
#include "services/BaseBpa.h"
#include "services/Bpa.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using namespace zentra;
using namespace zentra::db;

namespace {

const QString kUsuarios = QStringLiteral(
    "Não é possível gerar o BPA - há 1 ou mais usuários acessando o sistema\rPor favor, solicite que o(s) usuário(s) "
    "saia(m) de rede e tente novamente.");

// Bytes 18 and 19 of the file's header: 2 and 2 when the file is in
// write-ahead-log mode, 1 and 1 with the rollback journal.
QByteArray modoNoCabecalho(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(20).mid(18, 2);
}

} // namespace

class TstConcorrencia : public QObject {
    Q_OBJECT

private slots:
    void leitorNaoSeguraOComando()
    {
        test::TempFolder dir;
        const DataHome home(dir.path());
        {
            RecordingNotifier mudo;
            NotifierScope escopo(&mudo);
            QString erro;
            QVERIFY2(abrirBase(home, &erro), qPrintable(erro));
        }
        QCOMPARE(modoNoCabecalho(home.bancoPrincipal()), QByteArray("\x02\x02", 2));
        QCOMPARE(modoNoCabecalho(home.bancoMonitoramento()), QByteArray("\x02\x02", 2));

        // a screen's large list: a statement stepped once and left open
        auto leitor = Database::open(home.bancoPrincipal());
        QCOMPARE(leitor->journalMode(), QString("wal"));
        QSqlQuery lista = leitor->select("SELECT C_IBGE, C_NOME FROM Municip ORDER BY C_NOME");
        QVERIFY(lista.next());
        const QString primeiro = lista.value(1).toString();

        // meanwhile another process starts on the same home and writes
        QProcess p;
        p.start(qEnvironmentVariable("ZENTRA_BIN"),
                {"--home", dir.path(), "configurar", "--tipo", "1", "--uf", "35", "--municipio", "3550308"});
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains("locked"), qPrintable(err));

        // the reader goes on with what it was reading, then sees the write
        QVERIFY(lista.next());
        QVERIFY(lista.value(1).toString() >= primeiro);
        lista.finish();
        QCOMPARE(leitor->scalar("SELECT C_CFC_INST || C_CFG_UF || C_IBGE FROM CFGCAM").toString(), QString("1353550308"));
    }

    void escritorRetidoRecebeAMensagemDoSistema()
    {
        Clock::fixar(QDateTime(QDate(2002, 4, 3), QTime(9, 30)));
        test::TempFolder dir;
        auto dm = test::baseBpa(dir.path(), "200203");
        Database& b = dm->DBS_Zentra();
        test::laboratorio(b, "2077485", "LABORATORIO CENTRAL", "LABX", "11222333000181", "SECRETARIA MUN. DE SAUDE", "M",
                          {{"C_US_ATCCIT", "81"}});
        test::exame(b, "3", "2077485", "1", QDate(2002, 3, 10), "65", "0");
        test::exame(b, "3", "2077485", "2", QDate(2002, 3, 12), "66", "0");
        const QString antes = test::configuracao(b);

        // another station is writing and does not let go in time
        auto outra = Database::open(dm->home().bancoPrincipal());
        auto escrita = std::make_unique<Database::Transaction>(*outra);
        outra->exec("UPDATE CadLab SET C_US_NOME = C_US_NOME");

        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        const ResultadoBpa r = Valida_Geracao_BPA(*dm, false, false);
        escrita.reset(); // the other station ends without committing
        outra.reset();
        Clock::liberar();

        QVERIFY(r.estado != ResultadoBpa::Estado::Gerado);
        QVERIFY2(msgs.textos().contains(kUsuarios), qPrintable(msgs.textos().join(" | ")));
        QVERIFY2(!msgs.textos().join(' ').contains("locked"), qPrintable(msgs.textos().join(" | ")));
        // nothing billed: exams, configuration and history as before
        QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo WHERE C_NUMFT <> '0'").toInt(), 0);
        QCOMPARE(b.scalar("SELECT count(*) FROM HISTFAT").toInt(), 0);
        QCOMPARE(test::configuracao(b), antes);
    }
};

QTEST_GUILESS_MAIN(TstConcorrencia)
#include "tst_concorrencia.moc"
