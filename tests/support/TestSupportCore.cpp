#include "support/TestSupportCore.h"

#include <QStringList>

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

} // namespace zentra::test
