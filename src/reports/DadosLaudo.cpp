/*
 * Turns the stored codes of one cervical exam into the Portuguese texts and yes/no answers that
 * its printed laudo needs. The text functions see the record only through a Registro, a lookup by
 * field name, so they need no database and can run on any source of fields. ler opens the exam,
 * wraps its reader in such a lookup, and fills one flat map with raw fields, worked-out texts and
 * booleans for either cytology or histology. Codes missing from a table give an empty text, and
 * several functions treat "0" and empty alike as nothing recorded.
 */
#include "reports/DadosLaudo.h"

#include "data/ConsultasConfiguracao.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "reports/LeituraLaudo.h"

#include <QHash>

namespace zentra::laudo {

namespace {

// The value is compared as read, without trimming, and only "3" means ticked; other non-zero
// values do not count here.
bool marcado(const Registro& r, const char* campo) { return r(QString::fromLatin1(campo)) == QLatin1String("3"); }
// Wider than the negation of marcado: a "1" is neither ticked nor zero, so it still counts as
// something recorded.
bool zeroOuVazio(const QString& v) { return v.isEmpty() || v == QLatin1String("0"); }

// A list of the texts whose marks are ticked, and a free text, joined by ", "
// and ended by "."; "" when nothing is there.
QString lista(const Registro& r, const QList<QPair<const char*, const char*>>& itens, const char* livre)
{
    // Parts keep the order of the table, with the free text last. Inflammation and radiation
    // ticked plus the free text "cistos" give "Inflamação, Radiação, cistos.".
    QStringList partes;
    for (const auto& [campo, texto] : itens)
        if (marcado(r, campo))
            partes << QString::fromUtf8(texto);
    // A null field name means that the list has no free text. Blanks alone are ignored, but a real
    // text is added untrimmed.
    if (livre) {
        const QString outro = r(QString::fromLatin1(livre));
        if (!outro.trimmed().isEmpty())
            partes << outro;
    }
    // The full stop is added only to a list with content, so callers can test for an empty text to
    // know that there is nothing to print.
    return partes.isEmpty() ? QString() : partes.join(QLatin1String(", ")) + QLatin1Char('.');
}

// The field is trimmed before the lookup, and the null default separates an unknown code from a
// known one: both an unknown code and an empty field give "".
QString codigo(const Registro& r, const char* campo, const QHash<QString, const char*>& textos)
{
    const char* t = textos.value(r(QString::fromLatin1(campo)).trimmed(), nullptr);
    return t ? QString::fromUtf8(t) : QString();
}

// The order here is the printed order. imprimeConclusao walks this table and the next one too, so
// a mark added to either also counts there as a finding.
const QList<QPair<const char*, const char*>> kBenignas{{"C_BEM_INFLA", "Inflamação"},
                                                       {"C_BEM_METAS", "Metaplasia escamosa"},
                                                       {"C_BEM_REPAR", "Reparação"},
                                                       {"C_BEM_ATROF", "Atrofia com inflamação"},
                                                       {"C_BEM_RADIA", "Radiação"}};
const QList<QPair<const char*, const char*>> kMicro{
    {"C_MIC_LACT", "Lactobacilos"},          {"C_MIC_COCO", "Cocos"},
    {"C_MIC_BACI", "Bacilos"},               {"C_MIC_CHLA", "Sugestivo de chlamydia sp"},
    {"C_MIC_ACTI", "Actinomyces sp"},        {"C_MIC_CAND", "Candida sp"},
    {"C_MIC_TRICO", "Trichomonas vaginalis"}, {"C_MIC_HERP", "Vírus do grupo herpes"},
    {"C_MIC_GARD", "Gardnerella vaginalis"}};

} // namespace

// ------------------------------------------------------------------ cytology

QString adequacao(const Registro& r)
{
    // The first two digits choose the family and the whole code chooses the reason. For example,
    // "332" gives "Satisfatória mas limitada por: Presença de sangue", while "32" followed by
    // anything is plainly satisfactory.
    const QString adeq = r(QStringLiteral("C_RES_ADEQ")).trimmed();
    static const QHash<QString, const char*> limitada{
        {QStringLiteral("331"), "Ausência de dados clínicos (idade e dum)"},
        {QStringLiteral("332"), "Presença de sangue"},
        {QStringLiteral("333"), "Purulento"},
        {QStringLiteral("334"), "Áreas espessas"},
        {QStringLiteral("335"), "Dessecamento"},
        {QStringLiteral("336"), "Ausência de células endocervicais"},
        {QStringLiteral("337"), "Outras causas"}};
    // These texts begin with a blank, which is printed after the one that ends the family's
    // heading.
    static const QHash<QString, const char*> insatisfatoria{
        {QStringLiteral("341"), " Sem identificação da lâmina ou identificação errada"},
        {QStringLiteral("342"), " Identificação da lâmina não coincide com a do formulário"},
        {QStringLiteral("343"), " Material escasso ou hemorrágico"},
        {QStringLiteral("344"), " Dessecamento"},
        {QStringLiteral("345"), " Áreas espessas"},
        {QStringLiteral("346"), " Esfregaço purulento"},
        {QStringLiteral("347"), " Lâmina danificada ou ausente"},
        {QStringLiteral("348"), " Outras causas"}};
    if (adeq.startsWith(QLatin1String("32")))
        return QStringLiteral("Satisfatória");
    if (adeq.startsWith(QLatin1String("33")))
        return QStringLiteral("Satisfatória mas limitada por: ") + QString::fromUtf8(limitada.value(adeq, ""));
    // The prefix alone decides the heading, so a code of this family with no entry in the table,
    // such as "340", prints the heading with no reason after it.
    if (adeq.startsWith(QLatin1String("34")))
        return QStringLiteral("Insatisfatória por: ") + QString::fromUtf8(insatisfatoria.value(adeq, ""));
    return QString();
}

bool imprimeConclusao(const Registro& r)
{
    // An unsatisfactory sample has no conclusion, whatever else is recorded, so this test comes
    // before the search for findings.
    if (r(QStringLiteral("C_RES_ADEQ")).startsWith(QLatin1String("34")))
        return false;
    // From here one recorded item is enough. The normality mark is among them, so a normal result
    // also prints its conclusion.
    bool algum = !zeroOuVazio(r(QStringLiteral("C_ESC_HPV"))) || !zeroOuVazio(r(QStringLiteral("C_ESC_ESCA")))
        || !zeroOuVazio(r(QStringLiteral("C_GLA_GLAN"))) || !zeroOuVazio(r(QStringLiteral("C_RES_NORM")));
    // Any value other than empty or "0" counts, which is broader than the "3" that the lists
    // themselves require.
    for (const auto& l : {kBenignas, kMicro})
        for (const auto& [campo, texto] : l)
            algum = algum || !zeroOuVazio(r(QString::fromLatin1(campo)));
    // Free texts are judged by having non-blank content, not by zero, so a typed "0" counts as
    // text.
    for (const char* livre : {"C_BEM_OUTR", "C_MIC_OUTR", "C_NEO_MALI"})
        algum = algum || !r(QString::fromLatin1(livre)).trimmed().isEmpty();
    return algum;
}

QString normalidade(const Registro& r)
{
    // The normality mark is not enough by itself: the three epithelial codes must each hold an
    // explicit "0", and an empty one withholds the sentence. The neoplasm text must be entirely
    // empty, since it is not trimmed here.
    if (marcado(r, "C_RES_NORM") && r(QStringLiteral("C_ESC_HPV")) == QLatin1String("0")
        && r(QStringLiteral("C_ESC_ESCA")) == QLatin1String("0") && r(QStringLiteral("C_GLA_GLAN")) == QLatin1String("0")
        && r(QStringLiteral("C_NEO_MALI")).isEmpty())
        return QStringLiteral("Dentro  dos  limites  da  normalidade");
    return QString();
}

QString benignas(const Registro& r)
{
    // The normality mark silences the whole benign list, free text included, even if some of its
    // marks are ticked. The microbiology list has no such condition and can appear beside a normal
    // result.
    if (marcado(r, "C_RES_NORM"))
        return QString();
    return lista(r, kBenignas, "C_BEM_OUTR");
}

QString microbiologia(const Registro& r) { return lista(r, kMicro, "C_MIC_OUTR"); }

bool cabecalhoEpitelial(const Registro& r)
{
    // Tests the stored codes rather than the text of atipias, so the heading depends on something
    // being recorded and not on a table having words for it.
    return !zeroOuVazio(r(QStringLiteral("C_ESC_HPV"))) || !zeroOuVazio(r(QStringLiteral("C_ESC_ESCA")))
        || !zeroOuVazio(r(QStringLiteral("C_GLA_GLAN")));
}

QString atipias(const Registro& r)
{
    static const QHash<QString, const char*> escamosas{
        {QStringLiteral("1"), "Em células escamosas - Atipias  de significado indeterminado"},
        {QStringLiteral("2"), "Em células escamosas - NIC I (Displasia leve)"},
        {QStringLiteral("3"), "Em células escamosas -  NIC II (Displasia moderada)"},
        {QStringLiteral("4"), "Em células escamosas -  NIC III (Displasia acentuada/Carcinoma in situ)"},
        {QStringLiteral("5"), "Em células escamosas - Carcinoma escamoso invasivo"}};
    static const QHash<QString, const char*> glandulares{
        {QStringLiteral("1"), "Em células glandulares - Atipias  de significado indeterminado"},
        {QStringLiteral("2"), "Em células glandulares - Adenocarcinoma in situ"},
        {QStringLiteral("3"), "Em células glandulares - Adenocarcinoma invasivo"}};
    // Findings add up instead of replacing one another, in the order HPV, squamous, glandular. HPV
    // "3", squamous "2" and glandular "0" give two lines, the HPV effect and NIC I; "0" has no
    // table entry and so adds no line.
    QString t;
    if (!zeroOuVazio(r(QStringLiteral("C_ESC_HPV"))))
        t += QStringLiteral("Em células escamosas - Efeito citopático compatível com HPV\n");
    // codigo returns "" for unknown codes, and skipping those avoids blank lines in a text where
    // each line carries its own line break.
    for (const QString& linha : {codigo(r, "C_ESC_ESCA", escamosas), codigo(r, "C_GLA_GLAN", glandulares)})
        if (!linha.isEmpty())
            t += linha + QLatin1Char('\n');
    return t;
}

// ------------------------------------------------------------------ histology

QString procedimento(const Registro& r)
{
    static const QHash<QString, const char*> nomes{{QStringLiteral("1"), "Biópsia"},
                                                   {QStringLiteral("2"), "Conização"},
                                                   {QStringLiteral("3"), "Histerectomia simples"},
                                                   {QStringLiteral("4"), "Pan-Histerectomia"},
                                                   {QStringLiteral("5"), "Outros"}};
    // A single choice, not a list: one code gives one name without a final full stop, unlike the
    // texts built by lista.
    return codigo(r, "C_RES_TIPO", nomes);
}

QString localizacao(const Registro& r)
{
    static const QHash<QString, const char*> nomes{{QStringLiteral("1"), "Ectocérvice"},
                                                   {QStringLiteral("2"), "Endocérvice"},
                                                   {QStringLiteral("3"), "Junção escamo-colunar"}};
    return codigo(r, "C_RES_LOCA", nomes);
}

QString lesoesBenignas(const Registro& r)
{
    // The null last argument tells lista that this group has no free text field, so the marks
    // alone decide whether the result is empty.
    return lista(r,
                 {{"C_BEN_META", "Metaplasia escamosa"},
                  {"C_BEN_POLI", "Pólipo endocervical"},
                  {"C_BEN_CERVI", "Cervicite crônica específica"},
                  {"C_BEN_ALTER", "Alterações citoarquiteturais compatíveis com ação viral(HPV)"}},
                 nullptr);
}

QString lesoesNeoplasicas(const Registro& r)
{
    static const QHash<QString, const char*> nic{
        {QStringLiteral("1"), "NIC I (Displasia leve)"},
        {QStringLiteral("2"), "NIC II (Displasia moderada)"},
        {QStringLiteral("3"), "NIC III (Displasia acentuada/Carcinoma in situ)"},
        {QStringLiteral("4"), "Carcinoma epidermóide microinvasor"},
        {QStringLiteral("5"), "Carcinoma epidermóide invasor"},
        {QStringLiteral("6"), "Carcinoma epidermóide, impossível avaliar presença de nível de invasão"},
        {QStringLiteral("7"), "Carcinoma verrucoso"},
        {QStringLiteral("8"), "Carcinoma epidermóide não-ceratinizante"}};
    static const QHash<QString, const char*> aden{{QStringLiteral("1"), " Adenocarcinoma in situ"},
                                                  {QStringLiteral("2"), " Adenocarcinoma mucinoso"},
                                                  {QStringLiteral("3"), "Adenocarcinoma viloglandular"}};
    // The squamous lesion opens the sentence without a separator; the glandular lesion and then
    // the free text follow it when present.
    QString t = codigo(r, "C_NEO_NICAR", nic);
    for (const QString& parte : {codigo(r, "C_NEO_ADEN", aden), r(QStringLiteral("C_NEO_OUTR"))}) {
        if (parte.isEmpty())
            continue;
        // The comma is written only if something already stands before it, so a glandular lesion
        // alone does not start with one. NICAR "7" and ADEN "3" give "Carcinoma verrucoso,
        // Adenocarcinoma viloglandular.".
        if (!t.isEmpty())
            t += QLatin1String(", ");
        t += parte;
    }
    // A free text made only of blanks gets this far, and trimming for the test keeps it from
    // printing as a lone full stop.
    return t.trimmed().isEmpty() ? QString() : t + QLatin1Char('.');
}

QString grauDiferenciacao(const Registro& r)
{
    // Here "0" is a real answer with its own wording, unlike the other codes in which zero prints
    // nothing. Only an empty or unknown grade gives "".
    static const QHash<QString, const char*> graus{{QStringLiteral("0"), "Não se aplica"},
                                                   {QStringLiteral("1"), "Bem diferenciado(Grau I)"},
                                                   {QStringLiteral("2"), "Moderadamente diferenciado(Grau II)"},
                                                   {QStringLiteral("3"), "Pouco diferenciado(Grau III)"},
                                                   {QStringLiteral("4"), "Indiferenciado(Grau IV)"}};
    return codigo(r, "C_DIF_GRAU", graus);
}

bool imprimeExtensao(const Registro& r)
{
    bool ok = false;
    const double prof = r(QStringLiteral("C_EXT_PROF")).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // A depth of zero does not open the section, but either infiltration mark does so without any
    // depth.
    return (ok && prof > 0) || marcado(r, "C_EXT_VASC") || marcado(r, "C_EXT_PERI");
}

QString infiltracao(const Registro& r)
{
    QString t;
    if (marcado(r, "C_EXT_VASC"))
        t = QStringLiteral("Infiltração vascular");
    // The separator depends on the vascular text being there, so peri-neural infiltration alone
    // prints without a leading comma. No full stop is added, unlike the lesion lists.
    if (marcado(r, "C_EXT_PERI"))
        t += (t.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Infiltração peri-neural");
    return t;
}

QString margens(const Registro& r)
{
    static const QHash<QString, const char*> m{{QStringLiteral("1"), "Livres"},
                                               {QStringLiteral("2"), "Comprometidas"},
                                               {QStringLiteral("3"), "Impossível de serem avaliadas"}};
    return codigo(r, "C_MAR_MARG", m);
}

// ------------------------------------------------------------------ gathering

QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo)
{
    // Only "4" selects histology; any other type is read as cytology.
    const bool histo = tipo == QLatin1String("4");
    // The two tables name their shared fields alike except for this middle part, so "C_%1_PRON"
    // becomes C_ANA_PRON or C_CIT_PRON.
    const QString px = histo ? QStringLiteral("ANA") : QStringLiteral("CIT");
    // these laudos look up a key of blanks and read the zone code as it is stored
    const Leitura l(dm, histo ? QStringLiteral("Hiscolo") : QStringLiteral("Citcolo"), ups, exame, tipo,
                    {.chaves = false, .zona = false});
    // The reader supplies the entries common to both kinds of laudo, and the rest is added to this
    // same map; a key set again below would replace its value.
    QVariantMap m = l.comum();
    m[QStringLiteral("res.PRONTUARIO")] = l.campo(QStringLiteral("C_%1_PRON").arg(px));
    m[QStringLiteral("res.COLETA")] = data(l.campo(QStringLiteral("D_%1_EXAME").arg(px)));
    m[QStringLiteral("res.RECEBIMENTO")] = data(l.campo(QStringLiteral("D_%1_DTREC").arg(px)));

    m[QStringLiteral("cfg.VERSAO")] = consultas::versaoDaConfiguracao(dm.DBS_Zentra());
    m[QStringLiteral("cfg.UF")] = l.uf(dm.estado.Cfg_UF);

    // Adapts the reader to the lookup that the text functions take. It holds a reference to l, so
    // it must not be kept beyond this function.
    const Registro r = [&l](const QString& campo) { return l.campo(campo); };
    if (!histo) {
        m[QStringLiteral("txt.ADEQUACAO")] = adequacao(r);
        // Stored as a boolean, not as text, as are the heading and endometrial answers below, so a
        // layout can test them directly.
        m[QStringLiteral("txt.CONCLUSAO")] = imprimeConclusao(r);
        m[QStringLiteral("txt.NORMAL")] = normalidade(r);
        m[QStringLiteral("txt.BENIGNAS")] = benignas(r);
        m[QStringLiteral("txt.MICRO")] = microbiologia(r);
        m[QStringLiteral("txt.EPITELIAL")] = cabecalhoEpitelial(r);
        m[QStringLiteral("txt.ATIPIAS")] = atipias(r);
        m[QStringLiteral("res.C_NEO_MALI")] = r(QStringLiteral("C_NEO_MALI"));
        m[QStringLiteral("txt.ENDOMETRIAIS")] = marcado(r, "C_CEL_ENDO");
        m[QStringLiteral("res.C_OBS_OBS")] = r(QStringLiteral("C_OBS_OBS"));
    } else {
        const QString proc = r(QStringLiteral("C_RES_TIPO")).trimmed();
        m[QStringLiteral("txt.PROCEDIMENTO")] = procedimento(r);
        // The procedure code splits the macroscopy in two: "1" is a biopsy, described by its
        // fragments, and "2" to "5" are described by measurements. An empty code sets neither
        // answer.
        m[QStringLiteral("txt.BIOPSIA")] = proc == QLatin1String("1");
        m[QStringLiteral("txt.MEDIDAS")] = QStringList{"2", "3", "4", "5"}.contains(proc);
        m[QStringLiteral("res.C_RES_FRAG")] = r(QStringLiteral("C_RES_FRAG"));
        // The fragment count is shown only for a biopsy and only when it is neither empty nor
        // zero, although the raw value is always passed on in its own key.
        m[QStringLiteral("txt.FRAGMENTOS")] = proc == QLatin1String("1") && !zeroOuVazio(r(QStringLiteral("C_RES_FRAG")).trimmed());
        // These fields are copied as read, under "res." plus the field name, so a layout that
        // needs one more raw field only needs its name in this list.
        for (const char* c : {"C_RES_TAM1", "C_RES_TAM2", "C_RES_MARG", "C_RES_MACRO", "C_EXT_PROF", "C_DIAG_DESI",
                              "C_COM_FRAG", "C_COM_BLOC", "C_MAT_INSA"})
            m[QStringLiteral("res.") + QLatin1String(c)] = r(QLatin1String(c));
        m[QStringLiteral("txt.LOCALIZACAO")] = localizacao(r);
        // Shares its key with the cytology branch but is built from other marks. Only one branch
        // runs for an exam, so the two never meet in one map.
        m[QStringLiteral("txt.BENIGNAS")] = lesoesBenignas(r);
        m[QStringLiteral("txt.NEOPLASICAS")] = lesoesNeoplasicas(r);
        m[QStringLiteral("txt.GRAU")] = grauDiferenciacao(r);
        m[QStringLiteral("txt.EXTENSAO")] = imprimeExtensao(r);
        m[QStringLiteral("txt.INFILTRACAO")] = infiltracao(r);
        m[QStringLiteral("txt.MARGENS")] = margens(r);
    }
    return m;
}

} // namespace zentra::laudo
