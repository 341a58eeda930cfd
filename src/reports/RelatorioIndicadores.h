#pragma once
#include "print/Report.h"
#include "reports/IndicadoresQualidade.h"
#include "reports/RelatoriosLista.h"

#include <memory>

namespace zentra {

namespace print {
struct Letterhead;
}

// "Indicadores de Qualidade dos Laboratórios": the table of the indicators of
// each laboratory over the period, each value on the colour of its band, the
// totals and the references; then, on a page of their own, the positivity
// index per month against its bands and the distribution of the results, both
// drawn with the report's lines, rectangles and texts (vector in the PDF).
class TFrm_rpt_indicadores {
public:
    static std::unique_ptr<print::Report> definicao(const print::Letterhead& cabecalho,
                                                    const indicadores::Resultado& r);
};

namespace relatorios {
// The report's pages; "Não existe nenhum registro para este período" when no
// laboratory released a cytology in the period.
Resultado indicadoresQualidade(TDm_ZENTRA& dm, const indicadores::Resultado& r);
} // namespace relatorios

} // namespace zentra
