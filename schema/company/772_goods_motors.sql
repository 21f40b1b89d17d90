-- The opening motorcycle units of a goods item: for a motorcycle item, one unbought unit per
-- opening unit and warehouse (units added where the opening stock grew, unbought units without a
-- waybill removed, newest first, where it fell); for any other item its unbought units without a
-- waybill go. Row 0 of kmo, the opening units' mark, is kept.
CREATE OR REPLACE FUNCTION insert_motor_avaldore(p_code_kala integer, p_date_aval varchar)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    w record;
BEGIN
    INSERT INTO kmo (code) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM kmo WHERE code = 0);
    IF NOT EXISTS (SELECT 1 FROM kala WHERE code = p_code_kala AND ismotor = 1) THEN
        DELETE FROM motor WHERE codk = p_code_kala AND codkh = 0 AND bar IS NULL;
        RETURN;
    END IF;
    FOR w IN
        SELECT a.codanbar, COALESCE(o.units, 0) AS wanted, COALESCE(m.units, 0) AS present
        FROM (SELECT codanbar FROM kardex_an
              WHERE codekala = p_code_kala AND va = 'v' AND numfk = 0
              UNION SELECT codavorod FROM motor WHERE codk = p_code_kala AND codkh = 0) a
        LEFT JOIN (SELECT codanbar, floor(sum(megv))::integer AS units FROM kardex_an
                   WHERE codekala = p_code_kala AND va = 'v' AND numfk = 0 GROUP BY codanbar) o
               ON o.codanbar = a.codanbar
        LEFT JOIN (SELECT codavorod, count(*)::integer AS units FROM motor
                   WHERE codk = p_code_kala AND codkh = 0 GROUP BY codavorod) m
               ON m.codavorod = a.codanbar
    LOOP
        IF w.wanted > w.present THEN
            INSERT INTO motor (codk, codkh, codavorod)
            SELECT p_code_kala, 0, w.codanbar FROM generate_series(1, w.wanted - w.present);
        ELSIF w.wanted < w.present THEN
            DELETE FROM motor WHERE code IN (
                SELECT code FROM motor
                WHERE codk = p_code_kala AND codkh = 0 AND codavorod = w.codanbar AND bar IS NULL
                ORDER BY code DESC LIMIT w.present - w.wanted);
        END IF;
    END LOOP;
END $$;
