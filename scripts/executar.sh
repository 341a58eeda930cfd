#!/usr/bin/env bash
# Installs what is missing, builds and starts the program on the default data
# home (ZENTRA_HOME, else ~/Zentra). Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencias.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zentra
exec build/zentra "$@"
