// Measures a first BPA over a large home waiting for its billing run (made by
// gerar_base --a-faturar) and, beside it, the bare SQL of the same work in the
// sqlite3 shell:
//
//   gerar_base --home /tmp/bpa-base --labs 200 --citcolo 1000000 --outros 200000
//              --competencia 202403 --a-faturar --modulo 0
//   bench_bpa --base /tmp/bpa-base [--trabalho /tmp/bench-bpa] [--sql bench/bpa_sql_puro.sql] [--sem-sql]
//
// Run from the top folder of the sources (the default --sql is relative to it).
//
// The base is never changed: the run works on a copy of it, the SQL on
// another. Timings are printed, never judged: the targets are shown beside them.
//
// On a PostgreSQL server:
//
//   bench_bpa --servidor "host=... port=... user=..." --base /tmp/bpa-base [--execucoes N]
//             [--sql bench/bpa_sql_puro_pg.sql] [--recarregar] [--apagar-carga] [--so-carregar]
//
// CONEXAO is a libpq connection string without dbname. Every table of the
// base's main database is copied once, row by row through batchAppend, into a
// server database (zentra_bpa_carga_HASH, kept for the next runs of the same
// base unless --apagar-carga; --recarregar loads it again) and analysed. Each
// run then works on a fresh copy of it (CREATE DATABASE ... TEMPLATE), named
// in the settings of a home, and the bare SQL in psql on another copy. The
// memory of the server's process that did the work is printed beside the
// program's. With --so-carregar it only loads the base (or finds it loaded)
// and prints, last, "banco: NOME": other benchmarks copy that database.

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "services/Bpa.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QProcess>
#include <QSqlQuery>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

using namespace zentra;

namespace {

[[noreturn]] void sair(const QString& msg)
{
    std::fprintf(stderr, "bench_bpa: %s\n", qPrintable(msg));
    std::exit(1);
}

void copiar(const QString& de, const QString& para)
{
    QFile::remove(para);
    QDir().mkpath(QFileInfo(para).absolutePath());
    if (!QFile::copy(de, para))
        sair(QStringLiteral("não foi possível copiar %1 para %2").arg(de, para));
    // on the disk before the clock starts: no write-back of the copy competes with the work
    ::sync();
}

double segundos(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Answers yes, prints the messages and keeps the moment of each status text.
class Cronometro : public Notifier {
public:
    QElapsedTimer relogio;
    QList<QPair<qint64, QString>> passos;
    void mostrar(Kind, const QString& texto) override { std::printf("mensagem: %s\n", qPrintable(quebrasDeLinha(texto))); }
    bool perguntar(const QString& texto) override
    {
        std::printf("pergunta: %s Sim\n", qPrintable(quebrasDeLinha(texto)));
        return true;
    }
    void status(const QString& texto) override
    {
        // the status of each group is left out: one line per step
        if (!texto.startsWith(QLatin1String("Aguarde. Gerando BPA:")))
            passos.append({relogio.elapsed(), texto});
    }
};

// Wall time of the bare SQL in the sqlite3 shell, in ms.
qint64 sqlPuro(const QString& banco, const QString& sql)
{
    QProcess p;
    p.setStandardInputFile(sql);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {banco});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        sair(QStringLiteral("sqlite3 falhou com %1").arg(sql));
    const qint64 ms = t.elapsed();
    std::printf("%s", p.readAllStandardOutput().constData());
    return ms;
}

// ---------------------------------------------------------------- server

// The server given with --servidor (without dbname).
QString g_servidor;

QString conexao(const QString& banco) { return g_servidor + QStringLiteral(" dbname=") + banco; }

std::unique_ptr<db::Database> administracao() { return db::Database::openServer(conexao(QStringLiteral("postgres"))); }

bool bancoExiste(db::Database& adm, const QString& nome)
{
    return adm.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :n"), {{QStringLiteral(":n"), nome}}).toInt() > 0;
}

void apagarBanco(const QString& nome)
{
    auto adm = administracao();
    adm->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
}

// A new database made from another (its tables, rows and statistics).
void copiarBanco(const QString& de, const QString& para)
{
    auto adm = administracao();
    adm->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(para));
    adm->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(para, de));
}

