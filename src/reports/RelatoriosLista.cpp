/*
 * Produces the list reports: service providers, requisition counts, open exams, positive cases and
 * the patients of a competence. Each report function first refuses missing choices with a
 * Resultado that carries the message, then prepares and opens its queries, builds a layout and
 * lets the ReportEngine turn the rows into pages. The layout classes at the end hold no data: they
 * bind to rows by column name and fill named texts in beforePrint, so column names must agree
 * between query or list and layout. Queries fetched from the data module by name are closed again
 * once their rows have been used, and a DatasetSource needs its query open until the engine has
 * run.
 */
#include "reports/RelatoriosLista.h"

#include "common/Rotinas.h"
#include "data/ConsultasRelMonitoramento.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "print/DataSource.h"
#include "print/Letterhead.h"
#include "print/ReportEngine.h"
#include "reports/ClassificaLaudo.h"
#include "reports/LaudosColo.h"

#include <QRegularExpression>

namespace zentra {

using print::Band;
using print::BandPrint;
using print::DisplayFormat;

namespace relatorios {

namespace {

using consultas::ExameColo;

ExameColo tabela(TipoExame t)
{
    // Anything but Histopatologico maps to the cytology table, TipoExame::Nenhum included, so the
    // callers refuse Nenhum before they come here.
    return t == TipoExame::Histopatologico ? ExameColo::Histopatologico : ExameColo::Citopatologico;
}

Resultado recusa(Resultado::Recusa r, const QString& mensagem) { return Resultado::recusado(r, mensagem); }

QString periodo(const QDate& inicio, const QDate& fim)
{
    // An invalid date formats as empty text, which leaves a gap in the line instead of failing.
    return QStringLiteral("Período: %1 a %2")
        .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")), fim.toString(QStringLiteral("dd/MM/yyyy")));
}

print::Letterhead cabecalho(TDm_ZENTRA& dm, const QString& titulo, const QString& subtitulo = {})
{
    // The heading and subheading are overwritten after the shared letterhead is built, so a report
    // without a subtitle gets an empty one, whatever laudo::cabecalho had put there.
    print::Letterhead c = laudo::cabecalho(dm, titulo);
    c.heading = titulo;
    c.subheading = subtitulo;
    return c;
}

// Reads from the row the dataset stands on, so a value has to be fetched before the next step or
// the close.
QString texto(db::Dataset& d, const char* campo) { return d.fieldByName(QString::fromLatin1(campo)).asString(); }

} // namespace

QString cnpjComMascara(const QString& cnpj)
{
    const QString d = cnpj.trimmed();
    // Only the length is tested, not that the characters are digits. 12345678000199 becomes
    // 12.345.678/0001-99, while a number that already carries its mask has 18 characters and comes
    // back merely trimmed, so masking twice does no harm.
    if (d.size() != 14)
        return d;
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString cnpjSemMascara(const QString& texto)
{
    QString t = texto;
    // Only the three mask characters go; spaces and other characters stay in the text.
    t.remove(QLatin1Char('-')).remove(QLatin1Char('/')).remove(QLatin1Char('.'));
    return t;
}

std::optional<Janela> janelaCompetencia(const QString& texto, QString* erro)
{
    // One or two digits for the month but exactly four for the year, so both 3/2024 and 03/2024
    // are accepted and 03/24 is not.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(texto.trimmed());
    const int mes = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int ano = m.hasMatch() ? m.captured(2).toInt() : 0;
    // A text that does not fit the pattern leaves month and year at 0, so this one test catches
    // both a wrong form and a wrong value: 13/2024 fits the pattern and fails here. The caller may
    // pass a null erro when it does not need the message.
    if (mes < 1 || mes > 12 || ano < 1900) {
        if (erro)
            *erro = mensagemCompetenciaInvalida(texto);
        return std::nullopt;
    }
    // Zero padding keeps the yyyymm form at six characters: 3/2024 becomes 202403, where an
    // unpadded month would give 20243.
    const QString comp = QStringLiteral("%1%2").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
    // Offset 0 gives the start and offset -1 the end, which is exclusive: a date equal to
    // fimExclusivo lies outside the window.
    return Janela{Competencia_Data(comp, 0), Competencia_Data(comp, -1)};
}

QStringList competenciasRecentes(const QString& competenciaAberta)
{
    QStringList l;
    // Offsets 0 to 3 are tried in turn and an invalid date is skipped, so the list holds at most
    // four entries and is empty when the open competence cannot be read. The MM/yyyy texts are in
    // the form janelaCompetencia accepts.
    for (int n = 0; n < 4; ++n) {
        const QDate d = Competencia_Data(competenciaAberta, n);
        if (d.isValid())
            l << d.toString(QStringLiteral("MM/yyyy"));
    }
    return l;
}

QStringList resultadosCitoPositivo(const QString& hpv, const QString& escamosas, const QString& glandulares,
                                   const QString& outrasNeoplasias)
{
    // The index is the stored code, with an empty entry at 0 so that code 1 falls on the first
    // text. Code 3 yields "NIC II (Displasia moderada)"; inserting or reordering entries would
    // change the printed diagnosis of stored results.
    static const QStringList esc{QString(),
                                 QStringLiteral("Atipias de significado indeterminado"),
                                 QStringLiteral("NIC I (Displasia leve)"),
                                 QStringLiteral("NIC II (Displasia moderada)"),
                                 QStringLiteral("NIC III (Displasia acentuada/Carcinoma in situ)"),
                                 QStringLiteral("Carcinoma escamoso invasor")};
    static const QStringList gla{QString(), QStringLiteral("Atipias de significado indeterminado"),
                                 QStringLiteral("Adenocarcinoma in situ"), QStringLiteral("Adenocarcinoma invasor")};
    // toInt answers 0 for blank or non-numeric text, which leads to the empty entry, so a missing
    // code needs no test of its own.
    const int e = escamosas.trimmed().toInt();
    const int g = glandulares.trimmed().toInt();
    // The list has four entries in fixed order (HPV, squamous, glandular, other), blank where
    // there is nothing to say, because the layout picks them by position. HPV is compared as text
    // with 3, so 03 would not count, whereas the other two codes are read as numbers. A code past
    // the end of its table, such as 6 for squamous cells, gives a blank instead of reading outside
    // the list.
    return {hpv.trimmed() == QLatin1String("3") ? QStringLiteral("Efeito citopático compatível com HPV") : QString(),
            e > 0 && e < esc.size() ? esc[e] : QString(), g > 0 && g < gla.size() ? gla[g] : QString(),
            outrasNeoplasias.trimmed()};
}

QStringList resultadosHistoPositivo(const QString& escamosas, const QString& glandulares,
                                    const QString& outrasNeoplasias)
{
    // These codes are not those of the cytology tables: squamous code 1 is "NIC I" here but
    // "Atipias de significado indeterminado" there, so the two functions cannot stand in for each
    // other.
    static const QStringList esc{QString(),
                                 QStringLiteral("NIC I (Displasia leve)"),
                                 QStringLiteral("NIC II (Displasia moderada)"),
                                 QStringLiteral("NIC III (Displasia acentuada/Carcinoma in situ)"),
                                 QStringLiteral("Carcinoma epidermóide microinvasor"),
                                 QStringLiteral("Carcinoma epidermóide invasor"),
                                 QStringLiteral("Carcinoma epidemóide, impossível avaliar presença de nível de invasão"),
                                 QStringLiteral("Carcinoma verrucoso"),
                                 QStringLiteral("Carcinoma epidemóide não-ceratinizante)")};
    static const QStringList gla{QString(), QStringLiteral("Adenocarcinoma in situ "),
                                 QStringLiteral("Adenocarcinoma mucinoso"), QStringLiteral("Adenocarcinoma viloglandular")};
    const int e = escamosas.trimmed().toInt();
    const int g = glandulares.trimmed().toInt();
    // Three entries by position, with no HPV line: squamous, glandular, other. Codes 5 and 2 with
    // blank other text give "Carcinoma epidermóide invasor", "Adenocarcinoma mucinoso" and an
    // empty text.
    return {e > 0 && e < esc.size() ? esc[e] : QString(), g > 0 && g < gla.size() ? gla[g] : QString(),
            outrasNeoplasias.trimmed()};
}

Resultado prestadores(TDm_ZENTRA& dm, bool laboratorios)
{
    // The page's option arrives as a flag; without it there is no list to print and the user is
    // asked to choose.
    if (!laboratorios)
        return recusa(Resultado::Recusa::Alerta, kEscolhaPrestador);
    db::Query& q = *dm.consulta(QStringLiteral("Qry_Rel_lab"));
    consultas::prepararListaPrestadores(q);
    q.open();
    // Unlike the layouts, which are set to print even when empty, the function answers an empty
    // list with a message and closes the query before leaving.
    if (q.isEmpty()) {
        q.close();
        return recusa(Resultado::Recusa::Informacao, kNenhumRegistro);
    }
    Resultado r;
    const auto rel = TFrm_rpt_lab::definicao(cabecalho(dm, QStringLiteral("Relatório da Prestadora de Serviço")));
    // The source reads rows from the open query while the engine runs, so q may be closed only
    // after run returns.
    print::DatasetSource fonte(q);
    r.paginas = print::ReportEngine::run(*rel, fonte);
    q.close();
    return r;
}

Resultado contagem(TDm_ZENTRA& dm, const QString& cnpj, TipoExame exame, const QDate& inicio, const QDate& fim)
{
    if (cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpj);
    if (exame == TipoExame::Nenhum)
        return recusa(Resultado::Recusa::Alerta, kEscolhaExame);
    // Nenhum has been refused above, so a false value means histopathology from here on.
    const bool cito = exame == TipoExame::Citopatologico;
    db::Query& abertas = *dm.consulta(cito ? QStringLiteral("Qry_cont_req_cit_abert_vorel")
                                           : QStringLiteral("Qry_cont_req_anat_abert_vorel"));
    db::Query& fechadas = *dm.consulta(cito ? QStringLiteral("Qry_rel_req_cito_vorel")
                                            : QStringLiteral("Qry_rel_req_anat_vorel"));
    // The count of open requisitions takes no period, unlike the released one below; the dates in
    // the report's subtitle therefore apply to the FECHADAS column only.
    consultas::prepararContagemAbertas(abertas, tabela(exame), cnpj);
    abertas.open();
    // An open count without a row is shown as 0 rather than as a blank cell.
    const QString totalAbertas = abertas.isEmpty() ? QStringLiteral("0") : texto(abertas, "TOTAL");
    abertas.close();
    consultas::prepararContagemLiberadas(fechadas, tabela(exame), cnpj, inicio, fim);
    fechadas.open();
    // The provider is looked up once, outside the loop. A key missing from the map gives an
    // invalid QVariant, so an unknown CNPJ leaves these cells without a value.
    const QVariantMap prestador = consultas::prestadorPorCnpj(dm.DBS_Zentra(), cnpj);
    print::ListSource fonte;
    // One line is printed for each row of the released count, and the single open total is
    // repeated on it. The texts are gathered in fonte, which is why the query can be closed before
    // the engine runs.
    for (fechadas.first(); !fechadas.eof(); fechadas.next())
        fonte.append({{QStringLiteral("C_US_CGC"), prestador.value(QStringLiteral("C_US_CGC"))},
                      {QStringLiteral("C_US_NOME"), prestador.value(QStringLiteral("C_US_NOME"))},
                      {QStringLiteral("FECHADAS"), texto(fechadas, "TOTAL")},
                      {QStringLiteral("ABERTAS"), totalAbertas}});
    fechadas.close();
    const QString titulo = cito ? QStringLiteral("Contagem de Requisições Citopatológico do Colo do Útero")
                                : QStringLiteral("Contagem de Requisições  Histopatológico do Colo do Útero");
    Resultado r;
    const auto rel = TFrm_rpt_cont_req_cito_vorel::definicao(cabecalho(dm, titulo, periodo(inicio, fim)));
    r.paginas = print::ReportEngine::run(*rel, fonte);
    return r;
}

Resultado abertas(TDm_ZENTRA& dm, const QString& cnpj, TipoExame exame)
{
    // Open exams have their own pair of messages, distinct from those of the counts and positive
    // cases, and no period is asked for.
    if (cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpjAbertas);
    if (exame == TipoExame::Nenhum)
        return recusa(Resultado::Recusa::Alerta, kEscolhaExameAbertas);
    const bool cito = exame == TipoExame::Citopatologico;
    // Each exam type has its own named query, but both feed the same layout, so both must supply
    // C_US_CGC, C_EXAME and C_ID_NOME.
    db::Query& q = *dm.consulta(cito ? QStringLiteral("Qry_Rel_Abe_Cito_vorel")
                                     : QStringLiteral("Qry_Rel_Anat_Exa_Aber_vorel"));
    consultas::prepararExamesAbertos(q, tabela(exame), cnpj);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return recusa(Resultado::Recusa::Informacao, kSemAbertos);
    }
    const QString titulo =
        cito ? QStringLiteral("Relatório de Citopatológico - Relação de Exames em Aberto do Colo do Útero ")
             : QStringLiteral("Relatório Histopatológico - Relação de Exames em Abertos do Cólo do Útero");
    Resultado r;
    const auto rel = TFrm_rpt_Cit_exa_Aber_vorel::definicao(cabecalho(dm, titulo));
    print::DatasetSource fonte(q);
    r.paginas = print::ReportEngine::run(*rel, fonte);
    q.close();
    return r;
}

Resultado positivos(TDm_ZENTRA& dm, bool todos, const QString& cnpj, TipoExame exame, const QDate& inicio,
                    const QDate& fim)
{
    if (!todos && cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpj);
    if (exame == TipoExame::Nenhum)
        return recusa(Resultado::Recusa::Alerta, kEscolhaExame);
    const bool cito = exame == TipoExame::Citopatologico;
    db::Query& q = *dm.consulta(cito ? QStringLiteral("Qry_Cas_Pos_Cito_vorel")
                                     : QStringLiteral("Qry_Cas_posit_Anato_vorel"));
    consultas::prepararCasosPositivos(q, tabela(exame), todos ? QString() : cnpj, inicio, fim);
    q.open();
    // This tests the rows found, not the lines printed. The layout drops rows whose result texts
    // are all blank, so a report that passes this test can still print fewer cases than the query
    // returned, down to a total of 0.
    if (q.isEmpty()) {
        q.close();
        return recusa(Resultado::Recusa::Informacao, kSemPeriodo);
    }
    const QString titulo = cito ? QStringLiteral("Relatório Lista de Casos Positivos Citopatológicos do Colo do Útero")
                                : QStringLiteral("Relatório Lista de Casos Positivos Histopatológico do Colo do Útero");
    const print::Letterhead c = cabecalho(dm, titulo, periodo(inicio, fim));
    // Query and layout must be chosen by the same flag: the cytology layout reads C_ESC_HPV,
    // C_ESC_ESCA, C_GLA_GLAN and C_NEO_MALI, the other one C_NEO_NICAR, C_NEO_ADEN and C_NEO_OUTR.
    const auto rel = cito ? TFrm_rpt_cas_pos_cito_vorel::definicao(c) : TFrm_rpt_list_pos_ana_vorel::definicao(c);
    Resultado r;
    print::DatasetSource fonte(q);
    r.paginas = print::ReportEngine::run(*rel, fonte);
    q.close();
    return r;
}

Resultado pacientes(TDm_ZENTRA& dm, const QString& cnpj, const QString& competencia, TipoPacientes tipo)
{
    // The choices are checked in order (CNPJ, competence, kind of list) and the first one missing
    // decides the message. The competence is parsed last, so an unreadable one is reported only
    // when nothing is missing.
    if (cnpj.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Alerta, kSelecioneCnpj);
    if (competencia.trimmed().isEmpty())
        return recusa(Resultado::Recusa::Simples, kSemCompetencia);
    if (tipo == TipoPacientes::Nenhum)
        return recusa(Resultado::Recusa::Alerta, kEscolhaRelatorio);
    QString erro;
    const std::optional<Janela> janela = janelaCompetencia(competencia, &erro);
    if (!janela)
        return recusa(Resultado::Recusa::Alerta, erro);

    const bool insatisfatorios = tipo == TipoPacientes::Insatisfatorios;
    // The printed LAUDO text is worked out in C++ from several coded columns, so the report runs
    // in two passes: this query supplies the raw rows, the loop writes them with their finished
    // text to a working table, and the report reads that table.
    db::Query& q = *dm.consulta(QStringLiteral("Qry_Pac_Mon_Ext"));
    consultas::prepararPacientesCompetencia(q, cnpj, insatisfatorios, janela->inicio, janela->fimExclusivo);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return recusa(Resultado::Recusa::Informacao, kSemPacientes);
    }
    db::Database& b = dm.DBS_Zentra();
    TFrm_rpt_Pac_DadosMoniext::Rotulos rot;
    rot.competencia = competencia.trimmed();
    rot.tipo = insatisfatorios ? QStringLiteral("Insatisfatório por:") : QStringLiteral("Diagnóstico");
    // The header values come from the first row, which the test above guarantees, and are taken
    // before the loop moves the cursor. They describe one laboratory for the whole list.
    rot.laboratorio = texto(q, "C_US_NOME");
    rot.cnpj = cnpjComMascara(texto(q, "C_US_CGC"));
    rot.ups = texto(q, "C_UPS");
    rot.municipio = texto(q, "NOME_MUNICIPIO");
    // the laboratory's own state, as the other monitoring reports print it
    rot.uf = consultas::laboratorioMonitorado(b, rot.ups).value(QStringLiteral("UF_SIGLA")).toString();

