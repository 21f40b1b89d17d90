-- Repairs of rows older releases left, harmless when repeated: empty values get their defaults,
-- empty code tables get their first rows. Each changes only what is still missing.

-- Sets p_column to p_value where it is null (p_where narrows it further); nothing when the table
-- or the column is missing.
CREATE OR REPLACE FUNCTION fill_nulls(p_table text, p_column text, p_value text, p_where text DEFAULT 'true')
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = to_regclass(p_table) AND a.attname = p_column
               AND a.attnum > 0 AND NOT a.attisdropped) THEN
        EXECUTE format('UPDATE %I SET %I = %L WHERE %I IS NULL AND (%s)', p_table, p_column, p_value, p_column, p_where);
    END IF;
END
$$;

-- Fiscal dates of a company that has neither.
UPDATE fo SET startdate = '1390/01/01', enddate = '1390/12/29'
WHERE COALESCE(startdate, '') = '' AND COALESCE(enddate, '') = '';

SELECT fill_nulls('kol', 'tafcode', '0');
UPDATE gkala SET g_kala = -1 WHERE code = 0 AND g_kala IS DISTINCT FROM -1;
SELECT fill_nulls('gkala', 'g_kala', '0');
SELECT fill_nulls('bime_sabt', 'sabtdaramad', '0');
SELECT fill_nulls('bargf', 'codeanbar', '1');
SELECT fill_nulls('bargf', 'takh', '0');
SELECT fill_nulls('bargkh', 'codeanbar', '1');
SELECT fill_nulls('bargkh', 'takh', '0');
UPDATE l_bargf SET mabkhales = mabkol, mabtakh = 0 WHERE mabkhales IS NULL;
UPDATE l_bargkh SET mabkhales = mabkol, mabtakh = 0 WHERE mabkhales IS NULL;
SELECT fill_nulls('serial', 'mainkh', '0');
SELECT fill_nulls('serial', 'vak', 'k', 'codkh <> 0');
SELECT fill_nulls('serial', 'vaf', 'f', 'codf IS NOT NULL');
SELECT fill_nulls('serial', 'vak', 'a', 'codkh = 0');
SELECT fill_nulls('tabdilkala', 'va', '0');
SELECT fill_nulls('ktol', 'numanbar', '1');
SELECT fill_nulls('reportslist', 'status2', '0');
SELECT fill_nulls('mo', 'taf2', '0');
SELECT fill_nulls('barcode_set', 'landscape', '1');
-- Issued cheques without their cheque book: the book of their bank.
UPDATE chek_p c SET chekid = (SELECT b.id FROM chekband b WHERE b.bankcode = c.codbank ORDER BY b.id LIMIT 1)
WHERE c.chekid IS NULL AND EXISTS (SELECT 1 FROM chekband b WHERE b.bankcode = c.codbank);

-- Month names: the twelve rows and nothing else (the ids compared as text, which an older
-- table may still hold).
INSERT INTO tb_mah (id, name)
SELECT m.id, m.name FROM (VALUES
    (1, 'فروردين'), (2, 'ارديبهشت'), (3, 'خرداد'), (4, 'تير'), (5, 'مرداد'), (6, 'شهريور'),
    (7, 'مهر'), (8, 'آبان'), (9, 'آذر'), (10, 'دي'), (11, 'بهمن'), (12, 'اسفند')
) AS m (id, name)
WHERE NOT EXISTS (SELECT 1 FROM tb_mah t WHERE t.id::text = m.id::text AND t.name = m.name);
DELETE FROM tb_mah t
WHERE t.id IS NULL OR t.id::text !~ '^([1-9]|1[0-2])$'
   OR t.name IS DISTINCT FROM (ARRAY['فروردين', 'ارديبهشت', 'خرداد', 'تير', 'مرداد', 'شهريور', 'مهر', 'آبان', 'آذر',
                                     'دي', 'بهمن', 'اسفند'])[t.id::text::integer]
   OR t.ctid <> (SELECT min(x.ctid) FROM tb_mah x WHERE x.id::text = t.id::text AND x.name = t.name);

