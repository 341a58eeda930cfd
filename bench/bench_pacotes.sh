#!/usr/bin/env bash
# Measures the competence packages on a state's volume:
#
#   1. the export of a billed competence of a laboratory installation with
#      N exams of each type from 50 laboratories, beside the bare archiver on
#      the same tables;
#   2. the import of every package of that export at a state coordination
#      already holding M exams of each type, beside the bare SQL that appends
#      the same rows: all in one transaction, and one package at a time (one
#      sqlite3 process and transaction each, as the program's imports). Neither
#      unpacks the archives, reads the Paradox tables or makes the follow-up
#      cases, which the program does.
#
#   bench/bench_pacotes.sh BUILD_DIR WORK_DIR [N] [M]
#
# Homes are made by bench/gerar_base in WORK_DIR (emptied). Timings are
# printed, never judged.
set -euo pipefail
build=$(realpath "$1"); work=$2; n=${3:-40000}; m=${4:-400000}
zentra=$build/zentra; gerar=$build/bench/gerar_base
comp=202611; mes=11/2026
rm -rf "$work"; mkdir -p "$work"; cd "$work"

medir() { # label, command...
  local t0 t1; t0=$(date +%s.%N); "${@:2}" > /dev/null; t1=$(date +%s.%N)
  printf '%-52s %8.2f s\n' "$1" "$(echo "$t1 - $t0" | bc)"
}

"$gerar" --home lab --labs 50 --exames "$n" --competencia $comp --a-faturar --seed 7 > gerar_lab.log
"$zentra" --home lab bpa --atual --sim > /dev/null
"$gerar" --home estado --labs 50 --exames "$m" --competencia $comp --seed 99 > gerar_estado.log
# the generator sets up a principal installation: made a state coordination here
sqlite3 estado/BD/zentra.db "UPDATE CFGCAM SET C_CFC_INST = '4', C_CFG_MODU = '0'"
cp -a estado estado-antes

medir "exportação ($((5 * n)) exames, 50 laboratórios)" "$zentra" --home lab exportar --competencia $mes
pacotes=(lab/Export/F*.ARJ)
echo "pacotes: ${#pacotes[@]} municípios"

# the bare archiver on the same tables, one archive per municipality
senha=$(sed -n 's/^Senha=//p' lab/zentra.ini 2>/dev/null || true); senha=${senha:-BRUNELK}
for p in "${pacotes[@]}"; do
  d=tabelas/$(basename "$p" .ARJ); mkdir -p "$d"
  printf '%s\n' "$senha" | arj e -g? -y "$p" "$d/" > /dev/null
done
medir "arj puro, as mesmas tabelas" sh -c 'for d in tabelas/*; do arj a -y "$d.ARJ" "$d"/*.DB > /dev/null; done'
# the same work by the bare tools: the reading of what the export takes from the laboratory's base
# (the billed exams of the competence's windows, their requisitions, the registries) and arj
# compressing and testing each package's tables
# the exams the export takes: billed in the competence (C_FCOM 1) or 1 to 3 months after their month
janela="((m.C_FCOM = '1' AND m.D_LIBERA >= '2026-11-01' AND m.D_LIBERA < '2026-12-01')
  OR (m.C_FCOM = '2' AND m.D_LIBERA >= '2026-10-01' AND m.D_LIBERA < '2026-11-01')
  OR (m.C_FCOM = '3' AND m.D_LIBERA >= '2026-09-01' AND m.D_LIBERA < '2026-10-01')
  OR (m.C_FCOM = '4' AND m.D_LIBERA >= '2026-08-01' AND m.D_LIBERA < '2026-09-01'))"
