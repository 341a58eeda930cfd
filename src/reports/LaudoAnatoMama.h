#pragma once
#include "print/PageModel.h"
#include "print/Report.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace zentra {

class TDm_ZENTRA;

namespace print {
struct Letterhead;
}

// "Laudo Histopatológico da Mama": one laudo per A4 page, for each row of
// Qry_laudo (laboratory code, exam number, exam type in its first columns).
class TFrm_rpt_rel_laud_anat {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    // Lays out the laudos of the rows of Qry_laudo.
    // `periodo` ("01/07/2003 a 31/07/2003"): the period line, printed only when given.
    static print::PageModel gerar(TDm_ZENTRA& dm, const QString& periodo = {});
    // Lays out laudos from rows already gathered (laudoAnatoMama::ler).
    static print::PageModel gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos, const QString& periodo = {});
};

// What the breast histopathology laudo prints, worked out from the stored
// codes of ANMVD. Each text is empty when its code prints nothing.
namespace laudoAnatoMama {

// One stored result record, read by field name ("" for a field without value).
using Registro = std::function<QString(const QString& campo)>;

QString tamanhoDominante(const QString& codigo);
QString tamanhoSecundario(const QString& codigo);
QString procedimento(const QString& codigo);
// "Satisfatória", "Insatisfatória" (with its reason under "Por:"), or "".
QString adequacao(const QString& codigo);
// The malignant type with the benign findings; for a result with benign
// findings only, those findings.
QString conclusao(const Registro& r);
// The recommendation given with a malignant result; "" otherwise.
QString recomendacao(const Registro& r);
// Whether the details of an invasive tumour print (types "74" to "80").
bool imprimeDetalhes(const Registro& r);
// "Aspectos Histológicos:", the list of the aspects the result shows.
QString aspectos(const Registro& r);
QString linfonodos(const QString& codigo);     // C_HIS_LINFO
QString comprometidos(const QString& codigo);  // C_HIS_NLINF
QString simAvaliavel(const QString& codigo);   // C_HIS_COAL, C_HIS_EXTR
QString receptor(const QString& codigo);       // C_HIS_RECES, C_HIS_RECPR

// Everything one laudo prints. Keys: "res." result, "pac." requisition,
// "lab." laboratory, "pat." doctor, "txt." worked-out texts; "encontrado" is
// false when the result record does not exist. An exam that is not found
// gives blanks, never another exam's data.
QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo);
// The rows of Qry_laudo gathered with ler.
QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm);

} // namespace laudoAnatoMama
} // namespace zentra
