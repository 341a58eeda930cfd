/*
 * Builds and runs the landscape A4 report of quality indicators: a table with one line per
 * laboratory, then a page with two charts. The caller hands over figures already counted;
 * indicadoresQualidade refuses an empty laboratory list, otherwise it prepares the letterhead, has
 * definicao lay out the bands and runs the engine over rows that carry just an index. Table cells
 * are created empty and named by linhaTabela, and preencher later fills them by those names from
 * the before-print hooks, so the two must agree on names and numbering. The charts have no hook:
 * their shapes are computed from the figures while the definition is built, so a definition serves
 * a single result.
 */
#include "reports/RelatorioIndicadores.h"

#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/LaudosColo.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zentra {

using indicadores::Contagens;
using indicadores::Faixa;
using indicadores::Indicador;
using indicadores::Laboratorio;
using print::Band;
using print::BandPrint;

namespace {

constexpr double kLargura = 277; // A4 landscape inside the margins

// The columns of the table: x and width in mm.
struct Coluna {
    double x;
    double w;
};
// Each column begins where the one before it ends, and the last ends at 259 + 18 = 277, the full
// kLargura. Widening one means shifting those to its right.
constexpr Coluna kCnpj{0, 31};
constexpr Coluna kNome{31, 57};
constexpr Coluna kLiberados{88, 15};
constexpr Coluna kSatisfatorios{103, 15};
constexpr Coluna kAlterados{118, 15};
constexpr double kIndicadoresX = 133;
// Indicator k starts at 133 + 18k. The 108 mm before kConcordancia hold six such columns; a
// seventh would be drawn over the agreement.
constexpr double kIndicadorW = 18;
constexpr Coluna kConcordancia{241, 18};
constexpr Coluna kKappa{259, 18};

constexpr double kLinha = 5;

// The locale is fixed, so thousands are grouped the Brazilian way whatever the system's settings:
// 12345 gives "12.345".
QString inteiro(qint64 n)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(n);
}

QRectF caixa(const Coluna& c, double y, double h = kLinha) { return QRectF(c.x, y, c.w, h); }
Coluna colunaIndicador(int k) { return {kIndicadoresX + k * kIndicadorW, kIndicadorW}; }

// One line of the table, at y within its band: the cells and, behind each
// indicator, a rectangle that the before-print hook colours.
void linhaTabela(Band& b, double y, bool negrito)
{
    auto texto = [&](const Coluna& c, const QString& nome, Qt::Alignment a) {
        // The cell starts with an empty text and is reached later by its name alone; a name
        // changed here must change in preencher or pintar too.
        b.addText(caixa(c, y).adjusted(0.6, 0.5, -0.6, 0), QString()).named(nome).size(7).bold(negrito).align(a);
    };
    texto(kCnpj, QStringLiteral("cnpj"), Qt::AlignLeft);
    texto(kNome, QStringLiteral("nome"), Qt::AlignLeft);
    texto(kLiberados, QStringLiteral("liberados"), Qt::AlignRight);
    texto(kSatisfatorios, QStringLiteral("satisfatorios"), Qt::AlignRight);
    texto(kAlterados, QStringLiteral("alterados"), Qt::AlignRight);
    const int n = int(std::size(indicadores::kIndicadores));
    // The two cells after the n indicators take the numbers n (agreement) and n + 1 (kappa), the
    // same numbering that preencher and the total's hook count on.
    for (int k = 0; k < n + 2; ++k) {
        const Coluna c = k < n ? colunaIndicador(k) : k == n ? kConcordancia : kKappa;
        // Hidden until pintar finds a colour for the value. The inset leaves a gap of 0.6 mm
        // between the fills of neighbouring columns.
        b.addRect(caixa(c, y).adjusted(0.3, 0.2, -0.3, -0.2), 0).named(QStringLiteral("faixa_%1").arg(k)).hidden();
        texto(c, QStringLiteral("valor_%1").arg(k), Qt::AlignRight);
    }
    b.addLine(0, y + kLinha, kLargura, y + kLinha, 0.1).color(QColor(0xb0, 0xb0, 0xb0));
}