leitura="SELECT * FROM CadLab; SELECT * FROM UnidSaude; SELECT * FROM CadPat; "
for tt in "MAMVD 0" "CIMVD 1" "ANMVD 2" "Citcolo 3" "Hiscolo 4"; do
  set -- $tt
  leitura+="SELECT m.* FROM $1 m WHERE $janela; SELECT p.* FROM CadPac p WHERE p.C_TIPO = '$2' AND (p.C_UPS, p.C_EXAME) IN (SELECT m.C_UPS, m.C_EXAME FROM $1 m WHERE $janela); "
done
rm -f tabelas/*.ARJ
medir "leitura + arj a + arj t, as mesmas tabelas" sh -c 'printf "%s\n" "$1" | sqlite3 lab/BD/zentra.db > /dev/null &&
  for d in tabelas/*; do arj a -y "$d.ARJ" "$d"/*.DB > /dev/null && arj t -y "$d.ARJ" > /dev/null || exit 1; done' - "$leitura"

# the import of every package, then the bare SQL of the same appends
importar() { for p in "${pacotes[@]}"; do "$zentra" --home estado importar --arquivo "$p" || return 1; done; }
medir "importação dos ${#pacotes[@]} pacotes no estado ($((5 * m)) exames)" importar
echo "exames no estado depois: $(sqlite3 estado/BD/zentra.db 'select (select count(*) from Citcolo)+(select count(*) from Hiscolo)+(select count(*) from MAMVD)+(select count(*) from CIMVD)+(select count(*) from ANMVD)')"

rm -rf estado; cp -a estado-antes estado
contar() { sqlite3 estado/BD/zentra.db 'select (select count(*) from Citcolo)+(select count(*) from Hiscolo)+(select count(*) from MAMVD)+(select count(*) from CIMVD)+(select count(*) from ANMVD)'; }
sql() {
  sqlite3 estado/BD/zentra.db <<SQL
ATTACH 'lab/BD/zentra.db' AS l;
BEGIN;
INSERT OR IGNORE INTO CadLab SELECT * FROM l.CadLab;
INSERT OR IGNORE INTO UnidSaude SELECT * FROM l.UnidSaude;
INSERT OR IGNORE INTO CadPat SELECT * FROM l.CadPat;
INSERT OR IGNORE INTO CadPac SELECT * FROM l.CadPac WHERE C_ID_TAG <> '0';
$(for t in MAMVD CIMVD ANMVD Citcolo Hiscolo; do
  echo "INSERT OR IGNORE INTO $t SELECT * FROM l.$t m WHERE $janela;"
done)
COMMIT;
SQL
}
medir "SQL puro dos mesmos acréscimos" sql
echo "exames no estado depois: $(contar)"

# the same appends as the program makes them: one package (municipality) at a time, each in its
# own process and transaction, with its commit and the closing checkpoint
rm -rf estado; cp -a estado-antes estado
sql_pacote() { # municipality code
  local labs="SELECT C_US_UPS FROM l.CadLab WHERE C_IBGE = '$1'"
  sqlite3 estado/BD/zentra.db <<SQL
ATTACH 'lab/BD/zentra.db' AS l;
BEGIN;
INSERT OR IGNORE INTO CadLab SELECT * FROM l.CadLab WHERE C_IBGE = '$1';
INSERT OR IGNORE INTO UnidSaude SELECT * FROM l.UnidSaude;
INSERT OR IGNORE INTO CadPat SELECT * FROM l.CadPat;
INSERT OR IGNORE INTO CadPac SELECT * FROM l.CadPac WHERE C_ID_TAG <> '0' AND C_UPS IN ($labs);
$(for t in MAMVD CIMVD ANMVD Citcolo Hiscolo; do
  echo "INSERT OR IGNORE INTO $t SELECT * FROM l.$t m WHERE $janela AND m.C_UPS IN ($labs);"
done)
COMMIT;
SQL
}
por_pacote() { for p in "${pacotes[@]}"; do m=$(basename "$p" .ARJ); sql_pacote "${m:1}" || return 1; done; }
medir "SQL puro, um pacote por vez (${#pacotes[@]} processos)" por_pacote
echo "exames no estado depois: $(contar)"
