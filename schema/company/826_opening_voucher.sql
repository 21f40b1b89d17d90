-- The opening voucher of a new fiscal year, copied from the two closing vouchers of the closed
-- year's company schema. Both schema names are formed from company codes and checked by
-- year_schema() before format('%I'); every other value is a parameter.

-- sabt_sanad_eftetah: the header in the open schema (which must be the new year's), the closing
-- vouchers' lines with their sides swapped and the closing balance account's lines left out, a
-- balancing line on the opening balance account, and the header's amount. The new voucher's
-- number is returned. The caller owns the transaction.
CREATE OR REPLACE FUNCTION sabt_sanad_eftetah(
    p_date varchar, p_closed integer, p_opened integer, p_assets integer, p_liabilities integer,
    p_opening_kol integer, p_opening_moe integer, p_closing_kol integer, p_closing_moe integer)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    closed text := year_schema('hesab' || p_closed);
    opened text := year_schema('hesab' || p_opened);
    v integer;
    d numeric;
BEGIN
    IF opened <> current_schema() THEN
        RAISE EXCEPTION 'the opening voucher is written in the open company only: % is not %', opened, current_schema();
    END IF;
    LOOP
        BEGIN
            IF v IS NULL THEN
                INSERT INTO sa (date1, barg, sharh, mab, va, num, numberatf, stepsabt)
                VALUES (p_date, '0', 'سند افتتاحيه', 0, 'a', 0, 0, 0) RETURNING code INTO v;
            ELSE
                INSERT INTO sa (code, date1, barg, sharh, mab, va, num, numberatf, stepsabt)
                VALUES (v, p_date, '0', 'سند افتتاحيه', 0, 'a', 0, 0, 0);
            END IF;
            EXIT;
        EXCEPTION WHEN unique_violation THEN
            -- A number written past the counter: the next free one above the largest.
            SELECT coalesce(max(s.code), 0) + 1 INTO v FROM sa s;
        END;
    END LOOP;

    EXECUTE format(
        'INSERT INTO %1$I.mo (num, date1, sharh, cod, codk, codm, taf2, excepted_id, bed, bes)'
        ' SELECT $1, $2, ''سند افتتاحیه'', coalesce(m.cod, 0), m.codk, m.codm, coalesce(m.taf2, 0), coalesce(m.excepted_id, 0),'
        '        coalesce(m.bes, 0), coalesce(m.bed, 0)'
        ' FROM unnest(ARRAY[$3, $4]) WITH ORDINALITY AS c(num, n) JOIN %2$I.mo m ON m.num = c.num'
        ' WHERE coalesce(m.codk, 0) <> $5 AND coalesce(m.codm, 0) <> $6'
        ' ORDER BY c.n, m.code', opened, closed)
        USING v, p_date, p_assets, p_liabilities, p_closing_kol, p_closing_moe;

    SELECT coalesce(sum(coalesce(bed, 0)), 0) - coalesce(sum(coalesce(bes, 0)), 0) INTO d FROM mo WHERE num = v;
    IF d <> 0 THEN
        INSERT INTO mo (num, date1, sharh, cod, codk, codm, taf2, excepted_id, bed, bes)
        VALUES (v, p_date, 'سند افتتاحیه', 0, p_opening_kol, p_opening_moe, 0, 0,
                CASE WHEN d < 0 THEN -d ELSE 0 END, CASE WHEN d > 0 THEN d ELSE 0 END);
    END IF;
    UPDATE sa SET mab = (SELECT coalesce(sum(coalesce(bed, 0)), 0) FROM mo WHERE num = v) WHERE code = v;
    RETURN v;
END
$$;