// Writes cell k and colours its background by the range f. The band must have been through
// linhaTabela, since the rectangle is used without a null check.
void pintar(BandPrint& p, int k, Faixa f, const QString& texto)
{
    p.setText(QStringLiteral("valor_%1").arg(k), texto);
    print::Element* r = p.element(QStringLiteral("faixa_%1").arg(k));
    const QColor cor = indicadores::corFaixa(f);
    // An invalid colour means a range without background. Visibility is set either way, so a line
    // never depends on what an earlier one left there.
    r->visible = cor.isValid();
    r->fillColor = cor;
    r->penColor = cor;
}

// Fills a line of the table with the laboratory's (or the total's) values.
void preencher(BandPrint& p, const QString& cnpj, const QString& nome, const Contagens& c,
               const indicadores::Concordancia& m)
{
    p.setText(QStringLiteral("cnpj"), cnpj);
    p.setText(QStringLiteral("nome"), nome);
    p.setText(QStringLiteral("liberados"), inteiro(c.liberados));
    p.setText(QStringLiteral("satisfatorios"), inteiro(c.satisfatorios()));
    p.setText(QStringLiteral("alterados"), inteiro(c.alterados));
    // k runs in the order of kIndicadores and then over agreement and kappa, matching the numbers
    // linhaTabela gave the cells and the order of the captions.
    int k = 0;
    for (Indicador i : indicadores::kIndicadores) {
        const std::optional<double> v = indicadores::valor(c, i);
        pintar(p, k++, indicadores::faixa(i, v), indicadores::textoTela(v));
    }
    // Agreement and kappa have no reference ranges here: they are marked as without reference when
    // present and as absent otherwise.
    pintar(p, k++, m.proporcao ? Faixa::SemReferencia : Faixa::Ausente, indicadores::textoTela(m.proporcao));
    pintar(p, k, m.kappa ? Faixa::SemReferencia : Faixa::Ausente, indicadores::textoTela(m.kappa));
}

