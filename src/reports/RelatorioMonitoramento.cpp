/*
 * Produces the external monitoring reports: differing readings, agreement table and selected
 * slides. For the first two, each monitoring reading is matched with the laboratory's own result,
 * both are classified by the same function, and the pairs go to a work table that the report's
 * query then reads. That table is built and dropped around each run by a scoped object, so it must
 * outlive the use of the query. Each report function checks its input, opens its query, refuses
 * when there are no rows, and otherwise hands a layout from the second half to the report engine.
 * The agreement table is counted beforehand and drawn as fixed cells, while the other two print
 * one detail row per record.
 */
#include "reports/RelatorioMonitoramento.h"

#include "data/ConsultasRelMonitoramento.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/ClassificaLaudo.h"
#include "reports/LaudosColo.h"

namespace zentra {

using print::Band;
using print::BandPrint;
using print::DisplayFormat;

namespace relatorios {

namespace {

// Both texts are cut alike, so neither reading prints longer than the other; the codes are kept
// whole.
constexpr int kLarguraComparacao = 40; // LAUDOLAB and LAUDOME

Resultado recusa(Resultado::Recusa r, const QString& mensagem) { return Resultado::recusado(r, mensagem); }

QString dataCurta(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString periodo(const QDate& inicio, const QDate& fim)
{
    return QStringLiteral("Período: %1 a %2").arg(dataCurta(inicio), dataCurta(fim));
}

// Starts from the common letterhead and sets both heading lines itself, so empty arguments leave
// them blank, as laminasSelecionadas wants.
print::Letterhead cabecalho(TDm_ZENTRA& dm, const QString& titulo, const QString& subtitulo)
{
    print::Letterhead c = laudo::cabecalho(dm, titulo);
    c.heading = titulo;
    c.subheading = subtitulo;
    return c;
}

// Passes the fields by position, so the order of `campos` must be that of CamposLaudoColo. value()
// gives an empty string for a position past the end, so a short list does not fail.
ClassificacaoColo classificar(const consultas::LeituraColo& l)
{
    const QStringList& c = l.campos;
    return Classifica_Laudo_Colo(CamposLaudoColo{c.value(0), c.value(1), c.value(2), c.value(3), c.value(4),
                                                 c.value(5), c.value(6), c.value(7), c.value(8), c.value(9),
                                                 c.value(10)});
}

// The comparison lives as long as one report run.
class ComparacaoDaExecucao {
public:
    // Building the object fills the table. If Monta_DifME throws, construction is not completed
    // and the destructor does not run.
    explicit ComparacaoDaExecucao(TDm_ZENTRA& dm) : m_dm(dm) { Monta_DifME(dm); }
    ~ComparacaoDaExecucao()
    {
        // An exception leaving a destructor would end the program, so a failed drop is swallowed
        // here.
        try {
            consultas::apagarComparacao(m_dm.DBS_Zentra());
        } catch (const db::DbError&) {
            // the table is private to the connection and goes with it
        }
    }
    // Not copyable: the destructor of a copy would drop the table while the other object still
    // counts on it.
    ComparacaoDaExecucao(const ComparacaoDaExecucao&) = delete;
    ComparacaoDaExecucao& operator=(const ComparacaoDaExecucao&) = delete;

private:
    TDm_ZENTRA& m_dm;
};

QString texto(db::Dataset& d, const char* campo) { return d.fieldByName(QString::fromLatin1(campo)).asString(); }

} // namespace

QList<consultas::LinhaComparacao> compararLeituras(db::Database& principal,
                                                  const QList<consultas::LeituraColo>& leituras)
{
    // One lookup for the whole list, keyed as chaveLeitura builds its keys; the search below must
    // use that same function or nothing would match.
    const QHash<QString, consultas::LeituraColo> proprios = consultas::resultadosLaboratorio(principal, leituras);
    QList<consultas::LinhaComparacao> linhas;
    for (const consultas::LeituraColo& me : leituras) {
        const auto lab = proprios.constFind(consultas::chaveLeitura(me));
        if (lab == proprios.cend())
            continue; // an exam the laboratory does not hold
        const ClassificacaoColo cMe = classificar(me);
        const ClassificacaoColo cLab = classificar(*lab);
        // Provider and exam come from the monitoring reading, the release value from the
        // laboratory's result. In both the text pair and the code pair the laboratory comes first;
        // swapping them would turn the agreement table's rows into columns.
        linhas.append({me.ups, me.exame, lab->libera, cLab.texto.left(kLarguraComparacao),
                       cMe.texto.left(kLarguraComparacao), cLab.codigo, cMe.codigo});
    }
    return linhas;
}

int Monta_DifME(TDm_ZENTRA& dm)
{
    db::Database& b = dm.DBS_Zentra();
    // Reading and comparing come before the work table is touched, so an error while reading the
    // monitoring copy leaves that table as it was.
    const QList<consultas::LinhaComparacao> linhas =
        compararLeituras(b, consultas::leiturasMonitoramento(dm.Database1()));
    consultas::criarComparacao(b);
    consultas::inserirComparacao(b, linhas);
    return int(linhas.size());
}

bool TabelaConcordancia::contar(const QString& codigoLab, const QString& codigoMe)
{
    // Spaces are trimmed and leading zeros accepted: "04" counts as 4. An empty or non-numeric
    // code fails the conversion and leaves the counts unchanged.
    bool okLab = false, okMe = false;
    const int l = codigoLab.trimmed().toInt(&okLab);
    const int c = codigoMe.trimmed().toInt(&okMe);
    if (!okLab || !okMe || l < 1 || l > kCategoriasMonitoramento || c < 1 || c > kCategoriasMonitoramento)
        return false;
    // Codes start at 1 and indexes at 0: laboratory "3" with monitoring "7" adds one to
    // celulas[2][6].
    ++celulas[size_t(l - 1)][size_t(c - 1)];
    return true;
}

qint64 TabelaConcordancia::totalLinha(int linha) const
{
    // There is no range check: `linha` must be 1 to 13, as 0 would wrap to a huge index.
    qint64 t = 0;
    for (qint64 n : celulas[size_t(linha - 1)])
        t += n;
    return t;
}

qint64 TabelaConcordancia::totalColuna(int coluna) const
{
    // Takes the same position from each row; `coluna` has the same 1 to 13 precondition as
    // totalLinha.
    qint64 t = 0;
    for (const auto& linha : celulas)
        t += linha[size_t(coluna - 1)];
    return t;
}

qint64 TabelaConcordancia::total() const
{
    // Equals the number of pairs contar accepted, which can be less than the rows the query
    // returned.
    qint64 t = 0;
    for (int l = 1; l <= kCategoriasMonitoramento; ++l)
        t += totalLinha(l);
    return t;
}

QStringList rotulosLinhasConcordancia()
{
    // The position is the category code, so the order must not change. "Atipias" stands twice, as
    // code 4 and code 10; the layout tells them apart by the group cell beside them.
    return {QStringLiteral("Insatisf."), QStringLiteral("Normal"),  QStringLiteral("Alt. Benig."),
            QStringLiteral("Atipias"),   QStringLiteral("HPV"),     QStringLiteral("NICI"),
            QStringLiteral("NIC II"),    QStringLiteral("NIC III"), QStringLiteral("Carc"),
            QStringLiteral("Atipias"),   QStringLiteral("In Sito"), QStringLiteral("Invas"),
            QStringLiteral("Outras Neop.")};
}

QStringList rotulosColunasConcordancia()
{
    // Same order as the row captions; the line breaks let the longer ones fit the narrow columns.
    return {QStringLiteral("Insatisf."), QStringLiteral("Normal"),  QStringLiteral("Alt.\nBenig."),
            QStringLiteral("Atipias"),   QStringLiteral("HPV"),     QStringLiteral("NICI"),
            QStringLiteral("NIC II"),    QStringLiteral("NIC III"), QStringLiteral("Carc"),
            QStringLiteral("Atipias"),   QStringLiteral("In Sito"), QStringLiteral("Invas."),
            QStringLiteral("Outras\nNeop.")};
}

LaboratorioMonitorado laboratorioMonitorado(TDm_ZENTRA& dm, const QString& ups)
{
    // A key absent from the map gives an empty string, so an unknown laboratory prints blanks
    // instead of failing.
    const QVariantMap m = consultas::laboratorioMonitorado(dm.DBS_Zentra(), ups);
    return {m.value(QStringLiteral("C_US_NOME")).toString(), m.value(QStringLiteral("C_US_CGC")).toString(),
            m.value(QStringLiteral("NOME_MUNICIPIO")).toString(), m.value(QStringLiteral("UF_SIGLA")).toString()};
}

Resultado monitoramentoAnalitico(TDm_ZENTRA& dm, const QString& cnpj, const QDate& inicio, const QDate& fim)
{
    // Checked before the comparison is built, so that a missing CNPJ costs no reading of the
    // monitoring data.
    if (cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpj);
    // Must come before the query is opened, since it fills the table being compared, and must live
    // to the end of the function. It also covers the early return below.
    ComparacaoDaExecucao comparacao(dm);
    db::Query& q = *dm.consulta(QStringLiteral("Qry_citome"));
    consultas::prepararDiferencasMonitoramento(q, cnpj, inicio, fim);
    q.open();
    if (q.isEmpty()) {
        // Closed before returning, because the destructor of `comparacao` then drops the table
        // this query reads.
        q.close();
        return recusa(Resultado::Recusa::Informacao, kSemPeriodo);
    }
    // The cursor is still on the first record, so the header shows the provider of that row.
    const LaboratorioMonitorado lab = laboratorioMonitorado(dm, texto(q, "UPS"));
    const auto rel = TFrm_Rpt_Me_Cito::definicao(
        cabecalho(dm, QStringLiteral("Relatório de Monitoramento Externo Citopatológico"), periodo(inicio, fim)), lab);
    Resultado r;
    // The engine reads the records straight from the query, which therefore stays open until run
    // has returned.
    print::DatasetSource fonte(q);
    r.paginas = print::ReportEngine::run(*rel, fonte);
    q.close();
    return r;
}

Resultado monitoramentoSintetico(TDm_ZENTRA& dm, const QString& cnpj, const QDate& inicio, const QDate& fim)
{
    if (cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpj);
    // Same lifetime as in monitoramentoAnalitico: built before the query, dropped after it is
    // closed.
    ComparacaoDaExecucao comparacao(dm);
    db::Query& q = *dm.consulta(QStringLiteral("Qry_moni_ext_vorel"));
    consultas::prepararComparacaoMonitoramento(q, cnpj, inicio, fim);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return recusa(Resultado::Recusa::Informacao, kSemPeriodo);
    }
    const LaboratorioMonitorado lab = laboratorioMonitorado(dm, texto(q, "UPS"));
    TabelaConcordancia tabela;
    // The answer of contar is not used: a row with a code outside 1 to 13 is left out of the cells
    // and of the totals alike.
    for (q.first(); !q.eof(); q.next())
        tabela.contar(texto(q, "CODIGOLAB"), texto(q, "CODIGOME"));
    // Can close before the layout is made, because the counts are now in `tabela` and the
    // laboratory's data in `lab`.
    q.close();
    const auto rel = TFrm_rpt_Moni_ext_anal_vorel::definicao(
        cabecalho(dm, QStringLiteral("Relatório de Monitoramento Externo Sintético"), periodo(inicio, fim)), lab, tabela);
    Resultado r;
    // The source has no records: the whole table sits in the title band, and printWhenEmpty, set
    // by novo, lets the report print without them.
    print::ListSource nada;
    r.paginas = print::ReportEngine::run(*rel, nada);
    return r;
}

Resultado laminasSelecionadas(TDm_ZENTRA& dm, const QString& ups, const QDate& inicio, const QDate& fim)
{
    // Needs no comparison object, as the slides are listed without being matched with any reading.
    if (ups.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Simples, kInformeLaboratorio);
    db::Query& q = *dm.consulta(QStringLiteral("Qry_rpt_laminas"));
    consultas::prepararLaminasSelecionadas(q, ups, inicio, fim);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return recusa(Resultado::Recusa::Informacao, kSemLaminas);
    }
    // The heading lines are left blank because this layout prints its own title in the column
    // header. CNPJ and name are read from the first record, before the engine moves the cursor.
    const auto rel = TFrm_rpt_laminas::definicao(cabecalho(dm, QString(), QString()), inicio, fim,
                                                 texto(q, "C_US_CGC"), texto(q, "C_US_NOME"));
    Resultado r;
    print::DatasetSource fonte(q);
    r.paginas = print::ReportEngine::run(*rel, fonte);
    q.close();
    return r;
}

} // namespace relatorios

