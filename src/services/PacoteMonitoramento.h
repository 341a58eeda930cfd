#pragma once
#include "services/PacoteCompetencia.h"

#include <QList>
#include <QString>

namespace zentra {

class TDm_ZENTRA;

// The packages exchanged with the external-monitoring laboratory, in the
// monitoring folder BDME:
//  - "MONEXT", from a coordination (types "2" and "4"): one laboratory's
//    slides selected for monitoring in a competence, sent as unreleased
//    exams with no reading, so that they are read blind;
//  - "EXPMON", from the monitoring installation (any other type): every
//    cervical cytology it released in a month, its readings.
// Each archive holds Paradox tables named "...ME.DB" with the structure of
// the stored tables. The import appends a package's rows; a refused or failing
// package appends nothing.
class PacoteMonitoramento {
public:
    // Types "2" and "4" send slides and receive readings.
    static bool coordenacao(const QString& instalacao);
    // "MONEXT" on a coordination, "EXPMON" elsewhere: the package an installation exports.
    static QString pacoteExportado(const QString& instalacao);
    // The import dialog's filter: the other side's package.
    static QString filtroImportacao(const QString& instalacao);

    // The export of the competence typed MM/AAAA; on a coordination, of the
    // slides of laboratory `ups`. Checks the choices (messages as the page
    // gives them), writes the archive in BDME (its volumes to diskettes when
    // `paraDisquetes`) and, for the slides, records what was sent. Answers
    // true when the archive was made; `arquivo` then receives its path.
    // "Exportação concluída." is shown by the readings' export only: after the
    // slides' the page opens the dispatch dialog.
    // The package of an export killed between its record and the rename of
    // its archive takes its place; that of a run that never recorded it is removed.
    static void concluirExportacaoInterrompida(TDm_ZENTRA& dm);
    static bool exportar(TDm_ZENTRA& dm, const QString& competencia, const QString& ups, bool paraDisquetes = false,
                         QString* arquivo = nullptr);
    // The checks of the export and of the "Relatório" button: the competence
    // (yyyymm) read from MM/AAAA, empty after a refusal (its message shown).
    static QString conferirEscolha(TDm_ZENTRA& dm, const QString& competencia, const QString& ups);
    // Whether the slides of laboratory `ups` were exported for competence yyyymm.
    static bool exportacaoFeita(TDm_ZENTRA& dm, const QString& competencia, const QString& ups);

    // The import of the package `arquivo`: readings into the monitoring
    // database on a coordination, slides into this installation's own tables
    // on the monitoring installation. Shows the counts box and answers true
    // when done; `contagens`, when given, receives the counted lines.
    static bool importar(TDm_ZENTRA& dm, const QString& arquivo,
                         QList<PacoteCompetencia::Contagem>* contagens = nullptr);
};

} // namespace zentra
