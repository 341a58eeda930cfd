/*
 * Turns the stored codes of a breast cytology result into the texts of its laudo and lays them out
 * on a page. resultado does the main work: from the kind of material and the findings it picks one
 * conclusion and the recommendation that goes with it. ler puts those texts in a map beside the
 * common data, and the writer in definicao reads the map back by key, so both sides must use the
 * same names. Conclusion and recommendation flow down the page within a fixed number of lines,
 * while the signature stands at a fixed height.
 */
#include "reports/LaudoCitoMama.h"

#include "print/Letterhead.h"
#include "reports/EscritaLaudo.h"
#include "reports/LaudosColo.h"
#include "reports/LeituraLaudo.h"

namespace zentra {

// ------------------------------------------------------------------ texts of the codes

namespace laudoCitoMama {

namespace {

// Compares the trimmed code with each key in turn and answers the first match. A code outside the
// table gives "", so unknown and blank codes look the same to the callers.
QString de(const QString& codigo, std::initializer_list<std::pair<const char*, const char*>> tabela)
{
    const QString c = codigo.trimmed();
    for (const auto& [k, v] : tabela)
        if (c == QLatin1String(k))
            return QString::fromUtf8(v);
    return {};
}

// unanswered: empty or zeros
bool vazio(const QString& codigo)
{
    // "", "0" and "00" count as unanswered; one character other than "0" is enough to make it an
    // answer, even if no table knows the code.
    for (const QChar ch : codigo.trimmed())
        if (ch != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

QString adequacao(const QString& c) { return de(c, {{"1", "Insatisfatória"}, {"3", "Satisfatória"}}); }

// The same "1" that adequacao names "Insatisfatória": only then is there a reason to print.
bool imprimeMotivo(const QString& c) { return c.trimmed() == QLatin1String("1"); }

QString mama(const QString& c) { return de(c, {{"4", "Mama Direita"}, {"5", "Mama Esquerda"}}); }

// A count of "0" prints as a blank, and "12" stays "12".
QString laminas(const QString& numero)
{
    const QString n = numero.trimmed();
    return n == QLatin1String("0") ? QString() : n;
}

// Used for nipple discharge only; a puncture gets its conclusion from the C_DES_ fields.
QString amostra(const QString& c)
{
    return de(c, {{"69", "Material acelular"},
                  {"70", "Negativo para malignidade"},
                  {"71", "Alterações celulares de significado indeterminado."},
                  {"72", "Positivo para malignidade"},
                  {"73", "Consistente com lesão papilar"},
                  {"74", "Consistente com processo inflamatório"}});
}

// Works in two steps: C_CLI_MATEN picks the kind of material, then, for a puncture, the groups of
// findings are tried in a fixed order and the first one answered decides alone. Changing the order
// of the branches changes the laudo of a record with more than one group filled in.
Resultado resultado(const Registro& r)
{
    // Trims each field once here, so the tests below can compare codes directly and isEmpty also
    // catches a field of blanks.
    const auto v = [&r](const char* campo) { return r(QString::fromLatin1(campo)).trimmed(); };
    Resultado res;
    const QString material = v("C_CLI_MATEN");
    // Both codes mean nipple discharge. This path returns at once, so findings stored in the
    // C_DES_ fields are not looked at.
    if (material == QLatin1String("1") || material == QLatin1String("3")) {
        res.material = QStringLiteral("Derrame Mamilar");
        res.conclusao = amostra(v("C_DER_AMOS"));
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento de acordo com a "
            "orientação do profissional de saúde que lhe atender.\nNão esqueça de levar o resultado do exame.");
        return res;
    }
    // With any other material the three texts stay empty.
    if (material != QLatin1String("2"))
        return res;
    res.material = QStringLiteral("Punção Aspirativa");

    // Benign findings, in the order of the screen. The screen's boxes tell
    // which finding each field holds: C_DES_FIBRO the fibrocystic condition,
    // C_DES_CONF the fibroadenoma.
    QStringList benignas;
    // Each text begins with a blank because the list is joined with a bare comma. With C_DES_MAST
    // and C_DES_CONF at "3" the findings read " Mastite, Fibroadenoma".
    const std::pair<const char*, const char*> itens[] = {{"C_DES_MAST", " Mastite"},
                                                         {"C_DES_ABSC", " Abscesso Sub_areolar recorrente"},
                                                         {"C_DES_FIBRO", " Condições Fibrocística Mamária"},
                                                         {"C_DES_NECR", " Necrose Gordurosa"},
                                                         {"C_DES_CONF", " Fibroadenoma"},
                                                         {"C_DES_LESA", " Lesão Epitelial Benigno"}};
    for (const auto& [campo, texto] : itens)
        if (v(campo) == QLatin1String("3"))
            benignas << QString::fromUtf8(texto);
    // Free text counts as a finding by itself, so it is enough to choose the benign conclusion
    // with no box ticked.
    if (!v("C_DES_OUTR").isEmpty())
        benignas << QStringLiteral(" ") + v("C_DES_OUTR");

    if (!benignas.isEmpty()) {
        res.conclusao = QStringLiteral("Padrão citológico negativo para malignidade compatível com: ")
                        + benignas.join(QLatin1Char(','));
        res.recomendacao = QStringLiteral(
            "Seu exame foi negativo para câncer de mama.\nVá anualmente à uma unidade de saúde para examinar suas "
            "mamas assim como cuidar \nde outros problemas ginecológicos.\nOuça com atenção as orientações do "
            "profissional de saúde que lhe atender.\nNão se esqueça de levar o resultado do exame.");
    } else if (!vazio(v("C_DES_TUMO"))) {
        // An answered code other than "4" or "5" still gets this conclusion, with nothing after
        // "tumor".
        res.conclusao = QStringLiteral("Padrão citológico de malignidade indeterminada compatível com: tumor ")
                        + de(v("C_DES_TUMO"), {{"4", " Papilar"}, {"5", " Filóide"}});
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento \nde acordo com "
            "orientação do profissional de saúde que lhe atender.\nNão se esqueça de levar o resultado do exame.");
    } else if (!vazio(v("C_DES_CARCI")) || !v("C_DES_COUT").isEmpty()) {
        // The coded type goes before the typed one. "4" gives "carcinoma Ductal" even if
        // C_DES_COUT is filled in; with "0" and "mucinoso" typed it gives "carcinoma mucinoso".
        QString tipo = de(v("C_DES_CARCI"), {{"4", " Ductal"}, {"5", " Lobular"}});
        if (tipo.isEmpty() && !v("C_DES_COUT").isEmpty())
            tipo = QStringLiteral(" ") + v("C_DES_COUT");
        res.conclusao = QStringLiteral("Padrão citológico positivo para malignidade compatível com: carcinoma") + tipo;
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento.\nao seu tratamento de acordo com a "
            "orientação do profissional de saúde que lhe atender.\nNão esqueça de levar o resultado do exame.");
    } else if (v("C_DES_LMAL") == QLatin1String("4") || !v("C_DES_LOUT").isEmpty()) {
        // Here the coded lesion and the typed one are added one after the other, not chosen
        // between: a record with both prints both.
        res.conclusao = QStringLiteral("Padrão citológico suspeito para malignidade: ");
        if (v("C_DES_LMAL") == QLatin1String("4"))
            res.conclusao += QStringLiteral(" Lesão epitelial proliferativa com atipias");
        if (!v("C_DES_LOUT").isEmpty())
            res.conclusao += QStringLiteral(" ") + v("C_DES_LOUT");
        res.recomendacao = QStringLiteral(
            "Retorne à unidade de saúde para consultar e dar prosseguimento ao seu tratamento.\nde acordo com a "
            "orientação do profissional de saúde que lhe atender.\nNão se esqueça de levar o resultado do exame.");
    }
    // A puncture without any finding comes here with its material named but no conclusion or
    // recommendation.
    return res;
}

// ------------------------------------------------------------------ gathering

QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo)
{
    // this laudo prints the patient's texts without their blanks
    const laudo::Leitura l(dm, QStringLiteral("CIMVD"), ups, exame, tipo, {.paciente = true});
    QVariantMap m = l.comum();
    m[QStringLiteral("res.C_CIT_PRON")] = l.campo(QStringLiteral("C_CIT_PRON"));
    m[QStringLiteral("res.D_CIT_EXAME")] = laudo::data(l.campo(QStringLiteral("D_CIT_EXAME")));
    m[QStringLiteral("res.D_CIT_DTREC")] = laudo::data(l.campo(QStringLiteral("D_CIT_DTREC")));

    // Holds l by reference, so it is good only within this call.
    const Registro r = [&l](const QString& campo) { return l.campo(campo); };
    const QString adeq = r(QStringLiteral("C_RES_ADEQ"));
    m[QStringLiteral("txt.ADEQUACAO")] = adequacao(adeq);
    m[QStringLiteral("txt.POR")] = imprimeMotivo(adeq);
    // The reason is blanked unless the sample is unsatisfactory, so a text left over in the record
    // does not reach the map.
    m[QStringLiteral("res.C_RES_ADOUT")] = imprimeMotivo(adeq) ? r(QStringLiteral("C_RES_ADOUT")).trimmed() : QString();
    m[QStringLiteral("txt.MAMA")] = mama(r(QStringLiteral("C_RES_MAMA")));
    m[QStringLiteral("txt.ENVIADAS")] = laminas(r(QStringLiteral("C_CLI_NLAM")));
    m[QStringLiteral("txt.RECEBIDAS")] = laminas(r(QStringLiteral("C_RES_RLAM")));
    // Worked out once, so that material, conclusion and recommendation come from the same reading
    // of the record.
    const Resultado resu = resultado(r);
    m[QStringLiteral("txt.MATERIAL")] = resu.material;
    m[QStringLiteral("txt.CONCLUSAO")] = resu.conclusao;
    m[QStringLiteral("txt.RECOMENDACAO")] = resu.recomendacao;
    return m;
}

QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm) { return laudo::lerConsulta(dm, &ler); }

} // namespace laudoCitoMama

