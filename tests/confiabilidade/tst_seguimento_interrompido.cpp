// The follow-up save (a case, its movement and the key counter together) has
// no command of its own: this program, started again as a child, saves new
// cases and new movements of them one after another, as the screen does, and
// is killed (SIGKILL) at moments spread over a second. After every kill the
// database passes its integrity check, every case has its one current
// movement, no movement lacks its case, the counter is past every key in use,
// and saving goes on from there.
#include "data/DataModule.h"
#include "followup/RegrasSeguimento.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace zentra;
using R = RegrasSeguimento;

namespace {

// Name, age and house number follow i and the rest is fixed: i = 41 gives "ÂNGELA 41 DA
// CONCEIÇÃO", age 25 + 41 % 40 = 26, number 41. Ages so stay between 25 and 64 however long the
// child runs.
R::Tela tela(int i)
{
    R::Tela t;
    t.nome = QStringLiteral("ÂNGELA %1 DA CONCEIÇÃO").arg(i);
    t.idade = QString::number(25 + i % 40);
    t.nomeMae = QStringLiteral("MARIA DA CONCEIÇÃO");
    t.endereco = QStringLiteral("RUA DAS FLORES");
    t.numero = QString::number(i);
    t.uf = QStringLiteral("33");
    t.municipio = QStringLiteral("3304557");
    t.ufUnidade = QStringLiteral("33");
    t.ufSiglaUnidade = QStringLiteral("RJ");
    t.municipioUnidade = QStringLiteral("3304557");
    t.nomeUnidade = QStringLiteral("POSTO CENTRAL");
    t.codigoUnidade = QStringLiteral("1234563");
    t.dataMovimento = QStringLiteral("10/03/2004");
    t.dataExame = QStringLiteral("02/01/2004");
    t.diag1 = QStringLiteral("13");
    t.diag2 = QStringLiteral("0");
    t.visita = true;
    return t;
}

// The child: new cases, and now and then a new movement of the last one, until killed.
int filho(const QString& home)
{
    RecordingNotifier mudo;
    NotifierScope escopo(&mudo);
    QString erro;
    auto dm = abrirBase(DataHome(home), &erro);
    // The return codes 3, 4 and 5 tell apart a base that did not open, a new case refused and a
    // movement refused; the parent prints the code when the child ends by itself.
    if (!dm)
        return 3;
    dm->estado.Cfg_UF_Sigla = QStringLiteral("RJ");
    for (int i = 0; i < 1000000; ++i) {
        const R::Tela t = tela(i);
        R::novo(*dm);
        db::Table* pac = dm->TBL_Pac_seg;
        pac->fieldByName(QStringLiteral("C_ID_NOME")).setAsString(t.nome);
        pac->fieldByName(QStringLiteral("C_ID_NOMEMAE")).setAsString(t.nomeMae);
        pac->fieldByName(QStringLiteral("C_ID_IDAD")).setAsString(t.idade);
        pac->fieldByName(QStringLiteral("C_ID_DIAG1")).setAsString(t.diag1);
        pac->fieldByName(QStringLiteral("C_ID_DIAG2")).setAsString(t.diag2);
        dm->Tbl_segui_colo->fieldByName(QStringLiteral("C_SEG_VIS")).setAsString(QStringLiteral("3"));
        if (!R::gravar(*dm, t, QString()).ok())
            return 4;
        // With i = 2, 5, 8 and so on the case just saved gets a second movement, so a kill can
        // fall in either kind of save. The date passed to gravar beside m is the one tela() gave
        // the first movement; change both together.
        if (i % 3 == 2) {
            R::alterar(*dm);
            R::Tela m;
            m.dataMovimento = QStringLiteral("15/04/2004");
            m.dadosUnidade = true;
            m.semTratamento = QStringLiteral("1");
            if (!R::gravar(*dm, m, QStringLiteral("10/03/2004")).ok())
                return 5;
        }
    }
    return 0;
}

} // namespace