// ------------------------------------------------------------------ layouts

namespace {

using relatorios::LaboratorioMonitorado;

// The function of the same name above lies in an unnamed namespace inside relatorios, which is not
// visible from here.
QString dataCurta(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Common start of the three layouts. Paper and orientation are set here, before a layout asks for
// the body width, since every column is measured from it.
std::unique_ptr<print::Report> novo(const print::Letterhead& cab, QPageSize::PageSizeId papel,
                                    QPageLayout::Orientation orientacao, const QString& titulo)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = titulo;
    r->page.paper = papel;
    r->page.orientation = orientacao;
    r->printWhenEmpty = true;
    cab.apply(*r);
    return r;
}

// A bold caption and its value, named `nome`.
void rotulo(Band& b, double x, double y, double largRotulo, const QString& r, double largValor, const QString& valor,
            const QString& nome, double pt = 8)
{
    // The value starts where the caption's width ends, so `largRotulo` must be wide enough for the
    // caption at size `pt`.
    b.addText(QRectF(x, y, largRotulo, 4.5), r).bold().size(pt);
    b.addText(QRectF(x + largRotulo, y, largValor, 4.5), valor).named(nome).size(pt);
}

// "Dados do Laboratório Monitorado" and its four lines; answers where it ends.
double blocoLaboratorio(Band& b, double y, double largura, const LaboratorioMonitorado& lab)
{
    // Takes 15.5 mm in all (5.5 for the title, then two lines of 5), so a block started at y = 1
    // ends at 16.5.
    b.addText(QRectF(0, y, largura, 5), QStringLiteral("Dados do Laboratório Monitorado")).bold().size(9);
    y += 5.5;
    // The right-hand pair starts at 70% of the width. The left value is `meio` - 24 wide after a
    // caption of 22, which leaves 2 mm free between the pairs.
    const double meio = largura * 0.7;
    rotulo(b, 0, y, 22, QStringLiteral("Laboratório:"), meio - 24, lab.nome, QStringLiteral("laboratorio"));
    rotulo(b, meio, y, 12, QStringLiteral("CNPJ:"), largura - meio - 12, lab.cnpj, QStringLiteral("cnpj"));
    y += 5;
    rotulo(b, 0, y, 22, QStringLiteral("Município:"), meio - 24, lab.municipio, QStringLiteral("municipio"));
    rotulo(b, meio, y, 12, QStringLiteral("UF:"), largura - meio - 12, lab.uf, QStringLiteral("ufLaboratorio"));
    return y + 5;
}

} // namespace

