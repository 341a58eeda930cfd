/*
 * Turns the stored codes of a breast histopathology result into the texts of its laudo and lays
 * them out on a page. ler gathers one laudo into a flat map: common data, dates and the texts
 * worked out through small code tables. definicao describes the page, and its writer reads that
 * map back by key, so a key renamed in ler must be renamed in the layout too. The type in
 * C_MAL_CARA steers the conclusion, the recommendation and whether the histological details print.
 * The longer texts flow downwards, and a limit above the signature decides what still prints.
 */
#include "reports/LaudoAnatoMama.h"

#include "print/Letterhead.h"
#include "reports/EscritaLaudo.h"
#include "reports/LaudosColo.h"
#include "reports/LeituraLaudo.h"

namespace zentra {

namespace laudoAnatoMama {

namespace {

// The code is compared as text after trimming, so " 1 " finds "1" but "01" does not. A blank code
// and one outside the table both give "", which the callers read as nothing to print.
QString de(const QHash<QString, const char*>& textos, const QString& codigo)
{
    const char* t = textos.value(codigo.trimmed(), nullptr);
    // The tables hold plain UTF-8 literals, so they must go through fromUtf8 to keep their
    // accents.
    return t ? QString::fromUtf8(t) : QString();
}

// In these records "3" is the mark of a ticked finding; a blank or another code counts as not
// ticked. This tests a stored field, while EscritaLaudo::marcado tests a true flag that ler has
// put in the map.
bool marcado(const Registro& r, const char* campo) { return r(QString::fromLatin1(campo)).trimmed() == QLatin1String("3"); }
// A blank or non-numeric field becomes 0, which falls outside the range imprimeDetalhes tests.
int codigo(const Registro& r, const char* campo) { return r(QString::fromLatin1(campo)).trimmed().toInt(); }

// The malignant types as the laudo names them.
const QHash<QString, const char*> kMalignos{
    {QStringLiteral("70"), "Carcinoma intraductal(in situ)de baixo grau histológico"},
    {QStringLiteral("71"), "Carcinoma intraductal(in situ)de alto grau histológico"},
    {QStringLiteral("72"), "Carcinoma lobular in situ"},
    {QStringLiteral("73"), "Doença de Paget do mamilo sem tumor associado"},
    {QStringLiteral("74"), "Carcinoma ductal infiltrante"},
    {QStringLiteral("75"), "Carcinoma ductal infiltrante com componente intraductal predominante"},
    {QStringLiteral("76"), "Carcinoma lobular invasor"},
    {QStringLiteral("77"), "Carcinoma tubular"},
    {QStringLiteral("78"), "Carcinoma mucossecretor"},
    {QStringLiteral("79"), "Carcinoma medular"},
    {QStringLiteral("80"), "Outros"}};

// A list and not a hash, because its order is the order in which the findings are printed.
const QList<QPair<const char*, const char*>> kBenignas{{"C_BEM_SATIP", "Hiperplasia ductal ou lobular sem atipias"},
                                                       {"C_BEM_DUCT", "Hiperplasia ductal com atipias"},
                                                       {"C_BEM_LOBU", "Hiperplasia lobular com atipias"},
                                                       {"C_BEM_ADEN", "Adenose,SOE"},
                                                       {"C_BEM_CIST", "Condição Fibrocística"},
                                                       {"C_BEM_LESA", "Lesão esclerosante radial"},
                                                       {"C_BEM_FIBRO", "Fibroadenoma"},
                                                       {"C_BEM_SOLI", "Papiloma Solitário"},
                                                       {"C_BEM_MULT", "Papiloma Múltiplo"},
                                                       {"C_BEM_PAPI", "Papilomatose Flórida"},
                                                       {"C_BEM_MAST", "Mastite"},
                                                       {"C_BEM_MICRO", "Microcalcificações"}};

QString benignas(const Registro& r)
{
    QStringList itens;
    for (const auto& [campo, texto] : kBenignas)
        if (marcado(r, campo))
            itens << QString::fromUtf8(texto);
    // The free text goes last, after the ticked findings. With C_BEM_FIBRO and C_BEM_MAST at "3"
    // and "Lipoma" typed here, the result is "Fibroadenoma, Mastite, Lipoma"; with nothing ticked
    // or typed it is "", which conclusao takes as no benign finding.
    const QString outros = r(QStringLiteral("C_BEM_OUTR")).trimmed();
    if (!outros.isEmpty())
        itens << outros;
    return itens.join(QLatin1String(", "));
}

} // namespace

QString tamanhoDominante(const QString& c)
{
    static const QHash<QString, const char*> t{
        {"1", "< 2cm"}, {"2", "2-5cm"}, {"3", ">5cm"}, {"4", "Não avaliável"}};
    return de(t, c);
}

// Same codes as tamanhoDominante, but "1" is written without the blank after "<", so the two
// tables are not interchangeable to the letter.
QString tamanhoSecundario(const QString& c)
{
    static const QHash<QString, const char*> t{
        {"1", "<2cm"}, {"2", "2-5cm"}, {"3", ">5cm"}, {"4", "Não avaliável"}};
    return de(t, c);
}

QString procedimento(const QString& c)
{
    static const QHash<QString, const char*> t{{"38", "Biópsia incisional"},
                                               {"39", "Tumor/Adenoma extirpação"},
                                               {"40", "Biópsia por agulha grossa (core biópsy)"},
                                               {"41", "Biópsia estereotáxica"},
                                               {"42", "Ressecção segmentar"},
                                               {"43", "Ressecção segmentar com esvaziamento axilar"},
                                               {"44", "Excisão de ductos principais"},
                                               {"45", "Mastectomia Glandular"},
                                               {"46", "Mastectomia simples"},
                                               {"47", "Mastectomia radical e radical modificada"}};
    return de(t, c);
}

QString adequacao(const QString& c)
{
    static const QHash<QString, const char*> t{{"1", "Insatisfatória"}, {"3", "Satisfatória"}};
    return de(t, c);
}

// The types 70 to 73 of kMalignos lie below the range: they are named in the conclusion but print
// no details. A new type added to that table gets details only if its number falls in 74 to 80.
bool imprimeDetalhes(const Registro& r)
{
    const int t = codigo(r, "C_MAL_CARA");
    return t >= 74 && t <= 80;
}

// A type found in kMalignos decides the wording; benign findings lead only when there is none.
// With C_MAL_CARA "74" and a fibroadenoma ticked, the text is "Lesão de caráter neoplásico
// maligno: Carcinoma ductal infiltrante - Lesão de caráter benigno: Fibroadenoma". With "72" and
// the same finding it ends after "Carcinoma lobular in situ". With neither a type nor a finding it
// is empty and the layout drops the heading as well.
QString conclusao(const Registro& r)
{
    const QString tipo = de(kMalignos, r(QStringLiteral("C_MAL_CARA")));
    const QString benigno = benignas(r);
    if (tipo.isEmpty())
        return benigno.isEmpty() ? QString() : QStringLiteral("Lesão de caráter benigno: ") + benigno;
    QString t = QStringLiteral("Lesão de caráter neoplásico maligno: ") + tipo;
    // the benign findings go with an invasive tumour only
    if (imprimeDetalhes(r) && !benigno.isEmpty())
        t += QStringLiteral(" - Lesão de caráter benigno: ") + benigno;
    return t;
}

QString recomendacao(const Registro& r)
{
    // Asks the same table as conclusao, so the recommendation prints exactly when a malignant type
    // is named. A code missing from the table gives neither.
    if (de(kMalignos, r(QStringLiteral("C_MAL_CARA"))).isEmpty())
        return QString();
    return QStringLiteral("As alterações encontradas no seu exame necessitam de acompanhamento.\n"
                          "Retorne a unidade de saúde para consultar e prosseguir o tratamento de\n"
                          "acordo com a orientação do profissional de saúde que lhe atender.\n"
                          "Não Esqueça de levar o resultado do exame.");
}

// Collects the aspects in print order and joins them with commas, leaving out those without an
// answer. With C_HIS_FOCA "3", C_HIS_GRAU "2" and C_HIS_VASC "2" it gives "Multifocalidade do
// Túmor, Grau Histológico II, Infiltração Vascular Não Avaliável".
QString aspectos(const Registro& r)
{
    QStringList itens;
    // "3" present, "2" not assessable; anything else prints nothing
    const auto simOu = [&](const char* campo, const char* texto, const char* naoAvaliavel) {
        const QString v = r(QString::fromLatin1(campo)).trimmed();
        if (v == QLatin1String("3"))
            itens << QString::fromUtf8(texto);
        else if (v == QLatin1String("2"))
            itens << QString::fromUtf8(texto) + QLatin1Char(' ') + QString::fromUtf8(naoAvaliavel);
    };
    simOu("C_HIS_FOCA", "Multifocalidade do Túmor", "Não Avaliável");
    simOu("C_HIS_CENT", "Multicentralidade do tumor", "Não Avaliável");
    static const QHash<QString, const char*> graus{{"1", "I"}, {"2", "II"}, {"3", "III"}, {"4", "Não avaliável"}};
    // The grade, the skin and the margins have codes of their own, so they go through a table
    // instead of simOu. The test on the looked-up text keeps a bare "Grau Histológico" out of the
    // list when the code is unknown.
    if (const QString g = de(graus, r(QStringLiteral("C_HIS_GRAU"))); !g.isEmpty())
        itens << QStringLiteral("Grau Histológico ") + g;
    simOu("C_HIS_VASC", "Infiltração Vascular", "Não Avaliável");
    simOu("C_HIS_NERV", "Infiltração Nervosa", "Não avaliável");
    simOu("C_HIS_EMBO", "Embolização Linfática", "Não avaliável");
    static const QHash<QString, const char*> pele{
        {"2", "Não avaliável"}, {"3", "Sim"}, {"4", "Com ulceração"}, {"5", "Sem ulceração"}};
    if (const QString p = de(pele, r(QStringLiteral("C_HIS_PELE"))); !p.isEmpty())
        itens << QStringLiteral("Pele ") + p;
    simOu("C_HIS_MAM", "Mamilo", "Não avaliável");
    simOu("C_HIS_MUSC", "Musculo Peitoral", "Não avaliável");
    simOu("C_HIS_FASC", "Fáscia Peitoral", "Não Avaliável");
    simOu("C_HIS_GRAD", "Gradil Costal", "Não avaliável");
    // The codes are not in the order of the texts: "2" is the margin that cannot be assessed and
    // "3" the compromised one.
    static const QHash<QString, const char*> margens{
        {"1", "Livres(Sem Tumor detectável)"}, {"3", "Comprometidas"}, {"2", "Não Avaliável"}};
    if (const QString m = de(margens, r(QStringLiteral("C_HIS_MARG"))); !m.isEmpty())
        itens << QStringLiteral("Margens Cirúrgicas ") + m;
    return itens.join(QLatin1String(", "));
}

QString linfonodos(const QString& c)
{
    static const QHash<QString, const char*> t{{"1", "Axiliares"}, {"2", "Supraclaviculares"}, {"3", "ambos"}};
    return de(t, c);
}

QString comprometidos(const QString& c)
{
    static const QHash<QString, const char*> t{{"1", "zero"}, {"2", "De 1 a 3"}, {"3", "De 4 a 10"}, {"4", "Mais de 10"}};
    return de(t, c);
}

QString simAvaliavel(const QString& c)
{
    static const QHash<QString, const char*> t{{"3", "sim"}, {"2", "Não Avaliável"}};
    return de(t, c);
}

QString receptor(const QString& c)
{
    static const QHash<QString, const char*> t{{"3", "Positivo"}, {"1", "Negativo"}, {"2", "NR"}};
    return de(t, c);
}

// ------------------------------------------------------------------ gathering

QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo)
{
    // this laudo reads the zone code as it is stored
    const laudo::Leitura l(dm, QStringLiteral("ANMVD"), ups, exame, tipo, {.zona = false});
    // The map starts from the data the laudos share; the lines below add what belongs to this one,
    // with "res." for stored values and "txt." for worked-out ones.
    QVariantMap m = l.comum();
    m[QStringLiteral("res.C_ANA_PRON")] = l.campo(QStringLiteral("C_ANA_PRON"));
    m[QStringLiteral("res.D_ANA_EXAME")] = laudo::data(l.campo(QStringLiteral("D_ANA_EXAME")));
    m[QStringLiteral("res.D_ANA_DTREC")] = laudo::data(l.campo(QStringLiteral("D_ANA_DTREC")));

    // The reader holds l by reference, so it must not outlive this call. It lets the text
    // functions work from field names alone, without knowing where the record comes from.
    const Registro r = [&l](const QString& campo) { return l.campo(campo); };
    m[QStringLiteral("txt.PROCEDIMENTO")] = procedimento(r(QStringLiteral("C_RES_PROC")));
    m[QStringLiteral("txt.ADEQUACAO")] = adequacao(r(QStringLiteral("C_MAC_ADEQ")));
    // A bool, not a text: the layout reads it with marcado. It is true for the code that adequacao
    // names "Insatisfatória", and the reason in C_MAC_DADE, stored below in either case, prints
    // only under this flag.
    m[QStringLiteral("txt.POR")] = r(QStringLiteral("C_MAC_ADEQ")).trimmed() == QLatin1String("1");
    m[QStringLiteral("res.C_MAC_DADE")] = r(QStringLiteral("C_MAC_DADE"));
    m[QStringLiteral("txt.DOMINANTE")] = tamanhoDominante(r(QStringLiteral("C_MAC_DOMI")));
    m[QStringLiteral("txt.SECUNDARIO")] = tamanhoSecundario(r(QStringLiteral("C_MAC_SECU")));
    m[QStringLiteral("txt.CONCLUSAO")] = conclusao(r);
    m[QStringLiteral("txt.RECOMENDACAO")] = recomendacao(r);
    const bool detalhes = imprimeDetalhes(r);
    m[QStringLiteral("txt.DETALHES")] = detalhes;
    // Every detail is set or cleared for every laudo.
    const auto se = [detalhes](const QString& t) { return detalhes ? t : QString(); };
    m[QStringLiteral("txt.ASPECTOS")] = se(aspectos(r));
    m[QStringLiteral("txt.LINFONODOS")] = se(linfonodos(r(QStringLiteral("C_HIS_LINFO"))));
    // Three fields with similar names meet here: C_HIS_LINFO tells which lymph nodes, C_HIS_LINF
    // how many were examined, and C_HIS_NLINF is the code of a range of compromised ones.
    const QString examinados = r(QStringLiteral("C_HIS_LINF")).trimmed();
    // A count of "0" is shown as a blank; any other value prints as stored, without its outer
    // blanks.
    m[QStringLiteral("txt.EXAMINADOS")] = se(examinados == QLatin1String("0") ? QString() : examinados);
    m[QStringLiteral("txt.COMPROMETIDOS")] = se(comprometidos(r(QStringLiteral("C_HIS_NLINF"))));
    m[QStringLiteral("txt.COALESCENCIA")] = se(simAvaliavel(r(QStringLiteral("C_HIS_COAL"))));
    m[QStringLiteral("txt.EXTRAVASAMENTO")] = se(simAvaliavel(r(QStringLiteral("C_HIS_EXTR"))));
    m[QStringLiteral("txt.ESTROGENO")] = se(receptor(r(QStringLiteral("C_HIS_RECES"))));
    m[QStringLiteral("txt.PROGESTERONA")] = se(receptor(r(QStringLiteral("C_HIS_RECPR"))));
    m[QStringLiteral("txt.OUTROS")] = se(r(QStringLiteral("C_HIS_OUTHIS")).trimmed());
    // Kept outside se, because the observation prints for benign and in situ results too.
    m[QStringLiteral("res.C_HIS_OBS")] = r(QStringLiteral("C_HIS_OBS"));
    return m;
}

// Hands ler to the shared walk over the query, so rows gathered here have the same keys as a laudo
// read on its own.
QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm) { return laudo::lerConsulta(dm, &ler); }

} // namespace laudoAnatoMama