// The positivity chart in the box: the bands behind, a line per series.
void graficoPositividade(Band& b, const QRectF& area, const indicadores::Resultado& r)
{
    const QList<indicadores::Serie> series = indicadores::seriesPositividade(r);
    b.addText(QRectF(area.left(), area.top(), area.width(), 6), QStringLiteral("Índice de positividade por mês (%)"))
        .named(QStringLiteral("titulo_positividade")).bold().size(9);
    // Leaves 14 mm on the left for the scale and 10 mm above for the title. In the 140 mm box the
    // plot ends at 102 mm, with the months and the legend below it.
    const QRectF plot(area.left() + 14, area.top() + 10, area.width() - 18, 92);

    const double topo = indicadores::topoPositividade(series);
    // Turns a percentage into a height on the page, where y grows downwards. With a top of 10, the
    // value 5 lies 46 mm above the base of the 92 mm plot. Values beyond the top are drawn on the
    // upper edge. The top must be above zero, being the divisor.
    auto yDe = [&](double v) { return plot.bottom() - std::clamp(v, 0.0, topo) / topo * plot.height(); };
    int n = 0;
    for (const auto& fx : indicadores::faixasPositividade(topo)) {
        // The band's upper limit gives the smaller y, hence yDe(fx.ate) as the top of the
        // rectangle.
        const QRectF rr(plot.left(), yDe(fx.ate), plot.width(), yDe(fx.de) - yDe(fx.ate));
        const QColor cor = indicadores::corFaixa(fx.faixa).lighter(112);
        b.addRect(rr, 0).named(QStringLiteral("faixa_grafico_%1").arg(n++)).fill(cor).color(cor);
        // The name needs a box 3 mm high, so a thinner band goes without it.
        if (rr.height() >= 3)
            b.addText(QRectF(rr.right() - 40, rr.top() + 0.3, 39.5, 3), indicadores::nomeFaixa(fx.faixa))
                .size(5.5).italic().align(Qt::AlignRight).color(QColor(0x55, 0x55, 0x55));
    }
    const double passo = indicadores::passoPositividade(topo);
    // The small tolerance keeps the last grid line when repeated additions of a fractional step
    // land just above the top. The step must be greater than zero for the loop to end.
    for (double v = 0; v <= topo + 1e-9; v += passo) {
        const double y = yDe(v);
        b.addLine(plot.left(), y, plot.right(), y, 0.05).color(QColor(0x90, 0x90, 0x90));
        b.addText(QRectF(area.left(), y - 1.6, 12.5, 3.2), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 0))
            .size(6).align(Qt::AlignRight);
    }
    b.addLine(plot.left(), plot.top(), plot.left(), plot.bottom(), 0.2);
    b.addLine(plot.left(), plot.bottom(), plot.right(), plot.bottom(), 0.2);

    const qsizetype meses = r.competencias.size();
    // Centres each month in an equal slice of the width: with 12 months over 147 mm a slice has
    // 12.25 mm and the first point lies 6.125 mm from the axis. The minimum of 1 avoids dividing
    // by zero when there are no months.
    auto xDe = [&](qsizetype i) { return plot.left() + plot.width() * (double(i) + 0.5) / double(std::max<qsizetype>(1, meses)); };
    // Rounds meses / 18 up, so that at most 18 months are labelled: 18 months give a step of 1, 19
    // give 2, and 24 also give 2, hence 12 labels. The points themselves are all drawn.
    const qsizetype salto = std::max<qsizetype>(1, (meses + 17) / 18);
    for (qsizetype i = 0; i < meses; i += salto) {
        const QString c = r.competencias[i];
        // Takes month and two-digit year from a competence in the form yyyymm: "200307" prints as
        // "07/03".
        b.addText(QRectF(xDe(i) - 6, plot.bottom() + 1, 12, 3.5), c.mid(4, 2) + QLatin1Char('/') + c.mid(2, 2))
            .named(QStringLiteral("mes_%1").arg(i)).size(6).align(Qt::AlignHCenter);
    }

    static const QColor cores[] = {QColor(0x1f, 0x4e, 0x9c), QColor(0xc0, 0x39, 0x2b), QColor(0x1e, 0x84, 0x49),
                                   QColor(0x8e, 0x44, 0xad), QColor(0xd3, 0x54, 0x00), QColor(0x17, 0x7e, 0x89),
                                   QColor(0x7f, 0x6a, 0x00), QColor(0x34, 0x34, 0x34)};
    for (qsizetype s = 0; s < series.size(); ++s) {
        // Colours start over after the eighth series.
        const QColor cor = cores[s % std::size(cores)];
        const auto& v = series[s].valores;
        // Values are placed by position, so valores[i] has to belong to the month competencias[i].
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (!v[i])
                continue;
            const QPointF pt(xDe(i), yDe(*v[i]));
            // A segment joins only neighbouring months that both have a value. A month without one
            // leaves a gap in the line instead of a drop to zero, and an isolated month still
            // shows its marker.
            if (i > 0 && v[i - 1])
                b.addLine(xDe(i - 1), yDe(*v[i - 1]), pt.x(), pt.y(), 0.45).color(cor);
            b.addRect(QRectF(pt.x() - 0.8, pt.y() - 0.8, 1.6, 1.6), 0)
                .named(QStringLiteral("ponto_%1_%2").arg(s).arg(i)).fill(cor).color(cor);
        }
        // The legend fills two columns row by row: series 3 goes to the right column of the second
        // row, 4.5 mm lower. Seven rows, that is fourteen series, fit in the 140 mm box.
        const double lx = area.left() + 14 + double(s % 2) * (plot.width() / 2);
        const double ly = plot.bottom() + 7 + double(s / 2) * 4.5;
        b.addRect(QRectF(lx, ly + 0.8, 4, 1.6), 0).fill(cor).color(cor);
        b.addText(QRectF(lx + 5, ly, plot.width() / 2 - 6, 3.5), series[s].nome)
            .named(QStringLiteral("serie_%1").arg(s)).size(6.5);
    }
}

