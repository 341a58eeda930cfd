-- The work of a first BPA as bare SQL on the server, the twin of
-- bpa_sql_puro.sql for comparison with bench_bpa --servidor: the plain
-- statements a program would send, each run once. The exams of the four
-- release windows of the open competence are selected from each exam table
-- into one work table (read once), grouped for the lines of the files, and
-- the marking follows from that table: the requisitions by their keys, the
-- exams by their row numbers (the zrowid column: the server has no row number
-- of its own), then the configuration record and the history; all in one
-- transaction. Run it on a copy of a home's database loaded on the server:
--
--   createdb -T LOADED copy && psql -X -v ON_ERROR_STOP=1 -d "... dbname=copy" < bench/bpa_sql_puro_pg.sql
\timing on
\o /dev/null

BEGIN;
-- the memory the program gives its billing run
SET LOCAL work_mem = '64MB';

-- the window bounds of competence K (C_CFG_COMP): K, K-1, K-2 and K-3, as
-- ISO text compared byte by byte, like the stored dates
CREATE TEMP TABLE j AS
SELECT to_char(k, 'YYYY-MM-DD') COLLATE "C" AS i1, to_char(k + interval '1 month', 'YYYY-MM-DD') COLLATE "C" AS f1,
       to_char(k - interval '1 month', 'YYYY-MM-DD') COLLATE "C" AS i2, to_char(k, 'YYYY-MM-DD') COLLATE "C" AS f2,
       to_char(k - interval '2 months', 'YYYY-MM-DD') COLLATE "C" AS i3,
       to_char(k - interval '1 month', 'YYYY-MM-DD') COLLATE "C" AS f3,
       to_char(k - interval '3 months', 'YYYY-MM-DD') COLLATE "C" AS i4,
       to_char(k - interval '2 months', 'YYYY-MM-DD') COLLATE "C" AS f4, comp, numft
FROM (SELECT to_date(C_CFG_COMP || '01', 'YYYYMMDD') AS k, C_CFG_COMP AS comp,
             CAST(C_CFG_NUMFAT AS INTEGER) + 1 AS numft FROM CFGCAM) c;

-- the selection: one reading of each exam table
CREATE TEMP TABLE sel (tipoex text, rid bigint, c_ups text, c_exame text, c_tipo text, d_libera text, c_fxet text);
INSERT INTO sel SELECT 'CC', e.zrowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM CITCOLO e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'CH', e.zrowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM HISCOLO e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'MM', e.zrowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM MAMVD e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'MC', e.zrowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM CIMVD e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';
INSERT INTO sel SELECT 'MH', e.zrowid, c_ups, c_exame, c_tipo, d_libera, c_fxet FROM ANMVD e, j
WHERE ((c_fcom = '0' AND d_libera >= i1 AND d_libera < f1) OR (c_fcom = '2' AND d_libera >= i2 AND d_libera < f2)
    OR (c_fcom = '3' AND d_libera >= i3 AND d_libera < f3) OR (c_fcom = '4' AND d_libera >= i4 AND d_libera < f4))
  AND d_libera IS NOT NULL AND c_fxet IS NOT NULL AND c_fxet <> '0' AND c_fxet <> '00' AND c_fxet <> '';

ANALYZE sel;

-- the lines of the files
SELECT c_ups, substr(d_libera, 1, 4) || substr(d_libera, 6, 2) AS mesano, tipoex, c_fxet, count(*), min(d_libera)
FROM sel GROUP BY c_ups, mesano, tipoex, c_fxet ORDER BY c_ups, mesano, tipoex, c_fxet;

-- the requisitions, by the keys of the selected exams
UPDATE CadPac SET C_ID_COMP = (SELECT comp FROM j), C_ID_TAG = CASE WHEN C_ID_TAG = '0' THEN '1' ELSE C_ID_TAG END
WHERE (C_UPS, C_EXAME, C_TIPO) IN (SELECT c_ups, c_exame, c_tipo FROM sel);

-- the exams, by their row numbers
UPDATE CITCOLO SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE zrowid IN (SELECT rid FROM sel WHERE tipoex = 'CC');
UPDATE HISCOLO SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE zrowid IN (SELECT rid FROM sel WHERE tipoex = 'CH');
UPDATE MAMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE zrowid IN (SELECT rid FROM sel WHERE tipoex = 'MM');
UPDATE CIMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE zrowid IN (SELECT rid FROM sel WHERE tipoex = 'MC');
UPDATE ANMVD SET C_FCOM = CASE WHEN C_FCOM = '0' THEN '1' ELSE C_FCOM END, C_NUMFT = (SELECT numft FROM j)
WHERE zrowid IN (SELECT rid FROM sel WHERE tipoex = 'MH');

-- the configuration record and the history (its 20 counters left out: one row)
UPDATE CFGCAM SET D_CFG_DTCOMP = to_char(current_date, 'YYYY-MM-DD'), C_CFG_BPA = '1', C_CFG_NUMFAT = (SELECT numft FROM j);
INSERT INTO HISTFAT (C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_NUMFAT)
SELECT C_CFG_UF, C_IBGE, C_CFG_COMP, D_CFG_DTCOMP, C_CFG_NUMFAT FROM CFGCAM;

COMMIT;
