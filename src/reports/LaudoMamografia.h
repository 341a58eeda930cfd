#pragma once
#include "print/PageModel.h"
#include "print/Report.h"

#include <QString>
#include <QVariantMap>
#include <memory>

namespace zentra {

class TDm_ZENTRA;

namespace print {
struct Letterhead;
}

// "Laudo de Mamografia da Mama": one laudo per page, for each row of
// Qry_laudo (laboratory code, exam number, exam type in its first columns).
class TFrm_rpt_rel_laud_mam {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    // Lays out the laudos of the rows of Qry_laudo.
    // `periodo` ("01/07/2003 a 31/07/2003"): the period line, printed only when given.
    static print::PageModel gerar(TDm_ZENTRA& dm, const QString& periodo = {});
    // Lays out laudos from rows already gathered (laudoMamografia::ler).
    static print::PageModel gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos, const QString& periodo = {});
};

// What the mammography laudo prints, and the texts of its codes. A code
// outside its list gives "".
namespace laudoMamografia {

QString solicitacao(const QString& codigo);    // C_CLI_SOLIC
QString padraoMamario(const QString& codigo);  // C_ACH_xPADR
QString localizacao(const QString& codigo);    // the findings' location list
QString tamanho(const QString& codigo);        // C_ACH_DTAM, C_ACH_EDTAM
QString contorno(const QString& codigo);       // C_ACH_DCONT, C_ACH_EDCONT
QString forma(const QString& codigo);          // C_ACH_xFORM
QString distribuicao(const QString& codigo);   // C_ACH_xDISTR
QString linfonodos(const QString& codigo);     // C_ACH_xAXIL
QString lesaoCorresponde(const QString& codigo); // C_ACH_xLDES
QString conclusao(const QString& categoria);   // category "0" to "5"
// The recommendation of a category ("0" to "5"), lines separated by "\n".
QString recomendacao(const QString& categoria);
// The one recommendation of the laudo: that of the more serious of the two
// categories (1, 2, 0, 3, 4, 5 in rising order); "" when neither has one.
QString recomendacaoGeral(const QString& categoriaD, const QString& categoriaE);

// Everything one laudo prints. Keys are "grupo.NOME": "res." result, "pac."
// requisition, "lab." laboratory, "pat." responsible doctor, "dir." and
// "esq." the right and left breast columns, "txt." worked-out texts. Dates
// are "dd/mm/yyyy"; absent values are empty texts. An exam that is not found
// gives blanks, never another exam's data.
QVariantMap ler(TDm_ZENTRA& dm, const QString& ups, const QString& exame, const QString& tipo);
// The rows of Qry_laudo gathered with ler.
QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm);

} // namespace laudoMamografia
} // namespace zentra
