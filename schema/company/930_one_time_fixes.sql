-- One-time fixes, each with its row in exeupdatesql written in the same statement: a fix that
-- fails leaves no row and is tried again at the next run.

-- Records one-time fix p_id as done.
CREATE OR REPLACE FUNCTION one_time_fix_done(p_id bigint, p_description text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    UPDATE exeupdatesql SET tik = 1 WHERE id = p_id;
    IF NOT FOUND THEN
        INSERT INTO exeupdatesql (id, description, tik) VALUES (p_id, p_description, 1);
    END IF;
END
$$;

-- 9024: the default report designs that older releases stored, removed once while no design of
-- the user's own (status2 1) exists, so that the print manager makes them afresh.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM exeupdatesql WHERE id = 9024 AND tik = 1) THEN
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM reportslist WHERE status2 = 1) THEN
        DELETE FROM reportslist WHERE status IS NULL OR status IN (
            2, 4, 5, 7, 8, 11, 12, 13, 14, 15, 16, 22, 23, 36, 37, 39, 41, 43, 44, 45, 49, 50, 54, 60, 61, 62, 63, 64, 68,
            74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 86, 87, 88, 89, 90, 91, 92, 94, 97, 101, 102, 103, 104, 105, 106,
            107, 108, 109, 111, 112, 115, 116, 117, 118, 123, 124, 125, 126, 127, 128, 130, 131, 132, 133, 135, 136, 137,
            138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,
            160, 161, 163, 164, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 180, 181, 183, 184, 185, 186, 187,
            188, 194, 198, 199, 201, 202, 203, 204, 206, 207, 208);
    END IF;
    PERFORM one_time_fix_done(9024, 'حذف طرح هاي پيش فرض گزارش ها');
END
$$;

-- 9032: every returned issued cheque (pas 'g') without its own posting gets it: the payee's
-- credit of the amount.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM exeupdatesql WHERE id = 9032 AND tik = 1) THEN
        RETURN;
    END IF;
    INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, bed, bes, mah, tafcode, sharh)
    SELECT c.codname, 'm', '9', 0, c.code, c.date1, 0, c.mab, '~', c.taf2, 'برگشت چك صادره شماره' || ' ' || c.code
    FROM chek_p c
    WHERE c.pas = 'g'
      AND NOT EXISTS (SELECT 1 FROM kol k WHERE k.noa = 'm' AND k.va = '9' AND k.n_sanad = 0 AND k.cod_n = c.code)
    ORDER BY c.code;
    PERFORM one_time_fix_done(9032, 'ثبت چک هاي صادره برگشتي');
END
$$;
