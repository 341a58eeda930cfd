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

aberto=" AND (r.D_LIBERA IS NULL OR trim(r.D_LIBERA) = '')"
liberado=" AND r.D_LIBERA IS NOT NULL AND trim(r.D_LIBERA) <> ''"
naofat=" AND (r.C_NUMFT IS NULL OR trim(r.C_NUMFT) = '' OR r.C_NUMFT = '0')"
juncao=" FROM CadLab l JOIN Citcolo r ON r.C_UPS = l.C_US_UPS JOIN CadPac p ON p.C_UPS = l.C_US_UPS AND p.C_EXAME = r.C_EXAME AND p.C_TIPO = r.C_TIPO"

medir "início (abrirBase e lista de prestadores)" \
  "SELECT l.*, m.C_NOME FROM CadLab l LEFT JOIN Municip m ON m.C_IBGE = l.C_IBGE WHERE l.C_US_TIPO = '1' ORDER BY l.C_US_UPS;" \
  "$zentra" --home "$casa" relatorio prestadores --pdf "$work/prestadores.pdf"
medir "pesquisa de paciente \"MARIA DA\" (comando)" \
  "SELECT p.C_EXAME, p.C_TIPO, p.C_ID_NOME, p.C_ID_NOMEMAE, p.C_UPS FROM CadPac p WHERE p.C_ID_NOME LIKE 'MARIA DA%' ORDER BY p.C_ID_NOME;" \
  "$zentra" --home "$casa" pesquisa --nome "MARIA DA"
medir "contagem de requisições, 1 prestador, 1 ano" \
  "SELECT l.C_US_CGC, l.C_US_NOME, COUNT(*) $juncao WHERE l.C_US_CGC = '$cnpj' $aberto $naofat GROUP BY 1, 2;
   SELECT l.C_US_CGC, l.C_US_NOME, COUNT(*) $juncao WHERE l.C_US_CGC = '$cnpj' $naofat $liberado AND r.D_LIBERA >= '$ini' AND r.D_LIBERA <= '$fim' GROUP BY 1, 2;" \
  "$zentra" --home "$casa" relatorio contagem --cnpj "$cnpj" --exame cito --inicio "$(br "$ini")" --fim "$(br "$fim")" --pdf "$work/contagem.pdf"
medir "requisições em aberto, 1 prestador" \
  "SELECT l.C_US_CGC, r.C_EXAME, p.C_ID_NOME $juncao WHERE l.C_US_CGC = '$cnpj' $aberto $naofat ORDER BY r.C_EXAME;" \
  "$zentra" --home "$casa" relatorio abertas --cnpj "$cnpj" --exame cito --pdf "$work/abertas.pdf"
medir "casos positivos, 1 prestador, 1 ano" \
  "SELECT l.C_US_CGC, p.C_EXAME, p.C_ID_NOME, p.C_ID_ENDERECO, mp.C_NOME, r.D_LIBERA, r.C_GLA_GLAN, r.C_NEO_MALI, r.C_ESC_HPV, r.C_ESC_ESCA
   FROM CadLab l JOIN Estado e ON e.C_CUF = l.C_US_UF JOIN Municip m ON m.C_IBGE = l.C_IBGE JOIN CadPac p ON p.C_UPS = l.C_US_UPS
   JOIN Citcolo r ON r.C_UPS = p.C_UPS AND r.C_EXAME = p.C_EXAME AND r.C_TIPO = p.C_TIPO LEFT JOIN Municip mp ON mp.C_IBGE = p.C_IBGE
   WHERE l.C_US_CGC = '$cnpj' $liberado $naofat AND r.D_LIBERA >= '$ini' AND r.D_LIBERA <= '$fim' ORDER BY l.C_US_UPS, p.C_EXAME;" \
  "$zentra" --home "$casa" relatorio positivos --cnpj "$cnpj" --exame cito --inicio "$(br "$ini")" --fim "$(br "$fim")" --pdf "$work/positivos.pdf"
medir "relatório de pacientes da competência $fat" \
  "SELECT l.C_US_NOME, p.C_ID_NOME, p.D_ID_DTNASC, r.C_CIT_PRON, r.C_EXAME, r.C_RES_ADEQ, r.C_ESC_ESCA, m.C_NOME FROM CadLab l
   JOIN Citcolo r ON r.C_UPS = l.C_US_UPS JOIN CadPac p ON p.C_UPS = r.C_UPS AND p.C_EXAME = r.C_EXAME AND p.C_TIPO = r.C_TIPO
   LEFT JOIN Municip m ON m.C_IBGE = l.C_IBGE WHERE p.C_TIPO = '3' AND l.C_US_CGC = '$cnpj'
   AND (r.C_RES_ADEQ IS NULL OR NOT (r.C_RES_ADEQ BETWEEN '340' AND '349')) $liberado AND r.D_LIBERA >= '$fatini' AND r.D_LIBERA < '$fatfim' ORDER BY r.C_EXAME;" \
  "$zentra" --home "$casa" relatorio pacientes --cnpj "$cnpj" --competencia "$(mes "$fat")" --tipo diagnostico --pdf "$work/pacientes.pdf"
