/*
 * Turns the choices of the follow-up screen into a filter for a shared query and lays out the
 * printed reports read from it: a case list, a worksheet with blank outcome cells and the movement
 * history. For the first two, the choices are checked, converted and used to open the query before
 * a layout class builds bands and hands them to the report engine. The layout classes fetch that
 * same query by name from the data module, so it has to be open before they run and is closed
 * after them. Codes in the history are turned into words by one lookup shared by the page header
 * and the detail rows.
 */
#include "followup/RelatoriosSeguimento.h"

#include "common/Clock.h"
#include "data/DataModule.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "print/TextMeasure.h"
#include "reports/LaudosColo.h"

#include <QHash>

#include <algorithm>

namespace zentra {

using consultas::SeguimentoOrigem;
using consultas::SeguimentoPor;
using consultas::SeguimentoSituacao;
using print::Band;
using print::BandPrint;
using print::DisplayFormat;
using print::Element;

namespace seguimento {

// Looks only at the box that belongs to the chosen grouping, so a blank unit does not matter when
// the list is by municipality. Blanks count as empty, and an empty answer means the choices pass.
// Whether the months are a number is not tested here: "abc" passes and is refused later by
// lerMeses.
QString verificar(const EscolhasSeguimento& e)
{
    if (e.por == SeguimentoPor::SemMovimento && e.meses.trimmed().isEmpty())
        return QStringLiteral("O mês tem que ser informado.");
    if ((e.por == SeguimentoPor::MunicipioPaciente || e.por == SeguimentoPor::MunicipioUnidade)
        && e.municipio.trimmed().isEmpty())
        return QStringLiteral("O município tem que ser informado.");
    if (e.por == SeguimentoPor::Unidade && e.unidade.trimmed().isEmpty())
        return QStringLiteral("A unidade de saúde tem que ser informado.");
    return {};
}

// The text is quoted as it was typed, with its blanks, so the message matches what is in the box.
QString mensagemInteiroInvalido(const QString& texto)
{
    return QStringLiteral("'%1' não é um valor inteiro válido.").arg(texto);
}

// Blanks around the number are dropped and the whole remainder must be a decimal integer: " 12 "
// gives 12 and "010" gives 10, while "12a", an empty text or a number too large for int gives no
// value. `erro` may be null; it is written only on failure.
std::optional<int> lerMeses(const QString& texto, QString* erro)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok, 10);
    if (!ok) {
        if (erro)
            *erro = mensagemInteiroInvalido(texto);
        return std::nullopt;
    }
    return n;
}

// Counts back calendar months, not blocks of 30 days. When the target month is shorter the day
// falls back to its last one: 31 March 2024 less 1 month is 29 February 2024.
QDate dataDeCorte(const QDate& hoje, int meses) { return hoje.addMonths(-meses); }

// Builds the heading from left to right: grouping, then origin, then situation, with nothing added
// for a choice that does not narrow the list. By unit, imported and treated gives "Relatório de
// seguimento Pela Unidade de Saúde  - Importados  - Tratadas ". The pieces carry their own blanks
// at both ends, hence the double blanks inside and the one at the end.
QString titulo(const EscolhasSeguimento& e)
{
    QString t = QStringLiteral("Relatório de seguimento");
    switch (e.por) {
    case SeguimentoPor::Nenhum:
        break;
    case SeguimentoPor::SemMovimento:
        t += QStringLiteral(" Por Estado");
        break;
    case SeguimentoPor::MunicipioPaciente:
        t += QStringLiteral(" Pelo Município da Paciente ");
        break;
    case SeguimentoPor::MunicipioUnidade:
        t += QStringLiteral(" Pelo Município da Unidade de Saúde ");
        break;
    case SeguimentoPor::Unidade:
        t += QStringLiteral(" Pela Unidade de Saúde ");
        break;
    }
    // An origin other than these two adds no text, so the heading then says nothing about where
    // the cases came from.
    if (e.pacientes == SeguimentoOrigem::Importadas)
        t += QStringLiteral(" - Importados ");
    else if (e.pacientes == SeguimentoOrigem::Incluidas)
        t += QStringLiteral(" - Digitados ");
    switch (e.situacao) {
    case SeguimentoSituacao::Todas:
        break;
    case SeguimentoSituacao::SemInformacao:
        t += QStringLiteral(" - Sem seguimento ");
        break;
    case SeguimentoSituacao::NaoTratadas:
        t += QStringLiteral(" - Sem Tratamento ");
        break;
    case SeguimentoSituacao::Tratadas:
        t += QStringLiteral(" - Tratadas ");
        break;
    case SeguimentoSituacao::Colposcopia:
        t += QStringLiteral(" - Colposcopia ");
        break;
    case SeguimentoSituacao::Biopsia:
        t += QStringLiteral(" - Biópsia ");
        break;
    case SeguimentoSituacao::Obito:
        t += QStringLiteral(" - Óbito ");
        break;
    case SeguimentoSituacao::NaoLocalizadas:
        t += QStringLiteral(" - Não Localizadas ");
        break;
    }
    return t;
}

