#!/usr/bin/env bash
# Measures the heavy operations of a state's home (made by gerar_base, see
# gerar_base.cpp for a state's decade) through the real program's commands,
# each beside the bare SQL of the same reading in the sqlite3 shell, in the
# same run, on the same file:
#
#   bench/bench_estado.sh BUILD_DIR HOME WORK_DIR
#
# Every command works on a copy of HOME in WORK_DIR (made once; the commands
# that change the base get a fresh copy). The program runs first and the bare
# SQL after it, so any warming of the system's file cache favours the SQL.
# Printed per line: the program's wall time and peak resident memory, the
# SQL's wall time and the ratio. Timings are printed, never judged.
set -euo pipefail
build=$(realpath "$1"); home=$(realpath "$2"); work=$3
zentra=$build/zentra
mkdir -p "$work"; work=$(realpath "$work")
casa=$work/casa
rm -rf "$casa"; mkdir -p "$casa"; cp -a "$home"/. "$casa"/
db=$casa/BD/zentra.db

# the largest provider of cervical cytologies, the last year and competence of the home
read -r ups cnpj <<<"$(sqlite3 -separator ' ' "$db" "SELECT l.C_US_UPS, l.C_US_CGC FROM CadLab l JOIN (SELECT C_UPS, count(*) n FROM Citcolo GROUP BY C_UPS) c ON c.C_UPS = l.C_US_UPS ORDER BY c.n DESC LIMIT 1")"
comp=$(sqlite3 "$db" "SELECT C_CFG_COMP FROM CFGCAM")
fim=$(sqlite3 "$db" "SELECT max(D_LIBERA) FROM Citcolo")
ini=$(sqlite3 "$db" "SELECT date('$fim', '-1 year', '+1 day')")
# the last billed competence (the run before the open one)
fat=$(sqlite3 "$db" "SELECT max(C_ID_COMP) FROM CadPac WHERE C_ID_COMP < '$comp'")
br() { date -d "$1" +%d/%m/%Y; }
mes() { echo "${1:4:2}/${1:0:4}"; }
fatini="${fat:0:4}-${fat:4:2}-01"; fatfim=$(sqlite3 "$db" "SELECT date('$fatini', '+1 month')")
echo "base: $home ($(du -sh "$db" | cut -f1)); prestador $ups (CNPJ $cnpj); ano $ini a $fim; competência faturada $fat"
printf '%-48s %9s %8s %9s %7s\n' "operação" "programa" "pico" "SQL puro" "razão"

medir() { # label, sql, command... (the SQL runs on $base_sql when set, else on the home's file)
  local rotulo=$1 sql=$2; shift 2
  local t0 t1 tp mem ts
  t0=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/mem" "$@" > "$work/saida" 2>&1 || { echo "falhou: $*"; tail -5 "$work/saida"; }
  t1=$(date +%s.%N); tp=$(echo "$t1 - $t0" | bc)
  mem=$(( $(cat "$work/mem") / 1024 ))
  t0=$(date +%s.%N); printf '%s\n' "$sql" | sqlite3 "${base_sql:-$db}" > /dev/null; t1=$(date +%s.%N)
  ts=$(echo "$t1 - $t0" | bc)
  printf '%-48s %8.2fs %6dMB %8.2fs %7.2f\n' "$rotulo" "$tp" "$mem" "$ts" "$(echo "$tp / $ts" | bc -l)"
}

. "$(dirname "$0")/estado_operacoes.sh"
medir_relatorios
medir "base DBF da competência $fat" "$leitura" "$zentra" --home "$casa" base-dbf --competencia "$(mes "$fat")"
medir "base nacional da competência $fat" "$leitura" "$zentra" --home "$casa" base-nacional --competencia "$(mes "$fat")" --arquivo "$work/nacional.arj"
# the national base beside the same work by the bare tools: its own reading (the breast exams of the
# competence and their requisitions, the providers and pathologists) and arj compressing and testing
# the same tables (taken out of the program's archive beforehand)
rm -rf "$work/nacional"; mkdir -p "$work/nacional"; arj e -y "$work/nacional.arj" "$work/nacional/" > /dev/null
nacional="SELECT * FROM CadLab; SELECT * FROM CadPat; "
for tt in "ANMVD 2" "CIMVD 1" "MAMVD 0"; do
  set -- $tt
  nacional+="SELECT p.* FROM CadPac p WHERE p.C_TIPO = '$2' AND (p.C_UPS, p.C_EXAME) IN (SELECT m.C_UPS, m.C_EXAME FROM $1 m WHERE $janela); SELECT m.* FROM $1 m WHERE $janela; "
done
t0=$(date +%s.%N); printf '%s\n' "$nacional" | sqlite3 "$db" > /dev/null; t1=$(date +%s.%N)
(cd "$work/nacional" && arj a -y ../nacional-puro.arj ./* > /dev/null && arj t -y ../nacional-puro.arj > /dev/null)
t2=$(date +%s.%N)
printf '  %-46s %s s (leitura %s s + arj %s s)\n' "mesmo trabalho: leitura das mamas + arj a + arj t" \
  "$(echo "$t2 - $t0" | bc)" "$(echo "$t1 - $t0" | bc)" "$(echo "$t2 - $t1" | bc)"
rm -rf "$work/nacional" "$work/nacional-puro.arj"
rm -f "$work/antes.db" "$work/linhas.db"; sqlite3 "$db" ".backup '$work/antes.db'"
# the rows the grouping takes, kept aside (outside the timings) for the bare restore
copia="ATTACH '$work/linhas.db' AS g; CREATE TABLE g.CadPac AS SELECT * FROM CadPac WHERE 0; "
for tt in "ANMVD 2" "CIMVD 1" "MAMVD 0" "Citcolo 3" "Hiscolo 4"; do
  set -- $tt
  copia+="CREATE TABLE g.$1 AS SELECT m.* FROM $1 m WHERE $janela; "
  copia+="INSERT INTO g.CadPac SELECT p.* FROM CadPac p WHERE p.C_TIPO = '$2' AND (p.C_UPS, p.C_EXAME) IN (SELECT m.C_UPS, m.C_EXAME FROM g.$1 m); "
done
printf '%s\n' "$copia" | sqlite3 "$work/antes.db"
base_sql=$work/antes.db medir "agrupamento da competência $fat (leitura e remoção)" "$agrupamento $remocao" \
  "$zentra" --home "$casa" agrupar --competencia "$(mes "$fat")" --arquivo "$work/agrupa.arj"
# the restore's database work: the same rows appended again, in one transaction, to the base the
# bare grouping left
restauracao="ATTACH '$work/linhas.db' AS g; BEGIN; INSERT INTO CadPac SELECT * FROM g.CadPac; "
for t in ANMVD CIMVD MAMVD Citcolo Hiscolo; do restauracao+="INSERT INTO $t SELECT * FROM g.$t; "; done
restauracao+="COMMIT;"
base_sql=$work/antes.db medir "restauração do agrupamento (acréscimos)" "$restauracao" \
  "$zentra" --home "$casa" desagrupar --arquivo "$work/agrupa.arj"
rm -f "$work/antes.db" "$work/linhas.db"
