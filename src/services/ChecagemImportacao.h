#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The field-by-field checks of the import from other laboratory systems: each
// record of a work table gets the first error code whose condition holds, or
// none. A record is keyed by the stored column names of its base table
// (CadPac, CIMVD, MAMVD, Citcolo: the dBASE names already restored); values
// are texts as read (null when the field is unset), dates as QDate (invalid
// or null when unset).
namespace zentra::importacao {

using Registro = QHash<QString, QVariant>;

// What the checks read outside the record.
struct Contexto {
    QDate hoje;
    // The billing state of the installation (C_CFG_COMP, C_CFG_BPA, C_CFG_EXP),
    // for Competencias_Pendentes.
    QString competencia, cfgBpa, cfgExp;
    // The state code (C_US_UF) of the laboratory `ups` in CadLab; nullopt-like
    // empty optional when there is no such laboratory.
    std::function<std::optional<QString>(const QString& ups)> ufDoLaboratorio;
    // The abbreviation (C_UF) of state code `codigo` in Estado; empty when it is
    // not registered.
    std::function<QString(const QString& codigo)> siglaDoEstado;
};

// Each answers the record's error code, empty when it is sound, and may
// complete the record as the checks do: the requisition's birth date from its
// age and its age from its birth date; the breast cytology's age band from
// the requisition's age; an exam's billing slot C_FCOM from its release date.
// `requisicao` is the exam's requisition in the requisitions' work table
// (same C_UPS and C_EXAME), null when it has none.
QString checarRequisicao(Registro& r, const Contexto& c);
QString checarCitoMama(Registro& r, const Registro* requisicao, const Contexto& c);   // codes "C.."
QString checarMamografia(Registro& r, const Registro* requisicao, const Contexto& c); // codes "M.."
QString checarCitoColo(Registro& r, const Registro* requisicao, const Contexto& c);   // codes "CC.."

} // namespace zentra::importacao