// ------------------------------------------------------------------ layout

namespace {

using laudo::EscritaLaudo;
using laudo::kLinha;
using laudo::kRotuloPt;

constexpr double kAlturaLaudo = 228; // more than half the A4 body: one laudo per page

// The texts stand on the foot of their line; a pair's label is named
// "rot.<key>" and its value keeps 1 mm free at its right.
const laudo::Estilo kEstilo{.alinhamento = laudo::kBase, .folgaRotulo = 1.5, .folgaValor = 1, .nomeiaRotulos = true};

// A heading line, then the value of `chave` flowing under it (at most
// `maxLinhas` lines); nothing when it is blank or would reach `limite`.
// Answers the y under it.
double bloco(EscritaLaudo& e, double y, const QString& rotulo, const QString& chave, int maxLinhas, double limite)
{
    // The value is fetched as text, not left to the engine as a field, because its lines must be
    // counted before anything is placed.
    const QString valor = e.valor(chave);
    if (valor.trimmed().isEmpty())
        return y;
    // The text is indented 6 mm and ends 2 mm before the right edge. The width counted here must
    // stay the width drawn below, or the count and the wrapping would disagree.
    const double larg = e.w() - 8;
    const int n = e.linhas(valor, larg, {.maxLinhas = maxLinhas, .folga = 2, .pulaVazias = false});
    // The heading and its text are tested together, so a heading is never left without its text.
    // With limite at 204 and four lines, y = 170 ends at 193 and prints; y = 185 would end at 208,
    // so nothing is written and y comes back unchanged for the next block.
    if (y + kLinha + n * kLinha > limite)
        return y; // never over the signature
    e.texto(QRectF(2, y, e.w() - 4, kLinha), rotulo, kRotuloPt, true, QStringLiteral("rot.") + chave);
    y += kLinha;
    e.bloco(6, y, larg, n, valor, chave);
    // One more millimetre parts this text from what follows.
    return y + n * kLinha + 1;
}

// Writes the three framed sections and the centred heading, and answers the y where the result
// starts. Pairs are placed by hand as x and width, with about 2 mm between neighbours: the address
// starts at 2 and is 98 wide, so it ends at 100 and the number starts at 102. A pair without a
// width runs to the right edge and so must be the last of its line.
double identificacao(EscritaLaudo& e)
{
    const double w = e.w();
    double y = e.secao(0, QStringLiteral("UNIDADE DE SAÚDE"),
                       {{{2, "Unidade de Saúde:", "res.C_US_NOME", w - 54}, {w - 50, "Data da Coleta:", "res.D_ANA_EXAME"}},
                        {{2, "Município:", "res.MUNICIPIO", 66},
                         {70, "UF:", "res.UF", 14},
                         {86, "Nº'do Exame:", "res.C_EXAME", 48},
                         {w - 54, "Nº do Prontuário:", "res.C_ANA_PRON"}}});
    // secao answers the y of its last line, not of its end, so a full line is added before the gap
    // to the next frame.
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("PACIENTE"),
                {{{2, "Nome:", "pac.C_ID_NOME"}},
                 {{2, "Mãe:", "pac.C_ID_NOMEMAE", w - 82},
                  {w - 78, "Data de nascimento:", "pac.D_ID_DTNASC", 56},
                  {w - 20, "Idade:", "pac.C_ID_IDAD"}},
                 {{2, "Endereço:", "pac.C_ID_ENDERECO", 98},
                  {102, "Número:", "pac.C_ID_NUMERO", 28},
                  {132, "Bairro:", "pac.C_ID_BAIRRO"}},
                 {{2, "Município:", "pac.MUNICIPIO", 66},
                  {70, "UF:", "pac.UF", 14},
                  {86, "Telefone:", "pac.C_ID_FONE", 54},
                  {w - 46, "Zona:", "pac.ZONA"}},
                 {{2, "Ponto Referência:", "pac.C_ID_REFE"}}});
    y += kLinha + 3;
    y = e.secao(y, QStringLiteral("LABORATÓRIO"),
                {{{2, "Laboratório:", "lab.C_US_NOME", w - 62}, {w - 58, "CNPJ:", "lab.CNPJ"}},
                 {{2, "Município:", "lab.MUNICIPIO", 66},
                  {70, "UF:", "lab.UF", 14},
                  {w - 62, "Data do Recebimento:", "res.D_ANA_DTREC"}}});
    y += kLinha + 4;

