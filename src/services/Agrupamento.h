#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace zentra {

class TDm_ZENTRA;

// The monthly grouping: the exams of one billed competence, with their
// requisitions and the laboratories and pathologists, copied into an archive
// ("AB" + yyyymm + ".ARJ" unless named) and then removed from the database;
// and the restore of such an archive.
//
// Nothing is removed before the archive exists, has passed the archiver's
// test and gives back, table by table, the row counts that were copied; then
// exactly the copied exams and requisitions go, in one transaction. A failure
// at any point leaves every row in place.
class Agrupamento {
public:
    // The competences the page offers: every requisition's competence.
    static QStringList competencias(TDm_ZENTRA& dm);
    // The archive proposed for competence yyyymm: "AB" + yyyymm + ".ARJ" in the data home.
    static QString arquivoProposto(TDm_ZENTRA& dm, const QString& competencia);

    // One table's rows copied (and removed, for the exams and requisitions).
    struct Contagem {
        QString tabela;
        qint64 linhas = 0;
    };
    // Groups competence yyyymm into `arquivo` (volumes onto diskettes when
    // `paraDisquetes`). Shows the messages; answers true on
    // "Agrupar base concluída com sucesso!".
    static bool agrupar(TDm_ZENTRA& dm, const QString& competencia, const QString& arquivo, bool paraDisquetes = false,
                        QList<Contagem>* contagens = nullptr);
    // Appends the content of a grouping archive back, skipping rows already
    // there, in one transaction. Answers true on "Importação Concluída com sucesso!".
    static bool restaurar(TDm_ZENTRA& dm, const QString& arquivo, QList<Contagem>* acrescentados = nullptr);
};

} // namespace zentra