    // Created only once there are rows to write, so a refused request leaves no working table
    // behind.
    consultas::criarTabelaPacientes(b);
    int ordem = 0;
    for (q.first(); !q.eof(); q.next()) {
        // The fields are filled by position, so this order must follow the declaration of
        // CamposLaudoColo; two swapped codes would still compile and yield a wrong report text.
        const CamposLaudoColo c{texto(q, "C_RES_ADEQ"),  texto(q, "C_BEM_INFLA"), texto(q, "C_BEM_METAS"),
                                texto(q, "C_BEM_REPAR"), texto(q, "C_BEM_ATROF"), texto(q, "C_BEM_RADIA"),
                                texto(q, "C_BEM_OUTR"),  texto(q, "C_ESC_HPV"),   texto(q, "C_ESC_ESCA"),
                                texto(q, "C_GLA_GLAN"),  texto(q, "C_NEO_MALI")};
        // ordem numbers the rows 1, 2, 3 and so on as the query delivers them, which stores their
        // sequence in the working table.
        consultas::inserirTabelaPacientes(b, ++ordem, texto(q, "C_EXAME"), texto(q, "C_ID_NOME"),
                                          q.fieldByName(QStringLiteral("D_ID_DTNASC")).asDate(),
                                          texto(q, "C_CIT_PRON"), textoLaudoPaciente(c));
    }
    // Header values and rows have been copied by now, so the source query is no longer needed
    // while the report prints.
    q.close();

