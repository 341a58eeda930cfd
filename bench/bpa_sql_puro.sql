-- The work of a first BPA as bare SQL, for comparison with bench_bpa: select
-- the exams of the four release windows of the open competence, group them
-- by provider, release month, type and age band, and mark the requisitions,
-- the exams, the configuration record and the history, in one transaction.
-- Run it on a copy of a home made by gerar_base --a-faturar:
--
--   cp HOME/BD/zentra.db /tmp/copia.db && sqlite3 /tmp/copia.db < bench/bpa_sql_puro.sql
.timer on
.output /dev/null

BEGIN IMMEDIATE;

-- the window bounds of competence K (C_CFG_COMP): K, K-1, K-2 and K-3
CREATE TEMP TABLE j AS
SELECT k AS i1, date(k, '+1 month') AS f1, date(k, '-1 month') AS i2, k AS f2, date(k, '-2 months') AS i3,
       date(k, '-1 month') AS f3, date(k, '-3 months') AS i4, date(k, '-2 months') AS f4, C_CFG_COMP AS comp,
       CAST(C_CFG_NUMFAT AS INTEGER) + 1 AS numft
FROM (SELECT substr(C_CFG_COMP, 1, 4) || '-' || substr(C_CFG_COMP, 5, 2) || '-01' AS k, C_CFG_COMP, C_CFG_NUMFAT FROM CFGCAM);

-- the exams of the five tables and, among them, those the run bills
CREATE TEMP VIEW exames AS
SELECT 'CC' AS tipoex, rowid AS rid, c_ups, c_exame, c_tipo, d_libera, c_fxet, c_fcom FROM CITCOLO
UNION ALL SELECT 'CH', rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet, c_fcom FROM HISCOLO
UNION ALL SELECT 'MM', rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet, c_fcom FROM MAMVD
UNION ALL SELECT 'MC', rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet, c_fcom FROM CIMVD
UNION ALL SELECT 'MH', rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet, c_fcom FROM ANMVD;
CREATE TEMP VIEW faturados AS
SELECT * FROM exames
WHERE ((c_fcom = '0' AND d_libera >= (SELECT i1 FROM j) AND d_libera < (SELECT f1 FROM j))
    OR (c_fcom = '2' AND d_libera >= (SELECT i2 FROM j) AND d_libera < (SELECT f2 FROM j))
    OR (c_fcom = '3' AND d_libera >= (SELECT i3 FROM j) AND d_libera < (SELECT f3 FROM j))
    OR (c_fcom = '4' AND d_libera >= (SELECT i4 FROM j) AND d_libera < (SELECT f4 FROM j)))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';

-- selection and grouping: the lines of the files
SELECT c_ups, substr(d_libera, 1, 4) || substr(d_libera, 6, 2) AS mesano, tipoex, c_fxet, count(*)
FROM faturados GROUP BY c_ups, mesano, tipoex, c_fxet ORDER BY c_ups, mesano, tipoex, c_fxet;

-- the requisitions, from the keys of the selected exams, before the exams change
UPDATE CadPac SET C_ID_COMP = (SELECT comp FROM j), C_ID_TAG = CASE WHEN C_ID_TAG = '0' THEN '1' ELSE C_ID_TAG END
WHERE (C_UPS, C_EXAME, C_TIPO) IN (SELECT c_ups, c_exame, c_tipo FROM faturados);

-- the exams
UPDATE CITCOLO SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM faturados WHERE tipoex = 'CC');
UPDATE HISCOLO SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM faturados WHERE tipoex = 'CH');
UPDATE MAMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM faturados WHERE tipoex = 'MM');
UPDATE CIMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM faturados WHERE tipoex = 'MC');
UPDATE ANMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM faturados WHERE tipoex = 'MH');

-- the configuration record and the history (its 20 counters left out: one row)
UPDATE CFGCAM SET D_CFG_DTCOMP = date('now'), C_CFG_BPA = '1', C_CFG_NUMFAT = (SELECT numft FROM j);
INSERT INTO HISTFAT (C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_NUMFAT)
SELECT C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_NUMFAT FROM CFGCAM;

COMMIT;
