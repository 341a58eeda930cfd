// Measures the migration of an older installation's folder: writes the folder
// of Paradox tables itself (N requisitions with their exams of the five types,
// the providers), then migrates it into a new home and prints the time, the
// rows per second and the peak memory of the run.
//
//   bench_migracao [--requisicoes N] [--dir DIR] [--protegidas]
//
// --protegidas writes the requisitions protected by the table password (the
// writer is then the library's own, much slower). Timings are printed, never judged.

#include "services/GeradorBase.h"

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "files/TabelaParadox.h"
#include "services/Migracao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace zentra;
using namespace zentra::bench;

namespace {

// ru_maxrss is a high-water mark, in kilobytes on Linux: it never falls during the run, so a
// reading taken after the migration also covers the writing of the older folder. Callers divide by
// 1024 to print MB.
long picoKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("requisicoes"), QStringLiteral("requisitions (one exam each)"), QStringLiteral("N"),
                      QStringLiteral("1000000")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("folder for the tables and the home"), QStringLiteral("DIR"),
                      QDir::tempPath()});
    parser.addOption({QStringLiteral("protegidas"), QStringLiteral("requisitions protected by the table password")});
    parser.process(app);
    const qint64 n = parser.value(QStringLiteral("requisicoes")).toLongLong();

    // The XXXXXX is replaced by a unique suffix and the folder is removed when dir is destroyed.
    // It is declared before dm, so the data module is gone by the time the files are.
    QTemporaryDir dir(QDir(parser.value(QStringLiteral("dir"))).filePath(QStringLiteral("bench-migracao-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString bd = dir.filePath(QStringLiteral("antiga/BD"));
    QDir().mkpath(bd);
    ConsoleNotifier console;
    // The scope refers to console, which is declared first and so outlives it.
    NotifierScope escopo(&console);

    try {
        const DataHome home(dir.filePath(QStringLiteral("home")));
        // An empty text means success. A failure is thrown so that it leaves through the catch
        // below, with exit code 1.
        const QString erroPastas = home.criarPastas();
        if (!erroPastas.isEmpty())
            throw std::runtime_error(erroPastas.toStdString());
        TDm_ZENTRA dm(home);

        // The older folder, written from the generator's rows.
        QElapsedTimer relogio;
        relogio.start();
        Opcoes o;
        o.competencia = QStringLiteral("200206");
        o.uf = QStringLiteral("33");
        o.laboratorios = 6;
        // by C_TIPO: mammography, breast cytology and histology, cervical cytology and histology
        o.exames = {n / 5, n / 20, n / 20, n * 3 / 5, 0};
        // The last type takes whatever the integer divisions dropped, so the five always add up to
        // n. With n = 1000000 the split is 200000, 50000, 50000, 600000 and 100000; with n = 7 it
        // is 1, 0, 0, 4 and 2.
        o.exames[4] = n - o.exames[0] - o.exames[1] - o.exames[2] - o.exames[3];
        GeradorBase g(dm.DBS_Zentra(), o);
        g.prepararCadastros();
        const QString senha = parser.isSet(QStringLiteral("protegidas")) ? QString::fromLatin1(paradox::SENHA_TABELAS_PADRAO)
                                                                       : QString();
        // Stays open through the loop over the five types, because each type adds its own
        // requisitions to this one table. It is the only writer given the password.
        paradox::Escritor cadpac(QDir(bd).filePath(QStringLiteral("CADPAC.DB")),
                                 paradox::camposDe(schema::def(QStringLiteral("CadPac"))), senha, 850);
        {
            paradox::Escritor lab(QDir(bd).filePath(QStringLiteral("CadLab.DB")),
                                  paradox::camposDe(schema::def(QStringLiteral("CadLab"))));
            const db::TableDef& d = schema::def(QStringLiteral("CadLab"));
            for (const auto& l : g.laboratorios()) {
                // One value for each field of the table, placed by field index; the fields not set
                // below stay as null variants.
                QVector<QVariant> v(d.fields.size());
                v[d.fieldIndex(QStringLiteral("C_US_UPS"))] = l.ups;
                v[d.fieldIndex(QStringLiteral("C_US_TIPO"))] = l.tipo;
                v[d.fieldIndex(QStringLiteral("C_US_NOME"))] = l.nome;
                v[d.fieldIndex(QStringLiteral("C_US_SIGLA"))] = l.sigla;
                v[d.fieldIndex(QStringLiteral("C_US_CGC"))] = l.cnpj;
                lab.acrescentar(v);
            }
            lab.fechar();
        }
        qint64 escritas = 0;
        for (int t = 0; t < 5; ++t) {
            const db::TableDef& def = GeradorBase::tabelaDoTipo(t);
            paradox::Escritor res(QDir(bd).filePath(def.fileName.toUpper()), paradox::camposDe(def));
            // The rows arrive in batches and go straight to the writers, so this function never
            // holds the whole set. The captured writers must stay open until gerarExames returns.
            g.gerarExames(t, o.exames[t], [&](const Linhas& requisicoes, const Linhas& resultados) {
                for (const Linha& l : requisicoes)
                    cadpac.acrescentar(l);
                for (const Linha& l : resultados)
                    res.acrescentar(l);
                escritas += requisicoes.size() + resultados.size();
                std::fprintf(stderr, "\rescrevendo a pasta antiga: %lld linhas", static_cast<long long>(escritas));
            });
            res.fechar();
        }
        cadpac.fechar();
        std::fprintf(stderr, "\n");
        // escritas counts requisitions and exams together. With one exam for each requisition,
        // taking n away leaves the exams: 2000000 - 1000000 = 1000000.
        std::printf("pasta antiga: %lld requisições e %lld exames escritos em %.1f s (pico de memória %ld MB)\n",
                    static_cast<long long>(n), static_cast<long long>(escritas - n), relogio.elapsed() / 1000.0,
                    picoKb() / 1024);

        // The migration.
        const long antes = picoKb();
        relogio.restart();
        int ultimo = -1;
        Migracao::Relatorio r;
        const bool ok = Migracao::migrar(dm, bd, QString(), &r, [&](const Migracao::Progresso& p) {
            // A table with no rows counts as 100 percent, which avoids dividing by zero.
            const int pct = p.total ? int(p.lidas * 100 / p.total) : 100;
            // Prints one line for each ten points, plus the final one. With 1000000 rows, 125000
            // read is step 1 and prints, 190000 is still step 1 and is skipped, 200000 is step 2
            // and prints.
            if (pct / 10 == ultimo && p.lidas != p.total)
                return;
            ultimo = pct / 10;
            std::fprintf(stderr, "[%d/%d] %s: %lld de %lld (%.1f s)\n", p.indice + 1, p.tabelas, qPrintable(p.tabela),
                         static_cast<long long>(p.lidas), static_cast<long long>(p.total), relogio.elapsed() / 1000.0);
        });
        // Read before the sums below, so only the call to migrar is timed.
        const double s = relogio.elapsed() / 1000.0;
        if (!ok)
            return 1;
        qint64 lidas = 0, acrescentadas = 0;
        for (const auto& t : r.tabelas) {
            lidas += t.lidas;
            acrescentadas += t.acrescentadas;
        }
        std::printf("migração: %lld linhas lidas, %lld acrescentadas, %lld recusadas em %.1f s: %.0f linhas/s\n",
                    static_cast<long long>(lidas), static_cast<long long>(acrescentadas),
                    static_cast<long long>(r.recusadas()), s, double(lidas) / s);
        // Both figures are high-water marks: equal values mean that the migration never needed
        // more than the writing before it did.
        std::printf("pico de memória: %ld MB (antes da migração: %ld MB)\n", picoKb() / 1024, antes / 1024);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