std::unique_ptr<print::Report> TFrm_Rpt_Me_Cito::definicao(const print::Letterhead& cab, const LaboratorioMonitorado& lab)
{
    auto r = novo(cab, QPageSize::A4, QPageLayout::Landscape, cab.heading);
    const double w = r->page.bodyRect().width();
    Band& ch = r->columnHeader();
    ch.repeatOnNewPage = true;
    // The laboratory block is part of the column header, so it is repeated with the captions on
    // each new page. The captions start at 16.5 + 2 = 18.5 mm.
    double y = blocoLaboratorio(ch, 1, w, lab) + 2;
    // exam, name, the laboratory's reading, the monitoring reading
    const double larguras[4] = {28, 105, (w - 133) / 2, (w - 133) / 2};
    const QStringList titulos{QStringLiteral("Exame"), QStringLiteral("Nome "), QStringLiteral("Diagnóstico Anterior"),
                              QStringLiteral("Diagnóstico Atual")};
    double x = 0;
    for (int i = 0; i < 4; ++i) {
        ch.addText(QRectF(x, y, larguras[i], 5), titulos[i]).bold().size(8.5);
        x += larguras[i];
    }
    y += 5.5;
    ch.addLine(0, y, w, y, 0.2);
    ch.height = y + 1;

    Band& d = r->detail();
    d.height = 4.8;
    // Keys of the query's fields, in the order of `titulos` and `larguras`; the three lists are
    // walked with one index.
    const QStringList campos{QStringLiteral("EXAME"), QStringLiteral("NomePac"), QStringLiteral("LAUDOLAB"),
                             QStringLiteral("LAUDOME")};
    const QStringList nomes{QStringLiteral("exame"), QStringLiteral("nome"), QStringLiteral("laudoLab"),
                            QStringLiteral("laudoMe")};
    x = 0;
    for (int i = 0; i < 4; ++i) {
        // Each field is 1.5 mm narrower than its column, so that a full text does not touch the
        // next one.
        d.addField(QRectF(x, 0, larguras[i] - 1.5, 4.8), campos[i]).named(nomes[i]).size(8);
        x += larguras[i];
    }

    Band& s = r->summary();
    s.height = 9;
    s.addLine(0, 1, w, 1, 0.2);
    s.addText(QRectF(0, 2.5, 24, 5), QStringLiteral("Total Geral:")).bold();
    // Counts the detail rows over the whole report, that is, the exams whose readings differ.
    s.addCount(QRectF(24, 2.5, 30, 5), QString(), print::ReportLevel).named(QStringLiteral("total")).bold();
    return r;
}

