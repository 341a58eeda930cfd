#pragma once
#include "support/TestSupportCore.h"

#include <QString>

class QWidget;

// Test helpers that drive widgets, beside the core ones.
namespace zentra::test {

// Types any text into `w`, accented and other non-ASCII letters included
// (QTest::keyClicks takes ASCII only).
void digita(QWidget* w, const QString& texto);

// Another window takes the activation and gives it back to `janela`, as a
// message box does; answers whether `janela` is active again.
bool reativar(QWidget* janela);

} // namespace zentra::test
