/*
 * Routes each exam type to the report class that lays out its laudos, and writes a date interval
 * as text.
 */
#include "reports/LaudosPorTipo.h"

#include "reports/LaudoAnatoMama.h"
#include "reports/LaudoCitoMama.h"
#include "reports/LaudoMamografia.h"
#include "reports/LaudosColo.h"

namespace zentra {

print::PageModel laudosDoTipo(TDm_ZENTRA& dm, int tipo, const QString& periodo)
{
    switch (tipo) {
    case 0:
        return TFrm_rpt_rel_laud_mam::gerar(dm, periodo);
    case 1:
        return TFrm_rpt_rel_Laudo_cito::gerar(dm, periodo);
    case 2:
        return TFrm_rpt_rel_laud_anat::gerar(dm, periodo);
    case 3:
        return TFrm_rpt_rel_Laudo_cito_vorel::gerar(dm);
    // Every number outside 0 to 3 lands here, negatives included. As with type 3, `periodo` is not
    // passed on, because the cervical reports take no period.
    default:
        return TFrm_rpt_rel_laud_anat_vorel::gerar(dm);
    }
}

QString textoPeriodoLaudos(const QDate& inicio, const QDate& fim)
{
    return QStringLiteral("%1 a %2").arg(inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                        fim.toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace zentra