std::unique_ptr<print::Report> TFrm_rpt_Moni_ext_anal_vorel::definicao(const print::Letterhead& cab,
                                                                       const LaboratorioMonitorado& lab,
                                                                       const relatorios::TabelaConcordancia& tabela)
{
    using relatorios::kCategoriasMonitoramento;
    auto r = novo(cab, QPageSize::Letter, QPageLayout::Portrait, cab.heading);
    const double w = r->page.bodyRect().width();
    // The whole report is drawn in this one band, so its final height is known only at the end.
    Band& t = r->titleBand();
    double y = blocoLaboratorio(t, 2, w, lab) + 5;

    // group column, caption column, the 13 categories, the totals
    const double wGrupo = 19, wRotulo = 16, wTotal = 12;
    // Rounded down to a tenth of a millimetre so that the 13 columns cannot overrun the body. With
    // a body of 195.9 mm, 148.9 mm remain for the cells; 148.9 / 13 = 11.45 becomes 11.4, and the
    // table is 35 + 148.2 + 12 = 195.2 mm wide.
    const double wCel = std::floor((w - wGrupo - wRotulo - wTotal) * 10 / kCategoriasMonitoramento) / 10;
    const double x0 = wGrupo + wRotulo;
    const double hGrupo = 6, hRotulo = 9, hLinha = 6.5;
    // Draws one framed cell and returns its text element, so that a caller can still adjust it, as
    // the column captions do with their padding and the row groups with wrapping.
    auto celula = [&](double x, double yy, double larg, double alt, const QString& texto, const QString& nome,
                      bool negrito, double pt, Qt::Alignment a = Qt::AlignCenter) -> print::Element& {
        t.addRect(QRectF(x, yy, larg, alt), 0.2);
        print::Element& e = t.addText(QRectF(x, yy, larg, alt), texto).bold(negrito).size(pt).padded(0.6).align(a);
        if (!nome.isEmpty())
            e.named(nome);
        return e;
    };
    // Left edge of a category's column, from its code. Code 14, one past the last, gives the right
    // edge of the categories, which is where the totals start.
    auto xColuna = [&](int codigo) { return x0 + (codigo - 1) * wCel; };
    // the group of a category: 0 none, 1 squamous (4 to 9), 2 glandular (10 to 12)
    auto grupo = [](int codigo) { return codigo >= 4 && codigo <= 9 ? 1 : codigo >= 10 && codigo <= 12 ? 2 : 0; };

    // header: the corner, the groups over their columns, the captions, "Totais"
    const double hCab = hGrupo + hRotulo;
    t.addRect(QRectF(0, y, x0, hCab), 0.2);
    // The diagonal splits the corner cell: "Atual" above it names the columns, the monitoring
    // reading, and "Anterior" below it names the rows, the laboratory's own.
    t.addLine(0, y, x0, y + hCab, 0.2);
    t.addText(QRectF(x0 / 2, y + 0.5, x0 / 2 - 1, 5), QStringLiteral("Atual"))
        .named(QStringLiteral("atual")).bold().size(7.5).align(Qt::AlignRight | Qt::AlignTop);
    t.addText(QRectF(1, y + hCab - 5.5, x0 / 2, 5), QStringLiteral("Anterior"))
        .named(QStringLiteral("anterior")).bold().size(7.5).align(Qt::AlignLeft | Qt::AlignBottom);
    const QStringList colunas = relatorios::rotulosColunasConcordancia();
    for (int c = 1; c <= kCategoriasMonitoramento; ++c) {
        // A column in a group starts 6 mm lower and is 9 mm high, leaving room for the group's
        // cell above; one without a group takes the full 15 mm.
        const bool agrupada = grupo(c) != 0;
        celula(xColuna(c), agrupada ? y + hGrupo : y, wCel, agrupada ? hRotulo : hCab, colunas[c - 1],
               QStringLiteral("coluna_%1").arg(c), true, 6)
            .padded(0.3);
    }
    // Spans codes 4 to 9, and the next cell codes 10 to 12. Start and width must agree with
    // `grupo`, or the group cells would cover ungrouped captions.
    celula(xColuna(4), y, 6 * wCel, hGrupo, QStringLiteral("Escamosas"), QStringLiteral("grupoColunaEscamosas"), true, 7.5);
    celula(xColuna(10), y, 3 * wCel, hGrupo, QStringLiteral("Glandulares"), QStringLiteral("grupoColunaGlandulares"),
           true, 7.5);
    const double xTotal = xColuna(kCategoriasMonitoramento + 1);
    celula(xTotal, y, wTotal, hCab, QStringLiteral("Totais"), QStringLiteral("colunaTotais"), true, 7);
    y += hCab;

    // the rows: captions (under their group), counts, the row's total
    const QStringList linhas = relatorios::rotulosLinhasConcordancia();
    // The same groups down the side: three rows are skipped, then six rows of 6.5 mm make a cell
    // 39 mm high. The next group starts after nine rows and spans three.
    celula(0, y + 3 * hLinha, wGrupo, 6 * hLinha, QStringLiteral("Escamosas"), QStringLiteral("grupoLinhaEscamosas"), true,
           6.5)
        .wrap();
    celula(0, y + 9 * hLinha, wGrupo, 3 * hLinha, QStringLiteral("Glandulares"), QStringLiteral("grupoLinhaGlandulares"),
           true, 6.5)
        .wrap();
    for (int l = 1; l <= kCategoriasMonitoramento; ++l) {
        const double yl = y + (l - 1) * hLinha;
        // A grouped row puts its caption to the right of the group cell; the others use the width
        // of both columns.
        if (grupo(l) != 0)
            celula(wGrupo, yl, wRotulo, hLinha, linhas[l - 1], QStringLiteral("linha_%1").arg(l), true, 7,
                   Qt::AlignLeft | Qt::AlignVCenter);
        else
            celula(0, yl, x0, hLinha, linhas[l - 1], QStringLiteral("linha_%1").arg(l), true, 7,
                   Qt::AlignLeft | Qt::AlignVCenter);
        // Row is the laboratory's code and column the monitoring one, as contar stored them;
        // agreeing readings therefore fall on the diagonal.
        for (int c = 1; c <= kCategoriasMonitoramento; ++c)
            celula(xColuna(c), yl, wCel, hLinha, QString::number(tabela.celulas[size_t(l - 1)][size_t(c - 1)]),
                   QStringLiteral("cel_%1_%2").arg(l).arg(c), false, 8);
        celula(xTotal, yl, wTotal, hLinha, QString::number(tabela.totalLinha(l)), QStringLiteral("totalLinha_%1").arg(l),
               true, 8);
    }
    y += kCategoriasMonitoramento * hLinha;

    // the column totals and the grand total
    celula(0, y, x0, hLinha, QStringLiteral("Totais:"), QStringLiteral("linhaTotais"), true, 7,
           Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 1; c <= kCategoriasMonitoramento; ++c)
        celula(xColuna(c), y, wCel, hLinha, QString::number(tabela.totalColuna(c)),
               QStringLiteral("totalColuna_%1").arg(c), true, 8);
    // Summed by rows, yet it equals the sum of the column totals beside it, since both cover the
    // same cells.
    celula(xTotal, y, wTotal, hLinha, QString::number(tabela.total()), QStringLiteral("totalGeral"), true, 8);
    // `y` is the top of the totals row, so its height is added, plus 4 mm of space below.
    t.height = y + hLinha + 4;
    return r;
}

