#pragma once
#include <QString>
#include <QVariantMap>

#include <functional>

namespace zentra {

class TDm_ZENTRA;

// What a cervical laudo prints, gathered for one exam: the stored fields of
// the requisition, the result, the laboratory and the pathologist, the names
// looked up from their codes, and the texts worked out from the result's marks.
// Keys are "grupo.NOME": "res." result, "pac." requisition, "lab." laboratory,
// "pat." pathologist, "cfg." configuration, "txt." worked-out texts. Dates
// are "dd/mm/yyyy"; absent values are empty texts.
namespace laudo {

// One stored record, read by field name ("" for a field without value).
using Registro = std::function<QString(const QString& campo)>;

// ---- cytology texts
QString adequacao(const Registro& r);
bool imprimeConclusao(const Registro& r);
QString normalidade(const Registro& r);
QString benignas(const Registro& r);
QString microbiologia(const Registro& r);
bool cabecalhoEpitelial(const Registro& r);
QString atipias(const Registro& r); // each line ended by "\n"

// ---- histology texts
QString procedimento(const Registro& r);
QString localizacao(const Registro& r);
QString lesoesBenignas(const Registro& r);   // the list only, "" when none
QString lesoesNeoplasicas(const Registro& r); // "" when none
QString grauDiferenciacao(const Registro& r); // "" when the code prints nothing
bool imprimeExtensao(const Registro& r);
QString infiltracao(const Registro& r);
QString margens(const Registro& r);           // "" when the code prints nothing

// Everything one laudo prints. tipo "3" cytology, "4" histology. The
// configured state's abbreviation goes in "cfg.UF". An exam that is not found
// gives blanks, never another exam's data.
QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo);

} // namespace laudo
} // namespace zentra
