// Bringing a database of an older structure up to date: each step, the copy
// taken before the first change, a current database left untouched, and a
// failing step leaving the database as it was.
#include "common/Notifier.h"
#include "data/Atualizacao.h"
#include "data/ConsultasRelatorios.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "data/BaseAntiga.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace zentra;
using namespace zentra::db;
using zentra::test::antiga;
using zentra::test::contadoresHistorico;
using zentra::test::criarArquivoAntigo;
using zentra::test::criarBaseAntiga;

namespace {

// The digest stands for the whole content of the file, so equal digests mean not one byte changed.
// It reads the database file alone, not a log beside it, so connections are closed before it is
// taken. A file that cannot be opened gives an empty array, which no real digest equals.
QByteArray resumo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The ten letters of OBSERVACAO take the place of the first ten, so the length stays 150, which is
// 50 more than the 100 this program gives C_OBS_OBS.
QString texto150() { return QString(150, QLatin1Char('O')).replace(0, 10, QStringLiteral("OBSERVACAO")); }

// The names keep the order in which columns() gives them, and the tests compare that order too.
QStringList nomesDasColunas(Database& b, const QString& t)
{
    QStringList l;
    for (const auto& c : b.columns(t))
        l << c.name;
    return l;
}

} // namespace

// Each test makes its own home in a temporary folder, so the tests share no state and need no
// order. The bases come from criarBaseAntiga, or from abrirBase and, where the test needs it,
// changes made by hand afterwards. An Atualiza_Versao is then run on the home and the files are
// opened again to see what it left.
class TstAtualizacao : public QObject {
    Q_OBJECT

private slots:
    void baseAntigaAtualizadaComCopia()
    {
        test::TempFolder dir;
        const DataHome home(dir.path());
        criarBaseAntiga(home);
        // an older copy left in the backup folder is replaced
        QDir().mkpath(home.backupInstal());
        // The stray file shows that the backup folder is emptied and not merely written over: the
        // list of its files below must hold zentra.db alone.
        QFile velho(home.backupInstal() + "/sobra.txt");
        QVERIFY(velho.open(QIODevice::WriteOnly));
        velho.write("x");
        velho.close();
        // Taken before the upgrade, to be compared with the copy. criarBaseAntiga ends in rollback
        // journal mode with its connection closed, so the file holds everything.
        const QByteArray original = resumo(home.bancoPrincipal());

        int esperas = 0;
        Atualiza_Versao a(home, [&] { ++esperas; });
        QVERIFY(a.precisaAtualizar());
        a.executar();
        // The wait callback runs once for the whole upgrade, not once for each of the eight steps.
        QCOMPARE(esperas, 1);
        QCOMPARE(a.passosExecutados(), 8);
        QCOMPARE(QDir(home.backupInstal()).entryList(QDir::Files), QStringList{"zentra.db"});
        // The same digest as before the upgrade proves that the copy was taken ahead of the first
        // change, the page rewrite included. The next check opens it read-only so that looking at
        // the copy does not alter it.
        QCOMPARE(resumo(home.backupInstal() + "/zentra.db"), original);
        QCOMPARE(Database::open(home.backupInstal() + "/zentra.db", Database::Mode::ReadOnly)->pageSize(), 4096);

        auto b = Database::open(home.bancoPrincipal());
        // criarBaseAntiga leaves C_CFG_VER out of CFGCAM, so both the column and its value come
        // from the upgrade.
        QCOMPARE(b->scalar("SELECT C_CFG_VER FROM CFGCAM").toString(), QString("3.01"));
        // Both rows of criarBaseAntiga must have the new flag filled in with '0', not left NULL.
        QCOMPARE(b->scalar("SELECT count(*) FROM Citcolo WHERE C_FLG_EXT = '0'").toInt(), 2);
        QCOMPARE(nomesDasColunas(*b, "Citcolo").last(), QString("C_FLG_EXT"));
        // The old base had these two fields at 60 and 30 characters.
        for (const auto& c : b->columns("Citcolo")) {
            if (c.name == "C_OBS_OBS")
                QCOMPARE(c.width, 100);
            if (c.name == "C_NEO_MALI")
                QCOMPARE(c.width, 40);
        }
        QCOMPARE(b->scalar("SELECT C_OBS_OBS FROM Citcolo WHERE C_EXAME = '1'").toString(),
                 QString("OBSERVACAO DE SESSENTA CARACTERES NO MAXIMO ............"));
        // The six old columns keep their places and the five that criarBaseAntiga left out come
        // after them, in the order of the catalogue.
        QCOMPARE(nomesDasColunas(*b, "CadPat"),
                 (QStringList{"C_PAT_CIC", "C_PAT_NOME", "C_PAT_CONS", "C_PAT_UF", "C_PAT_ATCCIT", "C_PAT_ATMMAM",
                              "C_PAT_ATCHIS", "C_PAT_ATCMEX", "C_PAT_ATMCIT", "C_PAT_ATMHIS", "C_PAT_ATMMEX"}));
        QCOMPARE(b->columns("CadPat")[2].width, 16);
        // '1234567890', '81' and '40' joined give 12345678908140. In SQL a NULL in the chain would
        // make the whole result NULL, so one lost value is enough to fail.
        QCOMPARE(b->scalar("SELECT C_PAT_CONS || C_PAT_ATCCIT || C_PAT_ATMMAM FROM CadPat").toString(),
                 QString("12345678908140"));
        // Unlike C_FLG_EXT in Citcolo, the counters added here get no starting value.
        QVERIFY(b->scalar("SELECT C_PAT_ATCHIS FROM CadPat").isNull());
        // criarBaseAntiga skips Arqmon and Arqver, so the upgrade has to create these tables and
        // also put their first row in.
        QCOMPARE(b->scalar("SELECT C_REGSEL || '/' || C_REGATU FROM Arqmon").toString(), QString("0/0"));
        QCOMPARE(b->scalar("SELECT Versao FROM Arqver").toString(), QString("3.01"));
        // the billing history counters hold a state-sized run, and kept their values
        for (const auto& c : b->columns("HISTFAT"))
            if (contadoresHistorico().contains(c.name))
                QCOMPARE(c.width, 10);
        // '99999' fills the old width of 5, and the values of 5 and 1 digits must come through the
        // widening to 10 unchanged.
        QCOMPARE(b->scalar("SELECT C_CFG_COMP || '|' || C_CFG_CITMC || '|' || C_CFG_CITC1 || '|' || C_CFG_HISTC3 FROM HISTFAT")
                     .toString(),
                 QString("200306|99999|12345|7"));
        // the file now has the pages and the log of a new one
        QCOMPARE(b->pageSize(), 16384);
        // 2 is SQLite's incremental mode. For a file that already has tables, neither this setting
        // nor the page size takes effect until the whole file is written anew.
        QCOMPARE(b->scalar("PRAGMA auto_vacuum").toInt(), 2);
        QCOMPARE(b->journalMode(), QString("wal"));
        QCOMPARE(b->integrityCheck(), QStringList());
        // the rebuilt tables have their keys again
        int violacoes = 0;
        // The row repeats the CPF of the professional already there. batchAppend counts the
        // refusal in violacoes, and a count of 1 shows that the unique key came back with the
        // rebuilt table.
        b->batchAppend(schema::def("CadPat"), {{"11144477735"}}, &violacoes);
        QCOMPARE(violacoes, 1);
        // The connection must be closed before the digest is taken: in WAL mode changes may still
        // sit in the log, and the last connection to close brings them into the file.
        b.reset();

        // a second start has nothing to do and writes nothing
        const QByteArray atual = resumo(home.bancoPrincipal());
        Atualiza_Versao de_novo(home, [&] { ++esperas; });
        QVERIFY(!de_novo.precisaAtualizar());
        de_novo.executar();
        QCOMPARE(de_novo.passosExecutados(), 0);
        // Still 1 from the first run: with nothing to do, the wait callback is not called.
        QCOMPARE(esperas, 1);
        QCOMPARE(resumo(home.bancoPrincipal()), atual);
    }

