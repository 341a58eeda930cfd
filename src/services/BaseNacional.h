#pragma once
#include <QString>
#include <QStringList>

namespace zentra {

class TDm_ZENTRA;

// The breast module's data of a billed competence for the national base: the
// laboratories and pathologists, and the breast exams billed in the
// competence's four windows with exactly their requisitions, as Paradox
// tables in one archive without password. It changes no stored data.
class BaseNacional {
public:
    // The competences offered: the open one and the three before it, MM/AAAA.
    static QStringList competencias(TDm_ZENTRA& dm);
    // The archive proposed: today as ddmmyy + ".ARJ" in the data home.
    static QString arquivoProposto(TDm_ZENTRA& dm);
    // The export of competence yyyymm into `arquivo` (volumes onto diskettes
    // when `paraDisquetes`). Answers true on "Exportação Concluída com sucesso!".
    static bool exportar(TDm_ZENTRA& dm, const QString& competencia, const QString& arquivo, bool paraDisquetes = false);
};

} // namespace zentra
