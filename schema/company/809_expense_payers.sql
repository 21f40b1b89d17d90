-- How an expense line of a transfer, purchase or voucher document (kinds t, 8, r) was paid, from
-- the other lines of its document, by the first rule that gives a text: its first person line
-- (with a person), for t and 8 its first cash line with a box, then its first bank line; a bank
-- fee's bank (code -3, any kind); for 8 its first income line. Null when none holds. A function
-- of its own so that the list's parallel workers run the look-ups (a correlated subquery of the
-- list runs in the leader alone, after the workers' rows are merged). Its look-ups go by key
-- whatever the values, so they keep their plans even where the connection plans each run afresh.
CREATE OR REPLACE FUNCTION expense_document_payer(line_va character, line_n_sanad integer, line_codkol integer)
RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SET plan_cache_mode = auto AS $$
DECLARE
    payer text;
BEGIN
    IF line_va IN ('t', '8', 'r') THEN
        SELECT 'توسط ' || COALESCE(n.name, '') || ' ' || COALESCE(n.fname, '') INTO payer
          FROM kol s JOIN name_mo n ON n.code = s.codkol
         WHERE s.va = line_va AND s.n_sanad = line_n_sanad AND s.noa = 'm'
         ORDER BY s.num_kol LIMIT 1;
        IF payer IS NOT NULL THEN
            RETURN payer;
        END IF;
        IF line_va IN ('t', '8') THEN
            SELECT 'صندوق ' || COALESCE(t.sharh, '') INTO payer
              FROM kol s JOIN taf2 t ON t.codetaf2 = s.tafcode
             WHERE s.va = line_va AND s.n_sanad = line_n_sanad AND s.noa = 's' AND s.tafcode > 0
             ORDER BY s.num_kol LIMIT 1;
            IF payer IS NOT NULL THEN
                RETURN payer;
            END IF;
            SELECT 'بانک ' || COALESCE(b.name, '') INTO payer
              FROM kol s JOIN bank b ON b.code = s.codkol
             WHERE s.va = line_va AND s.n_sanad = line_n_sanad AND s.noa = 'd'
             ORDER BY s.num_kol LIMIT 1;
            IF payer IS NOT NULL THEN
                RETURN payer;
            END IF;
        END IF;
    END IF;
    IF line_codkol = -3 THEN
        SELECT 'بانک ' || COALESCE(b.name, '') INTO payer
          FROM karmoz m JOIN bank b ON b.code = m.codbank
         WHERE m.code = line_n_sanad
         ORDER BY m.code LIMIT 1;
        IF payer IS NOT NULL THEN
            RETURN payer;
        END IF;
    END IF;
    IF line_va = '8' THEN
        SELECT 'درامد ' || COALESCE(l.sharh, '') INTO payer
          FROM kol s JOIN l_dar l ON l.code = s.codkol
         WHERE s.va = line_va AND s.n_sanad = line_n_sanad AND s.noa = 'e'
         ORDER BY s.num_kol LIMIT 1;
    END IF;
    RETURN payer;
END
$$;