    // The alignment is set on the element returned, because the style of this laudo would put the
    // heading at the bottom left. The 6 mm box plus 1 mm make the 7 added on return.
    e.texto(QRectF(0, y, w, 6), QStringLiteral("Resultado do Exame"), 11, true).style.alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    return y + 7;
}

} // namespace

std::unique_ptr<print::Report> TFrm_rpt_rel_laud_anat::definicao(const print::Letterhead& cabecalho)
{
    const laudo::Modelo modelo{.documento = QStringLiteral("Laudo Histopatológico da Mama"),
                               .titulo = QStringLiteral("Laudo do Exame de Histopatológico da Mama"),
                               .papel = QPageSize::A4,
                               .altura = kAlturaLaudo,
                               .nomeRotuloPeriodo = QStringLiteral("QRL_per_laudo_anat"),
                               .nomeValorPeriodo = QStringLiteral("qrl_peri_anat"),
                               .estilo = kEstilo};
    // The writer captures nothing, so the report can keep it after definicao has returned; all it
    // prints comes from the row through e.
    return laudo::relatorio(cabecalho, modelo, [](EscritaLaudo& e) {
        double y = identificacao(e);
        // 228 - 24 = 204 mm: flowing texts are tested against this height, and the signature
        // starts 4 mm lower.
        const double limite = kAlturaLaudo - 24;

        e.par(2, y, QStringLiteral("Procedimento Cirurgico:"), QStringLiteral("txt.PROCEDIMENTO"));
        y += kLinha;
        e.par(2, y, QStringLiteral("Adequabilidade do Material:"), QStringLiteral("txt.ADEQUACAO"), 80);
        if (e.marcado(QStringLiteral("txt.POR")))
            e.par(84, y, QStringLiteral("Por:"), QStringLiteral("res.C_MAC_DADE"));
        y += kLinha;
        // Each size prints with its label only when its code gave a text. The line itself is used
        // up either way, so the conclusion starts at the same height in every laudo.
        if (!e.valor(QStringLiteral("txt.DOMINANTE")).isEmpty())
            e.par(2, y, QStringLiteral("Tamanho do tumor Dominante:"), QStringLiteral("txt.DOMINANTE"), 90);
        if (!e.valor(QStringLiteral("txt.SECUNDARIO")).isEmpty())
            e.par(96, y, QStringLiteral("Tamanho do tumor Secundário:"), QStringLiteral("txt.SECUNDARIO"));
        y += kLinha + 2;

        y = bloco(e, y, QStringLiteral("Conclusão:"), QStringLiteral("txt.CONCLUSAO"), 4, limite);
        // For a type outside 74 to 80 the whole group is skipped and the observation moves up to
        // follow the conclusion.
        if (e.marcado(QStringLiteral("txt.DETALHES"))) {
            y = bloco(e, y, QStringLiteral("Aspectos Histológicos:"), QStringLiteral("txt.ASPECTOS"), 4, limite);
            // Lymph nodes and receptors print as one group or not at all. The test asks for four
            // lines, 18.4 mm, which means y below 185.6; when it fails, y stays put and the
            // shorter items below may still find room.
            if (y + 4 * kLinha < limite) {
                e.par(2, y, QStringLiteral("Linfonodos:"), QStringLiteral("txt.LINFONODOS"), 62);
                e.par(66, y, QStringLiteral("Examinados:"), QStringLiteral("txt.EXAMINADOS"), 40);
                e.par(108, y, QStringLiteral("Comprometidos:"), QStringLiteral("txt.COMPROMETIDOS"));
                y += kLinha;
                e.par(2, y, QStringLiteral("Presença de coalescência linfonodal:"), QStringLiteral("txt.COALESCENCIA"), 92);
                e.par(96, y, QStringLiteral("Extravasamento da cápsula linfonodal:"),
                      QStringLiteral("txt.EXTRAVASAMENTO"));
                y += kLinha + 1;
                e.texto(QRectF(2, y, 80, kLinha), QStringLiteral("Receptores Hormonais"), kRotuloPt, true);
                y += kLinha;
                e.par(6, y, QStringLiteral("Receptor de Estrogeno:"), QStringLiteral("txt.ESTROGENO"), 86);
                e.par(96, y, QStringLiteral("Receptor de Progesterona:"), QStringLiteral("txt.PROGESTERONA"));
                y += kLinha + 1;
            }
            // Takes a line only when there is something to say, unlike the observation, whose
            // label prints even without a value.
            if (!e.valor(QStringLiteral("txt.OUTROS")).isEmpty() && y + kLinha < limite) {
                e.par(2, y, QStringLiteral("Outros estudos imuno-histoquímicos:"), QStringLiteral("txt.OUTROS"));
                y += kLinha + 1;
            }
        }
        if (y + kLinha < limite) {
            e.par(2, y, QStringLiteral("Observação:"), QStringLiteral("res.C_HIS_OBS"));
            y += kLinha + 2;
        }
        // The last flowing text, so the y it answers is not needed. Its four paragraphs fill the
        // four lines allowed, and with the heading it takes 23 mm: it prints while y is no more
        // than about 181.
        bloco(e, y, QStringLiteral("Recomendações:"), QStringLiteral("txt.RECOMENDACAO"), 4, limite);
        // release and the doctor
        e.assinatura(limite + 4, {.rotuloLiberacao = QStringLiteral("Data da Liberação do laudo:"),
                                  .rotuloResponsavel = QStringLiteral("Responsável pelo Resultado"),
                                  .larguraNome = e.w() - 8,
                                  .larguraConselho = 70,
                                  .xUF = 80});
    });
}

print::PageModel TFrm_rpt_rel_laud_anat::gerar(TDm_ZENTRA& dm, const QString& periodo)
{
    // Reads the rows first and leaves the layout to the other overload, which also serves callers
    // that already hold them.
    return gerar(dm, laudoAnatoMama::lerConsulta(dm), periodo);
}

print::PageModel TFrm_rpt_rel_laud_anat::gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos, const QString& periodo)
{
    print::Letterhead cabecalho = laudo::cabecalho(dm, QString());
    // The period must be in the letterhead before definicao is called, since the report is built
    // from it.
    cabecalho.subheading = periodo;
    return laudo::montar(*definicao(cabecalho), laudos);
}

} // namespace zentra
