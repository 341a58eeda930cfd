// Measures the table engine on a home with a million exams:
//
//   1. appending 1,000,000 Citcolo rows through Database::batchAppend, in chunks;
//   2. finding one exam by key through Table::findKey in that 1,000,000-row table;
//   3. opening a home with 1,000,000 exams at start (abrirBase: upgrade check,
//      table and index check, configuration), in a new process each time, and
//      checking that no index was rebuilt.
//
//   bench_motor [--dir DIR] [--linhas N] [--lote N] [--buscas N] [--exames N]
//               [--base HOME] [--aberturas N] [--etapas anexar,busca,abertura]
//               [--seed S] [--frio] [--manter] [--servidor CONEXAO] [--sem-sql]
//
// Everything is written under DIR (default /tmp/zentra-bench-PID), removed at
// the end unless --manter is given. --base uses an existing home (made by
// gerar_base) for step 3 instead of generating one; --frio also times one start
// after emptying the system's file cache (needs root; it affects the whole
// machine). Timings are printed, never judged: the targets are shown beside them.
//
// --servidor runs the same steps on a PostgreSQL server: CONEXAO is a libpq
// connection string without dbname (host=... port=... user=...). The homes
// then name databases the bench creates on that server (zentra_bench_PID_*)
// and drops at the end unless --manter is given.
//
// Beside each step, the bare SQL of the same work runs in the engine's own
// shell (sqlite3 or psql) and the ratio is printed; --sem-sql leaves it out:
//   1. INSERT ... SELECT of the same rows into an empty twin of the table
//      (same columns and indexes, keys already present skipped): the rows
//      never leave the engine, so this is the floor for the append;
//   2. the same key lookups as one SELECT each, from a script (the shell's
//      start is measured apart and taken out);
//   3. reading the stored tables, columns and indexes and the configuration
//      record, what the start checks.

#include "services/GeradorBase.h"

#include "common/Notifier.h"
#include "data/Atualizacao.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>

using namespace zentra;
using namespace zentra::bench;

