#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zentra {

class TDm_ZENTRA;

// The import of the dBASE files that other laboratory systems deliver:
// requisitions ("cadpac_ie.dbf") with breast cytologies ("cimvd_ie.dbf"),
// mammographies ("Mamvd_ie.dbf") and cervical cytologies ("citcolo_ie.dbf").
// Every record is checked field by field and gets one error code, or none;
// the sound ones are appended to their tables in one transaction, the faulty
// ones stay in the work tables for the error report until the next run.
class ImportacaoExterna {
public:
    // One table's outcome: rows appended, and rows kept with a code.
    struct Resultado {
        QString base; // CadPac, CIMVD, MAMVD, Citcolo
        int acrescentados = 0;
        int comErro = 0;
    };
    // The import of the chosen files (names matched without regard to case;
    // other files are ignored). Shows the Part's messages and answers true
    // when done; `resultados`, when given, receives each table's outcome.
    static bool importar(TDm_ZENTRA& dm, const QStringList& arquivos, QList<Resultado>* resultados = nullptr);

    // The full names of the columns whose dBASE names were cut to ten
    // characters: short name → stored name.
    static const QHash<QString, QString>& nomesRestaurados();

    // The code of a row whose key already exists in its table: it is kept
    // for the report, not appended.
    static constexpr const char* kJaExiste = "EXI";
    // The code of a row with a value wider than its field.
    static constexpr const char* kLargura = "TAM";
};

} // namespace zentra