// Every main table of the base's file, row by row, into a new server database.
void carregar(const DataHome& base, const QString& banco, const QString& trabalho)
{
    {
        auto adm = administracao();
        adm->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));
        adm->exec(QStringLiteral("CREATE DATABASE %1").arg(banco));
    }
    QElapsedTimer total;
    total.start();
    auto origem = db::Database::open(base.bancoPrincipal(), db::Database::Mode::ReadOnly);
    auto destino = db::Database::openServer(conexao(banco));
    const int lote = 20000;
    qint64 linhasTotal = 0, nsGravando = 0;
    for (const db::TableDef& def : schema::tabelasPrincipais()) {
        destino->createTable(def);
        if (!origem->tableExists(def.name))
            continue;
        QStringList guardadas;
        for (const db::ColumnInfo& c : origem->columns(def.name))
            guardadas << c.name.toLower();
        QStringList cols;
        for (const db::FieldDef& f : def.fields)
            cols << (guardadas.contains(f.name.toLower()) ? db::quoteIdent(f.name) : QStringLiteral("NULL"));
        QSqlQuery q = origem->select(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(cols.join(QLatin1String(", ")),
                                                                                           db::quoteIdent(def.name)));
        q.setForwardOnly(true);
        QVector<QVector<QVariant>> linhas;
        linhas.reserve(lote);
        qint64 n = 0;
        int repetidas = 0;
        QElapsedTimer t;
        auto gravar = [&] {
            int v = 0;
            t.start();
            destino->batchAppend(def, linhas, &v);
            nsGravando += t.nsecsElapsed();
            repetidas += v;
            n += linhas.size();
            linhas.clear();
        };
        const int campos = int(def.fields.size());
        while (q.next()) {
            QVector<QVariant> l(campos);
            for (int i = 0; i < campos; ++i)
                l[i] = q.value(i);
            linhas.append(std::move(l));
            if (linhas.size() == lote)
                gravar();
        }
        if (!linhas.isEmpty())
            gravar();
        linhasTotal += n;
        if (n >= 10000 || repetidas)
            std::printf("  %s: %lld linhas%s\n", qPrintable(def.name), static_cast<long long>(n),
                        repetidas ? qPrintable(QStringLiteral(" (%1 chaves repetidas)").arg(repetidas)) : "");
        std::fflush(stdout);
    }
    origem.reset();
    destino->exec(QStringLiteral("VACUUM ANALYZE"));
    destino.reset();
    // the monitoring tables and the checks of a start, once, on the loaded base
    {
        const DataHome casa(trabalho + QStringLiteral("/carga"));
        const QString falha = casa.gravarServidor(conexao(banco));
        if (!falha.isEmpty())
            sair(falha);
        QString erro;
        auto dm = abrirBase(casa, &erro);
        if (!dm)
            sair(erro);
    }
    {
        auto adm = administracao();
        adm->exec(QStringLiteral("COMMENT ON DATABASE %1 IS 'completa'").arg(banco));
    }
    std::printf("carga: %lld linhas em %.1f s, %.1f s deles em batchAppend (%.0f linhas/s)\n", static_cast<long long>(linhasTotal),
                double(total.elapsed()) / 1000.0, double(nsGravando) / 1e9, double(linhasTotal) * 1e9 / double(std::max<qint64>(1, nsGravando)));
}

// Wall time of the bare SQL in psql on a database, in ms.
qint64 sqlPuroServidor(const QString& banco, const QString& sql)
{
    QProcess p;
    p.setStandardInputFile(sql);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), conexao(banco)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        sair(QStringLiteral("psql falhou com %1").arg(sql));
    const qint64 ms = t.elapsed();
    std::printf("%s", p.readAllStandardOutput().constData());
    return ms;
}

