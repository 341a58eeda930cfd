// Measures the cervical cytology laudo on a large home (made by gerar_base):
// a selection of released exams loaded into Qry_laudo, their data gathered,
// laid out one per page and written to a PDF.
//
//   bench_laudos --base HOME [--quantos 1000] [--pdf /tmp/laudos.pdf]
//
// Runs with any Qt platform (QT_QPA_PLATFORM=offscreen without a display).
// Timings are printed, never judged: the targets are shown beside them.

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "print/PagePainter.h"
#include "reports/LaudosColo.h"
#include "services/Inicio.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>

using namespace zentra;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("base"), QStringLiteral("Pasta da base."), QStringLiteral("pasta")});
    p.addOption({QStringLiteral("quantos"), QStringLiteral("Laudos."), QStringLiteral("n"), QStringLiteral("1000")});
    p.addOption({QStringLiteral("pdf"), QStringLiteral("Arquivo PDF."), QStringLiteral("arquivo"),
                 QStringLiteral("/tmp/bench_laudos.pdf")});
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
    QElapsedTimer total;
    total.start();
    QElapsedTimer t;
    t.start();
    db::Query& q = *dm->Qry_laudo;
    q.close();
    q.setSql(QStringLiteral("select c_ups, c_exame, C_TIPO from citcolo where D_LIBERA is not null limit %1")
                 .arg(p.value(QStringLiteral("quantos")).toInt()));
    q.open();
    const QList<QVariantMap> dados = laudo::lerConsulta(*dm);
    const double tLer = t.nsecsElapsed() / 1e6;
    t.restart();
    const print::PageModel paginas = TFrm_rpt_rel_Laudo_cito_vorel::gerar(*dm, dados);
    const double tMontar = t.nsecsElapsed() / 1e6;
    t.restart();
    if (!print::writePdf(paginas, p.value(QStringLiteral("pdf")), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    const double tPdf = t.nsecsElapsed() / 1e6;
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    std::printf("laudos: %lld, páginas: %d\n", static_cast<long long>(dados.size()), paginas.pageCount());
    std::printf("dados lidos das tabelas: %8.0f ms\n", tLer);
    std::printf("páginas montadas:        %8.0f ms\n", tMontar);
    std::printf("PDF gravado:             %8.0f ms (%lld KB)\n", tPdf,
                static_cast<long long>(QFileInfo(p.value(QStringLiteral("pdf"))).size() / 1024));
    std::printf("total:                   %8.0f ms (meta < 10000 ms)\n", total.nsecsElapsed() / 1e6);
    std::printf("pico de memória:         %8ld MB (meta < 300 MB)\n", r.ru_maxrss / 1024);
    return 0;
}
