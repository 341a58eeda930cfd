#include "common/Clock.h"

namespace zentra {

std::optional<QDateTime> Clock::s_fixo;

QDate Clock::today() { return now().date(); }

QDateTime Clock::now()
{
    if (s_fixo)
        return *s_fixo;
    return QDateTime::currentDateTime();
}

void Clock::fixar(const QDateTime& momento)
{
    if (momento.isValid())
        s_fixo = momento;
    else
        s_fixo.reset();
}

void Clock::liberar() { s_fixo.reset(); }

} // namespace zentra
