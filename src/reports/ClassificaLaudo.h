#pragma once
#include <QString>

namespace zentra {

// The one-line summary of a cervical cytology result: its text and its
// category code ("1" unsatisfactory ... "13" other neoplasms).
struct ClassificacaoColo {
    QString texto;
    QString codigo;
    bool operator==(const ClassificacaoColo&) const = default;
};

// The fields of one Citcolo row, as stored, that the summary reads.
struct CamposLaudoColo {
    QString adequacao;   // C_RES_ADEQ
    QString inflamacao;  // C_BEM_INFLA
    QString metaplasia;  // C_BEM_METAS
    QString reparacao;   // C_BEM_REPAR
    QString atrofia;     // C_BEM_ATROF
    QString radiacao;    // C_BEM_RADIA
    QString outrasBenignas; // C_BEM_OUTR (free text)
    QString hpv;         // C_ESC_HPV
    QString escamosas;   // C_ESC_ESCA
    QString glandulares; // C_GLA_GLAN
    QString outrasNeoplasias; // C_NEO_MALI (free text)
};

// The first rule that applies decides: unsatisfactory sample (adequacy 340 to
// 349), HPV effect or squamous atypia, glandular atypia, other neoplasm,
// normal, benign changes. Codes are read as whole numbers; an empty text never
// counts as one.
ClassificacaoColo Classifica_Laudo_Colo(const CamposLaudoColo& c);
ClassificacaoColo Classifica_Laudo_Colo(const QString& adequacao, const QString& inflamacao, const QString& metaplasia,
                                        const QString& reparacao, const QString& atrofia, const QString& radiacao,
                                        const QString& outrasBenignas, const QString& hpv, const QString& escamosas,
                                        const QString& glandulares, const QString& outrasNeoplasias);

// The width of the LAUDO column of the patient report's work table.
inline constexpr int kLarguraLaudoPaciente = 40;
// The summary text as that column keeps it: cut to its width.
QString textoLaudoPaciente(const CamposLaudoColo& c);

} // namespace zentra
