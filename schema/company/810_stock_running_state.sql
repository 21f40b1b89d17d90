-- Where a goods item's stored running columns (kardex_an megb, geyb, mabb) stop being those of the
-- stock card's recount (updatekardex's walk over the whole card). The recount's readers start from
-- the stored columns before that place (stock_walk_starts, 710_stock_cost), so they never walk the
-- card's history; the write-back of the running columns (kardex_write_running) walks from before
-- it and clears it.
--
-- kardex_running_stale holds, per goods item, the first place in the recount's order (date,
-- kardex_walk_class, num) from which the stored columns may be out of date: a row added, removed
-- or changed, or running columns written by another rule set (the goods form's and the stock
-- card's in-place recomputations). date1 '' is the card's start; date1 NULL means only the undated
-- rows (which come after every dated row).
--
-- kardex_walk_rows keeps the rows the recount's write computed, as the card mode returns them
-- (prices included, which the write does not put back into kardex_an): the card's rows up to a
-- start are read from it.

DO $$
BEGIN
    IF to_regclass('kardex_running_stale') IS NOT NULL THEN
        RETURN;
    END IF;
    CREATE TABLE kardex_running_stale (
        codekala integer PRIMARY KEY,
        date1 varchar(10),
        class integer NOT NULL,
        num integer NOT NULL
    );
    -- The walk's working table (stock_walk_tables) has these columns after its keyfield.
    CREATE TABLE kardex_walk_rows (
        num integer PRIMARY KEY,
        va varchar(1),
        codename integer,
        numfk integer,
        codekala integer NOT NULL,
        date1 varchar(10),
        sharh varchar(150),
        codanbar integer,
        megv double precision,
        geyv numeric,
        mabv numeric,
        megs double precision,
        geys numeric,
        mabs numeric,
        megb double precision,
        geyb numeric,
        mabb numeric,
        class integer NOT NULL
    );
    CREATE INDEX kardex_walk_rows_order ON kardex_walk_rows (codekala, date1, class, num);
    -- Columns written before this table kept count of them are trusted by no reader.
    INSERT INTO kardex_running_stale (codekala, date1, class, num)
    SELECT DISTINCT k.codekala, '', -1, 0 FROM kardex_an k WHERE k.codekala IS NOT NULL;
END
$$;

-- A card row's running columns, as one value.
DO $$
BEGIN
    IF to_regtype('kardex_running_state') IS NULL THEN
        CREATE TYPE kardex_running_state AS (megb double precision, geyb numeric, mabb numeric);
    END IF;
END
$$;

-- The earliest of each goods item's places given and the one stored.
CREATE OR REPLACE FUNCTION kardex_running_note(p_codes integer[], p_dates varchar[], p_classes integer[],
                                               p_nums integer[])
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO kardex_running_stale AS s (codekala, date1, class, num)
    SELECT DISTINCT ON (u.code) u.code, u.d, u.c, u.n
    FROM unnest(p_codes, p_dates, p_classes, p_nums) AS u(code, d, c, n)
    WHERE u.code IS NOT NULL
    ORDER BY u.code, u.d, u.c, u.n
    ON CONFLICT (codekala) DO UPDATE
       SET date1 = CASE WHEN s.date1 IS NULL OR (EXCLUDED.date1, EXCLUDED.class, EXCLUDED.num) < (s.date1, s.class, s.num)
                        THEN EXCLUDED.date1 ELSE s.date1 END,
           class = CASE WHEN s.date1 IS NULL OR (EXCLUDED.date1, EXCLUDED.class, EXCLUDED.num) < (s.date1, s.class, s.num)
                        THEN EXCLUDED.class ELSE s.class END,
           num = CASE WHEN s.date1 IS NULL OR (EXCLUDED.date1, EXCLUDED.class, EXCLUDED.num) < (s.date1, s.class, s.num)
                      THEN EXCLUDED.num ELSE s.num END;
END
$$;

-- kardex_an: the rows a statement added, removed or changed in what the recount's walk reads or
-- its kept rows show (the consignment kinds "1" and "2" are outside it). The write of the running columns that the
-- recount itself computed (kardex_write_running, announced by stock_cost_walk) marks nothing.
-- A sale's rows inserted with the running columns its forecast gave (kardex_sale_running, 710,
-- announced in kd.sale_forecast) mark nothing either, for each goods item whose rows all come
-- after the forecast's start and end in its state: they are kept as the walk keeps them, the
-- prices out at the average before each row, and the item is named in kd.sale_trusted for the
-- write-back. The sales saves' rows (sale_stock_out, 873) are left to their writer.
CREATE OR REPLACE FUNCTION kardex_running_changes() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    codes integer[];
    dates varchar[];
    classes integer[];
    nums integer[];
    forecast text;
    trusted integer[];
