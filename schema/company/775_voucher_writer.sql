-- The accounting voucher writer: checks the lines staged in tmp_tempsanad on the caller's
-- connection, writes or rewrites the header in sa and its lines in mo, posts the lines on persons,
-- banks, expense codes, income kinds and cash boxes to kol (va 'S') and keeps the voucher's income
-- rows in dara. The caller owns the transaction.

-- sa.code is the voucher number: a clash with a number another workstation took is a unique key
-- violation, and the writer takes a fresh number.
SELECT add_primary_key('sa', 'code', 'pk_sa');
CREATE INDEX IF NOT EXISTS mo_voucher ON mo (num);
CREATE INDEX IF NOT EXISTS dara_voucher ON dara (va);
CREATE INDEX IF NOT EXISTS taf_code ON taf (code);
CREATE INDEX IF NOT EXISTS name_mo_codetaf ON name_mo (codetaf);
CREATE INDEX IF NOT EXISTS bank_codtaf ON bank (codtaf);
CREATE INDEX IF NOT EXISTS hazen_codtaf ON hazen (codtaf);
CREATE INDEX IF NOT EXISTS l_dar_codtaf ON l_dar (codtaf);

CREATE OR REPLACE FUNCTION sabt_sanad_hesabdari(
    code_sa integer, date1_sa varchar, barg_sa varchar, sharh_sa varchar, mab_sa numeric,
    OUT code_main integer, OUT error varchar,
    temp integer DEFAULT 0, p_stepsabt integer DEFAULT 0,
    OUT result integer)
LANGUAGE plpgsql AS $$
DECLARE
    no_subsidiary boolean;
    state char(1);
    v integer;
    freed integer;
