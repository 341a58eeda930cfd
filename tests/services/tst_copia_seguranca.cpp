// The backup and its restore with the real archiver: every row back and this
// machine's installation record kept; a damaged archive, a wrong password, a
// foreign archive and another station holding the database all refused with
// the database untouched. On a server installation the archive holds the
// server's dump.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "files/Arquivador.h"
#include "services/CopiaSeguranca.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

using namespace zentra;

namespace {

// One digest over the contents of the listed files, in list order. A file that cannot be opened
// adds nothing, so a missing file and an empty one count the same, while any byte changed in
// either shows up as a different digest.
QByteArray hashDe(const QStringList& arquivos)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& a : arquivos) {
        QFile f(a);
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    }
    return h.result();
}

} // namespace

// Every test function, and every row of a data-driven one, gets a new folder, a new database and
// the same three rows from init(). Only the notifier lives through the whole run, so tests that
// count messages clear its entries just before the call they examine.
class TstCopiaSeguranca : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nomeProposto();
    void idaEVoltaGuardaAInstalacao();
    void recusasNaoTocamNaBase_data();
    void recusasNaoTocamNaBase();
    void outraEstacaoAbertaRecusa();
    void outraEstacaoChegaDuranteAExtracao();
    void copiaDeVersaoMaisNovaRecusada_data();
    void copiaDeVersaoMaisNovaRecusada();
    void servidorGuardaODump();

private:
    // Each row of CadPac as "lab|number|name", for example "3000014|100|ÂNGELA SOUZA". The fixed
    // order lets two snapshots be compared as lists, and the accented names make a loss of
    // encoding on the way through the archive visible.
    QStringList linhas()
    {
        QStringList r;
        QSqlQuery q = m_dm->DBS_Zentra().select("SELECT C_UPS, C_EXAME, C_ID_NOME FROM CadPac ORDER BY C_UPS, C_EXAME");
        while (q.next())
            r << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return r;
    }
    // Reads the stored record, not the copy held in m_dm->estado; the round trip checks both.
    QString tipoInstalacao() { return m_dm->DBS_Zentra().scalar("SELECT C_CFC_INST FROM CFGCAM").toString(); }
    // The write-ahead log belongs to the fingerprint: a committed change may still lie only there
    // while the main file keeps its old bytes.
    QStringList arquivosDaBase() const
    {
        return {m_home->bancoPrincipal(), m_home->bancoPrincipal() + "-wal"};
    }

    // Members are destroyed in reverse order of declaration, so the data module goes before its
    // DataHome, and both before the folder with the files. Keep that order when adding members.
    std::unique_ptr<test::TempFolder> m_pasta;
    std::unique_ptr<DataHome> m_home;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
    QString m_copia; // a sound backup of the fixture
};

void TstCopiaSeguranca::initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }

// Runs before each test function and each data row. The folder comes first because the DataHome is
// built on its path, and the database is opened from that DataHome.
void TstCopiaSeguranca::init()
{
    m_pasta = std::make_unique<test::TempFolder>();
    m_home = std::make_unique<DataHome>(m_pasta->path());
    QString erro;
    m_dm = abrirBase(*m_home, &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    db::Database& b = m_dm->DBS_Zentra();
    // two laboratories that share exam numbers, accented names
    for (const auto& [ups, exame, nome] : QList<std::tuple<QString, QString, QString>>{
             {"3000014", "100", "ÂNGELA SOUZA"}, {"3000022", "100", "CONCEIÇÃO LIMA"}, {"3000022", "101", "BRUNA"}})
        test::insere(b, "CadPac", {{"C_UPS", ups}, {"C_EXAME", exame}, {"C_TIPO", "3"}, {"C_ID_NOME", nome}});
    // Leaves exactly one configuration row, so the single value read by tipoInstalacao() can only
    // come from the row inserted next, type "1".
    b.exec("DELETE FROM CFGCAM");
    test::insere(b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "33"}, {"C_CFG_COMP", "200403"}});
    m_msgs.entries.clear();
    m_msgs.statuses.clear();
}

// Runs even when a check in the test has failed and returned early. The data module is released
// first, while the folder under its files still exists.
void TstCopiaSeguranca::cleanup()
{
    m_dm.reset();
    m_home.reset();
    m_pasta.reset();
}

