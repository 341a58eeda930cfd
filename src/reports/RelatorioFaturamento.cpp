/*
 * Counts a provider's released exams that a BPA would bill and lays the counts out as a one-grid
 * report. faturamento and faturamentoMonitoramento are the entries: each refuses unusable input
 * with a message, has its Conta_ function fill a ContagemFaturamento from the database, and hands
 * that to a layout class. Both layouts go through montar, which draws in the title band and the
 * page footer, so the engine runs over an empty source. Counting and drawing meet in
 * ContagemFaturamento alone, so its row order and padding must match the element names the layouts
 * pass to montar.
 */
#include "reports/RelatorioFaturamento.h"

#include "common/Rotinas.h"
#include "data/ConsultasRelatorios.h"
#include "data/DataModule.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/LaudosColo.h"


namespace zentra {

using print::Band;

namespace relatorios {

namespace {

Resultado recusa(Resultado::Recusa r, const QString& mensagem) { return Resultado::recusado(r, mensagem); }

// A competence is valid when Competencia_Data can turn it into a date; offset 0 asks for the month
// itself.
bool competenciaValida(const QString& comp) { return Competencia_Data(comp, 0).isValid(); }

QString mensagemCompetenciaConfigurada(const QString& comp)
{
    return QStringLiteral("A competência do registro de configuração (\"%1\") não é um mês válido; "
                          "corrija a configuração antes de verificar o faturamento.")
        .arg(comp.trimmed());
}

QString mensagemSemPrestador(const QString& cnpj)
{
    return QStringLiteral("Nenhum prestador está cadastrado com o CNPJ %1.").arg(cnpjComMascara(cnpj));
}

// The provider's header fields; false when the CNPJ is not registered.
bool preencherPrestador(TDm_ZENTRA& dm, const QString& cnpj, ContagemFaturamento* c)
{
    const QVariantMap p = consultas::prestadorPorCnpj(dm.DBS_Zentra(), cnpj);
    if (p.isEmpty())
        return false;
    // The fields are written only past this point, so an unregistered CNPJ leaves both number and
    // name empty.
    c->cnpj = cnpjComMascara(p.value(QStringLiteral("C_US_CGC")).toString());
    c->nome = p.value(QStringLiteral("C_US_NOME")).toString();
    return true;
}

print::Letterhead cabecalho(TDm_ZENTRA& dm)
{
    print::Letterhead c = laudo::cabecalho(dm, QStringLiteral("Relatório de Verificação de Faturamento"));
    c.heading = QStringLiteral("Relatório de Verificação de Faturamento");
    return c;
}

} // namespace

QString competenciaDoBpa(const QString& competenciaConfigurada, TipoBpa tipo)
{
    // Offsets count months backwards, so -1 is the following month: a configured "200307" gives
    // "200308" for Nova and stays "200307" otherwise. An invalid competence gives an empty string.
    const QDate d = Competencia_Data(competenciaConfigurada, tipo == TipoBpa::Nova ? -1 : 0);
    return d.isValid() ? d.toString(QStringLiteral("yyyyMM")) : QString();
}

QList<db::bpa::Janela> janelasVerificacao(const QString& competenciaBpa)
{
    static const char* const kFcom[4] = {"0", "2", "3", "4"};
    QList<db::bpa::Janela> l;
    // Window j starts j months back and is closed by the date one month later, so neighbours share
    // a boundary. For "200307" that is "0" July to August, "2" June to July, "3" May to June and
    // "4" April to May. Conta_Faturamento relies on the competence month coming first.
    for (int j = 0; j < 4; ++j)
        l.append({QLatin1String(kFcom[j]), Competencia_Data(competenciaBpa, j), Competencia_Data(competenciaBpa, j - 1)});
    return l;
}

QString mesAbreviado(const QDate& dia)
{
    static const char* const kMeses[12] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                           "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    // QDate gives month 0 for an invalid date, which would index before the table. The empty
    // answer also makes montar fall back to its fixed column heads.
    if (!dia.isValid())
        return {};
    return QStringLiteral("%1/%2").arg(QLatin1String(kMeses[dia.month() - 1])).arg(dia.year(), 4, 10, QLatin1Char('0'));
}

ContagemFaturamento Conta_Faturamento(TDm_ZENTRA& dm, TipoBpa tipo, const QString& cnpj)
{
    // Nothing is validated here: faturamento has already refused an unset type, an invalid
    // configured competence and an unknown provider, and another caller has to do the same.
    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(b, &cfg);
    const QString modulo = cfg.modu.trimmed();
    const QString comp = competenciaDoBpa(cfg.comp.trimmed(), tipo);
    const QList<db::bpa::Janela> janelas = janelasVerificacao(comp);
    // The BPA of the open competence takes the four windows until its first
    // BPA is made, then the competence month alone. A new competence is
    // opened with no BPA made, so its BPA always takes the four windows.
    const bool quatroJanelas = tipo == TipoBpa::Nova || cfg.bpa.trimmed().toInt() == 0;
    // An empty or non-numeric BPA number reads as 0 and so takes the four windows as well.
    const QList<db::bpa::Janela> contadas = quatroJanelas ? janelas : janelas.mid(0, 1);

    ContagemFaturamento c;
    c.uf = dm.estado.Cfg_UF_Sigla;
    c.competencia = mesAbreviado(janelas[0].inicio);
    // The heads come from janelas, not contadas: when one window is counted, the grid still names
    // four months and shows 0 under the other three.
    for (const db::bpa::Janela& j : janelas)
        c.meses << mesAbreviado(j.inicio);
    preencherPrestador(dm, cnpj, &c);

    auto linha = [&](const QString& legenda, const QString& tabela) {
        ContagemFaturamento::Linha l;
        l.legenda = legenda;
        const std::vector<qint64> n = db::bpa::contarPorJanela(b, tabela, cnpj, contadas);
        // The answers fill the cells in window order, and a cell without a counted window keeps
        // its 0. The limit of 4 protects the fixed array.
        for (size_t i = 0; i < n.size() && i < 4; ++i)
            l.celulas[i] = n[i];
        c.totalGeral += l.total();
        c.linhas << l;
    };
    // Rows are added without gaps. With the cervical module alone, its two exams take rows 1 and
    // 2, and the element names, which follow the position, go with them.
    if (moduloMama(modulo)) {
        linha(QStringLiteral("Mamografia"), QStringLiteral("MAMVD"));
        linha(QStringLiteral("Citopatologia-Mama"), QStringLiteral("CIMVD"));
        linha(QStringLiteral("Histopatológico-Mama"), QStringLiteral("ANMVD"));
    }
    if (moduloColo(modulo)) {
        linha(QStringLiteral("Citopatologia-Colo"), QStringLiteral("Citcolo"));
        linha(QStringLiteral("Histopatológico-Colo"), QStringLiteral("Hiscolo"));
    }
    // The layout has five rows, so three breast rows alone are followed by two blank ones. The
    // empty caption is what makes montar leave the cells blank instead of printing 0.
    while (c.linhas.size() < 5)
        c.linhas << ContagemFaturamento::Linha{};
    return c;
}

Resultado faturamento(TDm_ZENTRA& dm, const QString& cnpj, TipoBpa tipo)
{
    if (cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpj);
    if (tipo == TipoBpa::Nenhum)
        return recusa(Resultado::Recusa::Alerta, kSelecioneTipoFaturamento);
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(dm.DBS_Zentra(), &cfg);
    // Conta_Faturamento reads the same record again and derives its windows and month heads from
    // this competence, so an invalid one has to stop here.
    if (!competenciaValida(cfg.comp.trimmed()))
        return recusa(Resultado::Recusa::Alerta, mensagemCompetenciaConfigurada(cfg.comp));
    if (consultas::prestadorPorCnpj(dm.DBS_Zentra(), cnpj).isEmpty())
        return recusa(Resultado::Recusa::Informacao, mensagemSemPrestador(cnpj));
    const ContagemFaturamento c = Conta_Faturamento(dm, tipo, cnpj);
    Resultado r;
    const auto rel = TFrm_rpt_BPA::definicao(cabecalho(dm), c);
    // The counts already sit in the report's bands, so there are no detail rows to supply;
    // printWhenEmpty, set in montar, goes with this empty source.
    print::ListSource nada;
    r.paginas = print::ReportEngine::run(*rel, nada);
    return r;
}

ContagemFaturamento Conta_Faturamento_ME(TDm_ZENTRA& dm, const QString& competencia, const QString& cnpj)
{
    db::Database& b = dm.DBS_Zentra();
    db::bpa::ConfiguracaoBpa cfg;
    db::bpa::lerConfiguracao(b, &cfg);
    // The configuration supplies just the module here; the month comes from the caller.
    const QString modulo = cfg.modu.trimmed();
    // one window, whatever the slot code
    const QList<db::bpa::Janela> janela{{QString(), Competencia_Data(competencia, 0), Competencia_Data(competencia, -1)}};

    ContagemFaturamento c;
    c.uf = dm.estado.Cfg_UF_Sigla;
    c.competencia = mesAbreviado(Competencia_Data(competencia, 0));
    c.meses << c.competencia;
    preencherPrestador(dm, cnpj, &c);
    auto linha = [&](const QString& legenda, const QString& tabela) {
        ContagemFaturamento::Linha l;
        l.legenda = legenda;
        // The count goes into the first cell and the other three stay 0, so Linha::total() equals
        // that cell.
        for (qint64 n : db::bpa::contarPorJanela(b, tabela, cnpj, janela))
            l.celulas[0] += n;
        c.totalGeral += l.celulas[0];
        c.linhas << l;
    };
    if (moduloMama(modulo))
        linha(QStringLiteral("Citopatologia-Mama"), QStringLiteral("CIMVD"));
    if (moduloColo(modulo))
        linha(QStringLiteral("Citopatologia-Colo"), QStringLiteral("Citcolo"));
    // Two rows, to match the two names TFrm_rpt_BPAME passes to montar.
    while (c.linhas.size() < 2)
        c.linhas << ContagemFaturamento::Linha{};
    return c;
}

Resultado faturamentoMonitoramento(TDm_ZENTRA& dm, const QString& cnpj, const QString& competencia)
{
    if (cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpj);
    QString erro;
    // The typed month is parsed here, and the refusal shows the message that the parser leaves in
    // erro.
    const std::optional<Janela> janela = janelaCompetencia(competencia, &erro);
    if (!janela)
        return recusa(Resultado::Recusa::Alerta, erro);
    if (consultas::prestadorPorCnpj(dm.DBS_Zentra(), cnpj).isEmpty())
        return recusa(Resultado::Recusa::Informacao, mensagemSemPrestador(cnpj));
    // The window's start is written back in the form the count expects: "07/2003" becomes
    // "200307".
    const ContagemFaturamento c =
        Conta_Faturamento_ME(dm, janela->inicio.toString(QStringLiteral("yyyyMM")), cnpj);
    Resultado r;
    const auto rel = TFrm_rpt_BPAME::definicao(cabecalho(dm), c);
    print::ListSource nada;
    r.paginas = print::ReportEngine::run(*rel, nada);
    return r;
}

} // namespace relatorios

// ------------------------------------------------------------------ layouts

namespace {

using relatorios::ContagemFaturamento;

// The common body: provider and competence, the grid of `colunas` month
// columns, its rows named by `nomes` (caption, the cells' row digit, the
// total's digit), and "Total Geral:" at the foot of the last page.
std::unique_ptr<print::Report> montar(const print::Letterhead& cab, const ContagemFaturamento& c, int colunas,
                                      const QList<std::pair<QString, int>>& nomes)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = cab.heading;
    r->page.paper = QPageSize::A4;
    r->printWhenEmpty = true;
    cab.apply(*r);
    r->pageHeader().onFirstPage = true;
    // The "uf" element takes this report's own name; a header without one is left as it is.
    if (print::Element* uf = r->pageHeader().element(QStringLiteral("uf")))
        uf->named(QStringLiteral("QRL_Est_Rel_BPA"));

