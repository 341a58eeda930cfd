#!/usr/bin/env bash
# Fuzzes one target for SEGUNDOS seconds from the kept inputs, writing what it
# finds into a scratch corpus; the crash input, if any, is kept in the folder
# of the run and named in the output.
#   fuzz/rodar.sh ALVO SEGUNDOS ENTRADAS...
set -euo pipefail
alvo=$1; segundos=$2; shift 2
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
mkdir "$trabalho/corpus"
cd "$trabalho"
"$alvo" -max_total_time="$segundos" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="${ZENTRA_FUZZ_ACHADOS:-$trabalho}/" "$trabalho/corpus" "$@"
