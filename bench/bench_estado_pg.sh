#!/usr/bin/env bash
# The heavy operations of a state's home (made by gerar_base) on a PostgreSQL
# server, through the real program's commands, each beside the bare SQL of the
# same work in psql on the same database: the twin of bench_estado.sh.
#
#   bench/bench_estado_pg.sh BUILD_DIR HOME WORK_DIR [PORT]
#
# The private cluster of servidor_bench.sh is made or used (PORT, 5447 by
# default; PG_DADOS and LOG_SQL as told there). HOME's main database is
# loaded into it once by bench_bpa --so-carregar (kept between runs); the
# commands work on a copy of it (CREATE DATABASE ... TEMPLATE) named in the
# settings of a home in WORK_DIR, the bare SQL of the grouping and of its
# restore on another. PARAR=1 stops the cluster and removes its files at the end.
#
# Printed per line: the program's wall time and peak resident memory, the peak
# resident memory of the server processes serving it (VmHWM, sampled every
# 0.1 s: it counts the shared buffers the process touched; "-" when the
# command ended before a sample), the bare SQL's wall time and the ratio.
# Timings are printed, never judged.
set -euo pipefail
build=$(realpath "$1"); home=$(realpath "$2"); work=$3; porta=${4:-5447}
zentra=$build/zentra
mkdir -p "$work"; work=$(realpath "$work")
. "$(dirname "$0")/servidor_bench.sh"
servidor_iniciar "$porta"
carga=$(servidor_carregar "$home")
casa=$work/casa
copiar() { servidor_copiar "$carga" "$1"; } # a fresh copy of the loaded base
copiar zentra_casa
servidor_casa "$casa" zentra_casa
q() { psql -X -q -At -d "$servidor dbname=zentra_casa" -c "$1"; }

# the largest provider of cervical cytologies, the last year and competence of the home
read -r ups cnpj <<<"$(q "SELECT l.C_US_UPS || ' ' || l.C_US_CGC FROM CadLab l JOIN (SELECT C_UPS, count(*) n FROM Citcolo GROUP BY C_UPS) c ON c.C_UPS = l.C_US_UPS ORDER BY c.n DESC LIMIT 1")"
comp=$(q "SELECT C_CFG_COMP FROM CFGCAM")
fim=$(q "SELECT max(D_LIBERA) FROM Citcolo")
ini=$(date -d "$fim -1 year +1 day" +%F)
fat=$(q "SELECT max(C_ID_COMP) FROM CadPac WHERE C_ID_COMP < '$comp'")
br() { date -d "$1" +%d/%m/%Y; }
mes() { echo "${1:4:2}/${1:0:4}"; }
fatini="${fat:0:4}-${fat:4:2}-01"; fatfim=$(date -d "$fatini +1 month" +%F)
echo "base: $home ($(q "SELECT pg_size_pretty(pg_database_size(current_database()))") no servidor, $(q "SELECT (SELECT count(*) FROM Citcolo)+(SELECT count(*) FROM Hiscolo)+(SELECT count(*) FROM MAMVD)+(SELECT count(*) FROM CIMVD)+(SELECT count(*) FROM ANMVD)") exames); prestador $ups (CNPJ $cnpj); ano $ini a $fim; competência faturada $fat"
echo "servidor: $(adm "SELECT version()" | cut -d' ' -f1-2), $servidor"
printf '%-48s %9s %8s %8s %9s %7s\n' "operação" "programa" "pico" "servidor" "SQL puro" "razão"

# the largest VmHWM of the server processes of a database while a file exists
amostrar() { # database, flag file, result file
  local maior=0 v pid
  while [ -e "$2" ]; do
    for pid in $(adm "SELECT pid FROM pg_stat_activity WHERE datname = '$1' AND backend_type = 'client backend'" 2>/dev/null); do
      v=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$v" ] && [ "$v" -gt "$maior" ] && maior=$v
    done
    echo "$maior" > "$3"; sleep 0.1
  done
}

