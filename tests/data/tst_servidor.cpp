// The data home on a PostgreSQL server: choosing it, refusing what cannot be
// used without writing anything, and several stations on one database. Runs
// only against the throwaway cluster of the server variant of the tests.
#include "common/Notifier.h"
#include "data/Atualizacao.h"
#include "data/ConsultasSeguimento.h"
#include "data/DataHome.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "services/Bpa.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace zentra;

namespace {

using test::Saida;

Saida rodar(const QStringList& args) { return test::rodarZentra(args); }

} // namespace

// Each test that changes a server base asks novoBancoServidor() for a database or, in the BPA
// test, takes the server its TempFolder recorded, so the tests don't lean on one another's tables.
// Most drive the program through rodar() and then look at the result through DataHome and
// Database.
class TstServidor : public QObject {
    Q_OBJECT

    // A home folder with no settings yet (TempFolder records a server of its own).
    QString casaNova(const test::TempFolder& dir)
    {
        // A subfolder, because the server recorded by TempFolder belongs to dir itself. Tests that
        // want that server use dir.path() directly, as bpaDeOutraEstacaoEmCurso does.
        const QString casa = dir.file("casa");
        QDir().mkpath(casa);
        return casa;
    }

private slots:
    void initTestCase()
    {
        // QSKIP inside initTestCase makes Qt Test skip all the tests of the class, so none of them
        // needs a check of its own.
        if (!test::noServidor())
            QSKIP("somente na variante de servidor (ZENTRA_TESTE_PG)");
    }

    void iniciarNoServidorCriaAsTabelasEGuardaAConexao()
    {
        test::TempFolder dir;
        const QString casa = casaNova(dir);
        const QString conexao = test::novoBancoServidor();
        const Saida s = rodar({"--home", casa, "iniciar", "--servidor", conexao});
        QCOMPARE(s.codigo, 0);
        const DataHome home(casa);
        QCOMPARE(home.servidor(), conexao);
        QVERIFY(!QFileInfo::exists(home.bancoPrincipal())); // nothing in a file
        // The mask keeps only the two read bits, and what is left must be empty: a file with mode
        // 0600 passes, while 0640 leaves ReadGroup and fails.
        QCOMPARE(QFileInfo(home.arquivoConfiguracoes()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFileDevice::Permissions());
        auto b = home.abrirPrincipal(true);
        QCOMPARE(b->engine(), db::Database::Engine::PostgreSQL);
        // One row for each Brazilian municipality; the 27 below are the 26 states and the Federal
        // District. The same count is taken again after the second start, where a repeated load
        // would show as a larger number.
        QCOMPARE(b->scalar("SELECT count(*) FROM Municip").toInt(), 5570);
        QCOMPARE(b->scalar("SELECT count(*) FROM Estado").toInt(), 27);
        auto me = home.abrirMonitoramento(true);
        QVERIFY(me->tableExists("Citcolo"));
        // a second start finds its tables and writes nothing new
        QCOMPARE(rodar({"--home", casa, "iniciar"}).codigo, 0);
        QCOMPARE(b->scalar("SELECT count(*) FROM Municip").toInt(), 5570);
        // and is configured from the panel's command like a home on a file
        const Saida c = rodar({"--home", casa, "configurar", "--tipo", "1", "--uf", "35", "--municipio", "3550308"});
        QVERIFY2(c.codigo == 0, qPrintable(c.err));
        // Read through b, opened before the command ran, so the value must have been committed to
        // the server and not just kept by the run that wrote it.
        QCOMPARE(b->scalar("SELECT C_IBGE FROM CFGCAM").toString(), QString("3550308"));
    }

    // Each row holds a connection text and a piece of the message it must produce. Most start from
    // the cluster's working connection and spoil one part, so that the refusal can only come from
    // that part.
    void conexaoRecusadaNaoGravaNada_data()
    {
        QTest::addColumn<QString>("conexao");
        QTest::addColumn<QString>("mensagem");
        // replace() leaves the text as it is when it finds no match, so this row counts on
        // conexaoCluster() spelling out port=5432, and the unknown user row on user=postgres.
        QTest::newRow("porta errada") << test::conexaoCluster().replace("port=5432", "port=5999") + " dbname=postgres"
                                      << "Não foi possível conectar ao servidor";
        QTest::newRow("servidor inexistente") << "host=/tmp/zentra-nao-ha-servidor port=5432 user=postgres"
                                              << "Não foi possível conectar ao servidor";
        QTest::newRow("banco inexistente") << test::conexaoCluster() + " dbname=zentra_nao_existe" << "não existe no servidor";
        QTest::newRow("usuário inexistente") << test::conexaoCluster().replace("user=postgres", "user=fulano") + " dbname=postgres"
                                             << "recusou o acesso";
        // The password's value is what the test later looks for in the error output, where it must
        // not be repeated.
        QTest::newRow("senha na conexão") << test::conexaoCluster() + " dbname=postgres password=segredo"
                                          << "não pode trazer a senha";
        // The quote is never closed, so the text fails while being parsed, before there is a
        // server to contact.
        QTest::newRow("texto ilegível") << "host='sem fim" << "não pôde ser lida";
    }
    void conexaoRecusadaNaoGravaNada()
    {
        QFETCH(QString, conexao);
        QFETCH(QString, mensagem);
        test::TempFolder dir;
        const QString casa = casaNova(dir);
        const Saida s = rodar({"--home", casa, "iniciar", "--servidor", conexao});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains(mensagem), qPrintable(s.err));
        QVERIFY2(!s.err.contains("segredo"), qPrintable(s.err));
        // A refusal has to come before the first write: neither the settings file nor the BD
        // folder may exist afterwards, so that the home can still be started with another
        // connection.
        QVERIFY(!QFileInfo::exists(DataHome(casa).arquivoConfiguracoes()));
        QVERIFY(!QFileInfo::exists(casa + "/BD"));
    }

