/*
 * Simulates typing and window activation on real widgets, for tests that need accented text or a
 * window that loses and regains the focus.
 */
#include "support/TestSupport.h"

#include <QTest>
#include <QWidget>

namespace zentra::test {

void digita(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // The letter travels as the text of the event under an unknown key, since it has no
            // ASCII key code.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

bool reativar(QWidget* janela)
{
    // The passing window lives only inside this call. If it never becomes active, the answer is
    // false and `janela` is not asked to activate.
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
