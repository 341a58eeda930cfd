#pragma once
#include "data/Database.h"

#include <QString>
#include <QVariantMap>
#include <QTemporaryDir>

// Test helpers that need no widgets: the rules tests link these alone.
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

} // namespace zentra::test
