#include "common/Clock.h"

namespace zentra {

std::optional<QDateTime> Clock::s_fixo;

QDate Clock::today() { return now().date(); }

QDateTime Clock::now()
{
    if (s_fixo)
        return *s_fixo;
    // ZENTRA_HOJE=yyyy-mm-dd gives a run its day (the time of day is the real one)
    const QDateTime agora = QDateTime::currentDateTime();
    const QString hoje = qEnvironmentVariable("ZENTRA_HOJE").trimmed();
    if (!hoje.isEmpty()) {
        const QDate d = QDate::fromString(hoje, Qt::ISODate);
        if (d.isValid())
            return QDateTime(d, agora.time());
    }
    return agora;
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