    Resultado r;
    db::Query tabpac(&b, QStringLiteral("tabpac"));
    consultas::prepararTabelaPacientes(tabpac);
    tabpac.open();
    const auto rel = TFrm_rpt_Pac_DadosMoniext::definicao(cabecalho(dm, QStringLiteral("Listagem de pacientes")), rot);
    print::DatasetSource fonte(tabpac);
    r.paginas = print::ReportEngine::run(*rel, fonte);
    // The query on the working table is closed before the table is dropped, so that no open cursor
    // still refers to it.
    tabpac.close();
    consultas::apagarTabelaPacientes(b);
    return r;
}

} // namespace relatorios

// ------------------------------------------------------------------ layouts

namespace {

// Masks the number as it is printed, so the rows keep the CNPJ as stored.
const DisplayFormat kCnpj = DisplayFormat::custom([](const QVariant& v) { return relatorios::cnpjComMascara(v.toString()); });
// dates kept as ISO text or as dates, shown dd/mm/yyyy
const DisplayFormat kData = DisplayFormat::custom([](const QVariant& v) {
    // Cutting to ten characters drops a time part: 2024-03-05T10:30 is read as 2024-03-05 and
    // shown as 05/03/2024. Text that is no ISO date prints blank.
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
});

// A bold caption and, after it, a field (or a text named `nome` set before print).
void rotulo(Band& b, double x, double y, double largRotulo, const QString& r, double largValor, const QString& campo,
            const QString& nome, const DisplayFormat& f = {}, double pt = 8)
{
    // The value begins exactly where the caption's width ends, so largRotulo must fit the caption.
    // At x 124 with widths 22 and 44 the value runs from 146 to 190. The format f applies only to
    // a bound field; a named text prints whatever beforePrint sets.
    b.addText(QRectF(x, y, largRotulo, 4.5), r).bold().size(pt);
    if (campo.isEmpty())
        b.addText(QRectF(x + largRotulo, y, largValor, 4.5), QString()).named(nome).size(pt);
    else
        b.addField(QRectF(x + largRotulo, y, largValor, 4.5), campo, f).named(nome).size(pt);
}

std::unique_ptr<print::Report> novo(const print::Letterhead& cab, QPageSize::PageSizeId papel, double* altura)
{
    auto r = std::make_unique<print::Report>();
    // Some headings end in a space, which is kept out of the document title.
    r->documentTitle = cab.heading.trimmed();
    // The paper is set before the letterhead is applied. The height that apply answers goes to
    // *altura, so the pointer must not be null.
    r->page.paper = papel;
    r->printWhenEmpty = true;
    *altura = cab.apply(*r);
    return r;
}

} // namespace