namespace {

// The server given with --servidor (without dbname); empty on SQLite files.
QString g_servidor;
// The databases this run created on it, dropped at the end.
QStringList g_bancos;
// Whether the bare SQL is measured beside the program.
bool g_sql = true;

// Flushing each line keeps the progress visible, and in order with what child processes print,
// even when stdout goes to a file or a pipe.
void imprimir(const QString& s)
{
    std::printf("%s\n", qPrintable(s));
    std::fflush(stdout);
}

// Declared ahead of its body because sair, just below, has to call it.
void apagarBancos();
bool g_manter = false;

// std::exit does not destroy the local objects of the callers, so connections they hold are still
// open when the databases are dropped here. That is why the drop uses WITH (FORCE). Callers pass
// code 1 for bad arguments; the default of 2 marks a run that failed.
[[noreturn]] void sair(const QString& msg, int codigo = 2)
{
    if (!g_manter)
        apagarBancos();
    std::fprintf(stderr, "bench_motor: %s\n", qPrintable(msg));
    std::exit(codigo);
}

// Peak resident memory of this process so far, in MB.
double picoMemoriaMB()
{
    // A high-water mark that never goes down: two readings show how much the peak grew between
    // them, not how much memory is in use.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kB on Linux
}

double ms(qint64 ns) { return double(ns) / 1e6; }

// All five values are in milliseconds, although estatistica receives nanoseconds.
struct Estatistica {
    double mediana = 0, p90 = 0, p99 = 0, maximo = 0, media = 0;
};

// The samples are taken by value because they are sorted here, and the caller's order has to
// survive: etapaBusca still reads the first search from its own list. No samples gives all zeros.
Estatistica estatistica(QVector<qint64> ns)
{
    Estatistica e;
    if (ns.isEmpty())
        return e;
    std::sort(ns.begin(), ns.end());
    // Takes the sample at position f * size, rounded down and held to the last one. With 1000
    // samples the median is index 500 and p99 is index 990; with 3 samples the median is index 1,
    // and p90 and p99 are both index 2.
    auto q = [&](double f) { return ms(ns[std::min<qsizetype>(ns.size() - 1, qsizetype(f * double(ns.size())))]); };
    e.mediana = q(0.5);
    e.p90 = q(0.9);
    e.p99 = q(0.99);
    e.maximo = ms(ns.back());
    // The sum is kept in whole nanoseconds and converted once, so no rounding builds up along the
    // samples.
    e.media = ms(std::accumulate(ns.begin(), ns.end(), qint64(0))) / double(ns.size());
    return e;
}

QString textoEstatistica(const Estatistica& e)
{
    return QStringLiteral("mediana %1 ms, p90 %2 ms, p99 %3 ms, máx %4 ms, média %5 ms")
        .arg(e.mediana, 0, 'f', 3)
        .arg(e.p90, 0, 'f', 3)
        .arg(e.p99, 0, 'f', 3)
        .arg(e.maximo, 0, 'f', 3)
        .arg(e.media, 0, 'f', 3);
}

// The month before the current one, as year and month together: a run in June 2002 gives 200205,
// and one in January goes back to December of the year before.
QString competenciaPadrao() { return QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyyMM")); }

// A home with its tables created by the normal start-up, then closed.
void criarHome(const DataHome& home)
{
    RecordingNotifier r;
    NotifierScope escopo(&r);
    QString erro;
    // dm is local, so the base is closed again on return. It is also destroyed before the notifier
    // scope declared above it, so messages raised while closing still reach r.
    auto dm = abrirBase(home, &erro);
    if (!dm)
        sair(QStringLiteral("não consegui criar a base %1: %2").arg(home.root(), erro));
}

// An administrative connection to the server (its maintenance database).
std::unique_ptr<db::Database> administracao()
{
    // PostgreSQL refuses to drop the database a session is connected to, so the bench databases
    // are created and dropped from this other one. g_servidor must come without a dbname for the
    // suffix to work.
    return db::Database::openServer(g_servidor + QStringLiteral(" dbname=postgres"));
}

// On a server run: a new empty database for the home, named in its settings.
void prepararHome(const DataHome& home, const QString& rotulo)
{
    if (g_servidor.isEmpty())
        return;
    // The process id keeps simultaneous runs apart: process 4321 with the label anexar gives
    // zentra_bench_4321_anexar. The name goes unquoted into the SQL, where PostgreSQL folds it to
    // lower case, but unfolded into the connection string, so labels must be plain lower-case
    // words.
    const QString nome = QStringLiteral("zentra_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(rotulo);
    {
        auto adm = administracao();
        // Clears a database left by an earlier run that had the same process id; otherwise CREATE
        // DATABASE would fail.
        adm->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
        adm->exec(QStringLiteral("CREATE DATABASE %1").arg(nome));
    }
    // Registered as soon as it exists and before the settings are written, so that if
    // gravarServidor fails, sair still drops it.
    g_bancos << nome;
    const QString falha = home.gravarServidor(g_servidor + QStringLiteral(" dbname=") + nome);
    if (!falha.isEmpty())
        sair(falha);
}

void apagarBancos()
{
    // The list is emptied before any work, so a second call finds nothing to do.
    const QStringList bancos = std::exchange(g_bancos, {});
    if (bancos.isEmpty())
        return;
    // Errors are reported and not passed on, because sair calls this while the program is already
    // ending. The first failure leaves the loop, which is why the message names the whole list.
    try {
        auto adm = administracao();
        for (const QString& nome : bancos)
            adm->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "bench_motor: não consegui apagar os bancos %s: %s\n", qPrintable(bancos.join(QLatin1String(", "))),
                     qPrintable(e.message()));
    }
}

// The size of the main database: its file, or the server's database.
QString tamanhoBase(const DataHome& home)
{
    if (!home.noServidor())
        return QStringLiteral("arquivo %1 MB").arg(double(QFileInfo(home.bancoPrincipal()).size()) / 1048576.0, 0, 'f', 1);
    auto b = home.abrirPrincipal(true);
    const double mb = b->scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toDouble() / 1048576.0;
    return QStringLiteral("%1, %2 MB").arg(home.descricaoBase()).arg(mb, 0, 'f', 1);
}

// Runs an SQL script in the engine's own shell against the home's main
// database, output thrown away; answers the wall time in ns, -1 on failure.
qint64 rodarNoShell(const DataHome& home, const QString& script)
{
    // script is the path of a file, not SQL text. The clock covers the start of the shell, its
    // connection and the whole script; steps 2 and 3 measure the start apart and subtract it,
    // while step 1 leaves it in.
    QProcess p;
    p.setStandardInputFile(script);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    // ON_ERROR_STOP and -bail make a failing statement end the shell with a non-zero code, which
    // is the only sign of an SQL error checked below. -X keeps the user's own psql start-up file
    // out of the measurement.
    if (home.noServidor())
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), home.servidor()});
    else
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), home.bancoPrincipal()});
    // Waits without a time limit; the answer is also false when the shell could not be started. A
    // failure only loses the comparison: it is printed, and the caller skips its ratio on seeing
    // -1.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        imprimir(QStringLiteral("(o SQL puro falhou: %1)").arg(QString::fromUtf8(p.readAllStandardError()).trimmed()));
        return -1;
    }
    return t.nsecsElapsed();
}

QString gravarScript(const QString& caminho, const QString& sql)
{
    // The file is closed when f goes out of scope on return, so its content is complete before a
    // shell opens it. Answering the path lets callers nest this call inside rodarNoShell.
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(sql.toUtf8()) < 0)
        sair(QStringLiteral("não consegui gravar %1").arg(caminho));
    return caminho;
}

// Used only in the printed text; it has to agree with the choice made in rodarNoShell.
QString shellDo(const DataHome& home) { return home.noServidor() ? QStringLiteral("psql") : QStringLiteral("sqlite3"); }

