/*
 * Gathers the slides of one laboratory's recorded export and turns them into two outputs: a text
 * file in the monitoring folder and a printed A4 list. remessaME reads the data into a RemessaME,
 * and gravarArquivoRemessa and relatorioRemessa both work from that value, so file and paper show
 * the same slides. The layout takes its header texts straight from the RemessaME, while the slide
 * lines reach it through a ListSource whose keys must match the field names of the detail band.
 */
#include "reports/RelatorioRemessaME.h"

#include "data/ConsultasMonitoramento.h"
#include "data/DataModule.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/LaudosColo.h"

#include <QDir>

namespace zentra {

using print::Band;

namespace relatorios {

RemessaME remessaME(TDm_ZENTRA& dm, const QString& competencia, const QString& ups, const QString& cnpj)
{
    namespace cm = consultas::monitoramento;
    db::Database& b = dm.DBS_Zentra();
    RemessaME r;
    r.destino = cm::lerDestino(b);
    r.competencia = competencia;
    // Trimmed once here, because this value is compared with the laboratory codes below, selects
    // the slides and becomes part of the file name.
    r.ups = ups.trimmed();
    r.cnpj = cnpj;
    for (const cm::LaboratorioMonitorado& l : cm::laboratorios(b))
        if (l.ups == r.ups) {
            // The first laboratory with the code wins; with no match the name stays empty and the
            // list is still built.
            r.laboratorio = l.nome;
            break;
        }
    for (const cm::LinhaRemessa& l : cm::remessa(b, competencia, r.ups))
        r.laminas.append({l.exame, l.nome, l.prontuario, l.nascimento});
    return r;
}

QString gravarArquivoRemessa(TDm_ZENTRA& dm, const RemessaME& r)
{
    QDir().mkpath(dm.home().bdme());
    // Code 1234567 gives M1234567.TXT. The competence is not part of the name, so two competences
    // of one laboratory share the same path.
    const QString caminho = QDir(dm.home().bdme()).filePath(QStringLiteral("M") + r.ups + QStringLiteral(".TXT"));
    gravarRemessaMonitoramento(caminho,
                               textoRemessaMonitoramento(r.destino, r.competencia, r.laboratorio, r.cnpj, r.laminas));
    return caminho;
}

Resultado relatorioRemessa(TDm_ZENTRA& dm, const RemessaME& r)
{
    print::Letterhead cab = laudo::cabecalho(dm, QStringLiteral("Exames para Monitoramento Externo"));
    // The column header prints the title itself, so the letterhead's heading is emptied to keep it
    // from appearing twice.
    cab.heading.clear();
    const auto rel = TFrm_rpt_DadosMonExt::definicao(cab, r);
    print::ListSource fonte;
    for (const LaminaEnviada& l : r.laminas)
        fonte.append({{QStringLiteral("EXAME"), l.exame},
                      {QStringLiteral("NOME"), l.nome},
                      {QStringLiteral("PRONTUARIO"), l.prontuario},
                      {QStringLiteral("NASCIMENTO"),
                       l.nascimento.isValid() ? l.nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString()}});
    // A slide without a valid birth date has an empty NASCIMENTO text by now, so its cell prints
    // blank.
    Resultado res;
    res.paginas = print::ReportEngine::run(*rel, fonte);
    return res;
}

} // namespace relatorios

std::unique_ptr<print::Report> TFrm_rpt_DadosMonExt::definicao(const print::Letterhead& cab, const RemessaME& r)
{
    auto rel = std::make_unique<print::Report>();
    rel->documentTitle = QStringLiteral("Exames para Monitoramento Externo");
    rel->page.paper = QPageSize::A4;
    rel->page.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    rel->printWhenEmpty = true;
    cab.apply(*rel);
    // Read after paper, margins and letterhead are set, since the widths below are computed from
    // it.
    const double w = rel->page.bodyRect().width();

    Band& ch = rel->columnHeader();
    ch.repeatOnNewPage = true;
    double y = 1;
    ch.addText(QRectF(0, y, w, 6), QStringLiteral("Exames para Monitoramento Externo"))
        .bold()
        .size(11)
        .align(Qt::AlignHCenter | Qt::AlignVCenter);
    y += 8;
    // Captures y by reference: each call draws at the current height, and the caller moves y
    // between rows.
    auto linha = [&](double x, const QString& rotulo, double larguraRotulo, const QString& valor, double larguraValor,
                     const QString& nome) {
        ch.addText(QRectF(x, y, larguraRotulo, 4.5), rotulo).bold().size(8);
        ch.addText(QRectF(x + larguraRotulo, y, larguraValor, 4.5), valor).named(nome).size(8);
    };
    const DestinoMonitoramento& d = r.destino;
    linha(0, QStringLiteral("Nome do Laboratório:"), 38, d.nome, w - 38, QStringLiteral("nome"));
    y += 5;
    linha(0, QStringLiteral("Endereço:"), 38, d.endereco, w - 38, QStringLiteral("endereco"));
    y += 5;
    linha(0, QStringLiteral("Bairro:"), 38, d.bairro, 56, QStringLiteral("bairro"));
    linha(96, QStringLiteral("Cidade:"), 14, d.cidade, 52, QStringLiteral("cidade"));
    // The value starts at 164 + 13 = 177, hence the width w - 177 up to the right edge.
    linha(164, QStringLiteral("Estado:"), 13, d.estado, w - 177, QStringLiteral("estado"));
    y += 5;
    // Only a CEP of eight characters gets the hyphen: 12345678 prints as 12345-678, and other
    // lengths print as stored.
    linha(0, QStringLiteral("CEP:"), 38, d.cep.size() == 8 ? d.cep.left(5) + QLatin1Char('-') + d.cep.mid(5) : d.cep, 30,
          QStringLiteral("cep"));
    linha(96, QStringLiteral("A/C:"), 14, d.responsavel, w - 110, QStringLiteral("responsavel"));
    y += 7;
    linha(0, QStringLiteral("Competência:"), 38, competenciaPorExtenso(r.competencia), 60, QStringLiteral("competencia"));
    y += 5;
    linha(0, QStringLiteral("Laboratório Responsável pelas Informações:"), 76, r.laboratorio, w - 76,
          QStringLiteral("laboratorio"));
    y += 5;
    linha(0, QStringLiteral("CGC/CNPJ:"), 38, r.cnpj, 60, QStringLiteral("cnpj"));
    y += 7;
    const QList<std::pair<QString, double>> colunas{{QStringLiteral("Nº do Exame"), 32},
                                                   {QStringLiteral("Nome da Paciente"), 90},
                                                   {QStringLiteral("Prontuário"), 30},
                                                   {QStringLiteral("Data do nascimento"), 32}};
    double x = 0;
    for (const auto& [t, l] : colunas) {
        ch.addText(QRectF(x, y, l, 4.5), t).bold().size(8);
        x += l;
    }
    y += 5;
    ch.addLine(0, y, w, y, 0.2);
    // The steps above bring y from 1 to 53, so the band is 54 high; a new header row must move y
    // to be counted.
    ch.height = y + 1;

    Band& det = rel->detail();
    det.height = 4.5;
    x = 0;
    // The offsets 0, 32, 122 and 152 repeat the running sum of the widths in colunas, so a changed
    // column width has to be changed here too. The name is 89 wide in a column of 90, which leaves
    // a gap before the record number.
    det.addField(QRectF(x, 0, 32, 4.5), QStringLiteral("EXAME")).named(QStringLiteral("exame")).size(8);
    det.addField(QRectF(x += 32, 0, 89, 4.5), QStringLiteral("NOME")).named(QStringLiteral("paciente")).size(8);
    det.addField(QRectF(x += 90, 0, 30, 4.5), QStringLiteral("PRONTUARIO")).named(QStringLiteral("prontuario")).size(8);
    det.addField(QRectF(x += 30, 0, 32, 4.5), QStringLiteral("NASCIMENTO")).named(QStringLiteral("nascimento")).size(8);
    return rel;
}

} // namespace zentra
