#pragma once
#include "data/Database.h"

#include <QString>
#include <QVariantMap>
#include <QTemporaryDir>

class QWidget;

namespace zentra::test {

// A fresh, empty folder for one test; removed at the end.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& rel) const { return m_dir.filePath(rel); }

private:
    QTemporaryDir m_dir;
};

// Inserts one row: field name to value (named parameters).
void insere(db::Database& b, const QString& tabela, const QVariantMap& campos);

// Types any text into `w`, accented and other non-ASCII letters included
// (QTest::keyClicks takes ASCII only).
void digita(QWidget* w, const QString& texto);

// Another window takes the activation and gives it back to `janela`, as a
// message box does; answers whether `janela` is active again.
bool reativar(QWidget* janela);

} // namespace zentra::test
