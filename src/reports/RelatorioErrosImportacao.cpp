/*
 * Lists the errors left by the last import, as one separate report per table. errosImportacao asks
 * which tables have errors, builds a letterhead and a report definition for each, copies that
 * table's errors into a list source and runs the engine over it. The keys of the copied rows must
 * equal the field names that TFrm_relimporext::definicao places in its detail band.
 */
#include "reports/RelatorioErrosImportacao.h"

#include "data/ConsultasImportacaoExterna.h"
#include "data/DataModule.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/LaudosColo.h"

namespace zentra {

using print::Band;

namespace relatorios {

QList<Resultado> errosImportacao(TDm_ZENTRA& dm)
{
    namespace cie = consultas::importacaoExterna;
    db::Database& b = dm.DBS_Zentra();
    const QStringList bases = cie::basesComErros(b);
    // Nothing to report yields one refused Resultado with a message, so the caller never gets an
    // empty list.
    if (bases.isEmpty())
        return {Resultado::recusado(Resultado::Recusa::Informacao,
                                    QStringLiteral("A última importação de outros sistemas não deixou registros com erro."))};
    QList<Resultado> l;
    for (const QString& base : bases) {
        print::Letterhead cab =
            laudo::cabecalho(dm, QStringLiteral("Relatório de Código de Erros - Importação de Outros Sistemas"));
        cab.heading = QStringLiteral("Relatório de Código de Erros - Importação de Outros Sistemas");
        // Set before definicao runs, which also takes this line as the document title.
        cab.subheading = QStringLiteral("Tabela  ") + cie::tabelaDeTrabalho(base) + QStringLiteral(".DBF");
        const auto rel = TFrm_relimporext::definicao(cab);
        print::ListSource fonte;
        for (const cie::LinhaErro& e : cie::errosDaTabela(b, base))
            fonte.append({{QStringLiteral("C_UPS"), e.ups}, {QStringLiteral("C_EXAME"), e.exame},
                          {QStringLiteral("C_ERRO"), e.erro}});
        Resultado r;
        r.paginas = print::ReportEngine::run(*rel, fonte);
        l << r;
    }
    return l;
}

} // namespace relatorios

std::unique_ptr<print::Report> TFrm_relimporext::definicao(const print::Letterhead& cab)
{
    auto r = std::make_unique<print::Report>();
    r->documentTitle = cab.subheading;
    r->page.paper = QPageSize::A4;
    r->printWhenEmpty = true;
    cab.apply(*r);
    const double w = r->page.bodyRect().width();
    Band& ch = r->columnHeader();
    ch.repeatOnNewPage = true;
    // The fixed widths add up to 26 + 40 + 30 = 96 and the last column takes the rest. The detail
    // band repeats the resulting offsets 0, 26, 66 and 96 as plain numbers, so a changed width has
    // to be changed there too.
    const QList<std::pair<QString, double>> colunas{{QStringLiteral("UPS"), 26},
                                                   {QStringLiteral("N.º Exame"), 40},
                                                   {QStringLiteral("Código de Erro"), 30},
                                                   {QStringLiteral("Observação"), w - 96}};
    double x = 0;
    for (const auto& [t, l] : colunas) {
        ch.addText(QRectF(x, 1, l, 5), t).bold().size(9);
        x += l;
    }
    ch.addLine(0, 6.5, w, 6.5, 0.2);
    ch.height = 8;
    Band& d = r->detail();
    d.height = 6;
    d.addField(QRectF(0, 0.5, 26, 5), QStringLiteral("C_UPS")).named(QStringLiteral("ups")).size(9);
    d.addField(QRectF(26, 0.5, 40, 5), QStringLiteral("C_EXAME")).named(QStringLiteral("exame")).size(9);
    d.addField(QRectF(66, 0.5, 30, 5), QStringLiteral("C_ERRO")).named(QStringLiteral("erro")).size(9);
    // the observation is written by hand
    d.addLine(96, 5.5, w, 5.5, 0.1);
    return r;
}

} // namespace zentra