// Copies the choices into the query's filter and converts the one that is typed as a number. It
// gives no value only when the months cannot be read, with the reason in `erro`; blank
// municipalities and units are not refused here, which is why verificar runs first.
std::optional<consultas::FiltroSeguiColo> filtro(const TDm_ZENTRA& dm, const EscolhasSeguimento& e, QString* erro)
{
    consultas::FiltroSeguiColo f;
    // The configured state goes into the filter whatever the grouping is, as do the origin and the
    // situation below.
    f.ufSigla = dm.estado.Cfg_UF_Sigla;
    f.por = e.por;
    f.origem = e.pacientes;
    f.situacao = e.situacao;
    // Only the field that belongs to the grouping is filled; the others keep the defaults of the
    // filter, even if their boxes on the screen hold text.
    switch (e.por) {
    case SeguimentoPor::SemMovimento: {
        const std::optional<int> n = lerMeses(e.meses, erro);
        // lerMeses has already put the message in `erro`, so the caller has it ready to show.
        if (!n)
            return std::nullopt;
        // The cut-off is worked out from today's date when the report is asked for: with 6 months
        // typed on 15 August it is 15 February.
        f.dataCorte = dataDeCorte(Clock::today(), *n);
        break;
    }
    case SeguimentoPor::MunicipioPaciente:
    case SeguimentoPor::MunicipioUnidade:
        f.municipio = e.municipio.trimmed();
        break;
    case SeguimentoPor::Unidade:
        f.unidade = e.unidade.trimmed();
        break;
    case SeguimentoPor::Nenhum:
        break;
    }
    return f;
}

namespace {

// The one place in these helpers that names the list query. The layout classes ask the data module
// for the same name, so changing it here alone would leave them reading another query. The pointer
// is dereferenced at once, so the name must exist in the module.
db::Query& consultaLista(TDm_ZENTRA& dm) { return *dm.consulta(QStringLiteral("QRY_SeguiColo")); }

constexpr int kJanelaDeLeitura = 2000; // rows

// Checks the choices and opens the list query; the refusal, when any.
Resultado abrirLista(TDm_ZENTRA& dm, const EscolhasSeguimento& e)
{
    // Three things can refuse the list, in this order: a missing choice, months that are not a
    // number, and a query without rows. Each sets its own `recusa` beside the message, so a caller
    // can tell them apart without reading the text.
    Resultado r;
    r.mensagem = verificar(e);
    if (!r.mensagem.isEmpty()) {
        r.recusa = Resultado::Recusa::Verificacao;
        return r;
    }
    // Here the message goes straight into the result: filtro writes it on failure and leaves it
    // empty otherwise.
    const std::optional<consultas::FiltroSeguiColo> f = filtro(dm, e, &r.mensagem);
    if (!f) {
        r.recusa = Resultado::Recusa::Conversao;
        return r;
    }
    db::Query& q = consultaLista(dm);
    consultas::prepararSeguiColo(q, *f);
    // a state's list runs to a hundred thousand cases: the report reads them
    // a window at a time
    q.setFetchSize(kJanelaDeLeitura);
    // The rows are read once, from first to last. A layout that had to go back to an earlier row
    // could not use the query opened this way. Both reading options are set before the query is
    // opened.
    q.setForwardOnly(true);
    q.open();
    // An empty list is closed here because the callers close the query only after a successful
    // result. On success it is left open on purpose, for the report to read.
    if (q.isEmpty()) {
        q.close();
        r.recusa = Resultado::Recusa::SemCasos;
        r.mensagem = kSemCasos;
    }
    return r;
}

} // namespace

// Prints the case list. With a `destino` the pages go to that sink and `paginas` is left as it
// was; without one they come back in the result. A refusal from abrirLista is returned untouched
// and nothing is printed.
Resultado lista(TDm_ZENTRA& dm, const EscolhasSeguimento& e, print::PageSink* destino)
{
    Resultado r = abrirLista(dm, e);
    if (r.ok()) {
        if (destino)
            TFrm_rpt_Seguimento_Colo::gerar(dm, titulo(e), *destino);
        else
            r.paginas = TFrm_rpt_Seguimento_Colo::gerar(dm, titulo(e));
        // Closed only after gerar has returned, since the engine reads the rows while it lays out
        // the pages.
        consultaLista(dm).close();
    }
    return r;
}

// Follows the same path as lista, with the same checks, query and closing, but prints the
// worksheet. No title built from the choices is passed, because the worksheet has a fixed heading.
Resultado acompanhamento(TDm_ZENTRA& dm, const EscolhasSeguimento& e, print::PageSink* destino)
{
    Resultado r = abrirLista(dm, e);
    if (r.ok()) {
        if (destino)
            TFrm_Relat_Seguimento_2::gerar(dm, *destino);
        else
            r.paginas = TFrm_Relat_Seguimento_2::gerar(dm);
        consultaLista(dm).close();
    }
    return r;
}

