#pragma once
#include <QString>
#include <QTemporaryDir>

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

} // namespace zentra::test
