#pragma once
#include "print/PageModel.h"
#include "print/Report.h"

#include <QVariantMap>
#include <memory>

namespace zentra {

class TDm_ZENTRA;

namespace print {
class DataSource;
struct Letterhead;
} // namespace print

// "Laudo de Citopatológico do Cólo do Útero": one laudo per page, for each row
// of Qry_laudo (laboratory code, exam number, exam type in its first columns).
class TFrm_rpt_rel_Laudo_cito_vorel {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    // Lays out the laudos of the rows of Qry_laudo.
    static print::PageModel gerar(TDm_ZENTRA& dm);
    // Lays out laudos from rows already gathered (laudo::ler).
    static print::PageModel gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos);
};

// "Laudo Histopatológico do Cólo do Útero": the same for cervical histopathology.
class TFrm_rpt_rel_laud_anat_vorel {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
    static print::PageModel gerar(TDm_ZENTRA& dm);
    static print::PageModel gerar(TDm_ZENTRA& dm, const QList<QVariantMap>& laudos);
};

namespace laudo {
// The standard header of the laudos of this installation, with its heading.
print::Letterhead cabecalho(TDm_ZENTRA& dm, const QString& titulo);
// The rows of Qry_laudo gathered with laudo::ler.
QList<QVariantMap> lerConsulta(TDm_ZENTRA& dm);
} // namespace laudo

} // namespace zentra
