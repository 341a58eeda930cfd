// Measures the requisition screen on a large home (made by gerar_base):
//
//   1. opening the screen of an exam type: from creating the window until its
//      list shows its first rows on screen;
//   2. the name search: each keystroke of the names given, from the key until
//      the list is shown again;
//   3. the list statements themselves, read in whole, for comparison.
//
//   bench_tela_requisicao --base HOME [--tipo 3] [--vezes 5]
//                         [--nomes "MARIA,ZQ,TATIANA SOUZA"]
//
// Runs with any Qt platform (QT_QPA_PLATFORM=offscreen or a display). Timings
// are printed, never judged: the target is shown beside them.

#include "Medida.h"
#include "common/Notifier.h"
#include "data/Dataset.h"
#include "exams/RegrasRequisicao.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "services/Inicio.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace zentra;

namespace {

using medida::ms;
using medida::picoMb;

void mostraLinha(const char* oque, QList<double> v)
{
    std::sort(v.begin(), v.end());
    std::printf("%-44s mediana %8.1f ms   máx %8.1f ms   (meta < 200 ms)\n", oque, v[v.size() / 2], v.back());
}

// The list is on screen: the events are handled and the grid has painted.
void esperaLista(QWidget& tela)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    tela.repaint();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("base"), QStringLiteral("Pasta da base."), QStringLiteral("pasta")});
    p.addOption({QStringLiteral("tipo"), QStringLiteral("Tipo de exame (0 a 4)."), QStringLiteral("n"), QStringLiteral("3")});
    p.addOption({QStringLiteral("vezes"), QStringLiteral("Repetições."), QStringLiteral("n"), QStringLiteral("5")});
    p.addOption({QStringLiteral("nomes"), QStringLiteral("Nomes digitados, separados por vírgula."), QStringLiteral("lista"),
                 QStringLiteral("MARIA,ZQ,TATIANA SOUZA,DÉBORA")});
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
    const int tipo = p.value(QStringLiteral("tipo")).toInt();
    const int vezes = std::max(1, p.value(QStringLiteral("vezes")).toInt());

    // 3. the bare statements, read in whole
    {
        db::Query q(&dm->DBS_Zentra(), QStringLiteral("medida"));
        for (auto ordem : {RegrasRequisicao::Ordem::Padrao, RegrasRequisicao::Ordem::Todos}) {
            QElapsedTimer t;
            t.start();
            RegrasRequisicao::abreLista(q, tipo, ordem);
            const int n = q.recordCount();
            std::printf("lista %-8s lida inteira: %d linhas em %.1f ms\n",
                        ordem == RegrasRequisicao::Ordem::Padrao ? "padrão" : "todos", n, ms(t));
            q.close();
        }
        // the first window of the search, without the screen
        q.setFetchSize(50);
        QList<double> janelas;
        for (const QString& nome : p.value(QStringLiteral("nomes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            for (int k = 1; k <= nome.size(); ++k) {
                QElapsedTimer t;
                t.start();
                RegrasRequisicao::abreLista(q, tipo, RegrasRequisicao::Ordem::Pesquisa, nome.left(k));
                janelas << ms(t);
                q.close();
            }
        }
        mostraLinha("pesquisa, primeira janela (só a consulta)", janelas);
    }

    // 1. opening the screen
    QList<double> aberturas;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        TFrm_Exm_requisicao tela(*dm, tipo);
        tela.show();
        esperaLista(tela);
        aberturas << ms(t);
        if (i == 0)
            std::printf("linhas na lista ao abrir: %d\n", tela.Dbgd_Laborat->model()->rowCount());
        tela.hide();
    }
    mostraLinha("abertura da tela", aberturas);

    // 2. the search, key by key
    TFrm_Exm_requisicao tela(*dm, tipo);
    tela.show();
    esperaLista(tela);
    QList<double> teclas;
    for (const QString& nome : p.value(QStringLiteral("nomes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (int v = 0; v < vezes; ++v) {
            tela.Edt_pesq_ups->clear();
            esperaLista(tela);
            QList<double> doNome;
            for (const QChar c : nome) {
                QElapsedTimer t;
                t.start();
                QTest::keyClicks(tela.Edt_pesq_ups, QString(c));
                esperaLista(tela);
                doNome << ms(t);
            }
            if (v == 0) {
                std::printf("  \"%s\": ", qPrintable(nome));
                for (double d : doNome)
                    std::printf("%.1f ", d);
                std::printf("ms; %d linhas ao fim\n", tela.Dbgd_Laborat->model()->rowCount());
            }
            teclas += doNome;
        }
    }
    mostraLinha("cada tecla da pesquisa por nome", teclas);
    std::printf("pico de memória: %ld MB\n", picoMb());
    return 0;
}