// ------------------------------------------------------------------ step 1
void etapaAnexar(const DataHome& home, qint64 linhas, int lote, quint64 semente)
{
    imprimir(QStringLiteral("\n== 1. batchAppend de %1 linhas em Citcolo (lotes de %2) ==").arg(linhas).arg(lote));
    // On a server run the home must already name its database when criarHome opens it, so this
    // order matters.
    prepararHome(home, QStringLiteral("anexar"));
    criarHome(home);
    auto b = home.abrirPrincipal();
    Opcoes o;
    o.competencia = competenciaPadrao();
    o.semente = semente;
    o.laboratorios = 10;
    // Position 3 is the type whose results go into Citcolo; the same 3 is passed to gerarExames
    // below.
    o.exames[3] = linhas;
    o.lote = lote;
    GeradorBase g(*b, o);
    g.prepararCadastros();
    // The providers are stored before any clock starts, so they count in neither of the two times.
    g.gravarCadastros();

    const double memAntes = picoMemoriaMB();
    const db::TableDef& def = schema::def(QStringLiteral("Citcolo"));
    qint64 nsMotor = 0, gravadas = 0;
    int violacoes = 0;
    QElapsedTimer total, t;
    total.start();
    // The generator hands over the rows in batches. Only the results are stored; the requisitions
    // are ignored.
    g.gerarExames(
        3, linhas,
        [&](const Linhas&, const Linhas& res) {
            int v = 0;
            t.start();
            // This clock runs only around the append, so nsMotor leaves out the making of the
            // rows, while total includes it. That gives the two separate rates printed below.
            gravadas += b->batchAppend(def, res, &v);
            nsMotor += t.nsecsElapsed();
            violacoes += v;
        },
        false);
    const qint64 nsTotal = total.nsecsElapsed();
    const double memDepois = picoMemoriaMB();
    // Counted in the table itself, as a check on the sum of what batchAppend answered.
    const qint64 naTabela = b->scalar(QStringLiteral("SELECT count(*) FROM Citcolo")).toLongLong();

    imprimir(QStringLiteral("linhas gravadas %1 (na tabela %2, chaves repetidas %3)").arg(gravadas).arg(naTabela).arg(violacoes));
    const bool servidor = b->engine() == db::Database::Engine::PostgreSQL;
    // Rows divided by seconds: 1000000 rows in 8 s are 125000 rows per second, against a target of
    // 50000 on a server or 100000 on a file. The minimum of 1 ns prevents a division by zero.
    imprimir(QStringLiteral("tempo dentro de batchAppend: %1 s -> %2 linhas/s   [meta >= %3 linhas/s]")
                 .arg(double(nsMotor) / 1e9, 0, 'f', 2)
                 .arg(qint64(double(gravadas) * 1e9 / double(std::max<qint64>(1, nsMotor))))
                 .arg(servidor ? 50000 : 100000));
    imprimir(QStringLiteral("tempo total (gerando as linhas também): %1 s -> %2 linhas/s")
                 .arg(double(nsTotal) / 1e9, 0, 'f', 2)
                 .arg(qint64(double(gravadas) * 1e9 / double(std::max<qint64>(1, nsTotal)))));
    imprimir(QStringLiteral("pico de memória (ru_maxrss): %1 MB antes, %2 MB depois   [meta < 200 MB]")
                 .arg(memAntes, 0, 'f', 1)
                 .arg(memDepois, 0, 'f', 1));
    imprimir(tamanhoBase(home));
    if (!g_sql)
        return;

    // the same rows into an empty twin of the table, inside the engine
    db::TableDef gemea = def;
    // The copy keeps the fields and indexes of Citcolo, so the engine has the same index work to
    // do for each row.
    gemea.name = def.name + QStringLiteral("_sql");
    b->dropTable(gemea.name);
    b->createTable(gemea);
    QStringList cols;
    for (const auto& f : def.fields)
        cols << db::quoteIdent(f.name);
    const QString lista = cols.join(QLatin1String(", "));
    // The same column list serves both sides of the statement, so values cannot land in the wrong
    // column. Ordering by the row number inserts the rows in the order the original table received
    // them.
    const QString sql = servidor ? QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4 ON CONFLICT DO NOTHING;\n")
                                       .arg(db::quoteIdent(gemea.name), lista, db::quoteIdent(def.name), b->rowNumberColumn())
                                 : QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4;\n")
                                       .arg(db::quoteIdent(gemea.name), lista, db::quoteIdent(def.name), b->rowNumberColumn());
    // The program's own connection is closed so that the shell has the database to itself, and it
    // is reopened afterwards. g was built on the old connection and must not be used from here on.
    b.reset();
    const qint64 nsSql = rodarNoShell(home, gravarScript(home.root() + QStringLiteral("/anexar.sql"), sql));
    b = home.abrirPrincipal();
    const qint64 naGemea = b->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(gemea.name))).toLongLong();
    // The twin is dropped before the result of the shell is examined, so it goes away even when
    // the SQL failed.
    b->dropTable(gemea.name);
    if (nsSql <= 0)
        return;
    // The ratio compares rates, not times: 125000 rows per second from the program against 500000
    // from the shell prints 0.25, and a higher number is better for the program.
    const double porSegSql = double(naGemea) * 1e9 / double(nsSql);
    const double porSeg = double(gravadas) * 1e9 / double(std::max<qint64>(1, nsMotor));
    imprimir(QStringLiteral("SQL puro (%1: INSERT ... SELECT das mesmas %2 linhas numa cópia vazia da tabela): %3 s -> %4 "
                            "linhas/s; batchAppend / SQL puro: %5 do ritmo")
                 .arg(shellDo(home))
                 .arg(naGemea)
                 .arg(double(nsSql) / 1e9, 0, 'f', 2)
                 .arg(qint64(porSegSql))
                 .arg(porSeg / porSegSql, 0, 'f', 2));
}

