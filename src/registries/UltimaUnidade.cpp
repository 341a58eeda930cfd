/*
 * Keeps one unit code for the whole program run, shared by every caller.
 */
#include "registries/UltimaUnidade.h"

namespace zentra {

namespace {
QString& valor()
{
    static QString v;
    return v;
}
} // namespace

QString Ultima_Unidade() { return valor(); }

void setUltima_Unidade(const QString& codigo) { valor() = codigo; }

} // namespace zentra
