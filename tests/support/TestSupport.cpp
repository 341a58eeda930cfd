#include "support/TestSupport.h"

namespace zentra::test {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/zentra-teste-XXXXXX")) {}

} // namespace zentra::test
