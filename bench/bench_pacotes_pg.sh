#!/usr/bin/env bash
# The competence packages on a state's volume with both installations on a
# PostgreSQL server, the twin of bench_pacotes.sh:
#
#   1. the export of a billed competence of a laboratory installation with
#      N exams of each type from 50 laboratories, beside the bare archiver on
#      the same tables;
#   2. the import of every package of that export at a state coordination
#      already holding M exams of each type, beside the bare SQL that appends
#      the same rows in psql: the laboratory's rows out with COPY, then into
#      the state's tables in one transaction (COPY into a work table, INSERT
#      ... ON CONFLICT DO NOTHING). It does not unpack the archives, read the
#      Paradox tables or make the follow-up cases, which the program does.
#
#   bench/bench_pacotes_pg.sh BUILD_DIR WORK_DIR [N] [M] [PORT]
#
# The homes are made by bench/gerar_base in WORK_DIR and loaded into the
# private cluster of servidor_bench.sh (PORT, 5447 by default; PG_DADOS and
# LOG_SQL as told there). Timings are printed, never judged.
set -euo pipefail
build=$(realpath "$1"); work=$2; n=${3:-40000}; m=${4:-400000}; porta=${5:-5447}
zentra=$build/zentra; gerar=$build/bench/gerar_base
comp=202611; mes=11/2026
mkdir -p "$work"; work=$(realpath "$work")
. "$(dirname "$0")/servidor_bench.sh"
servidor_iniciar "$porta"
cd "$work"
rm -rf lab estado tabelas

medir() { # label, command...
  local t0 t1; t0=$(date +%s.%N); "${@:2}" > /dev/null; t1=$(date +%s.%N)
  printf '%-52s %8.2f s\n' "$1" "$(echo "$t1 - $t0" | bc)"
}

# the homes of an earlier run of the same sizes are kept, and so their loads on the server
if [ "$(cat tamanhos 2>/dev/null)" != "$n $m" ]; then
  rm -rf lab-base estado-base
  "$gerar" --home lab-base --labs 50 --exames "$n" --competencia $comp --a-faturar --seed 7 > gerar_lab.log 2>&1
  "$gerar" --home estado-base --labs 50 --exames "$m" --competencia $comp --seed 99 > gerar_estado.log 2>&1
  # the generator sets up a principal installation: made a state coordination here
  sqlite3 estado-base/BD/zentra.db "UPDATE CFGCAM SET C_CFC_INST = '4', C_CFG_MODU = '0'"
  echo "$n $m" > tamanhos
fi
carga_lab=$(servidor_carregar "$work/lab-base")
carga_estado=$(servidor_carregar "$work/estado-base")
servidor_copiar "$carga_lab" zentra_lab; servidor_casa lab zentra_lab
servidor_copiar "$carga_estado" zentra_estado; servidor_casa estado zentra_estado
"$zentra" --home lab bpa --atual --sim > /dev/null
contar() { psql -X -q -At -d "$servidor dbname=$1" -c 'select (select count(*) from Citcolo)+(select count(*) from Hiscolo)+(select count(*) from MAMVD)+(select count(*) from CIMVD)+(select count(*) from ANMVD)'; }
echo "servidor: $(adm "SELECT version()" | cut -d' ' -f1-2), $servidor; laboratório: $(contar zentra_lab) exames; estado: $(contar zentra_estado) exames"

medir "exportação ($((5 * n)) exames, 50 laboratórios)" "$zentra" --home lab exportar --competencia $mes
pacotes=(lab/Export/F*.ARJ)
echo "pacotes: ${#pacotes[@]} municípios"

# the bare archiver on the same tables, one archive per municipality
senha=BRUNELK
for p in "${pacotes[@]}"; do
  d=tabelas/$(basename "$p" .ARJ); mkdir -p "$d"
  printf '%s\n' "$senha" | arj e -g? -y "$p" "$d/" > /dev/null
done
medir "arj puro, as mesmas tabelas" sh -c 'for d in tabelas/*; do arj a -y "$d.ARJ" "$d"/*.DB > /dev/null; done'

