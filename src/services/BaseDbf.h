#pragma once
#include <QString>
#include <QStringList>

namespace zentra {

class TDm_ZENTRA;

// A dBASE III copy of one billed competence for other programs, in the
// folder DBF/<yyyymm> of the data home: the laboratories, the pathologists,
// the requisitions billed in it and the exams its first BPA billed. It
// changes no stored data; a new run replaces the folder of the same
// competence, written whole under a temporary name and renamed at the end.
class BaseDbf {
public:
    // The competences the page offers: every requisition's competence.
    static QStringList competencias(TDm_ZENTRA& dm);
    // The dBASE names of a table's fields: C_US_UF, C_US_IBGE and C_US_NOME
    // become C_UF, C_IBGE and C_NOME where the table has no field of that
    // name already, and names cut to ten characters never repeat.
    static QStringList nomesDosCampos(const QString& tabela);
    // The generation of competence `competencia` (yyyymm). Answers the folder
    // written, empty after a refusal or failure (its message shown).
    static QString gerar(TDm_ZENTRA& dm, const QString& competencia);
};

} // namespace zentra