// The distribution of the results: a horizontal bar per class.
void graficoDistribuicao(Band& b, const QRectF& area, const Contagens& total)
{
    b.addText(QRectF(area.left(), area.top(), area.width(), 6), QStringLiteral("Distribuição dos resultados"))
        .named(QStringLiteral("titulo_distribuicao")).bold().size(9);
    const QList<indicadores::Classe> classes = indicadores::distribuicao(total);
    // Starts at 1 so that the bar widths can be divided by it even when every class is empty.
    qint64 maior = 1;
    for (const auto& c : classes)
        maior = std::max(maior, c.exames);
    // Keeps 36 mm for the class names and 32 mm for the figures after the bar. In the 105 mm box
    // the largest class gets a bar of 37 mm, and its figures end at 104 mm.
    const double rotuloW = 36, barraMax = area.width() - rotuloW - 32;
    static const QColor cores[] = {QColor(0x9e, 0x9e, 0x9e), QColor(0x6a, 0xa8, 0x4f), QColor(0xf1, 0xc2, 0x32),
                                   QColor(0xe6, 0x91, 0x38), QColor(0xcc, 0x41, 0x25), QColor(0x99, 0x00, 0x00),
                                   QColor(0x67, 0x4e, 0xa7), QColor(0x3d, 0x85, 0xc6)};
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const double y = area.top() + 10 + double(i) * 11;
        const auto& c = classes[i];
        b.addText(QRectF(area.left(), y + 1, rotuloW - 1, 4), c.nome).size(7);
        // Bars are scaled to the largest class, not to the total; the percentage in the label is
        // the part of the released exams. A class without exams has no bar but keeps its label.
        const double w = barraMax * double(c.exames) / double(maior);
        const QColor cor = cores[i % std::size(cores)];
        if (w > 0)
            b.addRect(QRectF(area.left() + rotuloW, y, w, 6), 0).named(QStringLiteral("barra_%1").arg(i)).fill(cor).color(cor);
        b.addText(QRectF(area.left() + rotuloW + w + 1, y + 1, 30, 4),
                  QStringLiteral("%1 (%2)").arg(inteiro(c.exames), indicadores::textoParte(c.exames, total.liberados)))
            .named(QStringLiteral("valor_barra_%1").arg(i)).size(6.5);
    }
    // The axis and the total below it are placed for eight rows of 11 mm, not for classes.size().
    // A ninth class would run into the total.
    b.addLine(area.left() + rotuloW, area.top() + 9, area.left() + rotuloW, area.top() + 10 + 8 * 11, 0.2);
    b.addText(QRectF(area.left(), area.top() + 10 + 8 * 11 + 2, area.width(), 4),
              QStringLiteral("Total de liberados: %1").arg(inteiro(total.liberados)))
        .named(QStringLiteral("total_distribuicao")).size(7).bold();
}

} // namespace