// ------------------------------------------------------------------ step 2
void etapaBusca(const DataHome& home, int buscas, quint64 semente)
{
    imprimir(QStringLiteral("\n== 2. Table::findKey em Citcolo (%1 chaves sorteadas) ==").arg(buscas));
    RecordingNotifier r;
    NotifierScope escopo(&r);
    QString erro;
    auto dm = abrirBase(home, &erro);
    if (!dm)
        sair(QStringLiteral("não consegui abrir %1: %2").arg(home.root(), erro));
    db::Database& b = dm->DBS_Zentra();
    const qint64 n = b.scalar(QStringLiteral("SELECT count(*) FROM Citcolo")).toLongLong();
    const QString numero = b.rowNumberColumn();
    const qint64 maxRowid = b.scalar(QStringLiteral("SELECT max(%1) FROM Citcolo").arg(numero)).toLongLong();
    // Has to come before the draw: an empty table has no highest row number, maxRowid would be 0,
    // and the remainder below would divide by it.
    if (n == 0)
        sair(QStringLiteral("Citcolo vazia em %1").arg(home.root()));

    // keys of rows drawn at random
    Sorteio s(misturar(semente, 77));
    // The generator is seeded from the run's own seed, so --seed decides which rows are drawn.
    QList<QStringList> chaves;
    while (chaves.size() < buscas) {
        // Gives a number from 1 to maxRowid: with 1000000 rows, a draw of 2500007 becomes 500008.
        // A number with no row adds nothing and the loop draws again; the same row may come up
        // twice.
        const qint64 rid = 1 + qint64(s.proximo() % quint64(maxRowid));
        QSqlQuery q = b.select(QStringLiteral("SELECT C_UPS, C_EXAME, C_TIPO FROM Citcolo WHERE %1 = :r").arg(numero),
                                 {{QStringLiteral(":r"), rid}});
        // The order of provider, exam and type is the order of the key given to findKey, and k[0],
        // k[1] and k[2] rely on it below.
        if (q.next())
            chaves << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }

    db::Table* t = dm->TBL_citocolo;
    // Opened before the first clock starts, so the cost of opening is not charged to the first
    // search.
    if (!t->active())
        t->open();
    QVector<qint64> achou, faltou;
    int erradas = 0;
    QElapsedTimer c;
    for (const QStringList& k : chaves) {
        c.start();
        const bool ok = t->findKey({k[0], k[1], k[2]});
        // The time is taken before the answer is checked, so reading the fields is not measured.
        // After a hit the table stands on the row found, and its fields are compared with the key
        // that was asked for.
        achou << c.nsecsElapsed();
        if (!ok || t->fieldByName(QStringLiteral("C_EXAME")).asString() != k[1]
            || t->fieldByName(QStringLiteral("C_UPS")).asString() != k[0])
            ++erradas;
    }
    // numbers no provider gave: the search must answer false just as fast
    for (const QStringList& k : chaves) {
        c.start();
        const bool ok = t->findKey({k[0], k[1] + QStringLiteral("X"), k[2]});
        faltou << c.nsecsElapsed();
        // Here a hit is the wrong answer, and it goes into the same count as the misses of the
        // first loop.
        if (ok)
            ++erradas;
    }
    // Shown apart because the first search may pay for work the later ones reuse. It also stays
    // among the samples of achou, where it mostly affects the maximum.
    const qint64 primeira = achou.isEmpty() ? 0 : achou.first();
    imprimir(QStringLiteral("tabela com %1 linhas; respostas erradas: %2").arg(n).arg(erradas));
    const bool servidor = b.engine() == db::Database::Engine::PostgreSQL;
    const Estatistica eAchou = estatistica(achou), eFaltou = estatistica(faltou);
    imprimir(QStringLiteral("encontradas: %1   [meta < %2 ms]").arg(textoEstatistica(eAchou)).arg(servidor ? 2 : 1));
    imprimir(QStringLiteral("primeira busca: %1 ms").arg(ms(primeira), 0, 'f', 3));
    imprimir(QStringLiteral("inexistentes: %1").arg(textoEstatistica(eFaltou)));
    if (!g_sql)
        return;

    // the same lookups as bare SELECTs by the whole key, the way the primary index answers
    const db::TableDef& def = schema::def(QStringLiteral("Citcolo"));
    const db::IndexDef* pk = def.primaryIndex();
    // When the primary index ignores case, both the column and the value pass through noCase, so
    // the bare SELECT compares the way the index does. Without a primary index the comparison is
    // plain.
    const bool semCaixa = pk && pk->caseInsensitive;
    // The script is plain text with no bound values, so each value is quoted here and its inner
    // quotes doubled: D'Avila becomes 'D''Avila'. v is a copy because replace changes it in place.
    auto texto = [](QString v) { return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    auto termo = [&](const char* campo, const QString& v) {
        const QString c = QLatin1String(campo);
        return semCaixa ? QStringLiteral("%1 = %2").arg(b.noCase(c), b.noCase(texto(v)))
                        : QStringLiteral("%1 = %2").arg(c, texto(v));
    };
    QString sql = servidor ? QString() : QStringLiteral(".output /dev/null\n");
    // Two passes, like the two loops above: first the keys that exist, then the same keys with an
    // X added. With 1000 keys the script holds 2000 SELECTs.
    for (int passada = 0; passada < 2; ++passada)
        for (const QStringList& k : std::as_const(chaves))
            sql += QStringLiteral("SELECT * FROM Citcolo WHERE %1 AND %2 AND %3;\n")
                       .arg(termo("C_UPS", k[0]), termo("C_EXAME", passada == 0 ? k[1] : k[1] + QStringLiteral("X")),
                            termo("C_TIPO", k[2]));
    const QString vazio = servidor ? QStringLiteral("SELECT 1;\n") : QStringLiteral(".output /dev/null\nSELECT 1;\n");
    // the shell's start and connection, taken out: the best of three
    qint64 nsPartida = -1;
    // Keeps the smallest of the three times. A negative value means that there is no time yet or
    // that the last run failed, and the next run replaces it; if it is still negative at the end,
    // the comparison is skipped.
    for (int i = 0; i < 3; ++i) {
        const qint64 n = rodarNoShell(home, gravarScript(home.root() + QStringLiteral("/vazio.sql"), vazio));
        nsPartida = nsPartida < 0 ? n : std::min(nsPartida, n);
    }
    const qint64 nsSql = rodarNoShell(home, gravarScript(home.root() + QStringLiteral("/busca.sql"), sql));
    if (nsSql <= 0 || nsPartida < 0)
        return;
    // With 60 ms for the script, 10 ms of start and 1000 keys, this is 50 / 2000 = 0.025 ms for
    // each search. The minimum of 1 ns keeps the result above zero when the start took as long as
    // the script, since it divides the program's mean below.
    const double porBusca = ms(std::max<qint64>(1, nsSql - nsPartida)) / double(2 * chaves.size());
    // The two means weigh the same because both loops ran over the same number of keys, as does
    // the script.
    const double mediaPrograma = (eAchou.media + eFaltou.media) / 2.0;
    imprimir(QStringLiteral("SQL puro (%1: as mesmas %2 buscas, um SELECT pela chave cada): média %3 ms (partida do %1 "
                            "%4 ms descontada); findKey / SQL puro: %5")
                 .arg(shellDo(home))
                 .arg(2 * chaves.size())
                 .arg(porBusca, 0, 'f', 3)
                 .arg(ms(nsPartida), 0, 'f', 1)
                 .arg(mediaPrograma / porBusca, 0, 'f', 2));
}

// ------------------------------------------------------------------ step 3
// In the child process: one start, timed as a whole, then the same steps one by one.
int abrirUmaVez(const QString& raiz)
{
    const DataHome home(raiz);
    RecordingNotifier r;
    QElapsedTimer t;
    QString erro;
    // Declared outside the block because dm must be destroyed at its end: the base has to be
    // closed before it is opened again step by step.
    qint64 nsTotal = 0;
    {
        NotifierScope escopo(&r);
        t.start();
        auto dm = abrirBase(home, &erro);
        nsTotal = t.nsecsElapsed();
        if (!dm) {
            // This text does not match the pattern etapaAbertura looks for, so a failed start is
            // shown but adds no time to its list.
            std::printf("erro %s\n", qPrintable(erro));
            return 2;
        }
    }
    // the same sequence again, timing each step (the file is now in the cache)
    RecordingNotifier r2;
    NotifierScope escopo(&r2);
    qint64 ns[4] = {};
    t.start();
    Atualiza_Versao(home).executar();
    ns[0] = t.nsecsElapsed();
    t.start();
    auto dm = std::make_unique<TDm_ZENTRA>(home);
    ns[1] = t.nsecsElapsed();
    t.start();
    dm->CloseTables();
    // Runs with the tables closed by the call before it, and the two are timed together as the
    // index step.
    dm->Reconstroi_Indices();
    ns[2] = t.nsecsElapsed();
    t.start();
    dm->lerConfiguracao();
    ns[3] = t.nsecsElapsed();

    // etapaAbertura reads the time from the beginning of this output, so the line must stay first
    // and keep its opening words. The four steps come from the second pass and need not add up to
    // the total of the first.
    std::printf("abrirBase %.1f ms; mensagens %d; etapas da reabertura: atualização %.1f ms, módulo %.1f ms, "
                "índices %.1f ms, configuração %.1f ms; pico %.1f MB\n",
                ms(nsTotal), int(r.entries.size() + r2.entries.size()), ms(ns[0]), ms(ns[1]), ms(ns[2]), ms(ns[3]),
                picoMemoriaMB());
    for (const auto& e : r.entries + r2.entries)
        std::printf("mensagem: %s\n", qPrintable(quebrasDeLinha(e.texto)));
    // Any message in either pass gives code 1, because a start with nothing to repair is expected
    // to be silent. The parent process marks the run when the code is not 0.
    return r.entries.isEmpty() && r2.entries.isEmpty() ? 0 : 1;
}

// Linux drops only clean pages, so sync writes the pending ones out first. Without root the file
// cannot be opened and the answer is false, in which case the caller does without the cold run.
bool esvaziarCache()
{
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    return f.open(QIODevice::WriteOnly) && f.write("3\n") == 2;
}

void etapaAbertura(const QString& raiz, int vezes, bool tentarFrio)
{
    const DataHome home(raiz);
    auto b = home.abrirPrincipal(true);
    qint64 exames = 0;
    QStringList partes;
    for (int t = 0; t < 5; ++t) {
        const QString nome = GeradorBase::tabelaDoTipo(t).name;
        const qint64 n = b->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(nome)).toLongLong();
        exames += n;
        partes << QStringLiteral("%1 %2").arg(nome).arg(n);
    }
    const qint64 requisicoes = b->scalar(QStringLiteral("SELECT count(*) FROM CadPac")).toLongLong();
    // Closed before the timed runs, so this process holds no connection of its own while the
    // children open the base.
    b.reset();
    imprimir(QStringLiteral("\n== 3. Abertura (abrirBase) de uma base com %1 exames ==").arg(exames));
    imprimir(QStringLiteral("%1; CadPac %2; %3").arg(partes.join(QLatin1String(", "))).arg(requisicoes).arg(tamanhoBase(home)));

    QList<double> msAbertura;
    auto rodar = [&](const QString& rotulo) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same program in its child mode, so every opening begins with nothing left in
        // memory by the one before. main recognises the mode by exactly these two arguments.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--abrir"), raiz});
        p.waitForFinished(-1);
        const QString saida = QString::fromUtf8(p.readAll()).trimmed();
        // The pattern is tied to the start of the output, and the channels are merged: anything
        // written to stderr ahead of that line makes the run count as shown but not measured.
        const auto m = QRegularExpression(QStringLiteral("^abrirBase ([0-9.]+) ms")).match(saida);
        if (m.hasMatch())
            msAbertura << m.captured(1).toDouble();
        imprimir(QStringLiteral("%1: %2%3")
                     .arg(rotulo, saida, p.exitCode() == 0 ? QString() : QStringLiteral("  [ÍNDICE RECONSTRUÍDO OU FALHA]")));
    };
    // The cold run goes first because any other opening would fill the cache again. Its time joins
    // the same list as the others and so enters the median below.
    if (tentarFrio) {
        if (esvaziarCache())
            rodar(QStringLiteral("processo novo, cache do sistema vazio"));
        else
            imprimir(QStringLiteral("(não foi possível esvaziar o cache do sistema: medições só com o arquivo em cache)"));
    }
    for (int i = 0; i < vezes; ++i)
        rodar(QStringLiteral("processo novo #%1").arg(i + 1));
    imprimir(QStringLiteral("[meta < 1000 ms, nenhuma mensagem \"Reconstruindo\"]"));
    // With no opening measured there is no median to compare, so the SQL is not run either.
    if (!g_sql || msAbertura.isEmpty())
        return;

    // what the start checks, read at once: the stored tables, their columns
    // and indexes, and the configuration record
    const bool servidor = home.noServidor();
    const QString sql = servidor
        ? QStringLiteral("SELECT table_name, column_name, data_type, character_maximum_length FROM information_schema.columns "
                         "WHERE table_schema IN ('public', 'monext') ORDER BY table_name, ordinal_position;\n"
                         "SELECT tablename, indexname, indexdef FROM pg_indexes WHERE schemaname IN ('public', 'monext');\n"
                         "SELECT * FROM CFGCAM;\n")
        : QStringLiteral(".output /dev/null\n"
                         "SELECT m.name, c.* FROM sqlite_master m JOIN pragma_table_info(m.name) c WHERE m.type = 'table';\n"
                         "SELECT m.name, l.name, i.* FROM sqlite_master m JOIN pragma_index_list(m.name) l "
                         "JOIN pragma_index_info(l.name) i WHERE m.type = 'table';\n"
                         "SELECT * FROM CFGCAM;\n");
    const QString vazio = servidor ? QStringLiteral("SELECT 1;\n") : QStringLiteral(".output /dev/null\nSELECT 1;\n");
    // The scripts go to the temporary folder and not into the home, so nothing is added to a base
    // given with --base. The process id keeps the names of simultaneous runs apart, and both files
    // are removed after the loop.
    const QString pasta = QDir::tempPath();
    const QString arqVazio = gravarScript(pasta + QStringLiteral("/zentra-bench-%1-vazio.sql").arg(QCoreApplication::applicationPid()), vazio);
    const QString arqSql = gravarScript(pasta + QStringLiteral("/zentra-bench-%1-abertura.sql").arg(QCoreApplication::applicationPid()), sql);
    qint64 nsPartida = -1, nsSql = -1;
    for (int i = 0; i < 3; ++i) {
        // The empty script and the real one take turns, so both meet similar conditions on the
        // machine, and the best time of each is kept.
        const qint64 a = rodarNoShell(home, arqVazio), b = rodarNoShell(home, arqSql);
        nsPartida = nsPartida < 0 ? a : std::min(nsPartida, a);
        nsSql = nsSql < 0 ? b : std::min(nsSql, b);
    }
    QFile::remove(arqVazio);
    QFile::remove(arqSql);
    if (nsSql <= 0 || nsPartida < 0)
        return;
    // Never below 0.001 ms: the two times may differ by less than their own noise, and a zero or
    // negative result would spoil the ratio.
    const double msSql = std::max(0.001, ms(nsSql - nsPartida));
    // estatistica expects nanoseconds, so the milliseconds read from the children are multiplied
    // back: 812.4 ms becomes 812400000. With three openings the median is the middle one; with a
    // cold run added there are four, and it is the third smallest.
    const double mediana = estatistica([&] {
        QVector<qint64> v;
        for (double x : std::as_const(msAbertura))
            v << qint64(x * 1e6);
        return v;
    }()).mediana;
    imprimir(QStringLiteral("SQL puro (%1: tabelas, colunas e índices guardados e a configuração, numa leitura; o melhor de "
                            "três, partida do %1 %2 ms descontada): %3 ms; abrirBase (mediana) / SQL puro: %4")
                 .arg(shellDo(home))
                 .arg(ms(nsPartida), 0, 'f', 1)
                 .arg(msSql, 0, 'f', 1)
                 .arg(mediana / msSql, 0, 'f', 1));
}