BEGIN
    IF TG_OP = 'UPDATE' AND current_setting('kd.running_write', true) = 'on' THEN
        PERFORM set_config('kd.running_write', 'off', true);
        RETURN NULL;
    END IF;
    -- A sale's rows whose writer (sale_stock_out, 873) keeps them or marks their cards itself.
    IF TG_OP = 'INSERT' AND current_setting('kd.sale_running_noted', true) = 'on' THEN
        PERFORM set_config('kd.sale_running_noted', '', true);
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        forecast := current_setting('kd.sale_forecast', true);
        IF COALESCE(forecast, '') <> '' THEN
            PERFORM set_config('kd.sale_forecast', '', true);
            -- The rows of each forecast item in walk order, checked against the forecast and kept
            -- as walked, in one statement over the new rows.
            WITH f AS MATERIALIZED (
                SELECT * FROM jsonb_to_recordset(forecast::jsonb)
                     AS f(c integer, d varchar, k integer, n integer, g numeric, "rows" integer, q double precision, a numeric,
                          v numeric)),
            w AS MATERIALIZED (
                SELECT r.*, y.class, round(COALESCE(r.megs, 0)::numeric, 6)::double precision AS outq, f."rows", f.q, f.a, f.v,
                       count(*) OVER items AS n,
                       bool_and(r.date1 IS NOT NULL AND (r.date1, y.class, r.num) > (f.d, f.k, f.n)
                                AND COALESCE(r.megv, 0) = 0 AND kardex_at_average(r.va)) OVER items AS after,
                       row_number() OVER (PARTITION BY r.codekala ORDER BY r.date1 DESC, y.class DESC, r.num DESC) AS back,
                       COALESCE(lag(r.geyb) OVER (PARTITION BY r.codekala ORDER BY r.date1, y.class, r.num), f.g) AS average
                FROM newrows r
                CROSS JOIN LATERAL (SELECT kardex_walk_class(r.va, r.megv, r.megs, 'u') AS class) y
                JOIN f ON f.c = r.codekala
                WINDOW items AS (PARTITION BY r.codekala)),
            t AS MATERIALIZED (
                SELECT w.codekala FROM w
                WHERE w.back = 1 AND w.n = w."rows" AND w.after AND w.megb = w.q AND w.geyb = w.a AND w.mabb = w.v),
            kept AS (
                INSERT INTO kardex_walk_rows (num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs,
                                              geys, mabs, megb, geyb, mabb, class)
                SELECT w.num, w.va, w.codename, w.numfk, w.codekala, w.date1, w.sharh, w.codanbar,
                       round(COALESCE(w.megv, 0)::numeric, 6)::double precision, w.geyv, w.mabv, w.outq,
                       CASE WHEN w.outq > 0 THEN round(w.average, 3) ELSE w.geys END,
                       CASE WHEN w.outq > 0 THEN round((w.outq * w.average)::numeric, 4) ELSE w.mabs END,
                       w.megb, w.geyb, w.mabb, w.class
                FROM w WHERE w.codekala IN (SELECT t.codekala FROM t)
                ORDER BY w.codekala, w.date1, w.class, w.num)
            SELECT array_agg(t.codekala) INTO trusted FROM t;
            IF trusted IS NOT NULL THEN
                PERFORM set_config('kd.sale_trusted',
                                   (COALESCE(NULLIF(current_setting('kd.sale_trusted', true), ''), '{}')::integer[] || trusted)::text,
                                   true);
            END IF;
        END IF;
        SELECT array_agg(r.codekala), array_agg(r.date1), array_agg(kardex_walk_class(r.va, r.megv, r.megs, 'u')),
               array_agg(r.num)
          INTO codes, dates, classes, nums
          FROM newrows r WHERE r.codekala IS NOT NULL AND (r.va IS NULL OR r.va NOT IN ('1', '2'))
           AND NOT EXISTS (SELECT 1 FROM unnest(trusted) AS t WHERE t = r.codekala);
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(r.codekala), array_agg(r.date1), array_agg(kardex_walk_class(r.va, r.megv, r.megs, 'u')),
               array_agg(r.num)
          INTO codes, dates, classes, nums
          FROM oldrows r WHERE r.codekala IS NOT NULL AND (r.va IS NULL OR r.va NOT IN ('1', '2'));
    ELSE
        SELECT array_agg(r.codekala), array_agg(r.date1), array_agg(kardex_walk_class(r.va, r.megv, r.megs, 'u')),
               array_agg(r.num)
          INTO codes, dates, classes, nums
          FROM ((SELECT n.num, n.va, n.numfk, n.codekala, n.date1, n.megv, n.geyv, n.mabv, n.megs, n.geys, n.mabs,
                        n.megb, n.geyb, n.mabb, n.codename, n.sharh, n.codanbar FROM newrows n
                 EXCEPT ALL SELECT o.num, o.va, o.numfk, o.codekala, o.date1, o.megv, o.geyv, o.mabv, o.megs, o.geys,
                        o.mabs, o.megb, o.geyb, o.mabb, o.codename, o.sharh, o.codanbar FROM oldrows o)
                UNION ALL
                (SELECT o.num, o.va, o.numfk, o.codekala, o.date1, o.megv, o.geyv, o.mabv, o.megs, o.geys, o.mabs,
                        o.megb, o.geyb, o.mabb, o.codename, o.sharh, o.codanbar FROM oldrows o
                 EXCEPT ALL SELECT n.num, n.va, n.numfk, n.codekala, n.date1, n.megv, n.geyv, n.mabv, n.megs, n.geys,
                        n.mabs, n.megb, n.geyb, n.mabb, n.codename, n.sharh, n.codanbar FROM newrows n)) r
         WHERE r.codekala IS NOT NULL AND (r.va IS NULL OR r.va NOT IN ('1', '2'));
    END IF;
    IF codes IS NOT NULL THEN
        PERFORM kardex_running_note(codes, dates, classes, nums);
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS kardex_an_running_insert ON kardex_an;
CREATE TRIGGER kardex_an_running_insert AFTER INSERT ON kardex_an
    REFERENCING NEW TABLE AS newrows FOR EACH STATEMENT EXECUTE FUNCTION kardex_running_changes();
DROP TRIGGER IF EXISTS kardex_an_running_update ON kardex_an;
CREATE TRIGGER kardex_an_running_update AFTER UPDATE ON kardex_an
    REFERENCING OLD TABLE AS oldrows NEW TABLE AS newrows FOR EACH STATEMENT EXECUTE FUNCTION kardex_running_changes();
DROP TRIGGER IF EXISTS kardex_an_running_delete ON kardex_an;
CREATE TRIGGER kardex_an_running_delete AFTER DELETE ON kardex_an
    REFERENCING OLD TABLE AS oldrows FOR EACH STATEMENT EXECUTE FUNCTION kardex_running_changes();

-- The rows the recount deletes before it walks (no goods, or no quantity where the kind needs
-- one): found by this index instead of a scan of the whole card. The predicate is the recount's.
CREATE INDEX IF NOT EXISTS kardex_an_recount_removes ON kardex_an (num)
    WHERE codekala IS NULL
       OR (va IN ('s', 'S', 't', 'A') AND COALESCE(megs, 0) = 0)
       OR (va IN ('v', 'V', 'T') AND COALESCE(megv, 0) = 0);