// ------------------------------------------------------------------ layout

namespace {

using laudo::EscritaLaudo;
using laudo::kLinha;
using laudo::kRotuloPt;

constexpr double kAlturaLaudo = 236; // taller than half a page: one laudo per page

// Gives the text itself for paragrafo, which has to count lines; the pairs need only the key.
QString t(const EscritaLaudo& e, const char* campo) { return e.valor(QString::fromLatin1(campo)); }

// Health unit, patient and laboratory. Answers the y where the result starts.
double identificacao(EscritaLaudo& e)
{
    const double w = e.w();
    // Columns are set by hand as x and width, with 2 mm or more between neighbours: "Município:"
    // starts at 2 and is 70 wide, so it ends at 72 and "UF:" starts at 74. A pair without a width
    // takes the rest of the line and must come last in it.
    double y = e.secao(0, QStringLiteral("UNIDADE DE SAÚDE"),
                       {{{2, "Unidade de Saúde:", "res.C_US_NOME", w - 52}, {w - 48, "Data da Coleta:", "res.D_CIT_EXAME"}},
                        {{2, "Município:", "res.MUNICIPIO", 70},
                         {74, "UF:", "res.UF", 14},
                         {90, "Exame:", "res.C_EXAME", 44},
                         {w - 56, "No.Prontuário:", "res.C_CIT_PRON"}}});
    // The y answered is that of the last line, so one line is added to leave the frame and 3 mm to
    // part it from the next.
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("PACIENTE"),
                {{{2, "Nome:", "pac.C_ID_NOME"}},
                 {{2, "Mãe:", "pac.C_ID_NOMEMAE", w - 86},
                  {w - 82, "Data Nascimento:", "pac.D_ID_DTNASC", 58},
                  {w - 22, "Idade:", "pac.C_ID_IDAD"}},
                 {{2, "Endereço:", "pac.C_ID_ENDERECO", 100},
                  {104, "Número:", "pac.C_ID_NUMERO", 26},
                  {132, "Bairro:", "pac.C_ID_BAIRRO"}},
                 {{2, "Município:", "pac.MUNICIPIO", 70},
                  {74, "UF:", "pac.UF", 14},
                  {90, "Telefone:", "pac.C_ID_FONE", 50},
                  {w - 44, "Zona:", "pac.ZONA"}},
                 {{2, "Ponto de Referência:", "pac.C_ID_REFE"}}});
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("LABORATÓRIO"),
                {{{2, "Laboratório:", "lab.C_US_NOME", w - 62}, {w - 58, "CNPJ:", "lab.CNPJ"}},
                 {{2, "Município:", "lab.MUNICIPIO", 70},
                  {74, "UF:", "lab.UF", 14},
                  {w - 60, "Data do Recebimento:", "res.D_CIT_DTREC"}}});
    y += kLinha + 4;

    // Centred on the element itself, since the default alignment of this laudo is the top left.
    e.texto(QRectF(0, y, w, 6), QStringLiteral("Resultado do Exame"), 11, true).style.alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    return y + 7;
}

} // namespace

