/*
 * Builds the laudo font and measures text in it.
 */
#include "reports/MedidaLaudo.h"

#include "print/TextMeasure.h"

namespace zentra::laudo {

QFont fonte(double pt, bool negrito)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pt);
    f.setBold(negrito);
    return f;
}

double largura(const QString& texto, double pt, bool negrito)
{
    // Built on the first call and reused by later ones.
    static print::TextMeasure medida;
    return medida.width(fonte(pt, negrito), texto);
}

} // namespace zentra::laudo
