// Measures the report engine on laudo-like pages:
//
//   1. layout of N one-page laudos (about 80 texts each: labels, data-bound
//      fields with masks, a wrapped text, frames) into the page model;
//   2. painting the page model to a PDF file with QPdfWriter.
//
//   bench_relatorio [--paginas N] [--saida ARQ.pdf] [--manter]
//
// Runs headless (QT_QPA_PLATFORM=offscreen unless set). Timings and peak memory
// are printed, never judged: the targets are shown beside them. For the peak
// resident memory of the whole process, run it under /usr/bin/time -v.

#include "common/Clock.h"
#include "print/Letterhead.h"
#include "print/PagePainter.h"
#include "print/ReportEngine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace zentra;
using namespace zentra::print;

namespace {

// Times the two halves of report printing on synthetic records: laying them out into a PageModel,
// then painting that model to PDF. The rows from laudos are maps keyed by field name, and
// definirLaudo places on the detail band fields bound to those same keys, so a key renamed in one
// must be renamed in the other. ReportEngine::run joins the two, and writePdf takes the resulting
// model. Building the rows and the definition stays outside both timings, and the clock is fixed
// before the report is defined.
void imprimir(const QString& s)
{
    std::printf("%s\n", qPrintable(s));
    // Without the flush, a redirected stdout would hold the layout line back until the buffer
    // fills or the program ends.
    std::fflush(stdout);
}

// The kernel keeps a high-water mark for the process, so the value never falls between calls: a
// second reading includes the peak of everything before it.
double picoMemoriaMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kB on Linux
}

// The literals hold accented UTF-8 bytes, hence fromUtf8 where they are read. laudos indexes this
// array modulo 6 and Bairros modulo 5, so removing an entry without changing the modulus reads
// past the end.
const char* const Nomes[] = {"MARIA APARECIDA DOS SANTOS", "ANA CLÁUDIA PEREIRA", "JOSEFA DA CONCEIÇÃO",
                             "LÚCIA HELENA ARAÚJO", "FRANCISCA GONÇALVES DE SOUZA", "TEREZINHA DE JESUS LIMA"};
const char* const Bairros[] = {"CENTRO", "SÃO JOÃO", "VILA NOVA", "JARDIM AMÉRICA", "BOA VISTA"};

// Each value depends only on the row index, so two runs with the same n lay out the same data. The
// differing cycle lengths (40, 300, 6, 5, 900) keep neighbouring rows from being identical.
QList<QVariantMap> laudos(int n)
{
    QList<QVariantMap> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        QVariantMap r;
        r[QStringLiteral("C_UPS")] = QStringLiteral("1234567");
        r[QStringLiteral("C_UF")] = QStringLiteral("SP");
        // Padded with zeros to 14 digits: i = 5 gives 00000001000005.
        r[QStringLiteral("C_EXAME")] = QStringLiteral("%1").arg(1000000 + i, 14, 10, QLatin1Char('0'));
        r[QStringLiteral("C_US_NOME")] = QStringLiteral("UNIDADE BÁSICA DE SAÚDE %1").arg(i % 40);
        r[QStringLiteral("C_CIT_PRON")] = QString::number(50000 + i);
        // The three dates shift by the same offset, which keeps collection, receipt and release in
        // order: i = 10 gives 11, 15 and 30 January 2024. They are stored as ISO text and bound
        // with DisplayFormat::date().
        r[QStringLiteral("D_CIT_EXAME")] = QDate(2024, 1, 1).addDays(i % 300).toString(Qt::ISODate);
        r[QStringLiteral("D_CIT_DTREC")] = QDate(2024, 1, 5).addDays(i % 300).toString(Qt::ISODate);
        r[QStringLiteral("D_LIBERA")] = QDate(2024, 1, 20).addDays(i % 300).toString(Qt::ISODate);
        r[QStringLiteral("C_ID_NOME")] = QString::fromUtf8(Nomes[i % 6]);
        // Half a cycle away from the patient's name, so the two never coincide: i = 4 takes entry
        // 4 for the patient and entry 1 for the mother.
        r[QStringLiteral("C_ID_NOMEMAE")] = QString::fromUtf8(Nomes[(i + 3) % 6]);
        // The product is taken before the remainder, so births advance seven days per row and wrap
        // after 14999 days, in January 2001: i = 2143 gives 15001, which wraps to 1 and yields
        // 1960-01-02.
        r[QStringLiteral("D_ID_DTNASC")] = QDate(1960, 1, 1).addDays(i * 7 % 15000).toString(Qt::ISODate);
        r[QStringLiteral("C_ID_IDAD")] = QString::number(25 + i % 40);
        r[QStringLiteral("C_ID_ENDERECO")] = QStringLiteral("RUA DAS FLORES");
        r[QStringLiteral("C_ID_NUMERO")] = QString::number(i % 900);
        r[QStringLiteral("C_ID_BAIRRO")] = QString::fromUtf8(Bairros[i % 5]);
        r[QStringLiteral("C_ID_FONE")] = QStringLiteral("1133224455");
        r[QStringLiteral("C_ID_REFE")] = QStringLiteral("PRÓXIMO À PRAÇA");
        r[QStringLiteral("C_US_CGC")] = QStringLiteral("11222333000181");
        r[QStringLiteral("C_PAT_NOME")] = QStringLiteral("DR. JOÃO BATISTA");
        r[QStringLiteral("C_PAT_CONS")] = QStringLiteral("CRM 12345");
        r[QStringLiteral("C_OBS_OBS")] = QStringLiteral(
            "Amostra com discreto componente inflamatório; recomenda-se repetir o exame em seis meses "
            "conforme as diretrizes do programa, com atenção à adequabilidade da coleta.");
        rows << r;
    }
    return rows;
}