std::unique_ptr<print::Report> TFrm_rpt_laminas::definicao(const print::Letterhead& cab, const QDate& inicio,
                                                           const QDate& fim, const QString& cnpj, const QString& nome)
{
    // Used for the document's title as well, because the letterhead arrives here with a blank
    // heading.
    const QString titulo = QStringLiteral("Exames para Monitoramento Externo");
    auto r = novo(cab, QPageSize::Letter, QPageLayout::Portrait, titulo);
    const double w = r->page.bodyRect().width();
    Band& ch = r->columnHeader();
    ch.repeatOnNewPage = true;
    double y = 1;
    ch.addText(QRectF(0, y, w, 6), titulo).named(QStringLiteral("titulo")).bold().size(11).align(Qt::AlignHCenter);
    y += 8;
    ch.addText(QRectF(0, y, 16, 4.5), QStringLiteral("Período:")).bold().size(8.5);
    ch.addText(QRectF(16, y, 20, 4.5), dataCurta(inicio))
        .named(QStringLiteral("inicio")).size(8.5);
    ch.addText(QRectF(36, y, 5, 4.5), QStringLiteral("a")).size(8.5).align(Qt::AlignHCenter);
    ch.addText(QRectF(41, y, 22, 4.5), dataCurta(fim)).named(QStringLiteral("fim")).size(8.5);
    y += 5.5;
    ch.addText(QRectF(0, y, 19, 4.5), QStringLiteral("CGC/CNPJ:")).bold().size(8.5);
    // The mask sets out the 14 digits in groups of 2, 3, 3, 4 and 2 with their punctuation.
    ch.addText(QRectF(19, y, 36, 4.5), DisplayFormat::mask(QStringLiteral("99.999.999/9999-99;0")).apply(cnpj))
        .named(QStringLiteral("cnpj")).size(8.5);
    y += 5.5;
    ch.addText(QRectF(0, y, 38, 4.5), QStringLiteral("Prestador de Serviço:")).bold().size(8.5);
    ch.addText(QRectF(38, y, w - 38, 4.5), nome).named(QStringLiteral("prestador")).size(8.5);
    y += 7;
    // The last column takes what the other three leave: 35.9 mm in a body of 195.9.
    const double larguras[4] = {30, 100, 30, w - 160};
    const QStringList titulos{QStringLiteral("Nº do Exame"), QStringLiteral("Nome da Paciente"),
                              QStringLiteral("Prontuário"), QStringLiteral("Data do Nascimento")};
    double x = 0;
    for (int i = 0; i < 4; ++i) {
        ch.addText(QRectF(x, y, larguras[i], 5), titulos[i]).bold().size(8.5);
        x += larguras[i];
    }
    y += 5.5;
    ch.addLine(0, y, w, y, 0.2);
    ch.height = y + 1;

    Band& d = r->detail();
    d.height = 4.8;
    x = 0;
    // `x` moves on inside each following call (0, 30, 130, 160), so these statements must keep the
    // order of `larguras`. The last field uses its full width, having no neighbour on the right.
    d.addField(QRectF(x, 0, larguras[0] - 1.5, 4.8), QStringLiteral("C_EXAME")).named(QStringLiteral("exame")).size(8);
    d.addField(QRectF(x += larguras[0], 0, larguras[1] - 1.5, 4.8), QStringLiteral("C_ID_NOME"))
        .named(QStringLiteral("nome")).size(8);
    d.addField(QRectF(x += larguras[1], 0, larguras[2] - 1.5, 4.8), QStringLiteral("C_CIT_PRON"))
        .named(QStringLiteral("prontuario")).size(8);
    d.addField(QRectF(x += larguras[2], 0, larguras[3], 4.8), QStringLiteral("D_ID_DTNASC"), DisplayFormat::date())
        .named(QStringLiteral("nascimento")).size(8);
    return r;
}

} // namespace zentra
