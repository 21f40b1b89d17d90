-- A sale's stock-out rows, as the classic and fast sales saves write them.

-- The running columns a sale's new stock-out rows (goods p_goods[i], quantity p_quantity[i], in
-- that order, dated p_date) take at the end of their cards, one row per line i of a goods item
-- whose stored columns all hold the recount's (no mark, no empty columns, no undated row) and
-- whose last row comes no later than the sale: the walk's arithmetic of kardex_running_appended
-- (710) from that row. Each row names its goods item, its place k among the item's n_rows lines,
-- the walk's start (s_date, s_class, s_num, s_geyb) and whether the rows kept from the last walk
-- end there (settles: the rows may be kept as the walk keeps them). Lines of other goods get none.
CREATE OR REPLACE FUNCTION kardex_sale_forecast(p_goods integer[], p_quantity double precision[], p_date varchar)
RETURNS TABLE (i integer, code integer, k integer, n_rows integer, megb double precision, geyb numeric, mabb numeric,
               settles boolean, s_date varchar, s_class integer, s_num integer, s_geyb numeric)
LANGUAGE plpgsql SET jit = off SET plan_cache_mode = force_generic_plan
    SET enable_seqscan = off SET enable_hashjoin = off SET enable_mergejoin = off AS $$
#variable_conflict use_column
DECLARE
    r record;
    j integer;
    q double precision;
    val numeric;
    average numeric;
    outq double precision;
    q_new double precision;
    ms numeric;
BEGIN
    IF p_date IS NULL OR p_goods IS NULL THEN
        RETURN;
    END IF;
    -- One row per goods item with its lines in order, so that no join meets the lines again.
    FOR r IN
        SELECT g.code, g.lines, g.quantities, COALESCE(l.megb, 0) AS s_megb, COALESCE(l.geyb, 0) AS s_geyb,
               COALESCE(l.mabb, 0) AS s_mabb, COALESCE(l.date1, '') AS s_date,
               CASE WHEN l.num IS NULL THEN -1 ELSE l.class END AS s_class, COALESCE(l.num, 0) AS s_num,
               NOT EXISTS (SELECT 1 FROM kardex_walk_rows x
                           WHERE x.codekala = g.code AND x.date1 IS NOT NULL
                             AND (x.date1, x.class, x.num) > (COALESCE(l.date1, ''), COALESCE(l.class, -1), COALESCE(l.num, 0)))
                   AND NOT EXISTS (SELECT 1 FROM kardex_walk_rows x WHERE x.codekala = g.code AND x.date1 IS NULL) AS settles
        FROM (SELECT u.code, array_agg(u.i::integer ORDER BY u.i) AS lines, array_agg(u.meg ORDER BY u.i) AS quantities
              FROM unnest(p_goods, p_quantity) WITH ORDINALITY AS u(code, meg, i)
              WHERE u.code IS NOT NULL GROUP BY u.code) g
        LEFT JOIN LATERAL (
            SELECT k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u') AS class, k.num, k.megb, k.geyb, k.mabb
            FROM kardex_an k
            WHERE k.codekala = g.code AND k.date1 IS NOT NULL AND (k.va IS NULL OR k.va NOT IN ('1', '2'))
            ORDER BY k.date1 DESC, kardex_walk_class(k.va, k.megv, k.megs, 'u') DESC, k.num DESC
            LIMIT 1) l ON true
        WHERE (l.num IS NULL OR (l.date1, l.class) <= (p_date, 3))
          AND NOT EXISTS (SELECT 1 FROM kardex_running_stale m WHERE m.codekala = g.code)
          AND NOT EXISTS (SELECT 1 FROM kardex_an a
                          WHERE a.codekala = g.code AND a.date1 IS NOT NULL
                            AND (a.megb IS NULL OR a.geyb IS NULL OR a.mabb IS NULL) AND (a.va IS NULL OR a.va NOT IN ('1', '2'))
                            AND (a.date1, kardex_walk_class(a.va, a.megv, a.megs, 'u'), a.num) >= ('', -1, 0))
          AND NOT EXISTS (SELECT 1 FROM kardex_an a
                          WHERE a.codekala = g.code AND a.date1 IS NULL AND (a.va IS NULL OR a.va NOT IN ('1', '2')))
    LOOP
        q := r.s_megb;
        val := r.s_mabb;
        average := r.s_geyb;
        code := r.code;
        n_rows := cardinality(r.lines);
        settles := r.settles;
        s_date := r.s_date;
        s_class := r.s_class;
        s_num := r.s_num;
        s_geyb := r.s_geyb;
        FOR j IN 1 .. n_rows LOOP
            outq := round(COALESCE(r.quantities[j], 0)::numeric, 6)::double precision;
            ms := 0;
            IF outq > 0 THEN
                ms := round((outq * average)::numeric, 4);
            END IF;
            q_new := round((q + 0::double precision - outq)::numeric, 6)::double precision;
            IF q_new <= 0 THEN
                val := round((average * q_new)::numeric, 4);
            ELSE
                val := val + 0 - ms;
                average := round(val / q_new::numeric, 3);
            END IF;
            q := q_new;
            i := r.lines[j];
            k := j;
            megb := q;
            geyb := round(average, 4);
            mabb := round(val, 4);
            RETURN NEXT;
        END LOOP;
    END LOOP;
END
$$;