std::unique_ptr<print::Report> TFrm_rpt_lab::definicao(const print::Letterhead& cab)
{
    double h = 0;
    auto r = novo(cab, QPageSize::A4, &h);
    Band& d = r->detail();
    // Seven rows of 5 from y 1 put the last one at 31, ending at 35.5, which leaves room for the
    // rule at 37. An eighth row would need a larger height.
    d.height = 38;
    // Each entry describes two cells, left and then right, as caption, column name and element
    // name.
    const QList<std::array<QString, 6>> linhas{
        {"NOME :", "C_US_NOME", "nome", "Sigla :", "C_US_SIGLA", "sigla"},
        {"CNPJ :", "C_US_CGC", "cnpj", "Número :", "C_US_NUMERO", "numero"},
        {"Razão Social :", "C_US_SOCIAL", "social", "Bairro :", "C_US_BAIRRO", "bairro"},
        {"Endereço :", "C_US_ENDERECO", "endereco", "UF :", "UF_SIGLA", "uf"},
        {"Complemento :", "C_US_COMPLEM", "complemento", "Tel. :", "C_US_TELEFONE", "telefone"},
        {"Cidade :", "NOME_MUNICIPIO", "cidade", "Cep :", "C_US_CEP", "cep"},
        {"Município :", "C_IBGE", "municipio", "Código UPS :", "C_US_UPS", "ups"},
    };
    double y = 1;
    for (const auto& l : linhas) {
        // The CNPJ is recognised by its column name and is the one value printed through a mask;
        // the rest print as delivered.
        rotulo(d, 0, y, 24, l[0], 96, l[1], l[2], l[1] == QLatin1String("C_US_CGC") ? kCnpj : DisplayFormat());
        rotulo(d, 124, y, 22, l[3], 44, l[4], l[5]);
        y += 5;
    }
    d.addLine(0, 37, r->page.bodyRect().width(), 37, 0.2);
    return r;
}

