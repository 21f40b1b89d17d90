-- The opening serials of a goods item: one serial document per item (kind 'a', number = the goods
-- code), its serials in serial_detail (status 1, va_detail 'a' while in stock, 2 once removed).
-- Runs over the caller's tmp_tmpkalaserial (ser, sharh, anbarcode, kalacode, code = the stored
-- serial's id) and tmp_tmpkalaserialdel (ser, kalacode, code), in the caller's transaction; the
-- events come from the triggers of serial_detail through serial_mark.
--   1  a new document and one serial per row not stored yet
--   2  document p_idmaster brought up to date (the item's own document when it is 0): the stored
--      serials take their row's text, description and warehouse, the rows not stored are added
--   3  every opening serial of the item still in stock removed
--   4  the stored serials listed in tmp_tmpkalaserialdel removed
--   5  the rows of tmp_tmpkalaserial not stored yet added
-- Returns the document's id (0 when mode 3 or 4 finds no document).
CREATE OR REPLACE FUNCTION sp_serialavaldore(p_sw integer, p_code integer, p_date1 varchar, p_codekala integer,
                                             p_time varchar, p_sharh varchar, p_codeuser integer, p_idmaster integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    master integer := NULLIF(p_idmaster, 0);
BEGIN
    IF p_sw NOT IN (1, 2, 3, 4, 5) THEN
        RAISE EXCEPTION 'sp_serialavaldore: unknown mode %', p_sw;
    END IF;
    IF master IS NULL THEN
        SELECT m.id INTO master FROM serial_master m WHERE m.numfact = p_codekala AND m.va_fact = 'a';
    END IF;

    IF p_sw IN (3, 4) THEN
        IF master IS NULL THEN
            RETURN 0;
        END IF;
        PERFORM serial_mark(master, 2);
        IF p_sw = 3 THEN
            UPDATE serial_detail d SET status = 2
            WHERE d.codk = p_codekala AND d.status = 1 AND left(trim(d.va_detail), 1) = 'a';
        ELSE
            UPDATE serial_detail d SET status = 2
            WHERE d.id IN (SELECT x.code FROM pg_temp.tmp_tmpkalaserialdel x WHERE x.code IS NOT NULL)
              AND d.codk = p_codekala AND d.status = 1 AND left(trim(d.va_detail), 1) = 'a';
        END IF;
        PERFORM serial_mark(-1, 0);
        RETURN master;
    END IF;

    -- One document per item: a second save (or a second workstation's first) rewrites it.
    INSERT INTO serial_master AS m (datec, numfact, va_fact, timec, sharh, codeuser)
    VALUES (left(p_date1, 10), p_codekala, 'a', left(p_time, 10), left(p_sharh, 50), p_codeuser)
    ON CONFLICT (numfact, va_fact) DO UPDATE
        SET datec = excluded.datec, timec = excluded.timec, sharh = excluded.sharh, codeuser = excluded.codeuser
    RETURNING m.id INTO master;

    IF p_sw = 2 THEN
        -- The stored serials take what the dialog changed (text, description, warehouse).
        PERFORM serial_mark(master, 1);
        UPDATE serial_detail d SET ser = trim(t.ser), sharh = t.sharh, anbarcode = t.anbarcode
        FROM pg_temp.tmp_tmpkalaserial t
        WHERE d.id = t.code AND d.codk = p_codekala AND d.status = 1 AND left(trim(d.va_detail), 1) = 'a'
          AND trim(t.ser) <> ''
          AND (d.ser IS DISTINCT FROM trim(t.ser) OR d.sharh IS DISTINCT FROM t.sharh
               OR d.anbarcode IS DISTINCT FROM t.anbarcode);
    END IF;
    PERFORM serial_mark(master, 0);
    INSERT INTO serial_detail (codk, ser, status, sharh, anbarcode, fact_detail, va_detail)
    SELECT p_codekala, trim(t.ser), 1, t.sharh, t.anbarcode, p_codekala, 'a'
    FROM pg_temp.tmp_tmpkalaserial t
    WHERE t.code IS NULL AND trim(COALESCE(t.ser, '')) <> ''
      AND (p_sw <> 5 OR NOT EXISTS (SELECT 1 FROM serial_detail d WHERE d.codk = p_codekala
                                    AND lower(d.ser) = lower(trim(t.ser)) AND COALESCE(d.status, 0) <> 2))
    ORDER BY t.id;
    PERFORM serial_mark(-1, 0);
    RETURN master;
END
$$;