// Gives the words for a stored code, chosen by column name: "C_SEG_NLOC" with "5" is "outros", and
// "C_SEG_RCOL" with "3" is "Sim". The same number means different things in different columns, so
// the column has to come with it. An unknown column, an unlisted code or a text that is not a
// number gives an empty text, and the report then shows a blank.
QString textoHistorico(const QString& campo, const QString& codigo)
{
    using Tabela = QHash<int, QString>;
    // The mark columns know just these two codes; a mark holding 1 or 2 prints as blank, not as
    // "Não".
    static const Tabela simNao{{0, QStringLiteral("Não")}, {3, QStringLiteral("Sim")}};
    // Built on the first call and kept for later ones, as the function runs many times for each
    // history row. The keys are in capitals and must stay so, since the column name is put in
    // capitals before the search.
    static const QHash<QString, Tabela> tabelas{
        {QStringLiteral("C_ID_DIAG1"),
         {{1, QStringLiteral("Efeito citopático compatível com HPV")},
          {11, QStringLiteral("Atipias de significado indeterminado")},
          {12, QStringLiteral("NIC I (Displasia Leve)")},
          {13, QStringLiteral("NIC II (Displasia Moderada)")},
          {14, QStringLiteral("NIC III (Displasia Acentuada / Carcinoma in situ)")},
          {15, QStringLiteral("Carcinoma Escamoso Invasor")}}},
        {QStringLiteral("C_ID_DIAG2"),
         {{21, QStringLiteral("Atipias de significado indeterminado")},
          {22, QStringLiteral("Adenocarcinoma in situ")},
          {23, QStringLiteral("Adenocarcinoma invasor")}}},
        {QStringLiteral("C_SEG_COLP"),
         {{1, QStringLiteral("positivo")},
          {2, QStringLiteral("negativo")},
          {3, QStringLiteral("insatisfatória com lesão")},
          {4, QStringLiteral("insatisfatória sem lesão")}}},
        {QStringLiteral("C_SEG_NICAR"),
         {{1, QStringLiteral("Compativel com HPV")},
          {2, QStringLiteral("NIC I")},
          {3, QStringLiteral("NIC II")},
          {4, QStringLiteral("NIC III")},
          {5, QStringLiteral("Carcinoma Escamoso MicroInvasor")},
          {6, QStringLiteral("Carcinoma Escamoso Invasor")}}},
        {QStringLiteral("C_SEG_ADEN"),
         {{1, QStringLiteral("Adenocarcinoma In Situ")}, {2, QStringLiteral("Adenocarcinoma Invasor")}}},
        {QStringLiteral("C_SEG_NLOC"),
         {{1, QStringLiteral("sem endereço/endereço errado")}, {2, QStringLiteral("mudou-se")}, {5, QStringLiteral("outros")}}},
        {QStringLiteral("C_SEG_OBIT"),
         {{1, QStringLiteral("por câncer do colo do útero")},
          {2, QStringLiteral("por causa desconhecida")},
          {5, QStringLiteral("por outras causas")}}},
        {QStringLiteral("C_SEG_STRA"),
         {{1, QStringLiteral("Encaminhada p/Tratamento")}, {2, QStringLiteral("Recusa/Abandono")}, {3, QStringLiteral("Outros")}}},
    };
    // Columns that share the yes/no table. A new mark column must be added here as well as to the
    // layout, or its text stays empty.
    static const QStringList marcas{"C_SEG_RCOL", "C_SEG_NEGA", "C_SEG_ONEO", "C_SEG_INSA", "C_SEG_CON",
                                    "C_SEG_CAF",  "C_SEG_IGN",  "C_SEG_TRA",  "C_SEG_RAD",  "C_SEG_HIS",
                                    "C_SEG_QUI",  "C_SEG_DAD",  "C_SEG_COR",  "C_SEG_VIS"};
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok, 10);
    // Covers the null or empty column too: it converts to no number, so it prints as blank and is
    // not taken for code 0, which would print "Não" in a mark column.
    if (!ok)
        return {};
    const QString c = campo.toUpper();
    if (marcas.contains(c))
        return simNao.value(n);
    // Both lookups fall back to a default: an unknown column gives an empty table, and an empty
    // table or an unknown code gives an empty text. No separate test is needed.
    return tabelas.value(c).value(n);
}

} // namespace seguimento

// ------------------------------------------------------------------ layout helpers

namespace {

const DisplayFormat kData = DisplayFormat::date();

// Used for measuring, so the size and weight passed here have to match those given to the element
// that is printed. If they differ, a label can run into its value.
QFont fonte(double pt, bool negrito)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pt);
    f.setBold(negrito);
    return print::fonteDeRelatorio(f);
}

// Width in mm of a text in the report's font.
double largura(const QString& texto, double pt, bool negrito)
{
    // One measuring object is kept for all calls and not set up again for each label.
    static print::TextMeasure medida;
    return medida.width(fonte(pt, negrito), texto);
}

// A bold label followed by its value (a field, or a text set before print
// under `nome`); answers where the pair ends. The value takes `larguraValor`
// mm, or what is left up to `fim`.
double par(Band& b, double x, double y, const QString& rotulo, const QString& nome, const QString& campo,
           double larguraValor, double pt = 8, const DisplayFormat& formato = {})
{
    // The label's box is as wide as its text in bold plus 1 mm, which is the gap before the value.
    // Heights follow the type size at 0.55 mm a point, so 8 points give 4.4 mm, the line step of
    // the history report.
    const double lr = largura(rotulo, pt, true) + 1;
    b.addText(QRectF(x, y, lr, pt * 0.55), rotulo).bold().size(pt);
    // Without a column the value starts as an empty text, to be filled by the band's beforePrint
    // through `nome`. A wrong or repeated name would therefore leave the value blank or fill
    // another element.
    Element& v = campo.isEmpty() ? b.addText(QRectF(x + lr, y, larguraValor, pt * 0.55), QString())
                                 : b.addField(QRectF(x + lr, y, larguraValor, pt * 0.55), campo, formato);
    v.named(nome).size(pt);
    return x + lr + larguraValor;
}

print::Letterhead cabecalho(TDm_ZENTRA& dm, const QString& titulo) { return laudo::cabecalho(dm, titulo); }

} // namespace

// ------------------------------------------------------------------ follow-up list

