/*
 * Reduces the stored codes of one cervical cytology result to a summary text and a category code.
 * The rules run from the gravest obstacle to the mildest finding and return at the first match, so
 * their order is part of the result: benign marks are looked at only after the sample, squamous,
 * glandular and free-text neoplasm rules have all let the row through. The overload with separate
 * texts packs them into the struct and shares the same rules, and the patient report's text is cut
 * from that same answer.
 */
#include "reports/ClassificaLaudo.h"

#include <optional>

namespace zentra {

namespace {

// The whole number a code field holds; nothing for an empty or non-numeric text.
std::optional<int> numero(const QString& t)
{
    const QString s = t.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = s.toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Compares text, not a number: " 3 " counts as ticked, "03" does not.
bool marcado(const QString& t) { return t.trimmed() == QLatin1String("3"); }

} // namespace

ClassificacaoColo Classifica_Laudo_Colo(const CamposLaudoColo& c)
{
    const std::optional<int> adeq = numero(c.adequacao);
    // Any code in this range ends the classification as category "1", even where the table has no
    // wording. The table needs ten entries, because the index is the code minus 340: 343 takes
    // entry 3, the scant or haemorrhagic sample.
    if (adeq && *adeq >= 340 && *adeq <= 349) {
        static const char* const textos[] = {
            "",
            "Insat.sem ident.da lâmina ou ident.errada",
            "Insat.Ident.da lâmina não coicide com do Form.",
            "Insat.Material escasso ou Hemorrágico",
            "Insat.Dessecamento",
            "Insat.áreas espessas",
            "Insat.Esfregaço Purulento",
            "Insat.Lâmina Danificada ou Ausente",
            "Insat.por Outras Causas",
            "",
        };
        return {QString::fromUtf8(textos[*adeq - 340]), QStringLiteral("1")};
    }

    const std::optional<int> hpv = numero(c.hpv);
    const std::optional<int> esc = numero(c.escamosas);
    // Both codes must be readable as numbers before this rule can apply.
    if (hpv && esc && (*hpv == 3 || *esc > 0)) {
        ClassificacaoColo r;
        if (*hpv == 3)
            r = {QStringLiteral("Efeito citopático compatível com HPV"), QStringLiteral("5")};
        // A squamous code from 1 to 5 replaces the HPV answer set just above. HPV 3 with squamous
        // 0 stays at category "5", while HPV 3 with squamous 2 becomes NIC I, category "6".
        switch (*esc) {
        case 1:
            r = {QStringLiteral("Atipias de significado indeterminado em células escamosas"), QStringLiteral("4")};
            break;
        case 2:
            r = {QStringLiteral("NIC I(Displasia Leve)"), QStringLiteral("6")};
            break;
        case 3:
            r = {QStringLiteral("NIC II (Displasia Moderada)"), QStringLiteral("7")};
            break;
        case 4:
            r = {QStringLiteral("NIC III (Displasia acentuada/Carcinoma"), QStringLiteral("8")};
            break;
        case 5:
            r = {QStringLiteral("Carcinoma Escamoso Invasor"), QStringLiteral("9")};
            break;
        default:
            break;
        }
        return r;
    }

    const std::optional<int> gla = numero(c.glandulares);
    if (gla && *gla > 0) {
        switch (*gla) {
        case 1:
            return {QStringLiteral("Atipias de significado indeterminado em células glandulares(ASGUS)"),
                    QStringLiteral("10")};
        case 2:
            return {QStringLiteral("Adenocarcinoma In Situ"), QStringLiteral("11")};
        case 3:
            return {QStringLiteral("Adenocarcinoma Invasor"), QStringLiteral("12")};
        default:
            return {};
        }
    }

    if (!c.outrasNeoplasias.trimmed().isEmpty())
        return {QStringLiteral("Outras Neoplasias"), QStringLiteral("13")};

    // Reached only when no graver rule applied. A single ticked mark or any non-blank free text
    // makes the result benign changes; otherwise it is normal.
    const bool benigna = marcado(c.inflamacao) || marcado(c.metaplasia) || marcado(c.reparacao)
                         || marcado(c.atrofia) || marcado(c.radiacao);
    if (!benigna && c.outrasBenignas.trimmed().isEmpty())
        return {QStringLiteral("Dentro dos limites da normalidade"), QStringLiteral("2")};
    return {QStringLiteral("Alterações Benignas"), QStringLiteral("3")};
}

ClassificacaoColo Classifica_Laudo_Colo(const QString& adequacao, const QString& inflamacao, const QString& metaplasia,
                                        const QString& reparacao, const QString& atrofia, const QString& radiacao,
                                        const QString& outrasBenignas, const QString& hpv, const QString& escamosas,
                                        const QString& glandulares, const QString& outrasNeoplasias)
{
    return Classifica_Laudo_Colo(CamposLaudoColo{adequacao, inflamacao, metaplasia, reparacao, atrofia, radiacao,
                                                 outrasBenignas, hpv, escamosas, glandulares, outrasNeoplasias});
}

QString textoLaudoPaciente(const CamposLaudoColo& c)
{
    // Counts characters, not words: "Atipias de significado indeterminado em " is exactly 40, so
    // categories "4" and "10" read the same here and only the code tells them apart.
    return Classifica_Laudo_Colo(c).texto.left(kLarguraLaudoPaciente);
}

} // namespace zentra