BEGIN
    result := 0;
    error := NULL;
    SELECT CASE WHEN btrim(name) ~ '^-?[0-9]+$' THEN btrim(name)::integer END = 1 INTO no_subsidiary
    FROM setting WHERE code = 504;
    no_subsidiary := coalesce(no_subsidiary, false);

    -- A caller's table without the marker column posts every line.
    IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass('pg_temp.tmp_tempsanad')
                   AND attname = 'excepted_id' AND NOT attisdropped) THEN
        ALTER TABLE pg_temp.tmp_tempsanad ADD COLUMN excepted_id integer;
    END IF;

    -- The first line, in line order, that cannot be written; one statement over the staged lines.
    SELECT x.code, x.why INTO code_main, error
    FROM (SELECT l.code, CASE
                     WHEN l.codekol IS NULL THEN 'لطفا حساب کل را مشخص کنيد'
                     WHEN l.codemoe IS NULL AND NOT no_subsidiary THEN 'لطفا حساب معين را مشخص کنيد'
                     WHEN coalesce(l.bed, 0) = 0 AND coalesce(l.bes, 0) = 0 THEN 'مبلغي در اين سطر ثبت نشده است'
                     WHEN coalesce(l.bed, 0) <> 0 AND coalesce(l.bes, 0) <> 0 THEN 'يکي از مبالغ بايد مقدار داشته باشد'
                 END AS why
          FROM pg_temp.tmp_tempsanad l) x
    WHERE x.why IS NOT NULL
    ORDER BY x.code
    LIMIT 1;
    IF error IS NOT NULL THEN
        result := 1;
        RETURN;
    END IF;
    code_main := NULL;

    IF code_sa >= 0 THEN
        -- A rewrite needs its voucher: 0 or a number that names none would leave lines without
        -- a header.
        SELECT s.va INTO state FROM sa s WHERE s.code = code_sa FOR UPDATE;
        IF NOT FOUND THEN
            code_main := 0;
            error := 'سند حسابداري با اين شماره وجود ندارد';
            result := 1;
            RETURN;
        END IF;
        v := code_sa;
        DELETE FROM mo WHERE num = v;
        DELETE FROM kol WHERE n_sanad = v AND va = 'S';
        UPDATE dara SET hasel = -100
        WHERE va = -v AND (type IS NULL OR type NOT IN ('h', 'f', 't', '@'));
        UPDATE sa SET date1 = date1_sa, barg = barg_sa, sharh = sharh_sa, mab = mab_sa,
            va = CASE WHEN state = 's' THEN 's' WHEN temp = 1 THEN 'm' WHEN temp = 2 THEN 's' ELSE 'a' END,
            num = 0, stepsabt = coalesce(p_stepsabt, 0)
        WHERE code = v;
    ELSE
        LOOP
            BEGIN
                IF v IS NULL THEN
                    INSERT INTO sa (date1, barg, sharh, mab, va, num, stepsabt)
                    VALUES (date1_sa, barg_sa, sharh_sa, mab_sa,
                            CASE WHEN temp = 1 THEN 'm' WHEN temp = 2 THEN 's' ELSE 'a' END, 0, coalesce(p_stepsabt, 0))
                    RETURNING code INTO v;
                ELSE
                    INSERT INTO sa (code, date1, barg, sharh, mab, va, num, stepsabt)
                    VALUES (v, date1_sa, barg_sa, sharh_sa, mab_sa,
                            CASE WHEN temp = 1 THEN 'm' WHEN temp = 2 THEN 's' ELSE 'a' END, 0, coalesce(p_stepsabt, 0));
                END IF;
                EXIT;
            EXCEPTION WHEN unique_violation THEN
                -- A number written past the counter (the automatic voucher takes the largest
                -- plus one): the next free number above the largest; the counter is left alone.
                SELECT coalesce(max(s.code), 0) + 1 INTO v FROM sa s;
            END;
        END LOOP;
    END IF;
    code_main := v;

    INSERT INTO mo (num, date1, cod, codk, codm, sharh, bed, bes, number, taf2, numberatf, excepted_id)
    SELECT v, date1_sa, coalesce(l.codetafzele_, 0), coalesce(l.codekol_, 0), coalesce(l.codemoen_, 0), l.sharh,
           coalesce(l.bed, 0), coalesce(l.bes, 0), l.number, coalesce(l.codetafzele2_, 0), l.numberatf,
           coalesce(l.excepted_id, 0)
    FROM pg_temp.tmp_tempsanad l ORDER BY l.code;

    -- Cash-box lines post with noa 's', the letter every cash reader selects.
    INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode)
    SELECT o.codkol, o.noa, 'S', v, v, date1_sa, 'سند(' || v || ' ) ' || coalesce(l.sharh, ''),
           coalesce(l.bed, 0), coalesce(l.bes, 0), coalesce(l.codetafzele2_, 0)
    FROM pg_temp.tmp_tempsanad l
    JOIN taf t ON t.code = l.codetafzele_
    CROSS JOIN LATERAL (
        SELECT n.code, 'm' FROM name_mo n WHERE t.va = 1 AND n.codetaf = t.code
        UNION ALL SELECT b.code, 'd' FROM bank b WHERE t.va = 2 AND b.codtaf = t.code
        UNION ALL SELECT h.code, 'h' FROM hazen h WHERE t.va = 3 AND h.codtaf = t.code
        UNION ALL SELECT d.code, 'e' FROM l_dar d WHERE t.va = 4 AND d.codtaf = t.code
        UNION ALL SELECT 0, 's' WHERE t.va = 7
        LIMIT 1) o(codkol, noa)
    WHERE coalesce(l.excepted_id, 0) = 0
    ORDER BY l.code;

    -- Income lines take the voucher's freed dara rows, lowest code first, then new ones.
    WITH lines AS (
        SELECT row_number() OVER (ORDER BY l.code) AS n, d.code AS hasel, coalesce(l.bes, 0) - coalesce(l.bed, 0) AS mab,
               'سند حسابداري (' || v || ')-' || coalesce(l.sharh, '') || ' - ' || coalesce(sharh_sa, '') AS sharh
        FROM pg_temp.tmp_tempsanad l
        JOIN taf t ON t.code = l.codetafzele_ AND t.va = 4
        CROSS JOIN LATERAL (SELECT x.code FROM l_dar x WHERE x.codtaf = t.code ORDER BY x.code LIMIT 1) d),
    free AS (SELECT row_number() OVER (ORDER BY f.code) AS n, f.code FROM dara f WHERE f.va = -v AND f.hasel = -100),
    reused AS (
        UPDATE dara r SET date1 = date1_sa, hasel = i.hasel, sharh = i.sharh, mab = i.mab, va = -v, n_sanad = v
        FROM free JOIN lines i ON i.n = free.n
        WHERE r.code = free.code)
    INSERT INTO dara (date1, hasel, sharh, mab, va, n_sanad, type)
    SELECT date1_sa, i.hasel, i.sharh, i.mab, -v, v, 's' FROM lines i
    WHERE i.n > (SELECT count(*) FROM free) ORDER BY i.n;
    -- Freed rows no income line took.
    DELETE FROM dara WHERE va = -v AND hasel = -100;
END
$$;
