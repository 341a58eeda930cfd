/*
 * Turns one stored mammography result into a printed page, in two stages that meet in a
 * QVariantMap. ler reads the record's fields, replaces codes by Portuguese texts and files them
 * under prefixed keys; the layout functions look the same keys up through EscritaLaudo, so a key
 * renamed on one side has to be renamed on the other. The two breasts share their code and are
 * told apart by the prefixes "dir." and "esq.". A run gathers the rows with lerConsulta, builds
 * the letterhead, hands it to definicao and lays the rows out with montar.
 */
#include "reports/LaudoMamografia.h"

#include "print/Letterhead.h"
#include "reports/EscritaLaudo.h"
#include "reports/LaudosColo.h"
#include "reports/LeituraLaudo.h"

namespace zentra {

using print::Element;

// ------------------------------------------------------------------ texts of the codes

namespace laudoMamografia {

namespace {

QString de(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    // Blanks around the stored code do not count: " 2 " finds "2". The rest has to match in full,
    // so "02" finds nothing.
    const QString c = codigo.trimmed();
    for (const auto& [k, v] : tabela)
        if (c == QLatin1String(k))
            return QString::fromUtf8(v);
    return {};
}

} // namespace

QString solicitacao(const QString& c)
{
    return de(c, {{"1", "Rastreamento (Grupo de Risco)"}, {"2", "Rastreamento (Grupo de 50 a 69 anos)"}, {"3", "Diagnóstico"}});
}

QString padraoMamario(const QString& c)
{
    return de(c, {{"1", "Denso"}, {"2", "Adiposo"}, {"3", "Predominantemente Denso"}, {"4", "Predominantemente Adiposo"}});
}

// Shared by five findings (nodule, microcalcification, asymmetric density, ductal dilatation,
// distortion), so a changed text shows in each of them.
QString localizacao(const QString& c)
{
    return de(c, {{"1", "QSE"},
                  {"2", "QSI"},
                  {"3", "QIE"},
                  {"4", "QII"},
                  {"5", "Retroareolar"},
                  {"6", "Região central"},
                  {"7", "Prolongamento axilar"}});
}

QString tamanho(const QString& c) { return de(c, {{"1", "< 10"}, {"2", "11-20"}, {"3", "21-50"}, {"4", ">50"}}); }

QString contorno(const QString& c)
{
    return de(c, {{"1", "Regular"}, {"2", "Lobulado"}, {"3", "Irregular"}, {"4", "Espiculado"}});
}

QString forma(const QString& c)
{
    return de(c, {{"1", "Monomórficas"}, {"2", "Pleomorfismo incipiente"}, {"3", "Pleomórficas"}});
}

QString distribuicao(const QString& c)
{
    return de(c, {{"1", "Agrupadas"}, {"2", "Segmento Mamário"}, {"3", "Trajeto Dúctal"}});
}

QString linfonodos(const QString& c)
{
    return de(c, {{"1", "Normais"}, {"2", "Aumentados"}, {"3", "Densos"}, {"4", "Confluentes"}});
}

// Only two codes have a text; "2" ends in the empty answer like an unlisted code, and the question
// is then printed with no answer.
QString lesaoCorresponde(const QString& c) { return de(c, {{"1", "não"}, {"3", "sim"}}); }

// Covers the same six categories as recomendacao and the order string in recomendacaoGeral. A
// category added here alone would print a conclusion but no recommendation.
QString conclusao(const QString& c)
{
    return de(c, {{"0", "Achado que necessita avaliação adicional por ultra-sonografia."},
                  {"1", "Mamografia normal."},
                  {"2", "Achados mamográficos benignos."},
                  {"3", "Achados mamográficos provavelmente benignos."},
                  {"4", "Achados mamográficos suspeitos."},
                  {"5", "Achados mamográficos altamente suspeitos."}});
}

// Only "\n" starts a new line; neighbouring literals without it are joined into one. Category "2"
// thus gives four lines and category "4" two, before any wrapping to the page width.
QString recomendacao(const QString& c)
{
    return de(c,
              {{"0", "Seu exame necessita avaliação adicional por ultra-sonografia.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"1", "Sua mamografia foi negativa para câncer de mama. Vá anualmente a uma Unidade de Saúde para "
                     "examinar suas mamas assim como cuidar de outros problemas ginecológicos.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"2", "Sua mamografia foi negativa para câncer de mama.\n"
                     "Vá anualmente a uma Unidade de Saúde para examinar suas mamas assim como cuidar de outros "
                     "problemas ginecológicos.\n"
                     "Ouça com atenção as orientações do profissional de saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"3", "As alterações encontradas são provavelmente benignas.\n"
                     "Retorne à Unidade de Saúde para consultar e dê prosseguimento ao seu tratamento de acordo com a "
                     "orientação do profissional de saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado e as chapas."},
               {"4", "As alterações encontradas na sua mamografia necessitam acompanhamento. Retorne a unidade de "
                     "saúde para consultar e prosseguir o tratamento de acordo com a orientação do profissional de "
                     "saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."},
               {"5", "As alterações encontradas na sua mamografia necessitam de acompanhamento. Retorne a Unidade de "
                     "Saúde para consultar e prosseguir o tratamento de acordo com a orientação do profissional de "
                     "saúde que lhe atender.\n"
                     "Não esqueça de levar o resultado do exame e as chapas."}});
}

// Ranks both categories and gives the text of the higher one. With "2" on the right and "0" on the
// left the ranks are 1 and 2, so the left breast's recommendation is printed.
QString recomendacaoGeral(const QString& categoriaD, const QString& categoriaE)
{
    // "0" asks for more exams: above the benign results, below the suspicious ones.
    static const QString ordem = QStringLiteral("120345");
    // The rank is the position in the string: "1" gives 0, "0" gives 2, "5" gives 5, and an
    // unlisted code gives -1, below them all. The length test matters because indexOf finds an
    // empty text at position 0, which would rank a missing category like "1"; a longer code such
    // as "12" would match there too.
    const auto peso = [](const QString& c) { return c.trimmed().size() == 1 ? ordem.indexOf(c.trimmed()) : -1; };
    const QString d = categoriaD.trimmed();
    const QString e = categoriaE.trimmed();
    // The comparison is strict, so a tie takes the right breast. Between listed categories a tie
    // means the same code and text; when neither is listed, d is unlisted as well and the answer
    // is empty.
    return recomendacao(peso(e) > peso(d) ? e : d);
}

// ------------------------------------------------------------------ gathering

QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo)
{
    const laudo::Leitura l(dm, QStringLiteral("MAMVD"), ups, exame, tipo, {});
    // The common keys go in first; the assignments below add to them and would replace a common
    // key of the same name.
    QVariantMap m = l.comum();
    m[QStringLiteral("res.C_MAM_PRON")] = l.campo(QStringLiteral("C_MAM_PRON"));
    m[QStringLiteral("res.COLETA")] = laudo::data(l.campo(QStringLiteral("D_MAM_EXAME")));
    m[QStringLiteral("res.RECEBIMENTO")] = laudo::data(l.campo(QStringLiteral("D_MAM_DTREC")));

    const auto r = [&l](const QString& campo) { return l.campo(campo); };
    m[QStringLiteral("txt.SOLICITACAO")] = solicitacao(r(QStringLiteral("C_CLI_SOLIC")));
    // One pass per breast. The side letter goes into the field name and the prefix into the key:
    // on the "E" pass campo("PADR") gives "C_ACH_EPADR", whose text is stored as "esq.PADRAO".
    for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')}) {
        const bool d = lado == QLatin1Char('D');
        const QString px = d ? QStringLiteral("dir.") : QStringLiteral("esq.");
        const auto campo = [lado](const char* nome) { return QStringLiteral("C_ACH_") + lado + QLatin1String(nome); };
        m[px + QStringLiteral("PADRAO")] = padraoMamario(r(campo("PADR")));
        m[px + QStringLiteral("NODULO")] = localizacao(r(campo("NOD")));
        // the left size and contour fields carry an extra "D" in their names
        m[px + QStringLiteral("TAMANHO")] = tamanho(r(d ? QStringLiteral("C_ACH_DTAM") : QStringLiteral("C_ACH_EDTAM")));
        m[px + QStringLiteral("CONTORNO")] = contorno(r(d ? QStringLiteral("C_ACH_DCONT") : QStringLiteral("C_ACH_EDCONT")));
        m[px + QStringLiteral("MICRO")] = localizacao(r(campo("MICR")));
        m[px + QStringLiteral("FORMA")] = forma(r(campo("FORM")));
        m[px + QStringLiteral("DISTRIBUICAO")] = distribuicao(r(campo("DISTR")));
        m[px + QStringLiteral("DENSIDADE")] = localizacao(r(campo("DENS")));
        m[px + QStringLiteral("DILATACAO")] = localizacao(r(campo("DILA")));
        m[px + QStringLiteral("DISTORCAO")] = localizacao(r(campo("DIST")));
        m[px + QStringLiteral("LINFONODOS")] = linfonodos(r(campo("AXIL")));
        m[px + QStringLiteral("LESAO")] = lesaoCorresponde(r(campo("LDES")));
        // Trimmed here because CATEGORIA prints the code itself, while the text functions trim on
        // their own. A category outside "0" to "5" is still stored for printing, beside an empty
        // conclusion.
        const QString categoria = r(QStringLiteral("C_CON_") + lado + QStringLiteral("CATE")).trimmed();
        m[px + QStringLiteral("CATEGORIA")] = categoria;
        m[px + QStringLiteral("CONCLUSAO")] = conclusao(categoria);
    }
    m[QStringLiteral("txt.RECOMENDACAO")] =
        recomendacaoGeral(r(QStringLiteral("C_CON_DCATE")), r(QStringLiteral("C_CON_ECATE")));
    return m;
}

QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm) { return laudo::lerConsulta(dm, &ler); }

} // namespace laudoMamografia

// ------------------------------------------------------------------ layout

namespace {

using laudo::EscritaLaudo;
using laudo::kLinha;
using laudo::kRotuloPt;
using laudo::kValorPt;

// The signature is placed from this value too, so changing it moves the foot of the laudo and the
// room left for the recommendation.
constexpr double kAlturaLaudo = 236; // taller than half a page: one laudo per page

// Health unit, patient and laboratory. Answers the y below them.
double identificacao(EscritaLaudo& e)
{
    // Each cell gives x, label, key and width in millimetres; the last cell of a row names no
    // width. Cells placed from w follow the page width and leave 2 mm after their neighbour: the
    // mother's name ends at 2 + w - 84 = w - 82, and the birth date starts at w - 80.
    const double w = e.w();
    double y = e.secao(0, QStringLiteral("UNIDADE DE SAÚDE"),
                       {{{2, "Unidade de Saúde:", "res.C_US_NOME", w - 56}, {w - 52, "Data da Coleta:", "res.COLETA"}},
                        {{2, "Município:", "res.MUNICIPIO", 70},
                         {74, "UF:", "res.UF", 14},
                         {90, "No. do Exame:", "res.C_EXAME", 51},
                         {w - 47, "No.Prontuário:", "res.C_MAM_PRON"}}});
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("PACIENTE"),
                {{{2, "Nome:", "pac.C_ID_NOME"}},
                 {{2, "Mãe:", "pac.C_ID_NOMEMAE", w - 84},
                  {w - 80, "Data de Nascimento:", "pac.D_ID_DTNASC", 56},
                  {w - 22, "Idade:", "pac.C_ID_IDAD"}},
                 {{2, "Endereço:", "pac.C_ID_ENDERECO", 100},
                  {104, "Número:", "pac.C_ID_NUMERO", 28},
                  {134, "Bairro:", "pac.C_ID_BAIRRO"}},
                 {{2, "Município:", "pac.MUNICIPIO", 70},
                  {74, "UF:", "pac.UF", 14},
                  {90, "Telefone:", "pac.C_ID_FONE", 52},
                  {w - 44, "Zona:", "pac.ZONA"}},
                 {{2, "Ponto Referência:", "pac.C_ID_REFE"}}});
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("LABORATÓRIO"),
                {{{2, "Nome do Laboratório:", "lab.C_US_NOME", w - 66}, {w - 62, "CNPJ:", "lab.CNPJ"}},
                 {{2, "Município:", "lab.MUNICIPIO", 70},
                  {74, "UF:", "lab.UF", 14},
                  {w - 62, "Data do Recebimento:", "res.RECEBIMENTO"}}});
    return y + kLinha + 4;
}

