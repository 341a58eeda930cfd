#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds them again
# with AddressSanitizer and UndefinedBehaviorSanitizer (clang) and runs them
# there too, each fuzz target fuzzing briefly from its kept inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")

# The sanitizer build: no benchmarks, no package (its program is not the one shipped).
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZENTRA_SANITIZERS=ON -DZENTRA_FUZZ=ON -DZENTRA_BENCH=OFF -DZENTRA_PACOTE=OFF >/dev/null
cmake --build build-san
# Leaks are looked for too: every test, windows included, must end without one.
# On a small machine the server variants (already run above) are left out here,
# so that the whole run stays well within CI's time.
fora=()
[ "$jobs" -lt 4 ] && fora=(-E '^pg_')
(cd build-san && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" "${fora[@]}")