std::unique_ptr<print::Report> TFrm_rpt_cont_req_cito_vorel::definicao(const print::Letterhead& cab)
{
    double h = 0;
    auto r = novo(cab, QPageSize::A4, &h);
    Band& ch = r->columnHeader();
    ch.height = 7;
    ch.addText(QRectF(0, 1, 38, 5), QStringLiteral("CNPJ")).bold();
    ch.addText(QRectF(38, 1, 90, 5), QStringLiteral("Laboratório")).bold();
    ch.addText(QRectF(128, 1, 31, 5), QStringLiteral("Requisições Fechadas")).bold().size(8);
    ch.addText(QRectF(159, 1, 31, 5), QStringLiteral("Requisições Abertas")).bold().size(8);
    ch.addLine(0, 6.5, r->page.bodyRect().width(), 6.5, 0.2);
    Band& d = r->detail();
    d.height = 5;
    // These column names are the keys contagem puts into its list, not columns of a query, so a
    // renamed key has to change in both places.
    d.addField(QRectF(0, 0, 38, 5), QStringLiteral("C_US_CGC"), kCnpj).named(QStringLiteral("cnpj"));
    d.addField(QRectF(38, 0, 90, 5), QStringLiteral("C_US_NOME")).named(QStringLiteral("laboratorio"));
    d.addField(QRectF(128, 0, 25, 5), QStringLiteral("FECHADAS")).named(QStringLiteral("fechadas")).align(Qt::AlignRight);
    d.addField(QRectF(159, 0, 25, 5), QStringLiteral("ABERTAS")).named(QStringLiteral("abertas")).align(Qt::AlignRight);
    return r;
}

