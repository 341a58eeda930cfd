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
