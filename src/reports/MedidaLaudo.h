#pragma once
#include <QFont>
#include <QString>

namespace zentra::laudo {

// The font of the laudos at a size, bold or not.
QFont fonte(double pt, bool negrito);
// Width of a text in that font, in mm, measured as the report engine lays it out.
double largura(const QString& texto, double pt, bool negrito);

} // namespace zentra::laudo