// A cytology-laudo-like page: about 80 texts.
void definirLaudo(Report& r)
{
    r.documentTitle = QStringLiteral("Laudo de Citopatológico do Colo do Útero");
    r.page.paper = QPageSize::Letter;
    Letterhead h;
    h.ufSigla = QStringLiteral("SP");
    h.ufName = QStringLiteral("São Paulo");
    h.heading = QStringLiteral("Laudo do Exame Citopatológico do Colo do Útero");
    h.version = QStringLiteral("3.01");
    h.apply(r);

    Band& d = r.detail();
    d.height = 200;
    // With one detail band per record, this break is what gives each laudo its own page. The items
    // below end at about 187.5, inside the band height of 200.
    d.newPageAfter = true;
    const DisplayFormat data = DisplayFormat::date();
    // Running vertical position, captured by reference in both lambdas. par only reads it, so two
    // pairs can share a row, while secao moves it past the title; the row steps are added by hand
    // between calls.
    double y = 0;
    // Puts a label and its field side by side within width w. The label width is estimated from
    // its character count: "UF:" gets 3 + 1.75 * 3 = 8.25, leaving 61.75 of 70 for the value,
    // while the 27 characters of "Data da liberação do laudo:" would need 50.25 and stop at 46. A
    // positive larguraRotulo replaces the estimate.
    auto par = [&](double x, double w, const QString& rotulo, const QString& campo, const DisplayFormat& f = {},
                   double larguraRotulo = 0) {
        // the label as wide as its text needs, up to 46 mm
        const double lr = larguraRotulo > 0 ? larguraRotulo : std::min(46.0, 3.0 + 1.75 * rotulo.size());
        d.addText(QRectF(x, y, lr, 4.5), rotulo).bold().size(8);
        d.addField(QRectF(x + lr, y, w - lr, 4.5), campo, f).size(8);
    };
    // The frame height is 6 for the title, 5 per row and 1 of margin. Three rows give 22, so the
    // first box spans 0 to 22; its rows start at 6, 11 and 16, and the closing step of 7 puts the
    // next box at 23. Adding a row means raising linhas as well.
    auto secao = [&](const QString& titulo, int linhas) {
        d.addRect(QRectF(0, y, 195.9, linhas * 5 + 7), 0.2);
        d.addText(QRectF(1, y + 0.5, 100, 5), titulo).bold().size(9);
        y += 6;
    };
    secao(QStringLiteral("Unidade de Saúde"), 3);
    par(1, 120, QStringLiteral("Unidade de Saúde:"), QStringLiteral("C_US_NOME"));
    par(125, 70, QStringLiteral("Data da coleta:"), QStringLiteral("D_CIT_EXAME"), data);
    y += 5;
    par(1, 120, QStringLiteral("Município:"), QStringLiteral("C_ID_BAIRRO"));
    par(125, 70, QStringLiteral("UF:"), QStringLiteral("C_UF"));
    y += 5;
    par(1, 120, QStringLiteral("Exame:"), QStringLiteral("C_EXAME"));
    par(125, 70, QStringLiteral("Nº do prontuário:"), QStringLiteral("C_CIT_PRON"));
    y += 7;
    secao(QStringLiteral("Paciente"), 6);
    par(1, 195, QStringLiteral("Nome:"), QStringLiteral("C_ID_NOME"));
    y += 5;
    par(1, 195, QStringLiteral("Mãe:"), QStringLiteral("C_ID_NOMEMAE"));
    y += 5;
    par(1, 80, QStringLiteral("Data do nascimento:"), QStringLiteral("D_ID_DTNASC"), data);
    par(85, 50, QStringLiteral("Idade:"), QStringLiteral("C_ID_IDAD"));
    par(140, 55, QStringLiteral("Zona:"), QStringLiteral("C_ID_IDAD"));
    y += 5;
    par(1, 120, QStringLiteral("Endereço:"), QStringLiteral("C_ID_ENDERECO"));
    par(125, 70, QStringLiteral("Número:"), QStringLiteral("C_ID_NUMERO"));
    y += 5;
    par(1, 80, QStringLiteral("Bairro:"), QStringLiteral("C_ID_BAIRRO"));
    par(85, 60, QStringLiteral("Município:"), QStringLiteral("C_ID_BAIRRO"));
    par(150, 45, QStringLiteral("UF:"), QStringLiteral("C_UF"));
    y += 5;
    par(1, 80, QStringLiteral("Telefone:"), QStringLiteral("C_ID_FONE"), DisplayFormat::mask(QStringLiteral("(99)9999-9999;0")));
    par(85, 110, QStringLiteral("Ponto de referência:"), QStringLiteral("C_ID_REFE"));
    y += 7;
    secao(QStringLiteral("Laboratório"), 2);
    par(1, 120, QStringLiteral("Laboratório:"), QStringLiteral("C_US_NOME"));
    par(125, 70, QStringLiteral("CNPJ:"), QStringLiteral("C_US_CGC"), DisplayFormat::mask(QStringLiteral("99.999.999/9999-99;0")));
    y += 5;
    par(1, 80, QStringLiteral("Munícipio:"), QStringLiteral("C_ID_BAIRRO"));
    par(85, 40, QStringLiteral("UF:"), QStringLiteral("C_UF"));
    par(125, 70, QStringLiteral("Data do recebimento:"), QStringLiteral("D_CIT_DTREC"), data);
    y += 7;
    secao(QStringLiteral("Resultado do Exame"), 16);
    // These twelve fixed texts take 60 of the 80 reserved by the section's 16 rows, and the
    // observations use the remainder.
    const QStringList linhas = {
        QStringLiteral("ADEQUABILIDADE DO MATERIAL"), QStringLiteral("Satisfatória"), QStringLiteral("CONCLUSÃO"),
        QStringLiteral("Dentro  dos  limites  da  normalidade"),
        QStringLiteral("Alteração  Celulares  Benignas  Reativas ou  Reparativas"),
        QStringLiteral("Inflamação, Metaplasia escamosa."), QStringLiteral("Microbiologia"),
        QStringLiteral("Lactobacilos, Cocos."), QStringLiteral("Alteração em células epiteliais : "),
        QStringLiteral("Em células escamosas - Efeito citopático compatível com HPV"),
        QStringLiteral("Em células escamosas -  NIC II (Displasia moderada)"),
        QStringLiteral("Células endometriais presentes")};
    for (const QString& l : linhas) {
        d.addText(QRectF(3, y, 190, 4.5), l).size(8);
        y += 5;
    }
    d.addText(QRectF(3, y, 40, 4.5), QStringLiteral("Observações gerais:")).bold().size(8);
    // The long C_OBS_OBS text does not fit one line of this box, so it exercises wrapping in the
    // engine.
    d.addField(QRectF(43, y, 150, 13), QStringLiteral("C_OBS_OBS")).size(8).wrap();
    // Steps over the 13-high box and out of the frame: 145 becomes 167, one past the frame's
    // bottom edge at 166.
    y += 22;
    par(1, 120, QStringLiteral("Data da liberação do laudo:"), QStringLiteral("D_LIBERA"), data);
    y += 6;
    d.addText(QRectF(1, y, 90, 4.5), QStringLiteral("Responsável pelo resultado :")).bold().size(8);
    d.addText(QRectF(110, y, 80, 4.5), QStringLiteral("Laudo revisado por :")).bold().size(8);
    y += 5;
    par(1, 100, QStringLiteral("Nome:"), QStringLiteral("C_PAT_NOME"));
    y += 5;
    par(1, 60, QStringLiteral("Conselho:"), QStringLiteral("C_PAT_CONS"));
    par(65, 40, QStringLiteral("UF:"), QStringLiteral("C_UF"));
    d.addLine(110, y + 4, 190, y + 4, 0.2);
}