std::unique_ptr<print::Report> TFrm_rpt_Seguimento_Colo::definicao(const print::Letterhead& cab)
{
    auto r = std::make_unique<print::Report>();
    // The headings made by titulo end in a blank, which is cut for the document's title.
    r->documentTitle = cab.heading.trimmed();
    r->page.paper = QPageSize::A4;
    r->page.orientation = QPageLayout::Landscape;
    r->printWhenEmpty = false;
    const double w = r->page.bodyRect().width();
    // `h` is the height the letterhead takes; the state line starts there, and the header is made
    // 6 mm taller to hold its 5 mm and a small gap.
    double h = cab.apply(*r);

    Band& ph = r->pageHeader();
    ph.addText(QRectF(0, h, 8, 5), QStringLiteral("UF")).named(QStringLiteral("rotuloUfLinha")).bold().size(9);
    ph.addField(QRectF(8, h, 20, 5), QStringLiteral("C_UF")).named(QStringLiteral("ufLinha")).size(9);
    ph.height = h + 6;

    // Grouping is by the municipality's code while its name is what gets printed. A group starts
    // when the code changes, so the rows have to arrive with equal codes together, and within them
    // equal units together.
    print::Group& municipio = r->addGroup(QStringLiteral("C_IBGE"));
    Band& g1 = municipio.header();
    g1.height = 7;
    // Keeps the heading from standing alone at the foot of a page, with its first unit on the next
    // one.
    g1.keepWithNext = true;
    g1.addText(QRectF(0, 1.5, 22, 5), QStringLiteral("Município")).named(QStringLiteral("rotuloMunicipio")).bold().size(9);
    g1.addField(QRectF(22, 1.5, 120, 5), QStringLiteral("C_NOME")).named(QStringLiteral("municipio")).bold().size(9);

    // columns: title, field, width, date
    struct Coluna {
        QString titulo;
        QString campo;
        QString nome;
        double largura;
        bool data;
    };
    // One entry makes both the heading and the field below it. The widths add up to 277 mm (199
    // for the text columns and 4 times 19.5 for the dates), so widening one column means narrowing
    // another. The last member picks the date format.
    const QList<Coluna> colunas{
        {QStringLiteral("Nome Paciente "), QStringLiteral("C_ID_NOME"), QStringLiteral("nome"), 68, false},
        {QStringLiteral("Endereço"), QStringLiteral("C_ID_ENDERECO"), QStringLiteral("endereco"), 58, false},
        {QStringLiteral("N.º"), QStringLiteral("C_ID_NUMERO"), QStringLiteral("numero"), 10, false},
        {QStringLiteral("Bairro"), QStringLiteral("C_ID_BAIRRO"), QStringLiteral("bairro"), 26, false},
        {QStringLiteral("Município"), QStringLiteral("NOME_MUN_PAC"), QStringLiteral("municipioPaciente"), 37, false},
        {QStringLiteral("Data Nascimento :"), QStringLiteral("D_ID_DTNASC"), QStringLiteral("nascimento"), 19.5, true},
        {QStringLiteral("Data Exame"), QStringLiteral("D_EXAME"), QStringLiteral("dataExame"), 19.5, true},
        {QStringLiteral("Data Liberação"), QStringLiteral("D_ID_ATUA"), QStringLiteral("liberacao"), 19.5, true},
        {QStringLiteral("Data Seguim"), QStringLiteral("D_SEG_MOV"), QStringLiteral("movimento"), 19.5, true},
    };

    // Added after the municipality group, so it is nested inside it. The column headings live in
    // this band and are printed again for each unit.
    print::Group& unidade = r->addGroup(QStringLiteral("C_US_UPS"));
    Band& g2 = unidade.header();
    // Holds the unit's line down to 5.5 mm, the two-line headings from 6 to 13.5 mm and the rule
    // at 13.8 mm. A taller heading needs all three moved.
    g2.height = 14.5;
    g2.keepWithNext = true;
    g2.addText(QRectF(4, 0.5, 32, 5), QStringLiteral("Unidade de Saúde")).named(QStringLiteral("rotuloUnidade")).bold().size(8.5);
    g2.addField(QRectF(36, 0.5, 18, 5), QStringLiteral("C_US_UPS")).named(QStringLiteral("unidade")).size(8.5);
    g2.addField(QRectF(54, 0.5, 120, 5), QStringLiteral("C_US_NOME")).named(QStringLiteral("nomeUnidade")).size(8.5);

    Band& d = r->detail();
    d.height = 4.2;
    double x = 0;
    // Heading and field are placed with the same `x`, so they stay aligned when a width changes.
    // Each is 1 mm narrower than its column, which keeps neighbouring texts apart.
    for (const Coluna& c : colunas) {
        // the headings wrap onto a second line inside their column
        g2.addText(QRectF(x, 6, c.largura - 1, 7.5), c.titulo).named(QStringLiteral("tituloColuna")).bold().size(7).wrap();
        d.addField(QRectF(x, 0, c.largura - 1, 4.2), c.campo, c.data ? kData : DisplayFormat())
            .named(c.nome).size(7.5);
        x += c.largura;
    }
    // Stops a debug build when the columns no longer fit the page body. The 0.01 mm allows for
    // rounding in the sum of the widths.
    Q_ASSERT(x <= w + 0.01);
    g2.addLine(0, 13.8, w, 13.8, 0.2);
    return r;
}

// The query must already be open, as abrirLista leaves it; nothing is opened or closed here. This
// form returns the finished pages, the other one sends them to a sink. The local `fonte` is the
// data source and hides the font helper of the same name.
print::PageModel TFrm_rpt_Seguimento_Colo::gerar(TDm_ZENTRA& dm, const QString& titulo)
{
    const auto r = definicao(cabecalho(dm, titulo));
    print::DatasetSource fonte(*dm.consulta(QStringLiteral("QRY_SeguiColo")));
    return print::ReportEngine::run(*r, fonte);
}

// Same layout and same open query as the form above, but the engine writes to `destino` and
// nothing is returned.
void TFrm_rpt_Seguimento_Colo::gerar(TDm_ZENTRA& dm, const QString& titulo, print::PageSink& destino)
{
    const auto r = definicao(cabecalho(dm, titulo));
    print::DatasetSource fonte(*dm.consulta(QStringLiteral("QRY_SeguiColo")));
    print::ReportEngine::run(*r, fonte, destino);
}

// ------------------------------------------------------------------ worksheet