medir() { # label, sql, command... (the SQL runs on database $banco_sql when set, else on zentra_casa)
  local rotulo=$1 sql=$2; shift 2
  local t0 t1 tp mem ts srv
  : > "$work/amostrando"; echo 0 > "$work/srv"
  amostrar zentra_casa "$work/amostrando" "$work/srv" & local amostra=$!
  t0=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/mem" "$@" > "$work/saida" 2>&1 || { echo "falhou: $*"; tail -5 "$work/saida"; }
  t1=$(date +%s.%N); tp=$(echo "$t1 - $t0" | bc)
  rm -f "$work/amostrando"; wait "$amostra" || true
  mem=$(( $(tail -1 "$work/mem") / 1024 )); srv=$(( $(cat "$work/srv") / 1024 ))
  [ "$srv" -gt 0 ] && srv="${srv}MB" || srv="-"
  t0=$(date +%s.%N)
  printf '%s\n' "$sql" | psql -X -q -v ON_ERROR_STOP=1 -d "$servidor dbname=${banco_sql:-zentra_casa}" > /dev/null
  t1=$(date +%s.%N); ts=$(echo "$t1 - $t0" | bc)
  printf '%-48s %8.2fs %6dMB %8s %8.2fs %7.2f\n' "$rotulo" "$tp" "$mem" "$srv" "$ts" "$(echo "$tp / $ts" | bc -l)"
}

. "$(dirname "$0")/estado_operacoes.sh"
medir_relatorios
medir "base DBF da competência $fat" "$leitura" "$zentra" --home "$casa" base-dbf --competencia "$(mes "$fat")"
medir "base nacional da competência $fat" "$leitura" "$zentra" --home "$casa" base-nacional --competencia "$(mes "$fat")" --arquivo "$work/nacional.arj"
# the rows the grouping takes out, in COPY's text form, for the bare SQL of the restore
restauracao="BEGIN;"
for tt in "CadPac" "ANMVD" "CIMVD" "MAMVD" "Citcolo" "Hiscolo"; do
  cols=$(q "SELECT string_agg(column_name, ', ' ORDER BY ordinal_position) FROM information_schema.columns WHERE table_schema = 'public' AND table_name = lower('$tt') AND column_name <> 'zrowid'")
  if [ "$tt" = CadPac ]; then
    sel=""
    for x in "ANMVD 2" "CIMVD 1" "MAMVD 0" "Citcolo 3" "Hiscolo 4"; do
      set -- $x; [ -n "$sel" ] && sel+=" UNION ALL "
      sel+="SELECT $cols FROM CadPac p WHERE p.C_TIPO = '$2' AND (p.C_UPS, p.C_EXAME) IN (SELECT m.C_UPS, m.C_EXAME FROM $1 m WHERE $janela)"
    done
  else
    sel="SELECT $cols FROM $tt m WHERE $janela"
  fi
  q "\\copy ($sel) TO '$work/restaura_$tt.txt'" > /dev/null
  restauracao+=$'\n'"\\copy $tt ($cols) FROM '$work/restaura_$tt.txt'"
done
restauracao+=$'\n'"COMMIT;"
copiar zentra_puro
banco_sql=zentra_puro medir "agrupamento da competência $fat (leitura e remoção)" "$agrupamento $remocao" \
  "$zentra" --home "$casa" agrupar --competencia "$(mes "$fat")" --arquivo "$work/agrupa.arj"
# the bare restore appends the same rows to the grouped base (the bare grouping's result)
banco_sql=zentra_puro medir "restauração do agrupamento" "$restauracao" "$zentra" --home "$casa" desagrupar --arquivo "$work/agrupa.arj"
adm "DROP DATABASE zentra_puro WITH (FORCE)"
rm -f "$work"/restaura_*.txt

adm "DROP DATABASE zentra_casa WITH (FORCE)"
if [ "${PARAR:-0}" = 1 ]; then servidor_parar; fi
