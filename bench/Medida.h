#pragma once
// The time and memory figures the screen benchmarks print.
#include <QElapsedTimer>

#include <sys/resource.h>

namespace zentra::medida {

inline double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The process's peak resident memory so far, in MB.
inline long picoMb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

} // namespace zentra::medida