void TstCopiaSeguranca::nomeProposto()
{
    // Day, month and two-digit year: 5 March 2002 becomes 050302.
    QCOMPARE(CopiaSeguranca::nomeProposto(QDate(2002, 3, 5)), QString("Bk050302.ARJ"));
}

void TstCopiaSeguranca::idaEVoltaGuardaAInstalacao()
{
    // the work folders that killed runs left go, old or fresh; the one a
    // running backup holds stays
    const QString velha = m_pasta->file("BackUp/.trabalho-velha"), largada = m_pasta->file("BackUp/.trabalho-largada");
    QVERIFY(QDir().mkpath(velha) && QDir().mkpath(largada));
    // One folder is dated two days back and the other stays fresh, so the test shows that age does
    // not decide what goes. It relies on the system's touch command.
    QVERIFY(QProcess::execute("touch", {"-d", "2 days ago", velha}) == 0);
    QString emUso;
    {
        // Holds its folder only until the end of this block. The checks inside prove that the
        // backup spares a held folder; the one after the block proves that the holder removes it
        // itself.
        const PastaTravada outra(m_pasta->file("BackUp/.trabalho-XXXXXX"));
        QVERIFY(outra.isValid());
        emUso = outra.path();
        const QString copia = m_pasta->file("BackUp/Bk050302.ARJ");
        QVERIFY(CopiaSeguranca::criar(*m_dm, copia));
        QCOMPARE(m_msgs.textos(), QStringList{"Backup concluído"});
        QVERIFY(!QFileInfo::exists(velha));
        QVERIFY(!QFileInfo::exists(largada));
        QVERIFY(QFileInfo::exists(emUso));
    }
    QVERIFY(!QFileInfo::exists(emUso));
    const QString copia = m_pasta->file("BackUp/Bk050302.ARJ");
    QVERIFY(Testa_ARJ(copia, m_pasta->path(), SENHA_ARQUIVADOR_PADRAO).ok);
    // Taken after the backup and before the changes below, so it is what the restore must bring
    // back.
    const QStringList antes = linhas();

    // the data changes after the backup, and this machine is set up anew
    db::Database& b = m_dm->DBS_Zentra();
    // Removes two of the three rows, one in each laboratory. With the row added next, the restore
    // has to bring rows back and also drop one that the backup never had.
    b.exec("DELETE FROM CadPac WHERE C_EXAME = '100'");
    test::insere(b, "CadPac", {{"C_UPS", "3000030"}, {"C_EXAME", "555"}, {"C_TIPO", "0"}, {"C_ID_NOME", "NOVA"}});
    b.exec("UPDATE CFGCAM SET C_CFC_INST = '4'");
    m_msgs.entries.clear();

    QVERIFY(CopiaSeguranca::restaurar(*m_dm, copia));
    QCOMPARE(m_msgs.textos(), QStringList{"Restauração Concluída com sucesso!"});
    QCOMPARE(linhas(), antes);
    QCOMPARE(tipoInstalacao(), QString("4"));
    QCOMPARE(m_dm->estado.Cfg_Inst, QString("4"));
    // The module's own table must be open again after the database under it was replaced.
    QVERIFY(m_dm->Tbl_cadpac->active());
    // Hidden entries and folders are listed too, since work folders begin with a dot and would
    // otherwise be missed.
    QCOMPARE(QDir(m_pasta->file("BackUp")).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{"Bk050302.ARJ"});
}

void TstCopiaSeguranca::recusasNaoTocamNaBase_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("arquivo truncado") << "truncado";
    QTest::newRow("senha errada") << "senha";
    QTest::newRow("arquivo de outro programa") << "estranho";
}

