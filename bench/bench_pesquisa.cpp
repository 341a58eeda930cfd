// Measures the patient search on a large home (made by gerar_base): the
// search run once per keystroke as a name is typed ("M", "MA", ... "MARIA
// DA"), through the same query the search window opens. The window reads the
// first 200 rows (--janela; 0 reads every row) and counts the rows found on
// a connection of its own, beside the list: both times are printed.
//
//   bench_pesquisa --base HOME [--nome "MARIA DA"] [--janela N] [--plano]
//
// Timings are printed, never judged: the target is shown beside them.

#include "common/Notifier.h"
#include "data/ConsultasPesquisa.h"
#include "data/DataModule.h"
#include "reports/PesquisaPaciente.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

using namespace zentra;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("base"), QStringLiteral("Pasta da base."), QStringLiteral("pasta")});
    p.addOption({QStringLiteral("nome"), QStringLiteral("Nome digitado."), QStringLiteral("texto"),
                 QStringLiteral("MARIA DA")});
    p.addOption({QStringLiteral("janela"), QStringLiteral("Lê só a primeira janela de N linhas."), QStringLiteral("n"),
                 QStringLiteral("200")});
    p.addOption({QStringLiteral("plano"), QStringLiteral("Mostra o plano da consulta (SQLite).")});
    p.process(app);
    if (!p.isSet(QStringLiteral("base"))) {
        std::fprintf(stderr, "informe --base\n");
        return 2;
    }
    ConsoleNotifier console;
    NotifierScope escopo(&console);
    QString erro;
    auto dm = abrirBase(DataHome(p.value(QStringLiteral("base"))), &erro);
    if (!dm) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    const qint64 total = dm->DBS_Zentra().scalar(QStringLiteral("SELECT count(*) FROM CadPac")).toLongLong();
    std::printf("requisições: %lld\n", static_cast<long long>(total));
    const QString nome = p.value(QStringLiteral("nome"));
    const int janela = p.value(QStringLiteral("janela")).toInt();
    if (p.isSet(QStringLiteral("plano"))) {
        db::Query& q = *dm->Qry_pesq_paciente;
        consultas::prepararPesquisaPaciente(q, nome);
        std::printf("%s\n", qPrintable(q.sql()));
    }
    std::printf("%-12s %9s %10s %10s %9s %12s\n", "digitado", "linhas", "pesquisa", "1a. vez", "achadas",
                "contagem");
    for (int n = 1; n <= nome.size(); ++n) {
        const QString digitado = nome.left(n);
        if (digitado.endsWith(QLatin1Char(' ')))
            continue;
        double tempos[2];
        int linhas = 0;
        // the first run, then a second with the pages in the cache
        for (double& t : tempos) {
            QElapsedTimer c;
            c.start();
            if (janela) {
                db::Query& q = *dm->Qry_pesq_paciente;
                consultas::prepararPesquisaPaciente(q, digitado);
                q.setFetchSize(janela);
                q.open();
                linhas = q.loadedCount();
                q.setFetchSize(0);
            } else {
                linhas = pesquisaPaciente::pesquisar(*dm, digitado);
            }
            t = c.nsecsElapsed() / 1e6;
        }
        // the count the window makes on its own connection, beside the list
        QElapsedTimer c;
        c.start();
        const auto outra = dm->DBS_Zentra().abrirOutraConexao();
        const qint64 achadas = consultas::contarPesquisaPaciente(*outra, digitado);
        const double contagem = c.nsecsElapsed() / 1e6;
        std::printf("%-12s %9d %8.1f ms %8.1f ms %9lld %9.1f ms%s\n",
                    qPrintable(QLatin1Char('"') + digitado + QLatin1Char('"')), linhas, tempos[1], tempos[0],
                    static_cast<long long>(achadas), contagem, tempos[1] < 200 ? "" : "  (meta < 200 ms)");
    }
    return 0;
}