importar() { for p in "${pacotes[@]}"; do "$zentra" --home estado importar --arquivo "$p" || return 1; done; }
medir "importação dos ${#pacotes[@]} pacotes no estado ($((5 * m)) exames)" importar
echo "exames no estado depois: $(contar zentra_estado)"

# the exams the export takes: billed in the competence (C_FCOM 1) or 1 to 3 months after their month
# (on one line: psql's \copy takes one)
janela="((m.C_FCOM = '1' AND m.D_LIBERA >= '2026-11-01' AND m.D_LIBERA < '2026-12-01')"
janela+=" OR (m.C_FCOM = '2' AND m.D_LIBERA >= '2026-10-01' AND m.D_LIBERA < '2026-11-01')"
janela+=" OR (m.C_FCOM = '3' AND m.D_LIBERA >= '2026-09-01' AND m.D_LIBERA < '2026-10-01')"
janela+=" OR (m.C_FCOM = '4' AND m.D_LIBERA >= '2026-08-01' AND m.D_LIBERA < '2026-09-01'))"
# the same appends as bare SQL: the laboratory's rows out with COPY, then into the state's tables in
# one transaction. `$1` a municipality: only its package's rows (its laboratories', and the
# health units and pathologists whole, as every package carries them)
tabelas=(CadLab UnidSaude CadPat CadPac MAMVD CIMVD ANMVD Citcolo Hiscolo)
declare -A colunas
for t in "${tabelas[@]}"; do
  colunas[$t]=$(psql -X -q -At -d "$servidor dbname=zentra_lab" -c "SELECT string_agg(column_name, ', ' ORDER BY ordinal_position) FROM information_schema.columns WHERE table_schema = 'public' AND table_name = lower('$t') AND column_name <> 'zrowid'")
done
acrescimos() {
  local saida="" entrada="BEGIN;" t cols filtro labs=""
  if [ -n "${1:-}" ]; then labs=" AND m.C_UPS IN (SELECT C_US_UPS FROM CadLab WHERE C_IBGE = '$1')"; fi
  for t in "${tabelas[@]}"; do
    cols=${colunas[$t]}
    case $t in
      CadLab) filtro="WHERE true${1:+ AND m.C_IBGE = '$1'}" ;;
      UnidSaude | CadPat) filtro="" ;;
      CadPac) filtro="WHERE m.C_ID_TAG <> '0'$labs" ;;
      *) filtro="WHERE $janela$labs" ;;
    esac
    saida+=$'\n'"\\copy (SELECT $cols FROM $t m $filtro) TO '$work/puro_$t.txt'"
    entrada+=$'\n'"CREATE TEMP TABLE z_$t AS SELECT $cols FROM $t WITH NO DATA;"
    entrada+=$'\n'"\\copy z_$t FROM '$work/puro_$t.txt'"
    entrada+=$'\n'"INSERT INTO $t ($cols) SELECT $cols FROM z_$t ON CONFLICT DO NOTHING;"
  done
  entrada+=$'\n'"COMMIT;"
  printf '%s\n' "$saida" | psql -X -q -v ON_ERROR_STOP=1 -d "$servidor dbname=zentra_lab" &&
    printf '%s\n' "$entrada" | psql -X -q -v ON_ERROR_STOP=1 -d "$servidor dbname=zentra_estado_puro"
}
servidor_copiar "$carga_estado" zentra_estado_puro
medir "SQL puro dos mesmos acréscimos (COPY para fora e para dentro)" acrescimos
echo "exames no estado depois: $(contar zentra_estado_puro)"
# one package (municipality) at a time, each in its own psql processes and transaction, as the
# program's imports
servidor_copiar "$carga_estado" zentra_estado_puro
por_pacote() { for p in "${pacotes[@]}"; do m=$(basename "$p" .ARJ); acrescimos "${m:1}" || return 1; done; }
medir "SQL puro, um pacote por vez (${#pacotes[@]} × 2 processos psql)" por_pacote
echo "exames no estado depois: $(contar zentra_estado_puro)"
rm -f "$work"/puro_*.txt
for b in zentra_lab zentra_estado zentra_estado_puro; do adm "DROP DATABASE $b WITH (FORCE)"; done
if [ "${PARAR:-0}" = 1 ]; then servidor_parar; fi
