# The operations and the bare SQL of bench_estado.sh and bench_estado_pg.sh
# (sourced by both once the provider's $cnpj, the year $ini to $fim, the
# billed competence $fat with its month $fatini to $fatfim, $zentra, $casa,
# $work and br are set; the SQL is the same on both engines):
#
#   medir_relatorios   the start-up, the patient search and the list reports, through medir
#   $leitura           the reading of the billed competence: its requisitions and billed exams
#   $agrupamento       the grouping's reading; $remocao its deletion of the same rows
#   $janela            the billed competence's exams (alias m)

aberto=" AND (r.D_LIBERA IS NULL OR trim(r.D_LIBERA) = '')"
liberado=" AND r.D_LIBERA IS NOT NULL AND trim(r.D_LIBERA) <> ''"
naofat=" AND (r.C_NUMFT IS NULL OR trim(r.C_NUMFT) = '' OR r.C_NUMFT = '0')"
juncao=" FROM CadLab l JOIN Citcolo r ON r.C_UPS = l.C_US_UPS JOIN CadPac p ON p.C_UPS = l.C_US_UPS AND p.C_EXAME = r.C_EXAME AND p.C_TIPO = r.C_TIPO"

medir_relatorios() {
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
  # the list's own statement: the state's cases with their municipalities, by municipality, unit and
  # name; upper() stands for the program's accent fold, which the bare shells lack
  medir "lista de seguimento do estado" \
    "SELECT e.C_UF, m.C_IBGE, m.C_NOME, p.C_CHAVE, p.C_CHAVE_UF, p.C_ID_NOME, p.C_ID_NOMEMAE, p.C_ID_APEL, p.D_ID_DTNASC,
     p.C_ID_ENDERECO, p.C_ID_NUMERO, p.C_ID_BAIRRO, p.C_IBGE AS C_IBGE_PAC, p.D_ID_ATUA, p.C_US_UF, p.C_US_IBGE, p.C_US_UPS,
     p.C_US_NOME, p.D_EXAME, p.C_ID_DIGI, p.C_ID_SEGU, c.D_SEG_MOV, coalesce(mp.C_NOME, '') AS NOME_MUN_PAC,
     coalesce(mu.C_NOME, '') AS NOME_MUN_US, coalesce(eu.C_UF, '') AS UF_US
     FROM PACSEG p JOIN Colseg c ON c.C_CHAVE = p.C_CHAVE JOIN Estado e ON e.C_UF = p.C_CHAVE_UF
     JOIN Municip m ON m.C_IBGE = p.C_US_IBGE LEFT JOIN Municip mp ON mp.C_IBGE = p.C_IBGE
     LEFT JOIN Municip mu ON mu.C_IBGE = p.C_US_IBGE LEFT JOIN Estado eu ON eu.C_CUF = p.C_US_UF
     WHERE upper(p.C_CHAVE_UF) = upper((SELECT e2.C_UF FROM CFGCAM g JOIN Estado e2 ON e2.C_CUF = g.C_CFG_UF))
     ORDER BY upper(m.C_NOME), m.C_IBGE, p.C_US_UPS, upper(p.C_ID_NOME), p.C_CHAVE;" \
    "$zentra" --home "$casa" relatorio seguimento --situacao todos --pdf "$work/seguimento.pdf"
}

# the reading of a billed competence: its requisitions and its billed exams. An exam billed in the
# competence's month (C_FCOM 1) or in one of the three after its release (2, 3, 4 months late).
janela="m.D_LIBERA IS NOT NULL AND ((m.C_FCOM = '1' AND m.D_LIBERA >= '$fatini' AND m.D_LIBERA < '$fatfim')"
for k in 2 3 4; do
  janela+=" OR (m.C_FCOM = '$k' AND m.D_LIBERA >= '$(date -d "$fatini -$((k - 1)) month" +%F)' AND m.D_LIBERA < '$(date -d "$fatini -$((k - 2)) month" +%F)')"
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