class TstSeguimentoInterrompido : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

    // A NULL result, such as max() over an empty table, comes back as 0.
    qint64 numero(db::Database& b, const QString& sql) { return b.scalar(sql).toLongLong(); }

private slots:
    void morteNoMeioDeGravacoes()
    {
        const QString home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}).codigo, 0);
        QCOMPARE(test::rodarZentra({"--home", home, "configurar", "--tipo", "4", "--uf", "33"}).codigo, 0);
        // ZENTRA_MORTES sets the number of kills; unset, not a number, zero or negative, it gives
        // 4. Each round works on the base the kill before it left behind.
        const int mortes = qEnvironmentVariableIntValue("ZENTRA_MORTES") > 0 ? qEnvironmentVariableIntValue("ZENTRA_MORTES") : 4;
        // The fixed seed gives the same series of waits in every run.
        QRandomGenerator sorte(11);
        qint64 casos = 0;
        for (int k = 0; k < mortes; ++k) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(), {"--filho", home});
            QVERIFY(p.waitForStarted());
            // bounded(900) gives 0 to 899, so the wait is 150 to 1049 ms, counted from the child's
            // start and thus including its opening of the base.
            const int momento = 150 + int(sorte.bounded(900));
            // A false return means the child is still running when the time is up. One that ended
            // by itself is not killed, and the exit status check below then fails with its code.
            if (!p.waitForFinished(momento))
                p.kill();
            QVERIFY(p.waitForFinished());
            QVERIFY2(p.exitStatus() == QProcess::CrashExit, qPrintable(QString("o filho terminou sozinho: %1").arg(p.exitCode())));

            auto b = test::basePrincipal(home);
            if (b->engine() == db::Database::Engine::SQLite)
                QCOMPARE(b->scalar("PRAGMA integrity_check").toString(), QString("ok"));
            QCOMPARE(numero(*b, "SELECT count(*) FROM PACSEG p WHERE NOT EXISTS (SELECT 1 FROM Colseg c WHERE c.C_CHAVE = p.C_CHAVE)"), 0);
            QCOMPARE(numero(*b, "SELECT count(*) FROM Colseg c WHERE NOT EXISTS (SELECT 1 FROM PACSEG p WHERE p.C_CHAVE = c.C_CHAVE)"), 0);
            QCOMPARE(numero(*b, "SELECT count(*) FROM Colseghis h WHERE NOT EXISTS (SELECT 1 FROM PACSEG p WHERE p.C_CHAVE = h.C_CHAVE)"), 0);
            // The checks above show that both tables hold the same keys; equal totals add that
            // neither has a surplus row, as 10 cases with 11 current movements would.
            QCOMPARE(numero(*b, "SELECT count(*) FROM Colseg"), numero(*b, "SELECT count(*) FROM PACSEG"));
            // Keys are compared as numbers, since as text '9' would come after '10'.
            const qint64 maior = numero(*b, "SELECT max(CAST(C_CHAVE AS INTEGER)) FROM PACSEG");
            // A counter behind the highest key would hand out a key already in use. maior is 0
            // when the kill came before the first case was saved.
            QVERIFY2(numero(*b, "SELECT max(CAST(Cont AS INTEGER)) FROM Contchave") >= maior || maior == 0,
                     qPrintable(QString("contador atrás da chave %1").arg(maior)));
            const qint64 agora = numero(*b, "SELECT count(*) FROM PACSEG");
            QVERIFY(agora >= casos);
            casos = agora;
        }
        qInfo("%d mortes; %lld casos gravados inteiros", mortes, casos);
        // Without one saved case the checks above would have passed on empty tables.
        QVERIFY(casos > 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // The child's option is handled before QTest::qExec, which would refuse an argument it does
    // not know.
    const qsizetype i = a.indexOf(QStringLiteral("--filho"));
    if (i >= 0 && i + 1 < a.size())
        return filho(a.at(i + 1));
    TstSeguimentoInterrompido t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_seguimento_interrompido.moc"