// One breast's findings in a column from x, `cw` mm wide; answers the y below them.
double coluna(EscritaLaudo& e, double x, double y, double cw, const QString& px, const QString& titulo)
{
    // Draws a label with its value at the cursor y and moves the cursor down one line. Both
    // lambdas hold y by reference, so the order of the calls below is the printed order. Taking
    // the indent off the width keeps the right edge at x + cw.
    const auto par = [&](double recuo, const QString& rotulo, const char* chave) {
        e.par(x + recuo, y, rotulo, px + QLatin1String(chave), cw - recuo);
        y += kLinha;
    };
    const auto subtitulo = [&](const QString& t) {
        e.texto(QRectF(x, y, cw, kLinha), t, kRotuloPt, true);
        y += kLinha;
    };
    e.texto(QRectF(x, y, cw, kLinha + 0.5), titulo, 10, true, px + QStringLiteral("titulo"));
    y += kLinha + 1.5;
    par(0, QStringLiteral("Padrão Mamário:"), "PADRAO");
    subtitulo(QStringLiteral("Nódulo"));
    par(4, QStringLiteral("Localização:"), "NODULO");
    par(4, QStringLiteral("Tamanho:"), "TAMANHO");
    par(4, QStringLiteral("Contorno:"), "CONTORNO");
    subtitulo(QStringLiteral("Microcalcificação:"));
    par(4, QStringLiteral("Localização:"), "MICRO");
    par(4, QStringLiteral("Forma:"), "FORMA");
    par(4, QStringLiteral("Distribuição:"), "DISTRIBUICAO");
    subtitulo(QStringLiteral("Densidade Assimétrica"));
    par(4, QStringLiteral("Localização:"), "DENSIDADE");
    subtitulo(QStringLiteral("Dilatação Ductal Isolada"));
    par(4, QStringLiteral("Localização:"), "DILATACAO");
    subtitulo(QStringLiteral("Distorção de arquitetura"));
    par(4, QStringLiteral("Localização:"), "DISTORCAO");
    par(0, QStringLiteral("Linfonodos axilares:"), "LINFONODOS");
    // the question takes two lines, its answer at the end of the second
    Element& q = e.texto(QRectF(x, y, cw - 14, 2 * kLinha),
                         QStringLiteral("A lesão descrita corresponde à lesão detectada no exame físico? "), kRotuloPt, true);
    q.style.wordWrap = true;
    q.style.alignment = laudo::kTopo;
    // The question's box ends at cw - 14 and the answer's begins at cw - 12, which leaves 2 mm
    // between them.
    e.texto(QRectF(x + cw - 12, y + kLinha, 12, kLinha), e.valor(px + QStringLiteral("LESAO")), kValorPt, false,
            px + QStringLiteral("LESAO"));
    // A fixed step, so the rows below stay level in both columns even when one answer is missing.
    y += 2 * kLinha + 2;
    // the right breast's labels and the left one's differ
    const bool direita = px == QLatin1String("dir.");
    par(0, direita ? QStringLiteral("Categoria") : QStringLiteral("Categoria "), "CATEGORIA");
    // the label on the first line of its text
    e.texto(QRectF(x, y + 0.4, 22, kLinha), direita ? QStringLiteral("Diagnóstico:") : QStringLiteral("Conclusão:"),
            kRotuloPt, true)
        .style.alignment = laudo::kTopo;
    // paragrafo answers the height it used, which can differ between the breasts because a
    // conclusion may take one line or two. The y returned is therefore needed by the caller.
    y += e.paragrafo(x + 22, y, cw - 22, e.valor(px + QStringLiteral("CONCLUSAO")), px + QStringLiteral("CONCLUSAO"),
                     {.maxLinhas = 2});
    return y;
}

} // namespace