std::unique_ptr<print::Report> TFrm_rpt_rel_Laudo_cito::definicao(const print::Letterhead& cabecalho)
{
    // the values print as fields of the row, the texts with their top-left corner
    const laudo::Modelo modelo{.documento = QStringLiteral("Laudo Citopatológico da Mama"),
                               .titulo = QStringLiteral("Laudo do Exame de Citopatologia da Mama"),
                               .papel = QPageSize::A4,
                               .altura = kAlturaLaudo,
                               .nomeRotuloPeriodo = QStringLiteral("QRL_perio_laud_cito"),
                               .nomeValorPeriodo = QStringLiteral("QRL_peri_cito"),
                               .estilo = {.valorComoCampo = true}};
    // Captures nothing and draws only from the row behind e, so it can be kept by the report after
    // this function returns.
    return laudo::relatorio(cabecalho, modelo, [](EscritaLaudo& e) {
        const double w = e.w();
        double y = identificacao(e);

        // material, breast and slides
        e.par(4, y, QStringLiteral("Material:"), QStringLiteral("txt.MATERIAL"), 70);
        e.par(78, y, QStringLiteral("Localização:"), QStringLiteral("txt.MAMA"), 50);
        y += kLinha;
        e.par(4, y, QStringLiteral("Lâminas enviadas :"), QStringLiteral("txt.ENVIADAS"), 44);
        e.par(50, y, QStringLiteral("recebidas : "), QStringLiteral("txt.RECEBIDAS"), 40);
        y += kLinha;
        e.par(4, y, QStringLiteral("Adequabilidade:"), QStringLiteral("txt.ADEQUACAO"), 56);
        // The reason shares the line with the adequacy, which ends at 60 mm; without the flag the
        // space stays free and nothing below moves.
        if (e.marcado(QStringLiteral("txt.POR")))
            e.par(62, y, QStringLiteral("Por:"), QStringLiteral("res.C_RES_ADOUT"), w - 62);
        y += kLinha + 3;

        // paragraphs split at every "\n", empty ones included
        e.texto(QRectF(4, y, w - 8, kLinha), QStringLiteral("Conclusão:"), kRotuloPt + 0.5, true,
                QStringLiteral("tituloConclusao"));
        y += kLinha;
        // The height answered moves the next heading, so a short conclusion pulls the
        // recommendation up. With no conclusion the height is 0 and only the 3 mm gap remains
        // under its heading, which prints in any case.
        y += e.paragrafo(8, y, w - 12, t(e, "txt.CONCLUSAO"), QStringLiteral("conclusao"),
                         {.maxLinhas = 4, .pulaVazias = false}) + 3;
        e.texto(QRectF(4, y, w - 8, kLinha), QStringLiteral("Recomendações:"), kRotuloPt + 0.5, true,
                QStringLiteral("tituloRecomendacoes"));
        y += kLinha;
        // The benign recommendation has the most paragraphs, five, so eight lines leave three for
        // those that wrap. Raising this number brings the text closer to the signature, because y
        // is not tested against it here.
        e.paragrafo(8, y, w - 12, t(e, "txt.RECOMENDACAO"), QStringLiteral("recomendacao"),
                    {.maxLinhas = 8, .pulaVazias = false});

        // release and the doctor, at the foot of the laudo
        e.assinatura(kAlturaLaudo - 4 * kLinha - 4, {.rotuloLiberacao = QStringLiteral("Data da liberação do Laudo:"),
                                                     .rotuloResponsavel = QStringLiteral("Responsável pelo resultado"),
                                                     .nomeResponsavel = QStringLiteral("tituloResponsavel"),
                                                     .larguraNome = w / 2 + 20});
    });
}

print::PageModel TFrm_rpt_rel_Laudo_cito::gerar(TDm_ZENTRA& dm, const QString& periodo)
{
    // Gathers the rows and hands them on, so both ways in share one layout.
    return gerar(dm, laudoCitoMama::lerConsulta(dm), periodo);
}

print::PageModel TFrm_rpt_rel_Laudo_cito::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos, const QString& periodo)
{
    print::Letterhead cabecalho = laudo::cabecalho(dm, QString());
    // Set before definicao, which builds the report from this letterhead.
    cabecalho.subheading = periodo;
    return laudo::montar(*definicao(cabecalho), laudos);
}

} // namespace zentra
