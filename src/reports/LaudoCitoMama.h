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

// "Laudo Citopatológico da Mama": one laudo per page, for each row of
// Qry_laudo (laboratory code, exam number, exam type in its first columns).
class TFrm_rpt_rel_Laudo_cito {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    // Lays out the laudos of the rows of Qry_laudo.
    // `periodo` ("01/07/2003 a 31/07/2003"): the period line, printed only when given.
    static print::PageModel gerar(TDm_ZENTRA& dm, const QString& periodo = {});
    // Lays out laudos from rows already gathered (laudoCitoMama::ler).
    static print::PageModel gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos, const QString& periodo = {});
};

// What the breast cytology laudo prints, and the texts of its codes. A code
// outside its list gives "".
namespace laudoCitoMama {

// One stored result record, read by field name ("" for a field without value).
using Registro = std::function<QString(const QString& campo)>;

QString adequacao(const QString& codigo);    // C_RES_ADEQ: "Insatisfatória", "Satisfatória"
bool imprimeMotivo(const QString& codigo);   // "Por:" and C_RES_ADOUT are printed
QString mama(const QString& codigo);         // C_RES_MAMA
QString laminas(const QString& numero);      // C_CLI_NLAM, C_RES_RLAM: blank for "0"
QString amostra(const QString& codigo);      // C_DER_AMOS, the conclusion of a discharge or cystic content

// Material, conclusion and recommendation worked out from the material sent
// and the result; lines of the recommendation separated by "\n".
struct Resultado {
    QString material;
    QString conclusao;
    QString recomendacao;
};
Resultado resultado(const Registro& r);

// Everything one laudo prints. Keys are "grupo.NOME": "res." result, "pac."
// requisition, "lab." laboratory, "pat." responsible doctor, "txt." worked-out
// texts. Dates are "dd/mm/yyyy"; absent values are empty texts, and so is a
// municipality or state whose code is empty. An exam that is not found gives
// blanks, never another exam's data.
QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo);
// The rows of Qry_laudo gathered with ler.
QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm);

} // namespace laudoCitoMama
} // namespace zentra