// Lays out the whole report for r. The rows later given to the engine must carry IDX, a position
// in r.laboratorios. The hooks hold their own copies of the data, so r need not outlive the
// returned report.
std::unique_ptr<print::Report> TFrm_rpt_indicadores::definicao(const print::Letterhead& cabecalho,
                                                                const indicadores::Resultado& r)
{
    auto rel = std::make_unique<print::Report>();
    rel->documentTitle = QStringLiteral("Indicadores de Qualidade dos Laboratórios");
    rel->page.paper = QPageSize::A4;
    rel->page.orientation = QPageLayout::Landscape;
    rel->printWhenEmpty = true;
    cabecalho.apply(*rel);

    // the table's captions, on every page the table continues on
    print::Group& g = rel->addGroup([](const print::Record&) { return QVariant(1); });
    // The group's key is constant, so all rows form a single group: its header opens the table and
    // its footer comes once, after the last laboratory.
    Band& h = g.header();
    h.repeatOnNewPage = true;
    h.height = 10;
    auto titulo = [&](const Coluna& c, const QString& t, Qt::Alignment a = Qt::AlignRight) {
        h.addText(QRectF(c.x, 0.5, c.w, 9).adjusted(0.6, 0, -0.6, 0), t).bold().size(6.5).wrap().align(a | Qt::AlignBottom);
    };
    titulo(kCnpj, QStringLiteral("CNPJ"), Qt::AlignLeft);
    titulo(kNome, QStringLiteral("Laboratório"), Qt::AlignLeft);
    titulo(kLiberados, QStringLiteral("Liberados"));
    titulo(kSatisfatorios, QStringLiteral("Satisf."));
    titulo(kAlterados, QStringLiteral("Alterados"));
    int k = 0;
    for (Indicador i : indicadores::kIndicadores)
        titulo(colunaIndicador(k++), indicadores::nomeIndicador(i));
    titulo(kConcordancia, QStringLiteral("Concord. ME (%)"));
    titulo(kKappa, QStringLiteral("Kappa ME"));
    h.addLine(0, 9.8, kLargura, 9.8, 0.3);

    const QList<Laboratorio> labs = r.laboratorios;
    Band& d = rel->detail();
    d.height = kLinha;
    linhaTabela(d, 0, false);
    // The list is captured by value because the hook runs only when the engine prints, after this
    // method has returned. IDX must be within the list, as at() does not accept other positions.
    d.beforePrint = [labs](BandPrint& p) {
        const Laboratorio& l = labs.at(p.value(QStringLiteral("IDX")).toInt());
        preencher(p, relatorios::cnpjComMascara(l.cnpj), l.nome, l.total, l.monitoramento);
    };

    // the total of every laboratory listed, and the references
    Band& f = g.footer();
    // With a single laboratory the total would just repeat its line, so it is left out and the
    // references move up by 5 mm.
    const bool comTotal = labs.size() > 1;
    double y = 0;
    if (comTotal) {
        linhaTabela(f, 0, true);
        y = kLinha;
    }
    y += 3;
    f.addText(QRectF(0, y, kLargura, 4), QStringLiteral("Referências (cor de fundo: faixa do valor)")).bold().size(7);
    y += 4;
    for (Indicador i : indicadores::kIndicadores) {
        f.addText(QRectF(0, y, kLargura, 3.6), indicadores::referencia(i)).size(6.5);
        y += 3.6;
    }
    f.addText(QRectF(0, y, kLargura, 3.6),
              QStringLiteral("Concordância e kappa de Cohen: leituras do monitoramento externo dos exames liberados no "
                             "período, pela tabela de concordância do relatório sintético"))
        .size(6.5);
    y += 3.6;
    f.addText(QRectF(0, y, kLargura, 3.6),
              QStringLiteral("%1 indicador ausente: nenhum exame no denominador (sem satisfatório, sem alterado, sem "
                             "SIL ou sem exame monitorado)")
                  .arg(indicadores::kAusente))
        .named(QStringLiteral("nota_ausente")).size(6.5);
    y += 3.6;
    // The height follows from what was added: with six indicators it is 41.8 mm with the total
    // line and 36.8 mm without it.
    f.height = y + 1;
    const Contagens total = r.total;
    f.beforePrint = [comTotal, total](BandPrint& p) {
        // Without the total line the footer lacks the named cells, and pintar would reach for a
        // rectangle that does not exist.
        if (!comTotal)
            return;
        preencher(p, QStringLiteral("Total"), QString(), total, indicadores::Concordancia{});
        // the agreement is the laboratories' own: no total
        for (int c : {int(std::size(indicadores::kIndicadores)), int(std::size(indicadores::kIndicadores)) + 1}) {
            // preencher has just written to these two cells as well, so they are cleared after it,
            // not before.
            p.setText(QStringLiteral("valor_%1").arg(c), QString());
            p.setVisible(QStringLiteral("faixa_%1").arg(c), false);
        }
    };

    // the charts, on a page of their own
    Band& s = rel->summary();
    s.newPageBefore = true;
    s.height = 140;
    // The two boxes share the width of the page: 165 mm, a gap of 7 mm, and the remaining 105 mm.
    graficoPositividade(s, QRectF(0, 0, 165, 140), r);
    graficoDistribuicao(s, QRectF(172, 0, kLargura - 172, 140), r.total);
    return rel;
}

namespace relatorios {

// Produces the finished pages, or a refusal with an information message when no laboratory is
// listed. The Resultado returned is the one of relatorios, not the indicadores::Resultado
// received.
Resultado indicadoresQualidade(TDm_ZENTRA& dm, const indicadores::Resultado& r)
{
    if (r.laboratorios.isEmpty())
        return Resultado::recusado(Resultado::Recusa::Informacao, kSemPeriodo);
    print::Letterhead c = laudo::cabecalho(dm, QStringLiteral("Indicadores de Qualidade dos Laboratórios"));
    c.heading = QStringLiteral("Indicadores de Qualidade dos Laboratórios - Citopatológico do Colo do Útero");
    c.subheading = QStringLiteral("Período (mês da liberação): %1").arg(r.periodoTexto());
    c.pageCount = true;
    const auto rel = TFrm_rpt_indicadores::definicao(c, r);
    print::ListSource linhas;
    // Each row holds just its position; the detail's hook looks the laboratory up in the copy
    // definicao took from the same r, so both must come from one list in one order.
    for (int i = 0; i < r.laboratorios.size(); ++i)
        linhas.append({{QStringLiteral("IDX"), i}});
    Resultado x;
    x.paginas = print::ReportEngine::run(*rel, linhas);
    return x;
}

} // namespace relatorios

} // namespace zentra