// Peak resident memory of a process of this machine, in MB (-1 when unknown).
double picoDoProcesso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The first BPA on a home, timed, with the bare SQL's time beside it (-1: not measured).
void rodarBpa(const DataHome& home, qint64 msSql)
{
    Cronometro c;
    NotifierScope escopo(&c);
    QString erro;
    auto dm = abrirBase(home, &erro);
    if (!dm)
        sair(erro);
    db::Database& b = dm->DBS_Zentra();

    c.relogio.start();
    const ResultadoBpa r = Valida_Geracao_BPA(*dm, false, false);
    const qint64 ms = c.relogio.elapsed();
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    if (r.estado != ResultadoBpa::Estado::Gerado)
        sair(QStringLiteral("o BPA não foi gerado"));

    std::printf("\nBPA (Valida_Geracao_BPA), passo a passo:\n");
    for (int i = 0; i < c.passos.size(); ++i) {
        const qint64 fim = i + 1 < c.passos.size() ? c.passos[i + 1].first : ms;
        if (!c.passos[i].second.isEmpty())
            std::printf("  %7lld ms  %s\n", static_cast<long long>(fim - c.passos[i].first), qPrintable(c.passos[i].second));
    }
    qint64 exames = 0;
    for (const char* t : {"Citcolo", "Hiscolo", "MAMVD", "CIMVD", "ANMVD"})
        exames += b.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE C_NUMFT <> '0'").arg(QLatin1String(t))).toLongLong();
    const qint64 requisicoes = b.scalar(QStringLiteral("SELECT count(*) FROM CadPac WHERE C_ID_COMP IS NOT NULL")).toLongLong();
    std::printf("\nexames faturados: %lld, requisições marcadas: %lld, arquivos BPA: %lld\n", static_cast<long long>(exames),
                static_cast<long long>(requisicoes), static_cast<long long>(r.arquivos.size()));
    std::printf("BPA:                %8lld ms (meta < 15000 ms)\n", static_cast<long long>(ms));
    std::printf("processador:        %8.0f ms de usuário, %.0f ms de sistema\n", segundos(uso.ru_utime) * 1000,
                segundos(uso.ru_stime) * 1000);
    std::printf("pico de memória:    %8ld MB (meta < 300 MB)\n", uso.ru_maxrss / 1024);
    if (b.engine() == db::Database::Engine::PostgreSQL) {
        const double pico = picoDoProcesso(b.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
        if (pico >= 0)
            std::printf("pico do servidor:   %8.0f MB (VmHWM do processo do servidor desta conexão)\n", pico);
    }
    if (msSql >= 0) {
        std::printf("SQL puro:           %8lld ms\n", static_cast<long long>(msSql));
        std::printf("BPA / SQL puro:     %8.2f (meta < 2)\n", double(ms) / double(msSql));
    }
}

int medirNoServidor(const QCommandLineParser& p, const DataHome& base, const QString& trabalho)
{
    const QFileInfo arquivo(base.bancoPrincipal());
    const QByteArray marca = (QFileInfo(base.root()).absoluteFilePath() + QString::number(arquivo.size())
                              + arquivo.lastModified().toString(Qt::ISODateWithMs))
                                 .toUtf8();
    const QString carga = QStringLiteral("zentra_bpa_carga_%1")
                              .arg(QString::fromLatin1(QCryptographicHash::hash(marca, QCryptographicHash::Sha1).toHex().left(10)));
    const int execucoes = std::max(1, p.value(QStringLiteral("execucoes")).toInt());
    QString sql = p.value(QStringLiteral("sql"));
    if (!p.isSet(QStringLiteral("sql")))
        sql = QStringLiteral("bench/bpa_sql_puro_pg.sql");
    try {
        bool pronta = false;
        {
            auto adm = administracao();
            std::printf("servidor: %s\n", qPrintable(adm->scalar(QStringLiteral("SELECT version()")).toString()));
            pronta = !p.isSet(QStringLiteral("recarregar")) && bancoExiste(*adm, carga)
                && adm->scalar(QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = :n"),
                               {{QStringLiteral(":n"), carga}})
                           .toString()
                       == QLatin1String("completa");
        }
        if (pronta) {
            std::printf("base já carregada no servidor: %s\n", qPrintable(carga));
        } else if (p.isSet(QStringLiteral("so-carregar"))) {
            std::printf("carregando %s no servidor (%s):\n", qPrintable(base.bancoPrincipal()), qPrintable(carga));
            std::fflush(stdout);
            carregar(base, carga, trabalho);
        } else {
            std::printf("carregando %s no servidor (%s):\n", qPrintable(base.bancoPrincipal()), qPrintable(carga));
            std::fflush(stdout);
            carregar(base, carga, trabalho);
            // the runs in a new process: the memory of the load is not theirs
            QStringList args = QCoreApplication::arguments().mid(1);
            args.removeAll(QStringLiteral("--recarregar"));
            std::fflush(stdout);
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedChannels);
            filho.start(QCoreApplication::applicationFilePath(), args);
            filho.waitForFinished(-1);
            return filho.exitStatus() == QProcess::NormalExit ? filho.exitCode() : 1;
        }
        if (p.isSet(QStringLiteral("so-carregar"))) {
            std::printf("banco: %s\n", qPrintable(carga));
            return 0;
        }
        const QString puro = carga.left(20) + QStringLiteral("_puro"), copia = carga.left(20) + QStringLiteral("_bpa");
        for (int i = 0; i < execucoes; ++i) {
            std::printf("\n=== execução %d de %d ===\n", i + 1, execucoes);
            qint64 msSql = -1;
            if (!p.isSet(QStringLiteral("sem-sql"))) {
                copiarBanco(carga, puro);
                std::printf("SQL puro (psql -d \"... dbname=%s\" < %s):\n", qPrintable(puro), qPrintable(sql));
                std::fflush(stdout);
                msSql = sqlPuroServidor(puro, sql);
                apagarBanco(puro);
            }
            copiarBanco(carga, copia);
            const DataHome home(trabalho + QStringLiteral("/casa%1").arg(i + 1));
            const QString falha = home.gravarServidor(conexao(copia));
            if (!falha.isEmpty())
                sair(falha);
            rodarBpa(home, msSql);
            apagarBanco(copia);
        }
        if (p.isSet(QStringLiteral("apagar-carga")))
            apagarBanco(carga);
        else
            std::printf("\nbase carregada mantida no servidor: %s (--apagar-carga a apaga)\n", qPrintable(carga));
    } catch (const db::DbError& e) {
        sair(e.message());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("base"), QStringLiteral("Pasta da base (gerar_base --a-faturar)."), QStringLiteral("pasta")});
    p.addOption({QStringLiteral("trabalho"), QStringLiteral("Pasta das cópias."), QStringLiteral("pasta"),
                 QStringLiteral("/tmp/bench-bpa")});
    p.addOption({QStringLiteral("sql"), QStringLiteral("SQL puro do mesmo trabalho."), QStringLiteral("arquivo"),
                 QStringLiteral("bench/bpa_sql_puro.sql")});
    p.addOption({QStringLiteral("sem-sql"), QStringLiteral("Não mede o SQL puro.")});
    p.addOption({QStringLiteral("servidor"), QStringLiteral("Mede num servidor PostgreSQL (conexão libpq sem dbname)."),
                 QStringLiteral("conexao")});
    p.addOption({QStringLiteral("execucoes"), QStringLiteral("BPAs medidos no servidor, cada um numa cópia nova."),
                 QStringLiteral("n"), QStringLiteral("1")});
    p.addOption({QStringLiteral("recarregar"), QStringLiteral("Carrega a base no servidor de novo.")});
    p.addOption({QStringLiteral("so-carregar"), QStringLiteral("Só carrega a base no servidor e mostra o nome do banco.")});
    p.addOption({QStringLiteral("apagar-carga"), QStringLiteral("Apaga a base carregada no servidor no fim.")});
    p.process(app);
    if (!p.isSet(QStringLiteral("base")))
        sair(QStringLiteral("informe --base"));
    const DataHome base(p.value(QStringLiteral("base")));
    const QString trabalho = p.value(QStringLiteral("trabalho"));
    QDir(trabalho).removeRecursively();
    if (!QFileInfo::exists(base.bancoPrincipal()))
        sair(QStringLiteral("%1 não tem a base principal (BD/zentra.db)").arg(base.root()));
    g_servidor = p.value(QStringLiteral("servidor")).trimmed();
    if (!g_servidor.isEmpty())
        return medirNoServidor(p, base, trabalho);

    qint64 msSql = -1;
    if (!p.isSet(QStringLiteral("sem-sql"))) {
        const QString puro = trabalho + QStringLiteral("/puro.db");
        copiar(base.bancoPrincipal(), puro);
        std::printf("SQL puro (sqlite3 %s < %s):\n", qPrintable(puro), qPrintable(p.value(QStringLiteral("sql"))));
        std::fflush(stdout);
        msSql = sqlPuro(puro, p.value(QStringLiteral("sql")));
        QFile::remove(puro);
    }

    const DataHome home(trabalho + QStringLiteral("/casa"));
    copiar(base.bancoPrincipal(), home.bancoPrincipal());
    copiar(base.bancoMonitoramento(), home.bancoMonitoramento());
    rodarBpa(home, msSql);
    return 0;
}