    void bancoDeOutroSistemaEhRecusado()
    {
        test::TempFolder dir;
        const QString casa = casaNova(dir);
        const QString conexao = test::novoBancoServidor();
        {
            // One table unknown to the program is enough to make the database foreign. The block
            // ends this connection's use before the program runs.
            auto b = db::Database::openServer(conexao);
            b->exec("CREATE TABLE clientes (id integer, nome text)");
        }
        const Saida s = rodar({"--home", casa, "iniciar", "--servidor", conexao});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains("outro sistema"), qPrintable(s.err));
        QVERIFY(!QFileInfo::exists(DataHome(casa).arquivoConfiguracoes()));
        auto b = db::Database::openServer(conexao);
        // An exact comparison of the whole list: it fails if the refused start created a table of
        // its own or dropped the one it found.
        QCOMPARE(b->tableNames(), QStringList{"clientes"});
    }

    // The providers' CNPJ index of the management lists, missing from a
    // database made before it, is made on the server by the upgrade.
    void indiceDosPrestadoresNoServidor()
    {
        test::TempFolder dir;
        const QString casa = casaNova(dir);
        const QString conexao = test::novoBancoServidor();
        QCOMPARE(rodar({"--home", casa, "iniciar", "--servidor", conexao}).codigo, 0);
        const DataHome home(casa);
        // Opens the base anew on each call, so it reports the index as the server has it now. An
        // empty list means there is no such index. Case is ignored because PostgreSQL folds
        // unquoted names to lower case.
        auto campos = [&] {
            auto b = home.abrirPrincipal(true);
            for (const db::StoredIndex& s : b->indexes("CadLab"))
                if (s.sqlName.compare("CadLab__cnpj", Qt::CaseInsensitive) == 0)
                    return s.fields;
            return QStringList();
        };
        QCOMPARE(campos(), QStringList{"C_US_CGC"}); // a new database has it
        // Dropping the index puts the database in the state of one made before it existed; nothing
        // else differs, which is why exactly one step is expected below.
        home.abrirPrincipal()->dropIndex("CadLab__cnpj");
        QCOMPARE(campos(), QStringList());
        Atualiza_Versao a(home);
        QVERIFY(a.precisaAtualizar());
        a.executar();
        QCOMPARE(a.passosExecutados(), 1);
        QCOMPARE(campos(), QStringList{"C_US_CGC"});
        // A new object, so the answer comes from looking at the database again and not from what
        // the first one remembers.
        QVERIFY(!Atualiza_Versao(home).precisaAtualizar());
    }

    // The follow-up list's first window is read from the index of its own
    // order on the server (no sort of every case): a new database has that
    // index, and one made before it gets it from the upgrade.
    void ordemDaListaDeSeguimentoNoServidor()
    {
        test::TempFolder dir;
        const QString casa = casaNova(dir);
        const QString conexao = test::novoBancoServidor();
        QCOMPARE(rodar({"--home", casa, "iniciar", "--servidor", conexao}).codigo, 0);
        const DataHome home(casa);
        // Returns the server's plan for the first 50 rows of the unfiltered list, one plan step
        // per line. EXPLAIN only plans the query, so no cases are needed in the table.
        auto plano = [&] {
            auto b = home.abrirPrincipal();
            db::Query lista(b.get(), "Lista");
            consultas::prepararListaSeguimento(lista, QString(), consultas::VisualizarSeguimento::Todos, QString());
            // With so few rows the planner might prefer a sort even with the index there. This
            // setting makes sorts look very costly but doesn't forbid them, so "Sort" still shows
            // up when no index gives the order. It belongs to the session, so it must be set on
            // the connection that runs EXPLAIN.
            b->exec("SET enable_sort = off");
            QStringList linhas;
            for (QSqlQuery q = b->select("EXPLAIN " + lista.sql() + " LIMIT 50"); q.next();)
                linhas << q.value(0).toString();
            b->exec("RESET enable_sort");
            return linhas.join('\n');
        };
        QVERIFY2(plano().contains("pacseg__ordem_nome", Qt::CaseInsensitive), qPrintable(plano()));
        QVERIFY2(!plano().contains("Sort"), qPrintable(plano()));
        home.abrirPrincipal()->dropIndex("PACSEG__ordem_nome");
        // The counterproof: without the index the plan falls back to a sort, which shows that the
        // two checks above depend on it.
        QVERIFY(plano().contains("Sort"));
        Atualiza_Versao a(home);
        QVERIFY(a.precisaAtualizar());
        a.executar();
        QCOMPARE(a.passosExecutados(), 1);
        QVERIFY(plano().contains("pacseg__ordem_nome", Qt::CaseInsensitive));
        QVERIFY(!Atualiza_Versao(home).precisaAtualizar());
    }

    void bancoDeVersaoMaisNovaEhRecusado()
    {
        test::TempFolder dir;
        const QString casa = casaNova(dir);
        const QString conexao = test::novoBancoServidor();
        QCOMPARE(rodar({"--home", casa, "iniciar", "--servidor", conexao}).codigo, 0);
        {
            auto b = db::Database::openServer(conexao);
            // A column this program doesn't know stands for a newer version's structure.
            b->exec("ALTER TABLE CadPac ADD COLUMN C_CAMPO_NOVO varchar(3)");
        }
        // A second home with no settings, so that the refusal is tested for a station joining the
        // database as well as for one already recorded on it.
        test::TempFolder outro;
        const QString casa2 = casaNova(outro);
        const Saida s = rodar({"--home", casa2, "iniciar", "--servidor", conexao});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains("mais nova"), qPrintable(s.err));
        QVERIFY(!QFileInfo::exists(DataHome(casa2).arquivoConfiguracoes()));
        // and the home already on it refuses to start as well
        QCOMPARE(rodar({"--home", casa, "iniciar"}).codigo, 1);
    }

    void casaComBaseEmArquivoNaoMudaDeMotor()
    {
        test::TempFolder dir;
        const QString casa = casaNova(dir);
        QDir().mkpath(casa + "/BD");
        // Only the file left under BD matters here; the returned connection is dropped at once.
        db::Database::open(casa + "/BD/zentra.db");
        const Saida s = rodar({"--home", casa, "iniciar", "--servidor", test::novoBancoServidor()});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.contains("já guarda uma base de dados em arquivo"), qPrintable(s.err));
        QVERIFY(!QFileInfo::exists(DataHome(casa).arquivoConfiguracoes()));
    }

    // Two stations: one writing transaction at a time, the second waits and
    // is told the base is busy; a reservation is held by one station only;
    // the other stations are seen, this program's own connections are not.
    void duasEstacoes()
    {
        const QString conexao = test::novoBancoServidor();
        // Both connections belong to this process, so they act as two stations for transactions
        // and reservations but count as none in otherSessions().
        auto a = db::Database::openServer(conexao);
        auto b = db::Database::openServer(conexao);
        a->exec("CREATE TABLE contador (n integer)");
        a->exec("INSERT INTO contador VALUES (0)");
        QCOMPARE(a->otherSessions(), 0);

        {
            db::Database::Transaction tx(*a);
            a->exec("UPDATE contador SET n = n + 1");
            bool ocupado = false;
            try {
                // The refusal comes from the constructor, before b writes anything. ocupado stays
                // false if the transaction opens, and also if it fails with another code.
                db::Database::Transaction tb(*b);
            } catch (const db::DbError& e) {
                ocupado = e.code() == db::DbError::Code::Busy;
            }
            QVERIFY(ocupado);
            tx.commit();
        }
        {
            db::Database::Transaction tb(*b);
            b->exec("UPDATE contador SET n = n + 1");
            tb.commit();
        }
        // Starting from 0, one increment from each station gives 2: a's was committed, and b's was
        // accepted once a's transaction had ended.
        QCOMPARE(a->scalar("SELECT n FROM contador").toInt(), 2);

        QVERIFY(a->reserve("BPA"));
        QVERIFY(!b->reserve("BPA"));
        // Reservations are kept by name, so b can take another one while a holds "BPA".
        QVERIFY(b->reserve("outra"));
        a->release("BPA");
        QVERIFY(b->reserve("BPA"));

        // another station: a connection of another program
        QSqlDatabase outra = QSqlDatabase::addDatabase("QPSQL", "outra-estacao");
        // Opened directly through Qt with its own application_name, so that a sees it as a program
        // other than this one.
        outra.setConnectOptions(conexao + " application_name=estacao2");
        QVERIFY(outra.open());
        QCOMPARE(a->otherSessions(), 1);
        outra.close();
        // The handle must let go of the connection before removeDatabase(), or Qt warns that it is
        // still in use.
        outra = QSqlDatabase();
        QSqlDatabase::removeDatabase("outra-estacao");
        // The server may take a moment to end a closed session, so the count is retried until it
        // drops to 0 or the time runs out.
        QTRY_COMPARE(a->otherSessions(), 0);
    }

    // Another station is billing the same base: this one is told so and
    // marks nothing.
    void bpaDeOutraEstacaoEmCurso()
    {
        test::TempFolder dir;
        QString erro;
        auto dm = abrirBase(DataHome(dir.path()), &erro);
        QVERIFY2(dm, qPrintable(erro));
        // A connection apart from dm's, since the reservation must be held by someone else for the
        // billing to be refused.
        auto outraEstacao = test::basePrincipal(dir.path());
        QVERIFY(outraEstacao->reserve("BPA"));
        RecordingNotifier msgs;
        {
            // Messages go to msgs only within this block, so the one counted below comes from
            // Gera_BPA.
            NotifierScope escopo(&msgs);
            const ResultadoBpa r = Gera_BPA(*dm, true, true, false);
            QCOMPARE(int(r.estado), int(ResultadoBpa::Estado::Recusado));
        }
        QCOMPARE(msgs.textos().size(), 1);
        QVERIFY2(msgs.textos().first().startsWith("Não é possível gerar o BPA - há 1 ou mais usuários acessando o sistema"),
                 qPrintable(msgs.textos().first()));
        QCOMPARE(dm->DBS_Zentra().scalar("SELECT count(*) FROM HISTFAT").toInt(), 0);
        // once the other station is done, the reservation is free again
        outraEstacao->release("BPA");
        // This also shows that the refused billing left no reservation behind.
        QVERIFY(dm->DBS_Zentra().reserve("BPA"));
        dm->DBS_Zentra().release("BPA");
    }

    void servidorQueCaiEhUmaFalhaDeConexao()
    {
        const QString conexao = test::novoBancoServidor();
        auto a = db::Database::openServer(conexao);
        auto admin = db::Database::openServer(conexao);
        // The process id has to be read while the connection is alive; admin then uses it to end
        // that session from outside.
        const qint64 pid = a->scalar("SELECT pg_backend_pid()").toLongLong();
        admin->scalar("SELECT pg_terminate_backend(:p)", {{":p", pid}});
        try {
            // The first command after the cut must raise a connection error; a normal answer
            // reaches QFAIL.
            a->scalar("SELECT 1");
            QFAIL("a conexão terminada respondeu");
        } catch (const db::DbError& e) {
            QCOMPARE(e.code(), db::DbError::Code::Connection);
        }
    }
};

QTEST_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
