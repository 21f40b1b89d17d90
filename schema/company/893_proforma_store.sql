-- The pro-forma's store, as ProformaStore::save runs it in its transaction, in two calls: the
-- second number tested under its lock, then the header with its lines and their additions written
-- from the connection's working tables (tmp_pishlist, tmp_tmpavarez_satri_pishf). One round trip
-- each instead of one per statement.

-- Whether `p_second` is free for pro-forma `p_number` (0: a new one): a second save of the number
-- waits on its lock for the first to end, then its test (a statement of its own, so a fresh
-- snapshot) finds it.
CREATE OR REPLACE FUNCTION proforma_second_number_free(p_second integer, p_number integer) RETURNS boolean
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('l_pishf numfact2'), p_second);
    RETURN NOT EXISTS (SELECT 1 FROM l_pishf WHERE numfact2 = p_second AND codlp <> p_number);
END
$$;

-- The header (a new one when p_number is 0) with the first line's currency when p_currency_lines,
-- then its stored lines and additions replaced by the working tables' rows. Returns the number;
-- 0 when pro-forma p_number is gone. A second number stored meanwhile fails on its unique key.
CREATE OR REPLACE FUNCTION proforma_write(p_number integer, p_person integer, p_date varchar, p_description varchar,
                                          p_gross numeric, p_agent varchar, p_discount numeric, p_levy numeric,
                                          p_kind integer, p_second integer, p_visitor integer, p_visitor_detail2 integer,
                                          p_visitor_amount numeric, p_currency_lines boolean)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    stored integer := p_number;
    currency integer := 0;
    currency_rate double precision := 0;
BEGIN
    IF p_currency_lines THEN
        SELECT COALESCE(l.codearz, 0), COALESCE(l.arzy, 0) INTO currency, currency_rate
        FROM pg_temp.tmp_pishlist l ORDER BY l.id LIMIT 1;
        currency := COALESCE(currency, 0);
        currency_rate := COALESCE(currency_rate, 0);
    END IF;
    IF p_number > 0 THEN
        UPDATE l_pishf SET codnlp = p_person, datelp = p_date, sharhlp = p_description, mablp = p_gross, codf = -100,
            tavasot = p_agent, takhfif = p_discount, avarez = p_levy, factid = 0, va = p_kind, numfact2 = p_second,
            visitor = p_visitor, vtaf2 = p_visitor_detail2, mabvisit = p_visitor_amount
        WHERE codlp = p_number;
        IF NOT FOUND THEN
            RETURN 0;
        END IF;
        IF p_currency_lines THEN
            UPDATE l_pishf SET codearz = currency, arzy = currency_rate WHERE codlp = p_number;
        END IF;
    ELSE
        INSERT INTO l_pishf (codnlp, datelp, sharhlp, mablp, codf, tavasot, takhfif, avarez, factid, va, numfact2, visitor,
                             vtaf2, mabvisit, codearz, arzy)
        VALUES (p_person, p_date, p_description, p_gross, -100, p_agent, p_discount, p_levy, 0, p_kind, p_second, p_visitor,
                p_visitor_detail2, p_visitor_amount, currency, currency_rate)
        RETURNING codlp INTO stored;
    END IF;
    -- In one statement: its parts share one snapshot, so the deletes see only the rows stored before it.
    WITH gone_additions AS (DELETE FROM pishf_ezafatsatri WHERE id_pishf = stored),
    gone_lines AS (DELETE FROM pishf WHERE codlp_ = stored),
    additions AS (INSERT INTO pishf_ezafatsatri (id_pishf, id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type)
                  SELECT stored, a.id_radif, a.comment, a.cost, a.percent, a.hesabcode, a.tafcode, a.taf2, COALESCE(a.type, '')
                  FROM pg_temp.tmp_tmpavarez_satri_pishf a ORDER BY a.id)
    INSERT INTO pishf (codlp_, countkala, codekala, meg, gey, sharh, takh, tol, arz, codeanbar, codearz, arzy, radif)
    SELECT stored, l.meg2, l.kalacode, l.meg1, l.gey, COALESCE(l.comment, ''), l.takhfif_dar, l.tol, l.arz, l.anbarcode,
           COALESCE(l.codearz, 0), COALESCE(l.arzy, 0), l.id
    FROM pg_temp.tmp_pishlist l ORDER BY l.id;
    RETURN stored;
END
$$;
