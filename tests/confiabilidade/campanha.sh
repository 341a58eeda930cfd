#!/usr/bin/env bash
# The kill campaign, run by hand (CI runs the same program with a few kills per
# operation): every multi-record operation run by the real program and killed
# at MORTES moments spread over its run (50 unless told), then checked.
#   tests/confiabilidade/campanha.sh [MORTES] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
mortes=${1:-50}
build=${2:-build}
cmake --build "$build" --target zentra confiabilidade_tst_interrupcao >/dev/null
ZENTRA_BIN="$PWD/$build/zentra" ZENTRA_SOURCE_DIR="$PWD" ZENTRA_MORTES="$mortes" QT_QPA_PLATFORM=offscreen \
  "$build/tests/confiabilidade_tst_interrupcao" 2>&1 | grep -E "QINFO|FAIL|Loc:|Totals" | sed 's/^QINFO  : TstInterrupcao::interrompida([^)]*) //'