-- The cash box's detail account (va 7 under no subsidiary, group 6), and the main cash box with the
-- opening balance of bank row 0. Earlier runs reset the account's group and inserted it again on
-- every start: the first one gets its group back, and the copies nothing uses go.
UPDATE taf SET codgtaf = 6
WHERE code = (SELECT min(code) FROM taf WHERE va = 7 AND como = 0) AND codgtaf IS DISTINCT FROM 6;
DELETE FROM taf t
WHERE t.va = 7 AND t.como = 0 AND t.sharh = 'صندوق' AND t.code > (SELECT min(code) FROM taf WHERE va = 7 AND como = 0)
  AND NOT EXISTS (SELECT 1 FROM taf2 x WHERE x.codtaf = t.code)
  AND NOT EXISTS (SELECT 1 FROM mo m WHERE m.cod = t.code);
INSERT INTO taf (cota, sharh, como, va, codtaf, codgtaf)
SELECT 1, 'صندوق', 0, 7, NULL, 6
WHERE NOT EXISTS (SELECT 1 FROM taf WHERE va = 7 AND como = 0);
INSERT INTO sandogh (code, cod, sharh, mog_f, tafcode)
SELECT 0, 0, 'صندوق', COALESCE((SELECT b.mog_f FROM bank b WHERE b.code = 0), 0), 0
WHERE NOT EXISTS (SELECT 1 FROM sandogh WHERE code = 0);
SELECT move_identity_past_largest('sandogh', 'code');

-- Detail-account groups from the subsidiary accounts that detail accounts use, their kinds, and
-- one link each: only while there are no groups.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM g_taf) THEN
        RETURN;
    END IF;
    INSERT INTO g_taf (id_gtaf, nam_gtaf)
    SELECT m.code, m.sharh FROM moe m WHERE EXISTS (SELECT 1 FROM taf t WHERE t.como = m.code AND t.como > 0)
    ORDER BY m.code;
    PERFORM move_identity_past_largest('g_taf', 'id_gtaf');
    UPDATE g_taf SET va = CASE
        WHEN nam_gtaf LIKE '%جاري اشخاص%' THEN 1
        WHEN nam_gtaf LIKE '%درآمد%' THEN 4
        WHEN nam_gtaf LIKE '%هزينه%' THEN 3
        WHEN nam_gtaf LIKE '%بانک%' THEN 2
        WHEN nam_gtaf LIKE '%صندوق%' THEN 7
        ELSE 0 END;
    -- The cash box's detail account keeps its own group.
    UPDATE taf SET codgtaf = como WHERE NOT (va = 7 AND como = 0);
    IF NOT EXISTS (SELECT 1 FROM rtion_gtaf_moe) THEN
        INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf) SELECT g.id_gtaf, g.id_gtaf FROM g_taf g ORDER BY g.id_gtaf;
    END IF;
END
$$;

-- Account groups: va_ghesab 0 balance sheet, 1 income statement (closed at year end), 2 memorandum.
INSERT INTO g_hesab (nam_ghesab, code_ghesab, va_ghesab)
SELECT g.nam, g.code, g.va FROM (VALUES
    ('دارايي هاي جاري', 1, 0),
    ('دارايي هاي غير جاري', 2, 0),
    ('بدهي هاي جاري', 3, 0),
    ('بدهي هاي غير جاري', 4, 0),
    ('حقوق صاحبان سهام', 5, 0),
    ('درآمدها', 6, 1),
    ('هزينه هاي اداري و مالي', 7, 1),
    ('حسابهاي کنترلي', 8, 1),
    ('حسابهاي انتظامي', 9, 2)
) AS g (nam, code, va)
WHERE NOT EXISTS (SELECT 1 FROM g_hesab)
ORDER BY g.code;

-- Price calendar: twelve months and 31 days of each, while empty.
INSERT INTO tbl_month (id, currency)
SELECT m, 0 FROM generate_series(1, 12) AS m WHERE NOT EXISTS (SELECT 1 FROM tbl_month);
INSERT INTO tbl_day (day, idmonth, perc, starttime, endtime)
SELECT d, m, 0, '08:00', '14:00' FROM generate_series(1, 12) AS m, generate_series(1, 31) AS d
WHERE NOT EXISTS (SELECT 1 FROM tbl_day)
ORDER BY m, d;

INSERT INTO tblsmszsetting (id, azbefordate) SELECT 1, 0 WHERE NOT EXISTS (SELECT 1 FROM tblsmszsetting WHERE id = 1);

-- Fifty rows of note text.
INSERT INTO memo1 (memo1) SELECT '' FROM generate_series(1, 50 - (SELECT count(*) FROM memo1));