std::unique_ptr<print::Report> TFrm_rpt_Cit_exa_Aber_vorel::definicao(const print::Letterhead& cab)
{
    double h = 0;
    auto r = novo(cab, QPageSize::A4, &h);
    Band& ch = r->columnHeader();
    ch.height = 7;
    // One line per exam can fill several pages, so the captions are repeated on each new one.
    ch.repeatOnNewPage = true;
    ch.addText(QRectF(0, 1, 38, 5), QStringLiteral("CNPJ")).bold();
    ch.addText(QRectF(38, 1, 36, 5), QStringLiteral("Exame")).bold();
    ch.addText(QRectF(74, 1, 116, 5), QStringLiteral("Nome")).bold();
    ch.addLine(0, 6.5, r->page.bodyRect().width(), 6.5, 0.2);
    Band& d = r->detail();
    d.height = 5;
    d.addField(QRectF(0, 0, 38, 5), QStringLiteral("C_US_CGC")).named(QStringLiteral("cnpj"));
    d.addField(QRectF(38, 0, 36, 5), QStringLiteral("C_EXAME")).named(QStringLiteral("exame"));
    d.addField(QRectF(74, 0, 116, 5), QStringLiteral("C_ID_NOME")).named(QStringLiteral("nome"));
    return r;
}

namespace {

// The provider and patient lines shared by both positive-case lists; answers
// where the result lines start.
double blocoPositivo(Band& d, bool cito)
{
    // Both positive-case queries must supply the columns named here. The rows stand at y 1, 6, 11,
    // 16 and 21, so the answer is 27 for both lists; cito changes only the wording of captions.
    double y = 1;
    rotulo(d, 0, y, 12, QStringLiteral("CNPJ:"), 36, QStringLiteral("C_US_CGC"), QStringLiteral("cnpj"), kCnpj);
    rotulo(d, 50, y, cito ? 34 : 34, cito ? QStringLiteral("Nome do Laboratório:") : QStringLiteral("Nome do laboratório:"),
           106, QStringLiteral("C_US_NOME"), QStringLiteral("laboratorio"));
    y += 5;
    rotulo(d, 0, y, 12, QStringLiteral("Exame:"), 36, QStringLiteral("C_EXAME"), QStringLiteral("exame"));
    rotulo(d, 50, y, 10, QStringLiteral("Mun:"), 14, QStringLiteral("C_IBGE"), QStringLiteral("ibgeLab"));
    // The dash fills the gap between the municipality code, which ends at 74, and the state at 77,
    // so the two read as one value.
    d.addText(QRectF(74, y, 3, 4.5), QStringLiteral("-")).size(8);
    d.addField(QRectF(77, y, 8, 4.5), QStringLiteral("C_UF")).named(QStringLiteral("ufLab")).size(8);
    rotulo(d, 88, y, 18, QStringLiteral("Município:"), 84, QStringLiteral("MUN_LAB"), QStringLiteral("municipioLab"));
    y += 5;
    rotulo(d, 0, y, 32, QStringLiteral("Nome do Paciente:"), 150, QStringLiteral("C_ID_NOME"), QStringLiteral("paciente"));
    y += 5;
    rotulo(d, 0, y, 17, QStringLiteral("Endereço:"), 70, QStringLiteral("C_ID_ENDERECO"), QStringLiteral("endereco"));
    rotulo(d, 88, y, 8, cito ? QStringLiteral("N.º:") : QStringLiteral("N.º"), 14, QStringLiteral("C_ID_NUMERO"),
           QStringLiteral("numero"));
    rotulo(d, 112, y, 22, QStringLiteral("Complemento:"), 56, QStringLiteral("C_ID_COMPLEM"), QStringLiteral("complemento"));
    y += 5;
    rotulo(d, 0, y, 12, QStringLiteral("Bairro:"), 60, QStringLiteral("C_ID_BAIRRO"), QStringLiteral("bairro"));
    rotulo(d, 74, y, 18, QStringLiteral("Município:"), 70, QStringLiteral("MUN_PAC"), QStringLiteral("municipioPaciente"));
    rotulo(d, 164, y, 8, QStringLiteral("UF:"), 14, QStringLiteral("UF_PAC"), QStringLiteral("ufPaciente"));
    return y + 6;
}

} // namespace

