#pragma once
#include "services/PacoteCompetencia.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zentra {

class TDm_ZENTRA;

// The laboratory's second computer: the auxiliary machine exports the exams
// it released in a month, with exactly their requisitions and the three
// registries, as Paradox tables in Export/EXPORTA.ARJ; the principal
// installation imports such a package, giving every result the billing slot
// under which its next first BPA bills it, and each requisition the slot of
// its exam.
//
// The import checks the whole package before anything is appended and then
// appends in one transaction: a refused or failing package appends nothing.
class MaquinaAuxiliar {
public:
    // The months offered by the export page: the open competence and the
    // three before it, newest first, as MM/AAAA.
    static QStringList competencias(TDm_ZENTRA& dm);
    // A month typed as MM/AAAA, as yyyymm; a month outside 01..12 gives
    // "Mês inválido.", anything else that is not a month and a year the
    // invalid-competence message. Empty on a refusal.
    static QString conferirMes(const QString& texto);
    // Whether the first two characters of a typed MM/AAAA are a month, 01..12
    // (what leaving the page's month box checks).
    static bool mesValido(const QString& texto);
    // The archive of the export: Export/EXPORTA.ARJ of the data home.
    static QString arquivoExportado(TDm_ZENTRA& dm);
    // The filter of the import's open dialog.
    static QString filtroImportacao() { return QStringLiteral("ARJ Files (EX*.ARJ)|EX*.ARJ"); }

    // The export of the exams released in the month typed `mes` (MM/AAAA),
    // the volumes written to diskettes when `paraDisquetes`. Answers true
    // on "Exportação concluída".
    static bool exportar(TDm_ZENTRA& dm, const QString& mes, bool paraDisquetes = false);

    // The import of the package `arquivo`. Shows the counts box and answers
    // true when done; `contagens`, when given, receives the counted lines.
    static bool importar(TDm_ZENTRA& dm, const QString& arquivo,
                         QList<PacoteCompetencia::Contagem>* contagens = nullptr);

    // The billing slot of a result released on `liberacao` imported into an
    // installation whose open competence is `competencia` (yyyymm), before
    // (`bpaFeito` false) or after its first BPA; `atual` when the release
    // month gives no new slot.
    static QString Reclassifica_Faturamento(const QDate& liberacao, const QString& competencia, bool bpaFeito,
                                            const QString& atual);
};

} // namespace zentra
