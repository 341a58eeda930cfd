-- The work of a first BPA as bare SQL, for comparison with bench_bpa: the
-- plain statements a program would send, each run once. The exams of the four
-- release windows of the open competence are selected from each exam table
-- into one work table (read once), grouped by provider, release month, type
-- and age band for the lines of the files, and the marking follows from that
-- table: the requisitions by their keys, the exams by their row numbers, then
-- the configuration record and the history; all in one transaction.
-- Run it on a copy of a home (bench_bpa does, beside the program):
--
--   cp HOME/BD/zentra.db /tmp/copia.db && sqlite3 /tmp/copia.db < bench/bpa_sql_puro.sql
.timer on
.output /dev/null

-- the page cache the program gives its billing run (64 MB)
PRAGMA cache_size = -65536;

BEGIN IMMEDIATE;

-- the window bounds of competence K (C_CFG_COMP): K, K-1, K-2 and K-3
CREATE TEMP TABLE j AS
SELECT k AS i1, date(k, '+1 month') AS f1, date(k, '-1 month') AS i2, k AS f2, date(k, '-2 months') AS i3,
       date(k, '-1 month') AS f3, date(k, '-3 months') AS i4, date(k, '-2 months') AS f4, C_CFG_COMP AS comp,
       CAST(C_CFG_NUMFAT AS INTEGER) + 1 AS numft
FROM (SELECT substr(C_CFG_COMP, 1, 4) || '-' || substr(C_CFG_COMP, 5, 2) || '-01' AS k, C_CFG_COMP, C_CFG_NUMFAT FROM CFGCAM);

-- the selection: one reading of each exam table
CREATE TEMP TABLE sel (tipoex TEXT, rid INTEGER, c_ups TEXT, c_exame TEXT, c_tipo TEXT, d_libera TEXT, c_fxet TEXT);
INSERT INTO sel SELECT 'CC', e.rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM CITCOLO e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'CH', e.rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM HISCOLO e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'MM', e.rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM MAMVD e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'MC', e.rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM CIMVD e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'MH', e.rowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM ANMVD e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';

-- the lines of the files
SELECT c_ups, substr(d_libera, 1, 4) || substr(d_libera, 6, 2) AS mesano, tipoex, c_fxet, count(*), min(d_libera)
FROM sel GROUP BY c_ups, mesano, tipoex, c_fxet ORDER BY c_ups, mesano, tipoex, c_fxet;

-- the requisitions, by the keys of the selected exams
UPDATE CadPac SET C_ID_COMP = (SELECT comp FROM j), C_ID_TAG = CASE WHEN C_ID_TAG = '0' THEN '1' ELSE C_ID_TAG END
WHERE (C_UPS, C_EXAME, C_TIPO) IN (SELECT c_ups, c_exame, c_tipo FROM sel);

-- the exams, by their row numbers
UPDATE CITCOLO SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM sel WHERE tipoex = 'CC');
UPDATE HISCOLO SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM sel WHERE tipoex = 'CH');
UPDATE MAMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM sel WHERE tipoex = 'MM');
UPDATE CIMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM sel WHERE tipoex = 'MC');
UPDATE ANMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE rowid IN (SELECT rid FROM sel WHERE tipoex = 'MH');

-- the configuration record and the history (its 20 counters left out: one row)
UPDATE CFGCAM SET D_CFG_DTCOMP = date('now'), C_CFG_BPA = '1', C_CFG_NUMFAT = (SELECT numft FROM j);
INSERT INTO HISTFAT (C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_NUMFAT)
SELECT C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_NUMFAT FROM CFGCAM;

COMMIT;
