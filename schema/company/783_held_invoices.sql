-- Held fast-sales invoices turned into sales invoices by a receipt voucher that settles them:
-- sp_tempfact_to_fact(darcode) over the caller's pg_temp.tmp_fact_dar, filling pg_temp.tmp_numfact.
-- Numbers are taken as the sales invoice save takes them (largest of the series plus one under the
-- unique key, a number another connection is saving skipped, never waited for). The buyer is
-- debited the net (gross less discount plus additions); the discount and the additions are posted
-- as a saved invoice posts them; only the converted invoices' goods are recounted. Runs in the caller's
-- transaction.
CREATE INDEX IF NOT EXISTS tbl_fact_dar_by_voucher ON tbl_fact_dar (code_dar);
CREATE INDEX IF NOT EXISTS facto_temp_by_invoice ON facto_temp (numfact);

CREATE OR REPLACE FUNCTION sp_tempfact_to_fact(darcode integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    held record;
    n integer;
    series integer := 0;
    user_code integer;
    now_text varchar := to_char(clock_timestamp(), 'HH24:MI:SS');
    additions numeric(19,4);
    made integer[] := '{}';
    goods integer[];
    s473 varchar := COALESCE((SELECT s.name FROM setting s WHERE s.code = 473), '');
    s474 varchar := COALESCE((SELECT s.name FROM setting s WHERE s.code = 474), '');
    prefix varchar;
BEGIN
    SELECT d.usercode INTO user_code FROM dar d WHERE d.code = darcode;
    -- The stock cards of every goods item the held invoices sell, at once and in code order.
    PERFORM lock_stock_cards(ARRAY(SELECT o.codekala FROM pg_temp.tmp_fact_dar l JOIN facto_temp o ON o.numfact = l.numfact
                                   WHERE o.codekala > 0));
    FOR held IN
        SELECT t.* FROM pg_temp.tmp_fact_dar l JOIN fact_temp t ON t.numfact = l.numfact ORDER BY l.id_f
    LOOP
        series := 0;
        IF s473 > '0' THEN
            SELECT m.number INTO prefix FROM userk u JOIN tbl_master m ON m.kind = 2 AND m.id = u.seri
            WHERE u.codeuser = held.usercode;
            IF COALESCE(btrim(prefix), '') !~ '^[0-9]+$' THEN
                SELECT m.number INTO prefix FROM tbl_master m
                WHERE m.kind = 2 AND s474 ~ '^[0-9]+$' AND m.id = s474::integer;
            END IF;
            IF COALESCE(btrim(prefix), '') ~ '^[0-9]+$' THEN
                series := btrim(prefix)::integer;
            END IF;
        END IF;
        n := sell_invoice_free_number(series, 0);
        LOOP
            BEGIN
                INSERT INTO fact (numfact, codename, khtaf2, date1, par, takh, mabkol, sharh, usercode, timesabt)
                VALUES (n, held.codename, held.khtaf2, held.date1, held.par, held.takh, held.mabkol, held.sharh,
                        user_code, now_text);
                EXIT;
            EXCEPTION WHEN unique_violation THEN
                n := sell_invoice_free_number(series, n);
            END;
        END LOOP;
        INSERT INTO facto (numfact, radif, codekala, meg, gey, mab, tedad, codanbar, sharh, tol, arz)
        SELECT n, o.radif, o.codekala, o.meg, o.gey, o.mab, o.tedad, o.codanbar, o.sharh, o.tol, o.arz
        FROM facto_temp o WHERE o.numfact = held.numfact ORDER BY o.num;

        SELECT COALESCE(sum(e.cost), 0) INTO additions FROM tmpezafat_factortemp e WHERE e.numfact_tmp = held.numfact;
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)
        VALUES (held.codename, COALESCE(held.khtaf2, 0), '~', 'm', 'f', n, held.codename, held.date1,
                'فروش شماره :' || n, COALESCE(held.mabkol, 0) - COALESCE(held.takh, 0) + additions, 0);
        -- The discount to its expense, as a saved invoice posts it; the buyer's debit is net of it.
        IF COALESCE(held.takh, 0) > 0 THEN
            INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
            SELECT -1, '~', 'h', 'f', n, held.codename, held.date1, held.takh, 0,
                   'تخفيف فاكتور شماره ' || n || ' ' || COALESCE((SELECT m.name FROM name_mo m WHERE m.code = held.codename), '');
        END IF;
        -- Additions: to incomes (with their dara rows) and to persons, as a saved invoice posts them.
        WITH grouped AS (
            SELECT e.hesabcode, sum(e.cost) AS total,
                   string_agg(DISTINCT left(COALESCE(e.comment, ''), 100), ', ') AS comments,
                   string_agg(DISTINCT '- ' || left(COALESCE(e.comment, ''), 100), ' ') AS dashed
            FROM tmpezafat_factortemp e WHERE e.numfact_tmp = held.numfact AND e.hesabtype = 'درآمد'
            GROUP BY e.hesabcode),
        income AS (
            INSERT INTO dara (date1, hasel, mab, va, sharh)
            SELECT held.date1, g.hesabcode, g.total, n, '(ف' || n || ')- ' || g.comments FROM grouped g)
        INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
        SELECT g.hesabcode, '~', 'e', 'f', n, -1005, held.date1, 0, g.total, '(ف' || n || ') ' || g.dashed FROM grouped g;
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
        SELECT e.hesabcode, e.taf2x, '~', 'm', 'f', n, -1003, held.date1, 0, sum(e.cost),
               '(ف' || n || ') ' || string_agg(DISTINCT '- ' || left(COALESCE(e.comment, ''), 100), ' ')
        FROM tmpezafat_factortemp e
        WHERE e.numfact_tmp = held.numfact AND e.hesabtype = 'شخص' AND e.cost > 0
        GROUP BY e.hesabcode, e.taf2x
        ORDER BY e.hesabcode;

        INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, megs, geys, mabs, codanbar)
        SELECT 's', n, held.codename, o.codekala, held.date1, 'فروش شماره :' || n, 0, 0, 0, o.meg, 0, 0, o.codanbar
        FROM facto_temp o WHERE o.numfact = held.numfact AND o.codekala > 0 ORDER BY o.num;

        INSERT INTO pg_temp.tmp_numfact (numfact) VALUES (n);
        made := made || n;
    END LOOP;
    IF cardinality(made) = 0 THEN
        RETURN;
    END IF;

    UPDATE dar SET babat = COALESCE(babat, '') || ' ' || 'شماره فاکتور ها(' || array_to_string(made, ',') || ')'
    WHERE code = darcode;

    SELECT array_agg(DISTINCT o.codekala ORDER BY o.codekala) INTO goods
    FROM facto o WHERE o.numfact = ANY(made) AND o.codekala > 0;
    IF goods IS NOT NULL THEN
        PERFORM 1 FROM kala k WHERE k.code = ANY(goods) ORDER BY k.code FOR UPDATE;
        UPDATE kala k
        SET mogod = b.balance,
            -- The price of the last line of that goods in the last converted invoice holding it.
            gey = COALESCE((SELECT o.gey FROM facto o
                            WHERE o.codekala = k.code AND o.numfact = ANY(made)
                            ORDER BY array_position(made, o.numfact) DESC, o.radif DESC, o.num DESC LIMIT 1), k.gey)
        FROM (SELECT g.code, round(COALESCE(sum(COALESCE(a.megv, 0)) - sum(COALESCE(a.megs, 0)), 0)::numeric, 4) AS balance
              FROM unnest(goods) AS g(code) LEFT JOIN kardex_an a ON a.codekala = g.code GROUP BY g.code) b
        WHERE k.code = b.code;
    END IF;

    DELETE FROM facto_temp o USING pg_temp.tmp_fact_dar l WHERE o.numfact = l.numfact;
    DELETE FROM tmpezafat_factortemp e USING pg_temp.tmp_fact_dar l WHERE e.numfact_tmp = l.numfact;
    DELETE FROM tmpchek_factortemp e USING pg_temp.tmp_fact_dar l WHERE e.numfact_tmp = l.numfact;
    DELETE FROM tmpkol_naghdi_factortemp e USING pg_temp.tmp_fact_dar l WHERE e.numfact_tmp = l.numfact;
    DELETE FROM tmphav_d_factortemp e USING pg_temp.tmp_fact_dar l WHERE e.numfact_tmp = l.numfact;
    DELETE FROM fact_temp t USING pg_temp.tmp_fact_dar l WHERE t.numfact = l.numfact;
END;
$$;
