#pragma once
#include "reports/RelatoriosLista.h"

#include <QList>
#include <memory>

namespace zentra {

class TDm_ZENTRA;

namespace relatorios {

// The error report of the last import from other systems: one report per
// work table that kept rows (requisitions, breast cytology, cervical
// cytology, mammography), each with the rows and their codes. Refused with
// a message when there are none.
QList<Resultado> errosImportacao(TDm_ZENTRA& dm);

} // namespace relatorios

// "Relatório de Código de Erros - Importação de Outros Sistemas".
class TFrm_relimporext {
public:
    // The letterhead's subheading names the table ("Tabela  CADPAC_IE.DBF").
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho);
};

} // namespace zentra
