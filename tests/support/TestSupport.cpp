#include "support/TestSupport.h"

#include <QStringList>
#include <QTest>
#include <QWidget>

namespace zentra::test {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/zentra-teste-XXXXXX")) {}

void insere(db::Database& b, const QString& tabela, const QVariantMap& campos)
{
    QStringList nomes, marcas;
    db::Params p;
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        nomes << it.key();
        marcas << ":" + it.key();
        p.append({":" + it.key(), it.value()});
    }
    b.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, nomes.join(','), marcas.join(',')), p);
}

void digita(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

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