# the list's own statement: the state's cases with their municipalities, by municipality, unit and name;
# upper() stands for the program's accent fold, which the sqlite3 shell lacks
uf=$(sqlite3 "$db" "SELECT e.C_UF FROM CFGCAM c JOIN Estado e ON e.C_CUF = c.C_CFG_UF")
medir "lista de seguimento do estado" \
  "SELECT e.C_UF, m.C_IBGE, m.C_NOME, p.C_CHAVE, p.C_CHAVE_UF, p.C_ID_NOME, p.C_ID_NOMEMAE, p.C_ID_APEL, p.D_ID_DTNASC,
   p.C_ID_ENDERECO, p.C_ID_NUMERO, p.C_ID_BAIRRO, p.C_IBGE AS C_IBGE_PAC, p.D_ID_ATUA, p.C_US_UF, p.C_US_IBGE, p.C_US_UPS,
   p.C_US_NOME, p.D_EXAME, p.C_ID_DIGI, p.C_ID_SEGU, c.D_SEG_MOV, coalesce(mp.C_NOME, '') AS NOME_MUN_PAC,
   coalesce(mu.C_NOME, '') AS NOME_MUN_US, coalesce(eu.C_UF, '') AS UF_US
   FROM PACSEG p JOIN Colseg c ON c.C_CHAVE = p.C_CHAVE JOIN Estado e ON e.C_UF = p.C_CHAVE_UF
   JOIN Municip m ON m.C_IBGE = p.C_US_IBGE LEFT JOIN Municip mp ON mp.C_IBGE = p.C_IBGE
   LEFT JOIN Municip mu ON mu.C_IBGE = p.C_US_IBGE LEFT JOIN Estado eu ON eu.C_CUF = p.C_US_UF
   WHERE upper(p.C_CHAVE_UF) = upper('$uf') ORDER BY upper(m.C_NOME), m.C_IBGE, p.C_US_UPS, upper(p.C_ID_NOME), p.C_CHAVE;" \
  "$zentra" --home "$casa" relatorio seguimento --situacao todos --pdf "$work/seguimento.pdf"

# the reading of a billed competence: its requisitions and its billed exams. An exam billed in the
# competence's month (C_FCOM 1) or in one of the three after its release (2, 3, 4 months late).
janela="m.D_LIBERA IS NOT NULL AND ((m.C_FCOM = '1' AND m.D_LIBERA >= '$fatini' AND m.D_LIBERA < '$fatfim')"
for k in 2 3 4; do
  janela+=" OR (m.C_FCOM = '$k' AND m.D_LIBERA >= date('$fatini', '-$((k - 1)) months') AND m.D_LIBERA < date('$fatini', '-$((k - 2)) months'))"
done
janela+=")"
leitura=""
for t in ANMVD CIMVD MAMVD Citcolo Hiscolo; do leitura+="SELECT m.* FROM $t m WHERE $janela; "; done
leitura+="SELECT p.* FROM CadPac p WHERE p.C_ID_COMP = '$fat' AND p.C_ID_TAG IN ('1', '2', '3', '4');"
# the grouping's database work: the same reading, the requisitions by the keys of the exams taken,
# and the deletion of both (on a copy taken before the program's run, which deletes them)
agrupamento="SELECT * FROM CadLab; SELECT * FROM CadPat; "; remocao="BEGIN; "
for tt in "ANMVD 2" "CIMVD 1" "MAMVD 0" "Citcolo 3" "Hiscolo 4"; do
  set -- $tt
  agrupamento+="SELECT p.* FROM CadPac p WHERE p.C_TIPO = '$2' AND (p.C_UPS, p.C_EXAME) IN (SELECT m.C_UPS, m.C_EXAME FROM $1 m WHERE $janela); SELECT m.* FROM $1 m WHERE $janela; "
  remocao+="DELETE FROM CadPac WHERE C_TIPO = '$2' AND (C_UPS, C_EXAME) IN (SELECT m.C_UPS, m.C_EXAME FROM $1 m WHERE $janela); "
done
for t in ANMVD CIMVD MAMVD Citcolo Hiscolo; do remocao+="DELETE FROM $t AS m WHERE $janela; "; done
remocao+="COMMIT;"
medir "base DBF da competência $fat" "$leitura" "$zentra" --home "$casa" base-dbf --competencia "$(mes "$fat")"
medir "base nacional da competência $fat" "$leitura" "$zentra" --home "$casa" base-nacional --competencia "$(mes "$fat")" --arquivo "$work/nacional.arj"
rm -f "$work/antes.db"; sqlite3 "$db" ".backup '$work/antes.db'"
base_sql=$work/antes.db medir "agrupamento da competência $fat (leitura e remoção)" "$agrupamento $remocao" \
  "$zentra" --home "$casa" agrupar --competencia "$(mes "$fat")" --arquivo "$work/agrupa.arj"
rm -f "$work/antes.db"
medir "restauração do agrupamento" "$leitura" "$zentra" --home "$casa" desagrupar --arquivo "$work/agrupa.arj"