void TstCopiaSeguranca::recusasNaoTocamNaBase()
{
    QFETCH(QString, caso);
    QString copia = m_pasta->file("BackUp/Bk.ARJ");
    QVERIFY(CopiaSeguranca::criar(*m_dm, copia));
    if (caso == "truncado") {
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
    } else if (caso == "senha") {
        // The archive was already made with the former password. The settings object goes out of
        // scope at the end of this branch, which writes the new value to the file before the
        // restore starts.
        QSettings ini(m_home->arquivoConfiguracoes(), QSettings::IniFormat);
        ini.setValue("Arquivador/Senha", "OUTRA");
    } else {
        QFile t(m_pasta->file("leia-me.txt"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("nada de base aqui");
        t.close();
        copia = m_pasta->file("Outro.ARJ");
        // A sound archive under the right password, so it unpacks without trouble and only its
        // contents can cause the refusal.
        QVERIFY(Compacta_ARJ(copia, {"leia-me.txt"}, m_pasta->path(), SENHA_ARQUIVADOR_PADRAO).ok);
    }
    // Makes the database differ from the backup: a restore that went through by mistake would
    // bring exam 101 back and change both snapshots.
    m_dm->DBS_Zentra().exec("DELETE FROM CadPac WHERE C_EXAME = '101'");
    const QStringList antes = linhas();
    const QByteArray bytes = hashDe(arquivosDaBase());
    m_msgs.entries.clear();

    QVERIFY(!CopiaSeguranca::restaurar(*m_dm, copia));
    QCOMPARE(m_msgs.entries.size(), 1);
    if (caso == "estranho")
        QCOMPARE(m_msgs.textos().value(0), QString("O arquivo não é uma cópia de segurança de uma base de dados deste sistema."));
    else
        QCOMPARE(m_msgs.textos().value(0), QString("Problemas para descompactar o arquivo."));
    QCOMPARE(hashDe(arquivosDaBase()), bytes);
    QCOMPARE(linhas(), antes);
    QVERIFY(m_dm->Tbl_cadpac->active());
}

void TstCopiaSeguranca::outraEstacaoAbertaRecusa()
{
    const QString copia = m_pasta->file("BackUp/Bk.ARJ");
    QVERIFY(CopiaSeguranca::criar(*m_dm, copia));
    m_dm->DBS_Zentra().exec("DELETE FROM CadPac");
    m_msgs.entries.clear();
    {
        // another station, idle: a connection of another program
        std::unique_ptr<db::Database> outra;
        // On a server the other station is a separate client process. Waiting for the answer to
        // its SELECT ensures that the session is really connected before the restore is tried.
        QProcess psql;
        if (test::noServidor()) {
            psql.start("psql", {"-X", "-q", "-A", "-t", "-d", m_home->servidor()});
            QVERIFY(psql.waitForStarted());
            psql.write("SELECT 'conectado';\n");
            QVERIFY(psql.waitForReadyRead(10000));
        } else {
            outra = m_home->abrirPrincipal();
        }
        QVERIFY(!CopiaSeguranca::restaurar(*m_dm, copia));
        // Closing its input makes psql end. On a local database it was never started, and there is
        // nothing to wait for.
        psql.closeWriteChannel();
        psql.waitForFinished();
        QCOMPARE(m_msgs.textos(), (QStringList{"Tbl_cadpat", CopiaSeguranca::mensagemOutrosUsuarios()}));
        QCOMPARE(linhas(), QStringList());
        // nothing of the attempt is left in BackUp
        QCOMPARE(QDir(m_pasta->file("BackUp")).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"Bk.ARJ"});
    }
    // The second connection closed with the block above. The same archive now restores all three
    // rows, so the open connection alone had caused the refusal.
    m_msgs.entries.clear();
    QVERIFY(CopiaSeguranca::restaurar(*m_dm, copia));
    QCOMPARE(linhas().size(), 3);
}

void TstCopiaSeguranca::outraEstacaoChegaDuranteAExtracao()
{
    // a station that starts the program while the archive is being read is
    // caught when the database is about to be replaced
    const QString copia = m_pasta->file("BackUp/Bk.ARJ");
    QVERIFY(CopiaSeguranca::criar(*m_dm, copia));
    m_dm->DBS_Zentra().exec("DELETE FROM CadPac WHERE C_EXAME = '100'");
    const QStringList antes = linhas();
    m_msgs.entries.clear();
    std::unique_ptr<db::Database> outra;
    QProcess psql;
    // Called from inside restaurar() at each status text. The text must match exactly: otherwise
    // no second station appears, the restore succeeds and the test fails.
    m_msgs.aoStatus = [&](const QString& s) {
        if (s != "Abrindo ARJ da Cópia de Segurança...")
            return;
        if (test::noServidor()) {
            psql.start("psql", {"-X", "-q", "-A", "-t", "-d", m_home->servidor()});
            psql.waitForStarted();
            psql.write("SELECT 'conectado';\n");
            psql.waitForReadyRead(10000);
        } else {
            outra = m_home->abrirPrincipal();
        }
    };
    // The result is kept and checked later, because a failing check returns at once and would
    // leave in m_msgs a callback that refers to local variables already gone.
    const bool restaurada = CopiaSeguranca::restaurar(*m_dm, copia);
    m_msgs.aoStatus = nullptr;
    psql.closeWriteChannel();
    psql.waitForFinished();
    QVERIFY(outra || psql.state() == QProcess::NotRunning);
    QVERIFY(!restaurada);
    QCOMPARE(m_msgs.textos(), (QStringList{"Tbl_cadpat", CopiaSeguranca::mensagemOutrosUsuarios()}));
    QCOMPARE(linhas(), antes);
    QVERIFY(m_dm->Tbl_cadpac->active());
}

void TstCopiaSeguranca::copiaDeVersaoMaisNovaRecusada_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("desfazer");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("tabela desconhecida") << "CREATE TABLE Futuro (C_X varchar(3))"
                                         << "DROP TABLE Futuro" << "a tabela Futuro não é conhecida por este programa";
    QTest::newRow("versão mais nova") << "UPDATE Arqver SET Versao = '9.50'"
                                      << "UPDATE Arqver SET Versao = '3.01'" << "a base é da versão 9.50";
}