// Looks at the first page only. value(0) yields an empty page when the model has none, so the
// result is then 0 rather than an out-of-range access.
int contarTextos(const PageModel& m)
{
    int n = 0;
    for (const PageItem& it : m.pages.value(0).items)
        n += it.kind == PageItem::Kind::Text ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QGuiApplication constructor, which picks the platform plugin from this
    // variable. A value already set by the caller is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("paginas"), QStringLiteral("número de laudos (páginas)"), QStringLiteral("N"), QStringLiteral("1000")});
    p.addOption({QStringLiteral("saida"), QStringLiteral("arquivo PDF"), QStringLiteral("ARQ")});
    p.addOption({QStringLiteral("manter"), QStringLiteral("não apaga o PDF no fim")});
    p.process(app);

    const int n = p.value(QStringLiteral("paginas")).toInt();
    // The process id in the default name keeps simultaneous runs from writing to the same PDF.
    const QString saida = p.isSet(QStringLiteral("saida"))
        ? p.value(QStringLiteral("saida"))
        : QDir::temp().filePath(QStringLiteral("zentra-bench-relatorio-%1.pdf").arg(getpid()));
    // Whatever reads Clock while the report is defined and laid out gets this fixed moment, so the
    // output does not vary with the time of the run.
    Clock::fixar(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));

    Report r;
    definirLaudo(r);
    ListSource fonte(laudos(n));
    imprimir(QStringLiteral("== %1 laudos de uma página ==").arg(n));

    QElapsedTimer t;
    t.start();
    const PageModel m = ReportEngine::run(r, fonte);
    // Read before the summary is put together, so counting texts and printing are not charged to
    // the layout.
    const qint64 montagem = t.nsecsElapsed();
    imprimir(QStringLiteral("montagem:  %1 páginas, %2 textos na primeira, %3 s, pico %4 MB")
                 .arg(m.pageCount()).arg(contarTextos(m)).arg(double(montagem) / 1e9, 0, 'f', 3)
                 .arg(picoMemoriaMB(), 0, 'f', 1));

    // Restarted after the printing above, so the second figure covers writePdf alone.
    t.restart();
    QString erro;
    if (!writePdf(m, saida, &erro)) {
        std::fprintf(stderr, "bench_relatorio: %s\n", qPrintable(erro));
        return 2;
    }
    const qint64 pdf = t.nsecsElapsed();
    imprimir(QStringLiteral("PDF:       %1 s, %2 KB (%3)")
                 .arg(double(pdf) / 1e9, 0, 'f', 3).arg(QFileInfo(saida).size() / 1024).arg(saida));
    // The total adds just the two timed phases, while the memory figure is read again and now
    // covers the PDF phase too.
    imprimir(QStringLiteral("total:     %1 s (meta < 10 s), pico de memória %2 MB (meta < 300 MB)")
                 .arg(double(montagem + pdf) / 1e9, 0, 'f', 3).arg(picoMemoriaMB(), 0, 'f', 1));
    // Only the default temporary file is deleted: a path given with --saida is kept even without
    // --manter.
    if (!p.isSet(QStringLiteral("manter")) && !p.isSet(QStringLiteral("saida")))
        QFile::remove(saida);
    return 0;
}