// A home with n exams of the five types, made by the generator program.
void gerarBaseAbertura(const QString& raiz, qint64 n, quint64 semente)
{
    // The generator program is looked for only beside this one, so both must be in the same
    // folder.
    const QString gerador = QCoreApplication::applicationDirPath() + QStringLiteral("/gerar_base");
    if (!QFileInfo(gerador).isExecutable())
        sair(QStringLiteral("não encontrei %1").arg(gerador));
    const qint64 cit = n * 70 / 100, mam = n * 20 / 100, his = n * 5 / 100, cim = n * 25 / 1000;
    // The last table takes the remainder, so the five always add up to n. With 1000000 the split
    // is 700000, 200000, 50000, 25000 and 25000; with 30 it is 21, 6, 1, 0 and 2.
    const qint64 anm = n - cit - mam - his - cim;
    const QStringList args{QStringLiteral("--home"), raiz, QStringLiteral("--labs"), QStringLiteral("12"),
                           QStringLiteral("--citcolo"), QString::number(cit), QStringLiteral("--mamografia"), QString::number(mam),
                           QStringLiteral("--hiscolo"), QString::number(his), QStringLiteral("--cimvd"), QString::number(cim),
                           QStringLiteral("--anmvd"), QString::number(anm), QStringLiteral("--competencia"), competenciaPadrao(),
                           QStringLiteral("--seed"), QString::number(semente)};
    imprimir(QStringLiteral("\ngerando a base da etapa 3: gerar_base %1").arg(args.join(QLatin1Char(' '))));
    QElapsedTimer t;
    t.start();
    QProcess p;
    // The generator's stderr goes straight to the terminal while it works. Its stdout is held back
    // and printed at the end, or inside the message when it fails.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(gerador, args);
    p.waitForFinished(-1);
    const QString saida = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        sair(QStringLiteral("gerar_base falhou:\n%1").arg(saida));
    imprimir(saida);
    imprimir(QStringLiteral("(gerada em %1 s)").arg(double(t.elapsed()) / 1000.0, 0, 'f', 1));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // child mode: one timed start of an existing home
    const QStringList a = app.arguments();
    // Tested before the parser is built, because --abrir is not among its options and process
    // would end the program with an error.
    if (a.size() == 3 && a[1] == QLatin1String("--abrir"))
        return abrirUmaVez(a[2]);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Medições do motor de tabelas."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("dir"), QStringLiteral("Pasta de trabalho (padrão /tmp/zentra-bench-PID)."), QStringLiteral("DIR")},
        {QStringLiteral("linhas"), QStringLiteral("Linhas da etapa 1 (padrão 1000000)."), QStringLiteral("N")},
        {QStringLiteral("lote"), QStringLiteral("Linhas por batchAppend (padrão 10000)."), QStringLiteral("N")},
        {QStringLiteral("buscas"), QStringLiteral("Chaves procuradas na etapa 2 (padrão 1000)."), QStringLiteral("N")},
        {QStringLiteral("exames"), QStringLiteral("Exames da base da etapa 3 (padrão 1000000)."), QStringLiteral("N")},
        {QStringLiteral("base"), QStringLiteral("Base já gerada para a etapa 3."), QStringLiteral("HOME")},
        {QStringLiteral("aberturas"), QStringLiteral("Aberturas medidas na etapa 3 (padrão 3)."), QStringLiteral("N")},
        {QStringLiteral("etapas"), QStringLiteral("Etapas a medir (padrão anexar,busca,abertura)."), QStringLiteral("LISTA")},
        {QStringLiteral("seed"), QStringLiteral("Semente (padrão 1)."), QStringLiteral("S")},
        {QStringLiteral("frio"), QStringLiteral("Etapa 3: mede também uma abertura com o cache do sistema esvaziado (root).")},
        {QStringLiteral("manter"), QStringLiteral("Não apaga a pasta de trabalho (nem os bancos do servidor) no fim.")},
        {QStringLiteral("servidor"), QStringLiteral("Mede num servidor PostgreSQL (conexão libpq sem dbname)."),
         QStringLiteral("CONEXAO")},
        {QStringLiteral("sem-sql"), QStringLiteral("Não mede o SQL puro ao lado de cada etapa.")},
    });
    p.process(app);
    // An option left out gives its default. Text that is not a number, zero and negative values
    // all end the run with code 1, so the steps can count on values of at least 1.
    auto numero = [&](const char* nome, qint64 padrao) {
        const QString o = QLatin1String(nome);
        if (!p.isSet(o))
            return padrao;
        bool ok = false;
        const qint64 n = p.value(o).toLongLong(&ok);
        if (!ok || n <= 0)
            sair(QStringLiteral("valor inválido para --%1").arg(o), 1);
        return n;
    };
    const qint64 linhas = numero("linhas", 1000000);
    const int lote = int(numero("lote", 10000));
    const int buscas = int(numero("buscas", 1000));
    const qint64 exames = numero("exames", 1000000);
    const int aberturas = int(numero("aberturas", 3));
    const quint64 semente = quint64(numero("seed", 1));
    // Empty parts are skipped, so "anexar,,busca" gives two steps. The names are only looked up in
    // this list: their order does not change the order of the steps, and an unknown name selects
    // nothing.
    const QStringList etapas = (p.isSet(QStringLiteral("etapas")) ? p.value(QStringLiteral("etapas"))
                                                                  : QStringLiteral("anexar,busca,abertura"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    g_servidor = p.value(QStringLiteral("servidor")).trimmed();
    g_sql = !p.isSet(QStringLiteral("sem-sql"));
    g_manter = p.isSet(QStringLiteral("manter"));
    const QString dir = p.isSet(QStringLiteral("dir")) ? p.value(QStringLiteral("dir"))
                                                       : QStringLiteral("/tmp/zentra-bench-%1").arg(QCoreApplication::applicationPid());
    // The folder is removed with everything in it at the end, so one that already holds files is
    // refused before anything is written.
    if (QFileInfo::exists(dir) && !QDir(dir).isEmpty())
        sair(QStringLiteral("a pasta %1 já existe e não está vazia").arg(dir), 1);
    QDir().mkpath(dir);

    QString versaoSqlite;
    {
        QSqlDatabase m = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("versao"));
        m.setDatabaseName(QStringLiteral(":memory:"));
        if (m.open()) {
            QSqlQuery q(m);
            if (q.exec(QStringLiteral("SELECT sqlite_version()")) && q.next())
                versaoSqlite = q.value(0).toString();
        }
        // Qt wants no handle or query left on a connection when it is removed. The query ended
        // with its block, and assigning an empty object here releases the last handle.
        m = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("versao"));
    }
    imprimir(QStringLiteral("bench_motor: Qt %1, SQLite %2, %3 núcleos, pasta %4")
                 .arg(QString::fromLatin1(qVersion()), versaoSqlite)
                 .arg(QThread::idealThreadCount())
                 .arg(dir));
    // Connects once before any step, so a wrong connection string ends the run at once and not
    // after part of the work.
    if (!g_servidor.isEmpty()) {
        try {
            auto adm = administracao();
            imprimir(QStringLiteral("servidor: %1 (%2)")
                         .arg(db::Database::descreverConexao(g_servidor), adm->scalar(QStringLiteral("SELECT version()")).toString()));
        } catch (const db::DbError& e) {
            sair(e.message());
        }
    }

    // Shared by the first two steps: etapaBusca searches the rows that etapaAnexar left in this
    // home.
    const DataHome homeAnexar(dir + QStringLiteral("/anexar"));
    try {
        if (etapas.contains(QLatin1String("anexar")))
            etapaAnexar(homeAnexar, linhas, lote, semente);
        if (etapas.contains(QLatin1String("busca"))) {
            // The work folder starts out empty, so the table to search exists only if the append
            // step ran in this same run.
            if (!etapas.contains(QLatin1String("anexar")))
                sair(QStringLiteral("a etapa busca usa a tabela da etapa anexar"));
            etapaBusca(homeAnexar, buscas, semente);
        }
        if (etapas.contains(QLatin1String("abertura"))) {
            QString raiz = p.value(QStringLiteral("base"));
            if (raiz.isEmpty()) {
                raiz = dir + QStringLiteral("/abertura");
                // Must come before the generator, which is told only the folder: on a server run
                // it has to find the database named in the settings of the home. A base given with
                // --base is opened as it stands.
                prepararHome(DataHome(raiz), QStringLiteral("abertura"));
                gerarBaseAbertura(raiz, exames, semente);
            }
            etapaAbertura(raiz, aberturas, p.isSet(QStringLiteral("frio")));
        }
    } catch (const db::DbError& e) {
        sair(e.message());
    } catch (const std::exception& e) {
        sair(QString::fromUtf8(e.what()));
    }
    // Counts this process alone: the shells, the generator and the timed openings run as children
    // and are not part of the figure.
    imprimir(QStringLiteral("\npico de memória do processo principal: %1 MB").arg(picoMemoriaMB(), 0, 'f', 1));
    if (!p.isSet(QStringLiteral("manter"))) {
        QDir(dir).removeRecursively();
        // By now the connections of the steps are closed, since each step kept its own in local
        // variables.
        apagarBancos();
    } else {
        imprimir(QStringLiteral("bases mantidas em %1%2").arg(dir, g_bancos.isEmpty() ? QString()
                                                                     : QStringLiteral(" (no servidor: ") + g_bancos.join(QLatin1String(", ")) + QLatin1Char(')')));
    }
    return 0;
}