std::unique_ptr<print::Report> TFrm_Relat_Seguimento_2::definicao(const print::Letterhead& cab)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = QStringLiteral("Relatório de Acompanhamento");
    r->page.paper = QPageSize::A4;
    r->page.orientation = QPageLayout::Landscape;
    r->printWhenEmpty = false;
    // Works on a copy, because the letterhead comes in as const. Its heading is replaced, so the
    // worksheet bears the same one whatever the caller passed.
    print::Letterhead c = cab;
    c.heading = QStringLiteral("Relatório de Acompanhamento");
    // The height it answers is not needed: nothing is added to the page header here, and the bands
    // below measure from their own top.
    c.apply(*r);
    const double w = r->page.bodyRect().width();

    print::Group& g = r->addGroup(QStringLiteral("C_NOME"));
    Band& gh = g.header();
    // Each municipality begins on a new page, so its sheets can be separated from the others.
    gh.newPageBefore = true;
    gh.height = 8;
    // par answers where the pair ends; the next pair starts 6 mm further on, so a longer label
    // pushes it along instead of running into it.
    double x = par(gh, 0, 1.5, QStringLiteral("UF :"), QStringLiteral("ufCaso"), QStringLiteral("C_CHAVE_UF"), 12, 9);
    par(gh, x + 6, 1.5, QStringLiteral("Município :"), QStringLiteral("municipio"), QStringLiteral("NOME_MUN_US"), 120, 9);

    Band& d = r->detail();
    // the unit
    x = par(d, 0, 0.5, QStringLiteral("Unidade de Saúde"), QStringLiteral("unidade"), QStringLiteral("C_US_UPS"), 16, 8);
    d.addField(QRectF(x, 0.5, 150, 4.5), QStringLiteral("C_US_NOME")).named(QStringLiteral("nomeUnidade")).size(8);

    // the woman: labelled cells
    struct Celula {
        QString rotulo;
        QString campo;
        QString nome;
        double largura;
        bool data;
    };
    // The cells stand side by side in this order. A width of 0 means the rest of the line and
    // works for the last cell alone: the others take 233 mm, so on a body of 277 mm the nickname
    // gets 44.
    const QList<Celula> celulas{
        {QStringLiteral("Nome da Mulher"), QStringLiteral("C_ID_NOME"), QStringLiteral("nome"), 62, false},
        {QStringLiteral("Nome da Mãe"), QStringLiteral("C_ID_NOMEMAE"), QStringLiteral("mae"), 58, false},
        {QStringLiteral("Data Exame"), QStringLiteral("D_EXAME"), QStringLiteral("dataExame"), 19, true},
        {QStringLiteral("Endereço"), QStringLiteral("C_ID_ENDERECO"), QStringLiteral("endereco"), 62, false},
        {QStringLiteral("Número"), QStringLiteral("C_ID_NUMERO"), QStringLiteral("numero"), 13, false},
        {QStringLiteral("Nascimento"), QStringLiteral("D_ID_DTNASC"), QStringLiteral("nascimento"), 19, true},
        {QStringLiteral("Apelido"), QStringLiteral("C_ID_APEL"), QStringLiteral("apelido"), 0, false},
    };
    const double yCel = 5.5;
    const double hCel = 8.5;
    x = 0;
    for (const Celula& c : celulas) {
        // The remaining width depends on `x`, which by now is the sum of the cells already placed.
        const double lw = c.largura > 0 ? c.largura : w - x;
        // The frame takes the full width, while the small grey label and the value under it are
        // set in by 0.8 mm on both sides, hence the 1.6 taken from their widths.
        d.addRect(QRectF(x, yCel, lw, hCel), 0.2);
        d.addText(QRectF(x + 0.8, yCel + 0.4, lw - 1.6, 3), c.rotulo).size(6).color(QColor(60, 60, 60));
        d.addField(QRectF(x + 0.8, yCel + 3.6, lw - 1.6, 4.4), c.campo, c.data ? kData : DisplayFormat())
            .named(c.nome).size(7.5);
        x += lw;
    }

    // the outcomes: group headings, two-line column headings, empty cells
    struct Grupo {
        QString titulo;
        QList<QPair<QString, QString>> colunas;
    };
    // Each pair is one column heading cut by hand into two lines, to keep the 31 columns narrow.
    // An empty second half is allowed. The first group has no title, so its columns get no box
    // above them.
    const QList<Grupo> grupos{
        {QString(), {{"Não", "Local"}, {"Óbi", "to"}}},
        {QStringLiteral("Tratamento"),
         {{"Coni", "zação"}, {"CAF", ""}, {"Radio", "terap"}, {"Quimio", "terap"}, {"Histe", "rect"},
          {"Trat.", "Clín"}, {"Igno", "rado"}}},
        {QStringLiteral("Colposcopia"),
         {{"Posi", "tivo"}, {"Nega", "Tivo"}, {"Insatif", "c/lesão"}, {"Insatif", "s/lesão"}}},
        {QStringLiteral("Sem Tratamento"), {{"Encam", "p/Tratam"}, {"Recu", "sa"}, {"Aban", "dono"}}},
        {QStringLiteral("Resultado da Biópsia"),
         {{"Negat", "p/Neopl"}, {"Comp", "c/HPV"}, {"NIC", "I"}, {"NIC", "II"}, {"NIC", "III"},
          {"Carc Esc", "MicrInv"}, {"Carc Esc", "Invasor"}, {"Ad.carc", "In Situ"}, {"Adenoc", "Invasor"},
          {"O.Neopl", "Malígnas"}, {"Insatis", "fatória"}}},
        {QStringLiteral("Estrat. Obtenção de Resultado"),
         {{"Unid", "Saúde"}, {"Correspon", "dência"}, {"Visita", "domic"}, {"Outras", ""}}},
    };
    constexpr double ptCab = 6;
    // each column as wide as its longer heading line, the spare room shared out
    QList<double> larguras;
    double soma = 0;
    for (const Grupo& gr : grupos)
        for (const auto& [l1, l2] : gr.colunas) {
            // At least 5 mm of room even for a very short heading such as "NIC" over "I", plus 1.6
            // mm of padding, so no column starts under 6.6 mm.
            const double lc = std::max({largura(l1, ptCab, false), largura(l2, ptCab, false), 5.0}) + 1.6;
            larguras << lc;
            soma += lc;
        }
    // The spare width is divided equally so that the last box ends at the right edge. With 31
    // columns needing 246 mm on a body of 277 mm, each one gains 1 mm.
    const double folga = (w - soma) / larguras.size();
    // The rows are stacked from the cells down: group titles at 15.5 mm, column headings at 19.5,
    // empty cells at 26. Each position comes from the one before, so changing one height moves
    // everything below it.
    const double yGrupo = yCel + hCel + 1.5;
    const double hGrupo = 4;
    const double yCol = yGrupo + hGrupo;
    const double hCol = 6.5;
    const double yVazio = yCol + hCol;
    const double hVazio = 7;
    x = 0;
    // `i` runs on across the groups, because `larguras` is one flat list. Both loops must visit
    // groups and columns in the same order, or the widths go to the wrong headings.
    int i = 0;
    int n = 0;
    for (const Grupo& gr : grupos) {
        // The group's left edge is kept so that, once its columns are placed, the title box can
        // span exactly from the first to the last.
        const double x0 = x;
        for (const auto& [l1, l2] : gr.colunas) {
            const double lc = larguras[i++] + folga;
            d.addRect(QRectF(x, yCol, lc, hCol), 0.2);
            d.addText(QRectF(x, yCol + 0.3, lc, 3), l1)
                .named(QStringLiteral("coluna%1a").arg(n)).size(ptCab).align(Qt::AlignHCenter | Qt::AlignTop);
            d.addText(QRectF(x, yCol + 3.1, lc, 3), l2)
                .named(QStringLiteral("coluna%1b").arg(n)).size(ptCab).align(Qt::AlignHCenter | Qt::AlignTop);
            // No field is bound to this box: it prints empty under its heading.
            d.addRect(QRectF(x, yVazio, lc, hVazio), 0.2);
            x += lc;
            ++n;
        }
        if (!gr.titulo.isEmpty()) {
            d.addRect(QRectF(x0, yGrupo, x - x0, hGrupo), 0.2);
            d.addText(QRectF(x0, yGrupo + 0.4, x - x0, 3.4), gr.titulo)
                .named(QStringLiteral("grupo")).bold().size(ptCab + 0.5).align(Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    // 33 mm of content and 4 mm of space before the next case, 37 mm in all.
    d.height = yVazio + hVazio + 4;
    return r;
}

print::PageModel TFrm_Relat_Seguimento_2::gerar(TDm_ZENTRA& dm)
{
    const auto r = definicao(cabecalho(dm, QStringLiteral("Relatório de Acompanhamento")));
    print::DatasetSource fonte(*dm.consulta(QStringLiteral("QRY_SeguiColo")));
    return print::ReportEngine::run(*r, fonte);
}

// Same layout and open query as the form above, with the pages going to the sink.
void TFrm_Relat_Seguimento_2::gerar(TDm_ZENTRA& dm, print::PageSink& destino)
{
    const auto r = definicao(cabecalho(dm, QStringLiteral("Relatório de Acompanhamento")));
    print::DatasetSource fonte(*dm.consulta(QStringLiteral("QRY_SeguiColo")));
    print::ReportEngine::run(*r, fonte, destino);
}

// ------------------------------------------------------------------ history

std::unique_ptr<print::Report> TFrm_Rel_Hist_Colo::definicao(const print::Letterhead& cab)
{
    // Portrait layout in two parts: the page header describes the case and the detail prints one
    // block per movement. Pairs created with no column name are placeholders; the two beforePrint
    // functions fill them with the words for the codes.
    auto r = std::make_unique<print::Report>();
    r->documentTitle = QStringLiteral("Relatório do Histórico do Seguimento");
    r->page.paper = QPageSize::Letter;
    r->page.orientation = QPageLayout::Portrait;
    r->printWhenEmpty = false;
    print::Letterhead c = cab;
    c.heading = QStringLiteral("Relatório do Histórico do Seguimento ");
    // `y` is the running position: it starts below the letterhead, goes down by `L` a line and at
    // the end gives the header its height. A line added in between moves the rest by itself.
    double y = c.apply(*r);
    const double w = r->page.bodyRect().width();
    constexpr double L = 4.4; // line height

    // the case of the page's first row
    Band& ph = r->pageHeader();
    double x = par(ph, 0, y, QStringLiteral("Unidade de Saúde :"), QStringLiteral("nomeUnidade"), QStringLiteral("C_US_NOME"), 95);
    par(ph, x + 4, y, QStringLiteral("Data do Exame :"), QStringLiteral("dataExame"), QStringLiteral("D_EXAME"), 22, 8, kData);
    y += L;
    x = par(ph, 0, y, QStringLiteral("Município :"), QStringLiteral("municipioUnidade"), QStringLiteral("NOME_MUN_US"), 62);
    x = par(ph, x + 3, y, QStringLiteral("UF :"), QStringLiteral("ufUnidade"), QStringLiteral("UF_US"), 10);
    par(ph, x + 3, y, QStringLiteral("Exame :"), QStringLiteral("exame"), QStringLiteral("C_EXAME"), 30);
    y += L;
    ph.addText(QRectF(0, y, 22, 4), QStringLiteral("Diagnóstico ")).bold().size(8);
    x = par(ph, 22, y, QStringLiteral("Epiteliais :"), QStringLiteral("epiteliais"), QString(), 78, 7.5);
    // Undoes the sum par makes: it starts at x + 2 and puts the label and 1 mm before the value,
    // so taking those from `w` makes the value end at the right edge. The label must be measured
    // at the same 7.5 points as it is printed.
    par(ph, x + 2, y, QStringLiteral("Glandulares :"), QStringLiteral("glandulares"), QString(), w - x - 2 - largura(QStringLiteral("Glandulares :"), 7.5, true) - 1, 7.5);
    y += L;
    x = par(ph, 0, y, QStringLiteral("Nome Paciente :"), QStringLiteral("nomePaciente"), QStringLiteral("C_ID_NOME"), 110);
    par(ph, x + 4, y, QStringLiteral("Data Nascimento :"), QStringLiteral("nascimento"), QStringLiteral("D_ID_DTNASC"), 22, 8, kData);
    y += L;
    x = par(ph, 0, y, QStringLiteral("Mãe :"), QStringLiteral("mae"), QStringLiteral("C_ID_NOMEMAE"), 100);
    par(ph, x + 3, y, QStringLiteral("Endereço :"), QStringLiteral("endereco"), QStringLiteral("C_ID_ENDERECO"), 60);
    y += L;
    x = par(ph, 0, y, QStringLiteral("Bairro :"), QStringLiteral("bairro"), QStringLiteral("C_ID_BAIRRO"), 32);
    x = par(ph, x + 3, y, QStringLiteral("Número :"), QStringLiteral("numero"), QStringLiteral("C_ID_NUMERO"), 14);
    x = par(ph, x + 3, y, QStringLiteral("Município :"), QStringLiteral("municipioPaciente"), QStringLiteral("NOME_MUN_PAC"), 55);
    par(ph, x + 3, y, QStringLiteral("UF :"), QStringLiteral("ufPaciente"), QStringLiteral("UF_PAC"), 10);
    y += L + 0.8;
    ph.addLine(0, y, w, y, 0.3);
    ph.height = y + 1.5;
    // The header cannot bind these two columns directly, as they hold codes. The codes are read
    // from the row and replaced by words just before the band is printed; "12" in C_ID_DIAG1 shows
    // as "NIC I (Displasia Leve)".
    ph.beforePrint = [](BandPrint& p) {
        p.setText(QStringLiteral("epiteliais"), seguimento::textoHistorico(QStringLiteral("C_ID_DIAG1"), p.text(QStringLiteral("C_ID_DIAG1"))));
        p.setText(QStringLiteral("glandulares"), seguimento::textoHistorico(QStringLiteral("C_ID_DIAG2"), p.text(QStringLiteral("C_ID_DIAG2"))));
    };

    // one block per history row
    Band& d = r->detail();
    // Positions in the detail start again from the top of its own band, so the header's `y` is
    // reset.
    y = 0.5;
    x = par(d, 0, y, QStringLiteral("Data do Movimento :"), QStringLiteral("movimento"), QStringLiteral("D_SEG_MOV"), 22, 8, kData);
    d.addText(QRectF(x + 6, y, 40, 4), QStringLiteral("Diagnóstico")).named(QStringLiteral("tituloDiagnostico")).bold().size(8.5);
    y += L;
    x = par(d, 4, y, QStringLiteral("Colposcopia - Resultado :"), QStringLiteral("colposcopia"), QString(), 42, 7.5);
    par(d, x + 2, y, QStringLiteral("Repetição do Exame Citopatológico (papanicolau) :"), QStringLiteral("repeticao"), QString(), 10, 7.5);
    y += L;
    d.addText(QRectF(4, y, 34, 4), QStringLiteral("Resultado da Biópsia")).bold().size(7.5);
    // These two have no label. When the code is absent or unknown they print as blank and leave no
    // trace in the line.
    d.addText(QRectF(40, y, 60, 4), QString()).named(QStringLiteral("escamosa")).size(7.5);
    d.addText(QRectF(102, y, 60, 4), QString()).named(QStringLiteral("glandular")).size(7.5);
    y += L;
    x = par(d, 4, y, QStringLiteral("Negativo para Neoplasia :"), QStringLiteral("negativo"), QString(), 10, 7.5);
    x = par(d, x + 4, y, QStringLiteral("Outras Neoplasias Malígnas :"), QStringLiteral("outrasNeoplasias"), QString(), 10, 7.5);
    par(d, x + 4, y, QStringLiteral("Espécime Insatisfatório :"), QStringLiteral("insatisfatorio"), QString(), 10, 7.5);
    y += L;
    d.addText(QRectF(0, y, 22, 4), QStringLiteral("Seguimento")).bold().size(8);
    x = par(d, 20, y, QStringLiteral("Óbito :"), QStringLiteral("obito"), QString(), 33, 7);
    x = par(d, x + 1.5, y, QStringLiteral("Sem Tratamento :"), QStringLiteral("semTratamento"), QString(), 37.5, 7);
    const QString rotuloNaoLocalizada = QStringLiteral("Não Localizada :");
    // Takes the rest of the line by the same sum as the glandular diagnosis in the header, here at
    // 7 points.
    par(d, x + 1.5, y, rotuloNaoLocalizada, QStringLiteral("naoLocalizada"), QString(),
        w - x - 1.5 - largura(rotuloNaoLocalizada, 7, true) - 1, 7);
    y += L;
    // treatment and the source of the information: headings over columns
    d.addText(QRectF(0, y, 100, 4), QStringLiteral("Tratamento")).bold().size(8);
    d.addText(QRectF(102, y, w - 102, 4), QStringLiteral("Estratégia de Obtenção de Informações sobre Tratamento")).bold().size(8);
    y += L - 0.4;
    struct Coluna {
        QString titulo;
        QString campo;
        QString nome;
        double largura;
    };
    // The widths add up to 98 mm and the columns start at 4 mm, so they end at 102, before the
    // strategy columns that start at 106.
    const QList<Coluna> tratamento{
        {QStringLiteral("Con. "), QStringLiteral("C_SEG_CON"), QStringLiteral("conizacao"), 12},
        {QStringLiteral("CAF "), QStringLiteral("C_SEG_CAF"), QStringLiteral("caf"), 12},
        {QStringLiteral("Ignorado "), QStringLiteral("C_SEG_IGN"), QStringLiteral("ignorado"), 15},
        {QStringLiteral("Hist. "), QStringLiteral("C_SEG_HIS"), QStringLiteral("histerectomia"), 12},
        {QStringLiteral("Rad. "), QStringLiteral("C_SEG_RAD"), QStringLiteral("radioterapia"), 12},
        {QStringLiteral("Trat. Clínico "), QStringLiteral("C_SEG_TRA"), QStringLiteral("tratamentoClinico"), 20},
        {QStringLiteral("Quimio. "), QStringLiteral("C_SEG_QUI"), QStringLiteral("quimioterapia"), 15},
    };
    // The last entry has no column name because it shows typed text, not a code; its width of 0
    // takes what is left of the line.
    const QList<Coluna> estrategia{
        {QStringLiteral("Dados US "), QStringLiteral("C_SEG_DAD"), QStringLiteral("dadosUnidade"), 16},
        {QStringLiteral("Corresp."), QStringLiteral("C_SEG_COR"), QStringLiteral("correspondencia"), 15},
        {QStringLiteral("Visita Dom. "), QStringLiteral("C_SEG_VIS"), QStringLiteral("visita"), 18},
        {QStringLiteral("Outras "), QString(), QStringLiteral("outras"), 0},
    };
    // `x0` is a copy that moves along with the columns, so a width of 0 means from there to the
    // right edge. `y` is taken by reference and not changed, which puts both sets on the same line
    // as long as they are placed before it moves on.
    auto colunas = [&](const QList<Coluna>& cs, double x0) {
        for (const Coluna& c : cs) {
            const double lc = c.largura > 0 ? c.largura : w - x0;
            d.addText(QRectF(x0, y, lc, 3.6), c.titulo).size(7).underline();
            d.addText(QRectF(x0, y + 3.6, lc, 3.8), QString()).named(c.nome).size(7.5);
            x0 += lc;
        }
    };
    colunas(tratamento, 4);
    colunas(estrategia, 106);
    // Passes the heading (3.6 mm) and the value under it (3.8 mm), with 0.4 mm to spare.
    y += 7.8;
    x = par(d, 0, y, QStringLiteral("Obs.:"), QStringLiteral("observacoes"), QStringLiteral("C_SEG_OBS"), 128, 7.5);
    par(d, x + 4, y, QStringLiteral("Núm.Seguimento :"), QStringLiteral("numeroSeguimento"), QString(), 12, 7.5);
    y += L + 0.4;
    d.addLine(0, y, w, y, 0.15);
    d.height = y + 1.2;

    // The lists are captured by copy because this runs during printing, after definicao has
    // returned and its locals are gone.
    d.beforePrint = [tratamento, estrategia](BandPrint& p) {
        // The column name serves twice: to read the code from the current row and to choose the
        // table that translates it.
        auto texto = [&p](const char* campo) {
            const QString c = QString::fromLatin1(campo);
            return seguimento::textoHistorico(c, p.text(c));
        };
        p.setText(QStringLiteral("colposcopia"), texto("C_SEG_COLP"));
        p.setText(QStringLiteral("repeticao"), texto("C_SEG_RCOL"));
        p.setText(QStringLiteral("escamosa"), texto("C_SEG_NICAR"));
        p.setText(QStringLiteral("glandular"), texto("C_SEG_ADEN"));
        p.setText(QStringLiteral("negativo"), texto("C_SEG_NEGA"));
        p.setText(QStringLiteral("outrasNeoplasias"), texto("C_SEG_ONEO"));
        p.setText(QStringLiteral("insatisfatorio"), texto("C_SEG_INSA"));
        p.setText(QStringLiteral("obito"), texto("C_SEG_OBIT"));
        p.setText(QStringLiteral("semTratamento"), texto("C_SEG_STRA"));
        p.setText(QStringLiteral("naoLocalizada"), texto("C_SEG_NLOC"));
        // Fills the columns built from the two lists, so a new entry there needs no line here. An
        // entry without a column name takes C_SEG_OUT as it was typed; sending that through
        // textoHistorico would blank out anything that is not a number.
        for (const auto* cs : {&tratamento, &estrategia})
            for (const Coluna& c : *cs)
                p.setText(c.nome, c.campo.isEmpty() ? p.text(QStringLiteral("C_SEG_OUT"))
                                                    : seguimento::textoHistorico(c.campo, p.text(c.campo)));
        // the running number counts the rows printed before this one, over the whole report
        p.setText(QStringLiteral("numeroSeguimento"), QString::number(p.count(print::ReportLevel) + 1));
    };
    return r;
}

// Expects the history query to be open already, as relatorioHistoricoSeguimento leaves it.
print::PageModel TFrm_Rel_Hist_Colo::gerar(TDm_ZENTRA& dm)
{
    const auto r = definicao(cabecalho(dm, QStringLiteral("Relatório do Histórico do Seguimento ")));
    print::DatasetSource fonte(*dm.consulta(QStringLiteral("Qry_rel_hist_segui_colo")));
    return print::ReportEngine::run(*r, fonte);
}

// Prepares and opens the history for `nome`, prints it and closes the query on both ways out. No
// value means that there were no rows, so the caller can tell an empty history from a printed one.
std::optional<print::PageModel> relatorioHistoricoSeguimento(TDm_ZENTRA& dm, const QString& nome)
{
    db::Query& q = *dm.consulta(QStringLiteral("Qry_rel_hist_segui_colo"));
    consultas::prepararHistoricoSeguimento(q, nome);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return std::nullopt;
    }
    // The pages are made before the query is closed, since the engine reads its rows while it
    // runs.
    print::PageModel m = TFrm_Rel_Hist_Colo::gerar(dm);
    q.close();
    return m;
}

} // namespace zentra
