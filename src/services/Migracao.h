#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zentra {

class TDm_ZENTRA;

// The data of an older installation brought into a data home that has no data
// yet: its database folder of Paradox tables (and the monitoring folder beside
// it) read table by table and appended to the stored tables of the same names.
//
// - A table is found by its file name ("CadPac.DB"), without regard to case;
//   a protected one is read with the table password of the settings.
// - Columns are matched by name. A column of the stored table that the file
//   lacks is reported and left unset (the two that the version upgrade adds
//   take the upgrade's value); a column of the file that the stored table
//   lacks, or one of another kind, is reported and not carried.
// - Texts are decoded from the table's code page; blank texts and dates are
//   stored unset, as the program stores them.
// - A row is refused, and written out whole to the refused rows' file, when
//   its key is already there, a text is wider than its field or a date is not
//   a date. A row equal to one already there (the reference tables that every
//   home holds) is counted as present.
// - The installation record, the follow-up key counter and the monitoring
//   counters come across as this installation's: the file's record replaces
//   the one here.
// - One unit: every table in one transaction per database; a table that cannot
//   be read (damaged, another password) stops the whole migration, naming it,
//   and leaves the home as it was.
class Migracao {
public:
    // What happened to one table.
    struct Tabela {
        QString tabela;  // stored name
        QString arquivo; // the file read, as named in the folder
        bool monitoramento = false;
        bool protegida = false;
        int codigoPagina = 0;
        qint64 lidas = 0;
        qint64 acrescentadas = 0;
        qint64 presentes = 0; // equal to a row already there
        qint64 recusadasChave = 0;
        qint64 recusadasLargura = 0;
        qint64 recusadasData = 0;
        qint64 recusadasExcedentes = 0; // beyond the one record of a one-record table
        QStringList observacoes;       // the columns missing on either side, of another kind
        qint64 recusadas() const { return recusadasChave + recusadasLargura + recusadasData + recusadasExcedentes; }
    };
    struct Relatorio {
        QString origem;
        QString origemMonitoramento; // empty when there was none
        QDateTime quando;
        QList<Tabela> tabelas;
        QStringList ausentes;   // tables of the system not found in the folders
        QStringList ignorados;  // table files of the folders that are not the system's
        QString arquivo;        // Import/migracao.txt
        QString arquivoRecusadas; // the refused rows, beside it; empty when none
        qint64 recusadas() const;
    };
    // Progress of the table being read.
    struct Progresso {
        int indice = 0;   // of the table, from 0
        int tabelas = 0;  // how many are read
        QString tabela;
        qint64 lidas = 0;
        qint64 total = 0;
    };
    using AoProgredir = std::function<void(const Progresso&)>;

    // Why the home cannot receive a migration: it holds data already (a row
    // in a requisition, exam, registry, follow-up, billing or monitoring
    // table). Empty when it can.
    static QString motivoRecusa(TDm_ZENTRA& dm);
    // The monitoring folder beside a database folder ("BDME" in the same
    // parent, any case); empty when there is none.
    static QString pastaMonitoramentoAoLado(const QString& pasta);

    // Migrates `pasta` (and `pastaMonitoramento`, when not empty) into the
    // home. Messages through the notifier; true on success, with the report
    // written to Import/migracao.txt and filled in `relatorio`.
    static bool migrar(TDm_ZENTRA& dm, const QString& pasta, const QString& pastaMonitoramento,
                       Relatorio* relatorio = nullptr, const AoProgredir& aoProgredir = {});

    // The report as text, as Import/migracao.txt holds it.
    static QString texto(const Relatorio& r);
};

} // namespace zentra