// Describes the laudo and how to draw it; no data is read here. The drawing lambda captures
// nothing and takes its values from e, so it does not depend on locals of this function.
std::unique_ptr<print::Report> TFrm_rpt_rel_laud_mam::definicao(const print::Letterhead& cabecalho)
{
    // the texts stand on the foot of their line; the period prints only on a selection by period
    const laudo::Modelo modelo{.documento = QStringLiteral("Laudo de Mamografia da Mama"),
                               .titulo = QStringLiteral("Laudo do Exame de Mamografia da Mama"),
                               .papel = QPageSize::A4,
                               .altura = kAlturaLaudo,
                               .nomeRotuloPeriodo = QStringLiteral("QRL_per_laudo_mamo"),
                               .nomeValorPeriodo = QStringLiteral("QRL_peri_mama"),
                               .estilo = {.alinhamento = laudo::kBase}};
    return laudo::relatorio(cabecalho, modelo, [](EscritaLaudo& e) {
        const double w = e.w();
        double y = identificacao(e);
        e.texto(QRectF(0, y, 56, 6), QStringLiteral("Resultado do Exame  - "), 11, true);
        e.texto(QRectF(56, y, w - 56, 6), e.valor(QStringLiteral("txt.SOLICITACAO")), 11, true,
                QStringLiteral("txt.SOLICITACAO"));
        y += 8;
        // Leaves 2 mm at each edge and 4 mm between the columns: the right breast runs from 2 to w
        // / 2 - 2, the left one from w / 2 + 2 to w - 2.
        const double cw = w / 2 - 4;
        const double yd = coluna(e, 2, y, cw, QStringLiteral("dir."), QStringLiteral("Mama Direita"));
        const double ye = coluna(e, w / 2 + 2, y, cw, QStringLiteral("esq."), QStringLiteral("Mama Esquerda"));
        // Both columns start at the same y but may end apart; going on below the longer one keeps
        // the recommendation off its text.
        y = std::max(yd, ye) + 3;
        e.texto(QRectF(2, y, w - 4, kLinha), QStringLiteral("Recomendações Gerais:"), kRotuloPt + 0.5, true);
        y += kLinha;
        // The height used here decides the foot: the signature goes to kAlturaLaudo - 5 * kLinha,
        // or 4 mm under the recommendation if that is lower. A long text pushes the signature down
        // instead of running into it.
        y += e.paragrafo(6, y, w - 8, e.valor(QStringLiteral("txt.RECOMENDACAO")), QStringLiteral("txt.RECOMENDACAO"),
                         {.maxLinhas = 6});
        // release and the doctor at the foot of the laudo
        e.assinatura(std::max(y + 4, kAlturaLaudo - 5 * kLinha),
                     {.rotuloLiberacao = QStringLiteral("Data da Liberação do Laudo:"),
                      .rotuloResponsavel = QStringLiteral("Responsável pelo Resultado"),
                      .espaco = 1,
                      .larguraNome = w / 2 + 20});
    });
}

print::PageModel TFrm_rpt_rel_laud_mam::gerar(TDm_ZENTRA& dm, const QString& periodo)
{
    return gerar(dm, laudoMamografia::lerConsulta(dm), periodo);
}

print::PageModel TFrm_rpt_rel_laud_mam::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos, const QString& periodo)
{
    // The title is left empty because the model in definicao carries it. The period has to be in
    // the letterhead before definicao receives it.
    print::Letterhead cabecalho = laudo::cabecalho(dm, QString());
    cabecalho.subheading = periodo;
    return laudo::montar(*definicao(cabecalho), laudos);
}

} // namespace zentra