    // A run killed inside a transaction of the rollback journal (the older
    // version's own, or the upgrade's page rewrite) leaves the journal beside
    // the file: the next start takes the file back as it was and goes on.
    void diarioDeixadoPorUmaMorteDesfeitoNaPartida()
    {
        test::TempFolder dir;
        const DataHome home(dir.file("antes"));
        criarBaseAntiga(home);
        {
            auto b = Database::open(home.bancoPrincipal());
            // In WAL mode there would be no -journal file for this test to copy.
            b->exec("PRAGMA journal_mode = DELETE");
            // The rows make the table much larger than the tiny cache set below, so that the
            // update cannot stay in memory.
            for (int i = 0; i < 3000; ++i)
                b->exec("INSERT INTO Citcolo (C_UPS, C_EXAME, C_TIPO, C_OBS_OBS) VALUES ('0000019', :e, '3', :o)",
                        {{":e", QString::number(100 + i)}, {":o", QString(50, QChar('X'))}});
        }
        const DataHome morta(dir.file("morta"));
        QDir().mkpath(morta.bd());
        {
            // the moment of the kill: the transaction has written into the file and its journal
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "morte");
            c.setDatabaseName(home.bancoPrincipal());
            QVERIFY(c.open());
            QSqlQuery q(c);
            // With room for about two pages, SQLite has to write changed pages into the file
            // before the commit, after saving the old ones in the journal. With a normal cache the
            // file could still be whole when it is copied, and there would be nothing to take
            // back.
            QVERIFY(q.exec("PRAGMA cache_size = 2"));
            QVERIFY(q.exec("BEGIN"));
            QVERIFY(q.exec("UPDATE Citcolo SET C_OBS_OBS = 'MUDADA' || C_EXAME"));
            QVERIFY(q.exec("DELETE FROM CadPat"));
            QVERIFY(QFileInfo(home.bancoPrincipal() + "-journal").size() > 0);
            // Copied in the middle of the transaction, the pair is what a kill leaves on disk.
            // SQLite looks for the journal under the name of the database plus "-journal", so both
            // copies must keep matching names.
            for (const char* sufixo : {"", "-journal"})
                QVERIFY(QFile::copy(home.bancoPrincipal() + sufixo, morta.bancoPrincipal() + sufixo));
            // The source is put back in order; the test goes on with the copy alone.
            QVERIFY(q.exec("ROLLBACK"));
            q.finish();
            c.close();
        }
        // Qt wants every connection and query object of that name gone before it is removed, which
        // is why they live in the block above.
        QSqlDatabase::removeDatabase("morte");
        QString erro;
        auto dm = abrirBase(morta, &erro);
        QVERIFY2(dm, qPrintable(erro));
        db::Database& b = dm->DBS_Zentra();
        QCOMPARE(b.integrityCheck(), QStringList());
        QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo WHERE C_OBS_OBS LIKE 'MUDADA%'").toInt(), 0);
        // The 3000 rows added here and the 2 of criarBaseAntiga.
        QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo").toInt(), 3002);
        QCOMPARE(b.scalar("SELECT C_PAT_NOME FROM CadPat").toString(), QString("ANA"));
        // The version shows that the upgrade ran after the journal was taken back, within the same
        // start.
        QCOMPARE(b.scalar("SELECT C_CFG_VER FROM CFGCAM").toString(), QString("3.01"));
    }

    void baseAtualIntocadaEInicioCompleto()
    {
        test::TempFolder dir;
        const DataHome home(dir.path());
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QString erro;
        // The module returned is a temporary that is destroyed at the end of this statement, so
        // the new base is closed before its digest is taken.
        QVERIFY(abrirBase(home, &erro) != nullptr);
        const QByteArray antes = resumo(home.bancoPrincipal());
        int esperas = 0;
        Atualiza_Versao a(home, [&] { ++esperas; });
        a.executar();
        QCOMPARE(esperas, 0);
        QCOMPARE(resumo(home.bancoPrincipal()), antes);
        // The copy belongs to an upgrade with something to do; a current base does not even get
        // the backup folder.
        QVERIFY(!QDir(home.backupInstal()).exists());

        // an older database goes through the whole start and comes out complete
        test::TempFolder velha;
        criarBaseAntiga(DataHome(velha.path()));
        // No Atualiza_Versao is made here: the start has to upgrade the base by itself before it
        // opens the tables. Arqmon, checked next, did not exist in the old base.
        auto dm = abrirBase(DataHome(velha.path()), &erro);
        QVERIFY2(dm, qPrintable(erro));
        QVERIFY(dm->Tbl_arqmon->active());
        QCOMPARE(dm->Tbl_cadpat->recordCount(), 1);
        QCOMPARE(msgs.textos(), QStringList());
    }

    // A base of the current structure made before the quality indicators
    // gets their index on Citcolo, and nothing else changes.
    void indiceDosIndicadoresAcrescentado()
    {
        test::TempFolder dir;
        const DataHome home(dir.path());
        QString erro;
        {
            // The block closes the module before the files are opened again and their index is
            // dropped.
            auto dm = abrirBase(home, &erro);
            QVERIFY2(dm, qPrintable(erro));
        }
        const QString indice = "Citcolo__indicadores";
        for (const QString& arquivo : {home.bancoPrincipal(), home.bancoMonitoramento()}) {
            auto b = Database::open(arquivo);
            b->exec("INSERT INTO Citcolo (C_UPS, C_EXAME, C_TIPO, D_LIBERA, C_RES_ADEQ) VALUES "
                    "('0000019', '1', '3', '2003-07-01', '320')");
            b->dropIndex(indice);
        }
        Atualiza_Versao a(home);
        QVERIFY(a.precisaAtualizar());
        a.executar();
        // The index is missing from the main base and from the monitoring base, and two steps are
        // counted.
        QCOMPARE(a.passosExecutados(), 2);
        for (const QString& arquivo : {home.bancoPrincipal(), home.bancoMonitoramento()}) {
            auto b = Database::open(arquivo);
            QStringList campos;
            // The name is compared without regard to case. If the index is not there campos stays
            // empty and the comparison below fails; the order of the fields counts as well, as it
            // decides which searches the index can serve.
            for (const StoredIndex& s : b->indexes("Citcolo"))
                if (s.sqlName.compare(indice, Qt::CaseInsensitive) == 0)
                    campos = s.fields;
            QCOMPARE(campos, (QStringList{"C_UPS", "D_LIBERA", "C_RES_ADEQ", "C_ESC_HPV", "C_ESC_ESCA", "C_GLA_GLAN",
                                          "C_NEO_MALI"}));
            QCOMPARE(b->scalar("SELECT count(*) FROM Citcolo").toInt(), 1);
        }
        QVERIFY(!Atualiza_Versao(home).precisaAtualizar());
        // the start that follows finds every index in place: nothing to rebuild, nothing said
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QVERIFY2(abrirBase(home, &erro) != nullptr, qPrintable(erro));
        QCOMPARE(msgs.textos(), QStringList());
    }

    // A base of the previous version has neither the release date's index of
    // the exam tables nor the competence's of the requisitions: the upgrade
    // makes them under its wait window, after its copy, keeping every row;
    // the next start has nothing to do.
    void indicesDeConsultaAcrescentados()
    {
        test::TempFolder dir;
        const DataHome home(dir.path());
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QString erro;
        QVERIFY2(abrirBase(home, &erro), qPrintable(erro));
        const QStringList exames{"ANMVD", "MAMVD", "CIMVD", "Citcolo", "Hiscolo"};
        // Gives each index as its name in small letters, "=" and its fields as they stand, such as
        // citcolo__libera=D_LIBERA.
        auto nomes = [](Database& b, const QString& t) {
            QStringList l;
            for (const StoredIndex& ix : b.indexes(t))
                l << ix.sqlName.toLower() + "=" + ix.fields.join(';');
            return l;
        };
        {
            auto b = Database::open(home.bancoPrincipal());
            // The indexes are found by the end of their names: "libera" for the exam tables and
            // "competencia" for CadPac.
            for (const QString& t : exames + QStringList{"CadPac"})
                for (const StoredIndex& ix : b->indexes(t))
                    if (ix.sqlName.endsWith("libera", Qt::CaseInsensitive) || ix.sqlName.endsWith("competencia", Qt::CaseInsensitive))
                        b->dropIndex(ix.sqlName);
            // One row has no release date, and one requisition below has an empty competence, so
            // the indexes are built over such values too. 2024-02-29 is a real date, as 2024 is a
            // leap year.
            b->exec("INSERT INTO Citcolo (C_UPS, C_EXAME, C_TIPO, D_LIBERA) VALUES ('0000019', '1', '3', '2024-02-29'), "
                    "('0000027', '1', '3', NULL)");
            b->exec("INSERT INTO CadPac (C_UPS, C_EXAME, C_TIPO, C_ID_NOME, C_ID_COMP) VALUES "
                    "('0000019', '1', '3', 'CONCEIÇÃO', '202402'), ('0000027', '1', '3', 'JOÃO', '')");
            QVERIFY(!nomes(*b, "Citcolo").join(' ').contains("d_libera"));
        }
        int esperas = 0;
        Atualiza_Versao a(home, [&] { ++esperas; });
        QVERIFY(a.precisaAtualizar());
        a.executar();
        // Six tables get an index back, yet this counts as a single step with a single wait.
        QCOMPARE(a.passosExecutados(), 1);
        QCOMPARE(esperas, 1);
        QCOMPARE(QDir(home.backupInstal()).entryList(QDir::Files), QStringList{"zentra.db"});
        {
            auto b = Database::open(home.bancoPrincipal());
            for (const QString& t : exames)
                QVERIFY2(nomes(*b, t).contains(t.toLower() + "__libera=D_LIBERA"), qPrintable(nomes(*b, t).join(' ')));
            QVERIFY2(nomes(*b, "CadPac").contains("cadpac__competencia=C_ID_COMP"), qPrintable(nomes(*b, "CadPac").join(' ')));
            QCOMPARE(b->scalar("SELECT count(*) FROM Citcolo").toInt(), 2);
            // Finds the row by the field just indexed and checks that the accented name came
            // through unchanged.
            QCOMPARE(b->scalar("SELECT C_ID_NOME FROM CadPac WHERE C_ID_COMP = '202402'").toString(), QString("CONCEIÇÃO"));
            QCOMPARE(b->integrityCheck(), QStringList());
        }
        Atualiza_Versao de_novo(home);
        QVERIFY(!de_novo.precisaAtualizar());
        // the start that follows finds its indexes whole
        QVERIFY2(abrirBase(home, &erro), qPrintable(erro));
        QCOMPARE(msgs.textos(), QStringList());
    }

    // A base made before the providers' CNPJ index gets it, in a step of its
    // own, keeping every row; the open requisitions of one provider are then
    // read from that provider's results alone, not from every cytology.
    void indiceDosPrestadoresAcrescentado()
    {
        test::TempFolder dir;
        const DataHome home(dir.path());
        QString erro;
        {
            auto dm = abrirBase(home, &erro);
            QVERIFY2(dm, qPrintable(erro));
        }
        const QString indice = "CadLab__cnpj";
        {
            auto b = Database::open(home.bancoPrincipal());
            // Two providers with different CNPJs, so that a search for one has another to leave
            // out.
            b->exec("INSERT INTO CadLab (C_US_UPS, C_US_TIPO, C_US_NOME, C_US_CGC) VALUES "
                    "('0000019', '1', 'LAB A', '11222333000181'), ('0000027', '1', 'LAB B', '44555666000172')");
            b->dropIndex(indice);
        }
        Atualiza_Versao a(home);
        QVERIFY(a.precisaAtualizar());
        a.executar();
        QCOMPARE(a.passosExecutados(), 1);
        auto b = Database::open(home.bancoPrincipal());
        QStringList campos;
        for (const StoredIndex& s : b->indexes("CadLab"))
            if (s.sqlName.compare(indice, Qt::CaseInsensitive) == 0)
                campos = s.fields;
        QCOMPARE(campos, QStringList{"C_US_CGC"});
        // The inner query sorts the names before they are joined, which keeps the text the same
        // whatever order the table is read in.
        QCOMPARE(b->scalar("SELECT group_concat(C_US_NOME, ',') FROM (SELECT C_US_NOME FROM CadLab ORDER BY 1)").toString(),
                 QString("LAB A,LAB B"));
        for (const auto exame : {consultas::ExameColo::Citopatologico, consultas::ExameColo::Histopatologico}) {
            db::Query q(b.get(), "abertas");
            consultas::prepararExamesAbertos(q, exame, "11222333000181");
            // SQLite explains how it would run the query without running it; the text of each step
            // is in the fourth column, value(3).
            QSqlQuery plano = b->select("EXPLAIN QUERY PLAN " + q.sql(), {{":cgc", "11222333000181"}});
            QStringList passos;
            while (plano.next())
                passos << plano.value(3).toString();
            // The first step has to be a search of l by the new index, so that reading starts from
            // the one provider. A SCAN, or another table first, fails. With no steps at all
            // value(0) is an empty string, which fails as well.
            QVERIFY2(passos.value(0).startsWith("SEARCH l USING INDEX " + indice), qPrintable(passos.join(" | ")));
        }
        b.reset();
        QVERIFY(!Atualiza_Versao(home).precisaAtualizar());
    }

    void passoQueFalhaDeixaABaseComoEstava()
    {
        test::TempFolder dir;
        const DataHome home(dir.path());
        criarBaseAntiga(home, true); // two professionals with the same CPF: the key cannot be rebuilt
        Atualiza_Versao a(home);
        try {
            a.executar();
            // Reached if executar returns without an error; QFAIL then ends the test here.
            QFAIL("o passo com chave repetida não falhou");
        } catch (const DbError& e) {
            // The message has to tell the user which table stopped the upgrade.
            QVERIFY2(e.message().contains("profissionais"), qPrintable(e.message()));
        }
        auto b = Database::open(home.bancoPrincipal());
        // the steps before it are done; the failed one left CadPat as it was
        QCOMPARE(b->scalar("SELECT C_CFG_VER FROM CFGCAM").toString(), QString("3.01"));
        // Six columns and a width of 10 are the old layout; a finished step would have left eleven
        // columns and a width of 16.
        QCOMPARE(b->columns("CadPat").size(), 6);
        QCOMPARE(b->columns("CadPat")[2].width, 10);
        QCOMPARE(b->scalar("SELECT count(*) FROM CadPat").toInt(), 2);
        // No half-built table may stay behind, nor may the upgrade go on past the failure: Arqmon,
        // checked next, would have been created by a later step.
        QVERIFY(!b->tableExists("CadPat__novo"));
        QVERIFY(!b->tableExists("Arqmon"));
    }

    // Each row gives the file to change, by its path within the home, the changes in the order
    // they are made, and a part of the message expected. A change is an SQL statement, except for
    // "largo", which is a mark for the test to widen C_OBS_OBS.
    void baseMaisNovaRecusadaSemMudanca_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("mudancas");
        QTest::addColumn<QString>("motivo");
        // 3.02 is just one step above the 3.01 that the upgrade writes, so the smallest difference
        // is enough to refuse the base.
        QTest::newRow("versão maior") << "BD/zentra.db" << QStringList{"UPDATE Arqver SET Versao = '3.02'"}
                                      << "versão 3.02";
        QTest::newRow("versão maior na configuração")
            << "BD/zentra.db" << QStringList{"INSERT INTO CFGCAM (C_CFC_INST, C_CFG_VER) VALUES ('1', '4.00')"} << "versão 4.00";
        QTest::newRow("texto mais largo")
            << "BD/zentra.db" << QStringList{"largo", "UPDATE Citcolo SET C_OBS_OBS = :texto"}
            << "o campo C_OBS_OBS da tabela Citcolo tem 150 caracteres, e este programa usa 100";
        QTest::newRow("tabela desconhecida") << "BD/zentra.db" << QStringList{"CREATE TABLE Seguimento2 (C_CHAVE VARCHAR(6))"}
                                             << "a tabela Seguimento2 não é conhecida";
        QTest::newRow("campo desconhecido") << "BD/zentra.db" << QStringList{"ALTER TABLE CadLab ADD C_US_EMAIL VARCHAR(60)"}
                                            << "o campo C_US_EMAIL da tabela CadLab não é conhecido";
        // The same change made in the monitoring base: it is checked like the main one, and the
        // message must name its file.
        QTest::newRow("monitoramento mais largo")
            << "BDME/monext.db" << QStringList{"largo", "UPDATE Citcolo SET C_OBS_OBS = :texto"}
            << "o campo C_OBS_OBS da tabela Citcolo tem 150 caracteres";
    }
    void baseMaisNovaRecusadaSemMudanca()
    {
        QFETCH(QString, arquivo);
        QFETCH(QStringList, mudancas);
        QFETCH(QString, motivo);
        test::TempFolder dir;
        const DataHome home(dir.path());
        const QString caminho = dir.file(arquivo);
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        QString erro;
        {
            auto dm = abrirBase(home, &erro);
            QVERIFY2(dm, qPrintable(erro));
        }
        {
            // what a newer version of the program would have left
            auto b = Database::open(caminho);
            // Gives the UPDATE of the wide text a row to act on; with the table empty there would
            // be no text of 150 characters to find.
            b->exec("INSERT INTO Citcolo (C_UPS, C_EXAME, C_TIPO) VALUES ('0000019', '1', '3')");
            for (const QString& m : mudancas) {
                if (m == "largo") {
                    TableDef d = schema::def("Citcolo");
                    // d is a copy of the catalogue's definition, so the wider field exists in this
                    // file and not in what the program expects.
                    d.fields[d.fieldIndex("C_OBS_OBS")].width = 150;
                    b->rebuildTable(d);
                } else {
                    // The parameter is bound just where the statement has :texto; the other
                    // statements run with none.
                    b->exec(m, m.contains(":texto") ? Params{{":texto", texto150()}} : Params{});
                }
            }
        }
        // Taken after the changes and with the connection closed, so that any later difference
        // comes from the refused starts.
        const QByteArray principal = resumo(home.bancoPrincipal());
        const QByteArray monitoramento = resumo(home.bancoMonitoramento());

        QVERIFY(!abrirBase(home, &erro));
        // The user must learn four things: that the base is newer than the program, which file it
        // is, what in it shows this, and that nothing was altered.
        QVERIFY2(erro.contains("versão do sistema mais nova que este programa") && erro.contains(caminho)
                     && erro.contains(motivo) && erro.contains("Nada foi alterado"),
                 qPrintable(erro));
        try {
            Atualiza_Versao(home).executar();
            QFAIL("a atualização aceitou uma base mais nova");
        } catch (const DbError& e) {
            // The code sets this refusal apart from a step that failed, so a caller need not read
            // the message.
            QCOMPARE(e.code(), DbError::Code::Newer);
        }
        // the headless start refuses it the same way
        if (QTest::currentDataTag() == QLatin1String("texto mais largo")) {
            // Runs the real program, whose path comes from ZENTRA_BIN, for one row alone. It has
            // up to two minutes to end, and must give exit code 1 with the reason on its error
            // output.
            QProcess p;
            p.start(qEnvironmentVariable("ZENTRA_BIN"), {"--home", dir.path(), "iniciar"});
            QVERIFY(p.waitForFinished(120000));
            QCOMPARE(p.exitCode(), 1);
            const QString saida = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(saida.contains("versão do sistema mais nova") && saida.contains(motivo), qPrintable(saida));
        }
        // nothing was changed, cut or copied
        QCOMPARE(resumo(home.bancoPrincipal()), principal);
        QCOMPARE(resumo(home.bancoMonitoramento()), monitoramento);
        QVERIFY(!QDir(home.backupInstal()).exists());
        auto b = Database::open(caminho, Database::Mode::ReadOnly);
        // The text must still have all its 150 characters, not the 100 that this program's own
        // field holds.
        if (mudancas.contains("largo"))
            QCOMPARE(b->scalar("SELECT C_OBS_OBS FROM Citcolo").toString(), texto150());
    }
};

QTEST_GUILESS_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