-- The stock-out rows of sale p_numfk (buyer p_codename, dated p_date): line i sells p_quantity[i]
-- of goods p_goods[i] from warehouse p_warehouse[i], its row numbered p_line[i] and described
-- p_sharh[i], in that order, with the running columns of kardex_sale_forecast. The card's
-- statement triggers leave the rows to this routine: for each goods item whose forecast settles
-- and whose rows all come after the forecast's start, the rows are kept as the walk keeps them
-- (kardex_walk_rows, prices out at the average before each row) and the item is named in
-- kd.sale_trusted for the write-back (kardex_running_appended), its card left unmarked; the other
-- items' cards are marked from their rows (kardex_running_note, 810). Their change of the goods'
-- balances is returned (own_goods[i] by own_change[i]) for the save's recount, not noted by the
-- stored balances' trigger. Without lines nothing is written.
CREATE OR REPLACE FUNCTION sale_stock_out(p_numfk integer, p_codename integer, p_date varchar, p_goods integer[],
                                          p_quantity double precision[], p_warehouse integer[], p_line integer[],
                                          p_sharh varchar[], OUT own_goods integer[], OUT own_change numeric[])
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    trusted integer[];
    codes integer[];
    dates varchar[];
    classes integer[];
    nums integer[];
BEGIN
    IF COALESCE(cardinality(p_goods), 0) = 0 THEN
        RETURN;
    END IF;
    PERFORM set_config('kd.sale_stock_noted', 'on', true);
    PERFORM set_config('kd.sale_running_noted', 'on', true);
    WITH f AS MATERIALIZED (
        SELECT * FROM kardex_sale_forecast(p_goods, p_quantity, p_date)),
    made AS (
        INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, megs, geys, mabs,
                               codanbar, radifkardex, megb, geyb, mabb)
        SELECT 's', p_numfk, p_codename, u.code, p_date, u.sharh, 0, 0, 0, u.meg, 0, 0, u.warehouse, u.line,
               f.megb, f.geyb, f.mabb
        FROM unnest(p_goods, p_quantity, p_warehouse, p_line, p_sharh) WITH ORDINALITY AS u(code, meg, warehouse, line, sharh, i)
        LEFT JOIN f ON f.i = u.i
        ORDER BY u.i
        RETURNING num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs, geys, mabs, megb,
                  geyb, mabb),
    w AS MATERIALIZED (
        SELECT m.*, kardex_walk_class(m.va, m.megv, m.megs, 'u') AS class,
               round(COALESCE(m.megs, 0)::numeric, 6)::double precision AS outq, s.settles, s.s_date, s.s_class, s.s_num,
               s.s_geyb
        FROM made m
        LEFT JOIN (SELECT DISTINCT ON (f.code) f.code, f.settles, f.s_date, f.s_class, f.s_num, f.s_geyb
                   FROM f ORDER BY f.code) s ON s.code = m.codekala),
    t AS MATERIALIZED (
        SELECT w.codekala FROM w
        WHERE w.codekala IS NOT NULL
        GROUP BY w.codekala
        HAVING bool_and(COALESCE(w.settles, false) AND w.date1 IS NOT NULL
                        AND (w.date1, w.class, w.num) > (w.s_date, w.s_class, w.s_num)
                        AND COALESCE(w.megv, 0) = 0 AND COALESCE(kardex_at_average(w.va), false))),
    kept AS (
        INSERT INTO kardex_walk_rows (num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs,
                                      geys, mabs, megb, geyb, mabb, class)
        SELECT x.num, x.va, x.codename, x.numfk, x.codekala, x.date1, x.sharh, x.codanbar,
               round(COALESCE(x.megv, 0)::numeric, 6)::double precision, x.geyv, x.mabv, x.outq,
               CASE WHEN x.outq > 0 THEN round(x.average, 3) ELSE x.geys END,
               CASE WHEN x.outq > 0 THEN round((x.outq * x.average)::numeric, 4) ELSE x.mabs END,
               x.megb, x.geyb, x.mabb, x.class
        FROM (SELECT w.*, COALESCE(lag(w.geyb) OVER (PARTITION BY w.codekala ORDER BY w.date1, w.class, w.num),
                                   w.s_geyb) AS average
              FROM w WHERE w.codekala IN (SELECT t.codekala FROM t)) x
        ORDER BY x.codekala, x.date1, x.class, x.num)
    SELECT array_agg(w.codekala) FILTER (WHERE w.codekala IS NOT NULL),
           array_agg(COALESCE(w.megv, 0)::numeric - COALESCE(w.megs, 0)::numeric) FILTER (WHERE w.codekala IS NOT NULL),
           (SELECT array_agg(t.codekala) FROM t),
           array_agg(w.codekala) FILTER (WHERE w.codekala IS NOT NULL AND w.codekala NOT IN (SELECT t.codekala FROM t)),
           array_agg(w.date1) FILTER (WHERE w.codekala IS NOT NULL AND w.codekala NOT IN (SELECT t.codekala FROM t)),
           array_agg(w.class) FILTER (WHERE w.codekala IS NOT NULL AND w.codekala NOT IN (SELECT t.codekala FROM t)),
           array_agg(w.num) FILTER (WHERE w.codekala IS NOT NULL AND w.codekala NOT IN (SELECT t.codekala FROM t))
    INTO own_goods, own_change, trusted, codes, dates, classes, nums
    FROM w;
    IF trusted IS NOT NULL THEN
        PERFORM set_config('kd.sale_trusted',
                           (COALESCE(NULLIF(current_setting('kd.sale_trusted', true), ''), '{}')::integer[] || trusted)::text,
                           true);
    END IF;
    IF codes IS NOT NULL THEN
        PERFORM kardex_running_note(codes, dates, classes, nums);
    END IF;
END
$$;
