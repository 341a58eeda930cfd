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

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/Bpa.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
    p.process(app);
    if (!p.isSet(QStringLiteral("base")))
        sair(QStringLiteral("informe --base"));
    const DataHome base(p.value(QStringLiteral("base")));
    const QString trabalho = p.value(QStringLiteral("trabalho"));
    QDir(trabalho).removeRecursively();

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
    if (msSql >= 0) {
        std::printf("SQL puro:           %8lld ms\n", static_cast<long long>(msSql));
        std::printf("BPA / SQL puro:     %8.2f (meta < 2)\n", double(ms) / double(msSql));
    }
    return 0;
}