    Band& t = r->titleBand();
    double y = 2;
    const QList<std::array<QString, 3>> dados{{QStringLiteral("CNPJ:"), QStringLiteral("QRL_CGC"), c.cnpj},
                                              {QStringLiteral("Nome :"), QStringLiteral("QRL_Nome"), c.nome},
                                              {QStringLiteral("Competência :"), QStringLiteral("QRL_compet"),
                                               c.competencia}};
    for (const auto& d : dados) {
        t.addText(QRectF(0, y, 28, 5), d[0]).bold();
        t.addText(QRectF(28, y, 160, 5), d[2]).named(d[1]);
        y += 6;
    }
    y += 4;
    const double wLegenda = 52, wTotal = 30;
    // The grid is 52 + 4 x 26 + 30 = 186 wide with four months and 52 + 40 + 30 = 122 with one.
    const double wMes = colunas == 4 ? 26 : 40;
    const double h = 7;
    // y is captured by reference, so a row's cells must all be drawn before y moves on.
    auto celula = [&](double x, double w, const QString& texto, const QString& nome, bool negrito, bool direita) {
        t.addRect(QRectF(x, y, w, h), 0.2);
        print::Element& e = t.addText(QRectF(x, y, w, h), texto).padded(1.2).bold(negrito);
        e.align((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (!nome.isEmpty())
            e.named(nome);
    };
    static const char* const kCabecas[4] = {"Atual", "Anterior", "2º Mês", "3º Mês"};
    double x = 0;
    celula(x, wLegenda, QStringLiteral("Competência"), {}, true, false);
    x += wLegenda;
    for (int w = 0; w < colunas; ++w) {
        // value() answers an empty string past the end of the list, and the fixed caption then
        // stands in. Heads are numbered from 0 (QRL_comp0), while the cells' column digit starts
        // at 1.
        const QString mes = c.meses.value(w);
        celula(x, wMes, mes.isEmpty() ? QString::fromUtf8(kCabecas[w]) : mes, QStringLiteral("QRL_comp%1").arg(w), true,
               true);
        x += wMes;
    }
    celula(x, wTotal, QStringLiteral("Totais"), {}, true, true);
    y += h;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        // A missing row comes back as a default Linha and prints blank, whereas an exam counted as
        // zero has a caption and prints "0".
        const ContagemFaturamento::Linha l = c.linhas.value(i);
        const bool vazia = l.legenda.isEmpty();
        const int digito = nomes[i].second;
        x = 0;
        celula(x, wLegenda, l.legenda, nomes[i].first, false, false);
        x += wLegenda;
        for (int w = 0; w < colunas; ++w) {
            // Window 2 with row digit 4 gives QRL_34. The single-month layout has 1 as its first
            // digit throughout: QRL_12 and QRL_14.
            celula(x, wMes, vazia ? QString() : QString::number(l.celulas[size_t(w)]),
                   QStringLiteral("QRL_%1%2").arg(colunas == 4 ? w + 1 : 1).arg(digito), false, true);
            x += wMes;
        }
        celula(x, wTotal, vazia ? QString() : QString::number(l.total()), QStringLiteral("QRL_tot%1").arg(digito), true,
               true);
        y += h;
    }
    t.height = y + 4;

    // "Total Geral:" above the footer line, on the last page
    Band& f = r->pageFooter();
    const double dy = 8;
    // The footer's present elements move down by 8 before the total is added, which frees the
    // strip from 1 to 7 for it. Added earlier, the total would move too. Rectangle and line are
    // both shifted, since an element may be placed by either.
    for (print::Element& e : f.elements()) {
        e.rect.translate(0, dy);
        e.line.translate(0, dy);
    }
    f.height += dy;
    f.onFirstPage = true;
    f.onLastPage = true;
    // The caption ends where the total's box begins, at 52 + 4 x 26 = 156 with four months, so the
    // box lies under the "Totais" column.
    f.addText(QRectF(wLegenda + colunas * wMes - 40, 1, 40, 6), QStringLiteral("Total Geral:"))
        .bold()
        .align(Qt::AlignRight | Qt::AlignVCenter);
    f.addRect(QRectF(wLegenda + colunas * wMes, 1, wTotal, 6), 0.2);
    f.addText(QRectF(wLegenda + colunas * wMes, 1, wTotal, 6), QString::number(c.totalGeral))
        .named(QStringLiteral("QRL_Tot_Ger"))
        .bold()
        .padded(1.2)
        .align(Qt::AlignRight | Qt::AlignVCenter);
    return r;
}

} // namespace

std::unique_ptr<print::Report> TFrm_rpt_BPA::definicao(const print::Letterhead& cab, const ContagemFaturamento& c)
{
    // the cell of window w and row r is QRL_wr
    auto r = montar(cab, c, 4,
                    {{QStringLiteral("QRLabel7"), 1},
                     {QStringLiteral("QRLabel18"), 2},
                     {QStringLiteral("QRLabel19"), 3},
                     {QStringLiteral("QRLabel1"), 4},
                     {QStringLiteral("QRLabel6"), 5}});
    return r;
}

std::unique_ptr<print::Report> TFrm_rpt_BPAME::definicao(const print::Letterhead& cab, const ContagemFaturamento& c)
{
    // Digits 2 and 4 are the ones the two cytology rows have in TFrm_rpt_BPA when both modules are
    // on, and the caption names are the same too.
    return montar(cab, c, 1, {{QStringLiteral("QRLabel18"), 2}, {QStringLiteral("QRLabel1"), 4}});
}

} // namespace zentra