void TstCopiaSeguranca::copiaDeVersaoMaisNovaRecusada()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, desfazer);
    QFETCH(QString, motivo);
    db::Database& b = m_dm->DBS_Zentra();
    // the backup of a newer program: made here, then this database goes back
    b.exec(mudanca);
    const QString copia = m_pasta->file("BackUp/Bk.ARJ");
    QVERIFY(CopiaSeguranca::criar(*m_dm, copia));
    b.exec(desfazer);
    b.exec("DELETE FROM CadPac WHERE C_EXAME = '101'");
    const QStringList antes = linhas();
    m_msgs.entries.clear();

    QVERIFY(!CopiaSeguranca::restaurar(*m_dm, copia));
    QCOMPARE(m_msgs.entries.size(), 1);
    // Both the general sentence and the particular reason must appear; case is ignored because the
    // reason may open a sentence.
    QVERIFY2(m_msgs.textos().value(0).contains("mais nova que este programa")
                 && m_msgs.textos().value(0).contains(motivo, Qt::CaseInsensitive),
             qPrintable(m_msgs.textos().value(0)));
    QCOMPARE(linhas(), antes);
    // The table exists inside the backup, so finding it here would mean that part of the refused
    // archive had reached the live database.
    QVERIFY(!m_dm->DBS_Zentra().tableExists("Futuro"));
    QVERIFY(m_dm->Tbl_cadpac->active());
}

void TstCopiaSeguranca::servidorGuardaODump()
{
    if (!test::noServidor())
        QSKIP("só numa instalação com servidor");
    const QString copia = m_pasta->file("BackUp/Bk.ARJ");
    QVERIFY(CopiaSeguranca::criar(*m_dm, copia));
    QCOMPARE(m_msgs.textos(), QStringList{"Backup concluído"});
    const QString destino = m_pasta->file("extraida");
    QDir().mkpath(destino);
    QVERIFY(Descompacta_ARJ(copia, destino, m_pasta->path(), SENHA_ARQUIVADOR_PADRAO).ok);
    QFile dump(destino + "/zentra.dump");
    QVERIFY(dump.open(QIODevice::ReadOnly));
    // The five letters that open a pg_dump archive in its custom format, which tell a real dump
    // from a file that merely bears the name.
    QCOMPARE(dump.read(5), QByteArray("PGDMP"));
}

QTEST_GUILESS_MAIN(TstCopiaSeguranca)
#include "tst_copia_seguranca.moc"
