#pragma once
#include <QDate>
#include <QDateTime>
#include <optional>

namespace zentra {

// The one clock of the program: every "today" and "now" comes from here, so
// tests (and scripted runs) can fix the date. Unless fixed, the environment
// variable ZENTRA_HOJE (yyyy-mm-dd) sets the day of every command and window.
class Clock {
public:
    static QDate today();
    static QDateTime now();
    // Fixes the clock at the given moment; an invalid value restores the system clock.
    static void fixar(const QDateTime& momento);
    static void liberar();

private:
    static std::optional<QDateTime> s_fixo;
};

} // namespace zentra