std::unique_ptr<print::Report> TFrm_rpt_cas_pos_cito_vorel::definicao(const print::Letterhead& cab)
{
    double h = 0;
    auto r = novo(cab, QPageSize::A4, &h);
    const double w = r->page.bodyRect().width();
    Band& d = r->detail();
    double y = blocoPositivo(d, true);
    d.addText(QRectF(0, y, 60, 4.5), QStringLiteral("Resultados")).bold().size(9);
    y += 5;
    d.addText(QRectF(0, y, 80, 4.5), QStringLiteral("Alteração em células epiteliais")).bold().size(8);
    y += 5;
    d.addText(QRectF(4, y, 40, 4.5), QStringLiteral("Em células escamosas")).size(8);
    // Placed empty and named: beforePrint below fills it for each row, because the text is
    // translated from a code and is no column of its own.
    d.addText(QRectF(46, y, 144, 4.5), QString()).named(QStringLiteral("hpv")).size(8);
    y += 4.5;
    d.addText(QRectF(46, y, 144, 4.5), QString()).named(QStringLiteral("escamosas")).size(8);
    y += 5;
    d.addText(QRectF(4, y, 40, 4.5), QStringLiteral("Em células glandulares")).size(8);
    d.addText(QRectF(46, y, 144, 4.5), QString()).named(QStringLiteral("glandulares")).size(8);
    y += 5;
    d.addText(QRectF(4, y, 42, 4.5), QStringLiteral("Outras neoplasias  malignas:")).size(8);
    d.addText(QRectF(46, y, 144, 4.5), QString()).named(QStringLiteral("outras")).size(8);
    y += 6;
    d.addLine(0, y - 0.5, w, y - 0.5, 0.2);
    // The height is taken from the running y, 57.5 after the steps above, so added lines enlarge
    // the band by themselves.
    d.height = y;
    // Shared by the two handlers, which run after this function has returned, so a local variable
    // would not do. It starts at 0 with each definition and is not reset by a run, so each run
    // needs a newly built report.
    auto impressos = std::make_shared<int>(0);
    d.beforePrint = [impressos](BandPrint& p) {
        const QStringList l = relatorios::resultadosCitoPositivo(p.text(QStringLiteral("C_ESC_HPV")),
                                                                 p.text(QStringLiteral("C_ESC_ESCA")),
                                                                 p.text(QStringLiteral("C_GLA_GLAN")),
                                                                 p.text(QStringLiteral("C_NEO_MALI")));
        // A row whose four texts are all blank is left out and not counted: HPV code 1 with
        // squamous and glandular code 0 and no other neoplasm yields nothing to print. The return
        // keeps it from reaching the counter.
        if (l.join(QString()).isEmpty()) {
            p.suppress();
            return;
        }
        ++*impressos;
        // The positions follow the order in which resultadosCitoPositivo builds its list.
        p.setText(QStringLiteral("hpv"), l[0]);
        p.setText(QStringLiteral("escamosas"), l[1]);
        p.setText(QStringLiteral("glandulares"), l[2]);
        p.setText(QStringLiteral("outras"), l[3]);
    };
    Band& s = r->summary();
    s.height = 8;
    s.addText(QRectF(0, 2, 24, 5), QStringLiteral("Total Geral:")).bold();
    s.addText(QRectF(24, 2, 30, 5), QString()).named(QStringLiteral("total"));
    // The number is read when the summary prints, after the detail rows, so it gives the cases
    // shown rather than the rows fetched.
    s.beforePrint = [impressos](BandPrint& p) { p.setText(QStringLiteral("total"), QString::number(*impressos)); };
    return r;
}

std::unique_ptr<print::Report> TFrm_rpt_list_pos_ana_vorel::definicao(const print::Letterhead& cab)
{
    double h = 0;
    auto r = novo(cab, QPageSize::A4, &h);
    const double w = r->page.bodyRect().width();
    Band& d = r->detail();
    double y = blocoPositivo(d, false);
    d.addText(QRectF(0, y, 60, 4.5), QStringLiteral("Resultado da Microscopia")).bold().size(9);
    y += 5;
    d.addText(QRectF(0, y, 120, 4.5), QStringLiteral("Lesão de caráter neoplásico ou pré-neoplásico:")).bold().size(8);
    y += 5;
    // The names must match those set in beforePrint below. The three lines carry no caption of
    // their own, and one with a blank text keeps its space.
    for (const char* nome : {"escamosas", "glandulares", "outras"}) {
        d.addText(QRectF(8, y, 182, 4.5), QString()).named(QString::fromLatin1(nome)).size(8);
        y += 4.5;
    }
    y += 1.5;
    d.addLine(0, y - 0.5, w, y - 0.5, 0.2);
    d.height = y;
    // Same counting as in the cytology list: the handlers share the number, and suppressed rows do
    // not raise it.
    auto impressos = std::make_shared<int>(0);
    d.beforePrint = [impressos](BandPrint& p) {
        const QStringList l = relatorios::resultadosHistoPositivo(p.text(QStringLiteral("C_NEO_NICAR")),
                                                                  p.text(QStringLiteral("C_NEO_ADEN")),
                                                                  p.text(QStringLiteral("C_NEO_OUTR")));
        // Here three texts decide. A row with codes 0 and 0 but a filled C_NEO_OUTR is still
        // printed and counted.
        if (l.join(QString()).isEmpty()) {
            p.suppress();
            return;
        }
        ++*impressos;
        p.setText(QStringLiteral("escamosas"), l[0]);
        p.setText(QStringLiteral("glandulares"), l[1]);
        p.setText(QStringLiteral("outras"), l[2]);
    };
    Band& s = r->summary();
    s.height = 8;
    s.addText(QRectF(0, 2, 24, 5), QStringLiteral("Total geral:")).bold();
    s.addText(QRectF(24, 2, 30, 5), QString()).named(QStringLiteral("total"));
    s.beforePrint = [impressos](BandPrint& p) { p.setText(QStringLiteral("total"), QString::number(*impressos)); };
    return r;
}

