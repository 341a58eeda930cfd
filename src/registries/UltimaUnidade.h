#pragma once
#include <QString>

namespace zentra {

// The code of the health unit on screen when the unit registry last closed
// (empty until it first closes). The requisition screen reads it to show that
// unit after opening the registry from its pop-up menu.
QString Ultima_Unidade();
void setUltima_Unidade(const QString& codigo);

} // namespace zentra
