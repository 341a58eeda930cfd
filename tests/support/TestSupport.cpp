#include "support/TestSupport.h"

#include <QTest>
#include <QWidget>

namespace zentra::test {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/zentra-teste-XXXXXX")) {}

bool reativar(QWidget* janela)
{
    QWidget outra;
    outra.show();
    outra.activateWindow();
    if (!QTest::qWaitForWindowActive(&outra))
        return false;
    outra.hide();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

} // namespace zentra::test