std::unique_ptr<print::Report> TFrm_rpt_Pac_DadosMoniext::definicao(const print::Letterhead& cab, const Rotulos& rot)
{
    double h = 0;
    // This list uses Letter paper, unlike the A4 of the other layouts here, so the last column is
    // sized from the real body width.
    auto r = novo(cab, QPageSize::Letter, &h);
    const double w = r->page.bodyRect().width();
    Band& ch = r->columnHeader();
    ch.repeatOnNewPage = true;
    double y = 1;
    // An empty column name makes rotulo place a named text, since these values belong to the whole
    // report and are no columns of the working table.
    rotulo(ch, 0, y, 27, QStringLiteral("Competência:"), 40, QString(), QStringLiteral("competencia"), {}, 9);
    y += 5.5;
    rotulo(ch, 0, y, 18, QStringLiteral("Município:"), 70, QString(), QStringLiteral("municipio"), {}, 8);
    rotulo(ch, 92, y, 10, QStringLiteral("UPS:"), 22, QString(), QStringLiteral("ups"), {}, 8);
    rotulo(ch, 126, y, 11, QStringLiteral("CNPJ:"), 40, QString(), QStringLiteral("cnpj"), {}, 8);
    y += 5;
    rotulo(ch, 0, y, 22, QStringLiteral("Laboratório:"), 120, QString(), QStringLiteral("laboratorio"), {}, 8);
    rotulo(ch, 150, y, 8, QStringLiteral("UF:"), 14, QString(), QStringLiteral("uf"), {}, 8);
    y += 6;
    const QList<std::pair<QString, double>> colunas{{QStringLiteral("Exame"), 28},
                                                   {QStringLiteral("Nome da Paciente"), 66},
                                                   {QStringLiteral("Nascimento"), 20},
                                                   {QStringLiteral("Prontuário"), 22}};
    double x = 0;
    for (const auto& [t, l] : colunas) {
        ch.addText(QRectF(x, y, l, 4.5), t).bold().size(8);
        x += l;
    }
    // x is now 28 + 66 + 20 + 22 = 136, and this last caption takes the rest of the width. Its
    // text depends on the kind of list: "Insatisfatório por:" or "Diagnóstico".
    ch.addText(QRectF(x, y, w - x, 4.5), QString()).named(QStringLiteral("tipo")).bold().size(8);
    y += 5;
    ch.addLine(0, y, w, y, 0.2);
    ch.height = y + 1;
    // rot is captured by value because the handler runs later, when the caller's object need no
    // longer exist.
    ch.beforePrint = [rot](BandPrint& p) {
        p.setText(QStringLiteral("competencia"), rot.competencia);
        p.setText(QStringLiteral("municipio"), rot.municipio);
        p.setText(QStringLiteral("ups"), rot.ups);
        p.setText(QStringLiteral("cnpj"), rot.cnpj);
        p.setText(QStringLiteral("laboratorio"), rot.laboratorio);
        p.setText(QStringLiteral("uf"), rot.uf);
        p.setText(QStringLiteral("tipo"), rot.tipo);
    };
    Band& d = r->detail();
    d.height = 4.5;
    x = 0;
    // These are the column names of the working table that pacientes fills, not those of the query
    // it starts from.
    d.addField(QRectF(x, 0, 28, 4.5), QStringLiteral("exame")).named(QStringLiteral("exame")).size(8);
    // One unit narrower than its column of 66, so a long name does not touch the birth date.
    d.addField(QRectF(x += 28, 0, 65, 4.5), QStringLiteral("Nome")).named(QStringLiteral("nome")).size(8);
    d.addField(QRectF(x += 66, 0, 20, 4.5), QStringLiteral("Nascimento"), kData).named(QStringLiteral("nascimento")).size(8);
    d.addField(QRectF(x += 20, 0, 22, 4.5), QStringLiteral("Prontuario")).named(QStringLiteral("prontuario")).size(8);
    x += 22; // the laudo takes the rest of the line
    d.addField(QRectF(x, 0, w - x, 4.5), QStringLiteral("LAUDO")).named(QStringLiteral("laudo")).size(8);
    auto linhas = std::make_shared<int>(0);
    // No row is suppressed in this layout, so the total equals the detail lines printed.
    d.beforePrint = [linhas](BandPrint&) { ++*linhas; };
    Band& s = r->summary();
    s.height = 8;
    s.addText(QRectF(0, 2, 14, 5), QStringLiteral("Total:")).bold();
    s.addText(QRectF(14, 2, 30, 5), QString()).named(QStringLiteral("total"));
    s.beforePrint = [linhas](BandPrint& p) { p.setText(QStringLiteral("total"), QString::number(*linhas)); };
    return r;
}

} // namespace zentra
