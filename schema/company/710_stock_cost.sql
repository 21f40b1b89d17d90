-- The moving-average cost of goods over the stock card (kardex_an), and the routines that read it.
-- One walk serves both the stock card's recount (updatekardex) and the cost of one document's goods
-- (get_geyb_fromupdatekardex); `p_rules` holds where their rules differ:
--   'u' (recount): kinds "1" and "2" left out; order class: other kinds, "v", incoming, outgoing;
--       priced at the average: e, s, a, ر in either case and exactly c, t; a purchase return
--       takes the average after the purchase it returns.
--   'g' (document cost): every row; order class: v, b, k, s, others; priced at the average:
--       1, 2, e, s, A, c, t; a purchase return takes the price of the purchase it returns.
-- The computed rows are left in the session's tmp_stock_walk, in walk order (keyfield).
-- With p_start, a goods item with a row in the session's tmp_stock_walk_start is walked only after
-- that row, from the state its stored running columns hold.
--
-- The recount's readers (updatekardex over every warehouse, stock_average_costs) start there too:
-- the stored running columns (megb, geyb, mabb) are the recount's up to the goods item's first row
-- changed since they were written (kardex_running_stale, 810_stock_running_state) or never walked
-- (empty columns), and stock_walk_starts finds the last row before it whose columns hold the walk's
-- whole state. So a read walks the rows after that row, not the card's history.

-- The lock of goods items' stock cards: every writer of a goods item's kardex_an rows takes it
-- for the item, transaction-scoped and in code order, before it writes; a re-valuation that
-- reads the card, values it and writes it back by num then never loses a row written meanwhile.
-- One statement: the sorted codes are read in order, each lock taken as its row is.
CREATE OR REPLACE FUNCTION lock_stock_cards(goods integer[])
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(73020, s.x)
    FROM (SELECT DISTINCT x FROM unnest(goods) AS x WHERE x IS NOT NULL ORDER BY x) s;
END
$$;

-- A row's order class within a date, by the rules above. The index kardex_an_walk_order
-- (739_stored_balances) holds it for the rules 'u': a change here needs that index rebuilt.
CREATE OR REPLACE FUNCTION kardex_walk_class(p_va character, p_megv double precision, p_megs double precision,
                                             p_rules character)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN p_rules = 'g' THEN
            CASE p_va WHEN 'v' THEN 1 WHEN 'b' THEN 2 WHEN 'k' THEN 3 WHEN 's' THEN 4 ELSE 5 END
        WHEN p_va = 'v' THEN 1
        WHEN p_va IN ('b', 'd', '%') OR (p_va IN ('ر', 'T', 'V', 'e') AND COALESCE(p_megv, 0) > 0) THEN 2
        WHEN p_va IN ('k', 's') OR (p_va IN ('t', 'ر', 'S', 'E', 'c') AND COALESCE(p_megs, 0) > 0) THEN 3
        ELSE 0 END
$$;

-- Whether the recount prices a row of this kind at the running average: e, s, a, ر in either
-- case and exactly c, t.
CREATE OR REPLACE FUNCTION kardex_at_average(p_va character)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT p_va IN ('e', 'E', 's', 'S', 'a', 'A', 'ر', 'c', 't')
$$;

-- The session's working tables of the walk: its computed rows and the goods items' starts.
CREATE OR REPLACE FUNCTION stock_walk_tables() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass('pg_temp.tmp_stock_walk') IS NULL THEN
        -- A walked row as the recount's write keeps it (810_stock_running_state), in walk order.
        CREATE TEMP TABLE tmp_stock_walk (keyfield integer PRIMARY KEY, LIKE kardex_walk_rows);
        CREATE INDEX ON tmp_stock_walk (codekala, keyfield);
    END IF;
    IF to_regclass('pg_temp.tmp_stock_walk_start') IS NULL THEN
        CREATE TEMP TABLE tmp_stock_walk_start (
            codekala integer PRIMARY KEY,
            date1 varchar(10) NOT NULL,
            class integer NOT NULL,
            num integer NOT NULL,
            megb double precision NOT NULL,
            geyb numeric NOT NULL,
            mabb numeric NOT NULL
        );
    END IF;
END
$$;

-- Empties one of the walk's working tables. A small one is emptied by DELETE: TRUNCATE gives a temp
-- table new files on every call, which costs more than the walk of an invoice's few goods. Once the
-- table has grown past a few pages its dead rows would slow every read, and TRUNCATE takes them.
CREATE OR REPLACE FUNCTION stock_walk_empty(p_table regclass) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF pg_relation_size(p_table) > 16 * 8192 THEN
        EXECUTE format('TRUNCATE %s', p_table);
    ELSE
        EXECUTE format('DELETE FROM %s', p_table);
    END IF;
END
$$;

-- Whether the recount's walk, coming to the rows of a goods item after the row `from` (NULL: from
-- the card's start) up to the row `to` (itself too when p_to_inclusive), meets one priced at the
-- average while there is no average or too little stock: the walk then waits for the next receipt
-- to price it again. Read from the stored running columns of the rows before each one, which hold
-- the walk's state there as long as nothing waited before.
CREATE OR REPLACE FUNCTION stock_walk_waits(p_goods integer, p_from_date varchar, p_from_class integer, p_from_num integer,
                                            p_to_date varchar, p_to_class integer, p_to_num integer,
                                            p_to_inclusive boolean)
RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT EXISTS (
        SELECT 1 FROM (SELECT k.va, k.megs, k.num, lag(k.megb) OVER w AS q, lag(k.geyb) OVER w AS average
                       FROM kardex_an k
                       WHERE k.codekala = p_goods AND k.date1 IS NOT NULL
                         AND (k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num)
                             >= (COALESCE(p_from_date, ''), COALESCE(p_from_class, -1), COALESCE(p_from_num, 0))
                         AND (k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num) <= (p_to_date, p_to_class, p_to_num)
                         AND (k.va IS NULL OR k.va NOT IN ('1', '2'))
                       WINDOW w AS (ORDER BY k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num)) x
        WHERE x.num IS DISTINCT FROM p_from_num AND (p_to_inclusive OR x.num <> p_to_num)
          AND kardex_at_average(x.va::character)
          AND (COALESCE(x.average, 0) <= 0 OR COALESCE(x.q, 0) - round(COALESCE(x.megs, 0)::numeric, 6)::double precision < 0))
$$;

-- For each goods item of p_goods, the row after which the recount's walk up to p_end (NULL: the
-- whole card) may start from the row's stored running columns, into tmp_stock_walk_start; an item
-- without one is walked whole. The row is the last walked row before the first row whose columns
-- are out of date (kardex_running_stale, or empty columns) and not after p_end, when nothing waits
-- there for a later receipt (stock_walk_waits) or no receipt comes after it; else the last receipt
-- up to it, after which nothing waits. No start when a return after it names a document the walk would look for before it.
-- Its one plan serves every list of goods (a probe per item and index), and planning it costs more
-- than running it: the plan is kept from the first call, not made again for each of a session's first saves.
-- The plan is made of index probes only: one kept from a session's first call on a nearly empty
-- card table would otherwise read the whole table by a hash join at every later call (the three
-- kept-plan routines of this file set the planner so).
CREATE OR REPLACE FUNCTION stock_walk_starts(p_goods integer[], p_end varchar)
RETURNS void LANGUAGE plpgsql SET jit = off SET plan_cache_mode = force_generic_plan
    SET enable_seqscan = off SET enable_hashjoin = off SET enable_mergejoin = off AS $$
BEGIN
    PERFORM stock_walk_tables();
    PERFORM stock_walk_empty('pg_temp.tmp_stock_walk_start');
    INSERT INTO tmp_stock_walk_start (codekala, date1, class, num, megb, geyb, mabb)
    WITH last_rows AS MATERIALIZED (
        SELECT g.code, q.date1 AS q_date, q.class AS q_class, q.num AS q_num, q.megb AS q_megb, q.geyb AS q_geyb,
               q.mabb AS q_mabb, r.date1 AS r_date, r.class AS r_class, r.num AS r_num, r.megb AS r_megb,
               r.geyb AS r_geyb, r.mabb AS r_mabb,
               w.waits
        FROM (SELECT DISTINCT x FROM unnest(p_goods) AS x WHERE x IS NOT NULL) AS g(code)
        LEFT JOIN kardex_running_stale m ON m.codekala = g.code
        LEFT JOIN LATERAL (
            SELECT k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u') AS class, k.num FROM kardex_an k
            WHERE k.codekala = g.code AND k.date1 IS NOT NULL
              AND (k.megb IS NULL OR k.geyb IS NULL OR k.mabb IS NULL) AND (k.va IS NULL OR k.va NOT IN ('1', '2'))
            ORDER BY k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num
            LIMIT 1) u ON true
        CROSS JOIN LATERAL (
            SELECT x.d, x.c, x.n
            FROM (VALUES (m.date1, m.class, m.num), (u.date1, u.class, u.num),
                         (COALESCE(p_end, '9999/99/99'), 2147483647, 2147483647)) AS x(d, c, n)
            WHERE x.d IS NOT NULL
            ORDER BY x.d, x.c, x.n
            LIMIT 1) b
        -- The last walked row before that place.
        CROSS JOIN LATERAL (
            SELECT k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u') AS class, k.num, k.megb, k.geyb, k.mabb
            FROM kardex_an k
            WHERE k.codekala = g.code AND k.date1 IS NOT NULL
              AND (k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num) < (b.d, b.c, b.n)
              AND (k.va IS NULL OR k.va NOT IN ('1', '2'))
            ORDER BY k.date1 DESC, kardex_walk_class(k.va, k.megv, k.megs, 'u') DESC, k.num DESC
            LIMIT 1) q
        -- The last receipt up to it: after a receipt nothing waits.
        LEFT JOIN LATERAL (
            SELECT k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u') AS class, k.num, k.megb, k.geyb, k.mabb
            FROM kardex_an k
            WHERE k.codekala = g.code AND k.date1 IS NOT NULL
              AND (k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num) <= (q.date1, q.class, q.num)
              AND k.va IN ('v', 'd', 'b', 'T') AND k.megv > 0
            ORDER BY k.date1 DESC, kardex_walk_class(k.va, k.megv, k.megs, 'u') DESC, k.num DESC
            LIMIT 1) r ON true
        -- A row that waits is priced again only by a receipt after it. With none after q on the
        -- whole card, now and in the walk that wrote the stored columns (its rows are kept in
        -- kardex_walk_rows; a receipt deleted since is still there), the walk from q gives what
        -- the whole walk gives, p_end or not.
        -- The receipts after q are looked for first: they are one probe, the waiting rows a read of
        -- the card since the last receipt (the whole card where nothing was ever received).
        CROSS JOIN LATERAL (
            SELECT CASE WHEN EXISTS (
                            SELECT 1 FROM kardex_an k
                            WHERE k.codekala = g.code AND k.va IN ('v', 'd', 'b', 'T') AND k.megv > 0
                              AND (k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num) > (q.date1, q.class, q.num))
                        OR EXISTS (
                            SELECT 1 FROM kardex_an k
                            WHERE k.codekala = g.code AND k.date1 IS NULL AND k.va IN ('v', 'd', 'b', 'T') AND k.megv > 0)
                        OR EXISTS (
                            SELECT 1 FROM kardex_walk_rows k
                            WHERE k.codekala = g.code AND k.va IN ('v', 'd', 'b', 'T') AND k.megv > 0
                              AND (k.date1, k.class, k.num) > (q.date1, q.class, q.num))
                        OR EXISTS (
                            SELECT 1 FROM kardex_walk_rows k
                            WHERE k.codekala = g.code AND k.date1 IS NULL AND k.va IN ('v', 'd', 'b', 'T') AND k.megv > 0)
                        THEN stock_walk_waits(g.code, r.date1, r.class, r.num, q.date1, q.class, q.num, true)
                        ELSE false END AS waits) w
    ), starts AS MATERIALIZED (
        SELECT l.code,
               CASE WHEN l.waits THEN l.r_date ELSE l.q_date END AS date1,
               CASE WHEN l.waits THEN l.r_class ELSE l.q_class END AS class,
               CASE WHEN l.waits THEN l.r_num ELSE l.q_num END AS num,
               CASE WHEN l.waits THEN l.r_megb ELSE l.q_megb END AS megb,
               CASE WHEN l.waits THEN l.r_geyb ELSE l.q_geyb END AS geyb,
               CASE WHEN l.waits THEN l.r_mabb ELSE l.q_mabb END AS mabb
        FROM last_rows l
    )
    SELECT s.code, s.date1, s.class, s.num, s.megb, s.geyb, s.mabb
    FROM starts s
    WHERE s.num IS NOT NULL AND s.megb IS NOT NULL AND s.geyb IS NOT NULL AND s.mabb IS NOT NULL
      -- A return after the start prices itself from the row of the document it names.
      AND NOT EXISTS (
          SELECT 1 FROM kardex_an t
          WHERE t.codekala = s.code AND t.va IN ('b', 'k') AND t.date1 IS NOT NULL
            AND (t.date1, kardex_walk_class(t.va, t.megv, t.megs, 'u'), t.num) > (s.date1, s.class, s.num)
            AND (p_end IS NULL OR t.date1 <= p_end)
            AND stock_walk_names_before(s.code, t.va, t.numfk, s.date1, s.class, s.num))
      AND (p_end IS NOT NULL OR NOT EXISTS (
          SELECT 1 FROM kardex_an t
          WHERE t.codekala = s.code AND t.va IN ('b', 'k') AND t.date1 IS NULL
            AND stock_walk_names_before(s.code, t.va, t.numfk, s.date1, s.class, s.num)));
END
$$;

-- The document a return names (bargf for a sales return "b", bargkh for a purchase return "k"):
-- its number, -8877 (the running average) or 0 (the opening price).
CREATE OR REPLACE FUNCTION stock_walk_named(p_goods integer, p_va character, p_numfk integer)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_va = 'b'
                THEN (SELECT b.numfact FROM bargf b WHERE b.codbr_ = p_numfk AND b.codekala = p_goods ORDER BY b.num LIMIT 1)
                ELSE (SELECT b.numkh FROM bargkh b WHERE b.codbr_ = p_numfk AND b.codekala = p_goods ORDER BY b.num LIMIT 1) END
$$;

-- Whether a return's named document has a row of the goods item (the sale "s" for a sales return,
-- the purchase "v" for a purchase return) at or before the given row.
CREATE OR REPLACE FUNCTION stock_walk_names_before(p_goods integer, p_va character, p_numfk integer,
                                                   p_date varchar, p_class integer, p_num integer)
RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM kardex_an j
                   WHERE j.va = CASE WHEN p_va = 'b' THEN 's' ELSE 'v' END
                     AND j.numfk = n.named AND j.codekala = p_goods AND j.date1 IS NOT NULL
                     AND (j.date1, kardex_walk_class(j.va, j.megv, j.megs, 'u'), j.num) <= (p_date, p_class, p_num))
    FROM (SELECT stock_walk_named(p_goods, p_va, p_numfk) AS named) n
    WHERE COALESCE(n.named, 0) NOT IN (0, -8877)
$$;

DROP FUNCTION IF EXISTS stock_cost_walk(integer[], varchar, integer, char);
DROP FUNCTION IF EXISTS stock_cost_walk(integer[], varchar, integer, char, boolean);
DROP FUNCTION IF EXISTS stock_cost_walk(integer[], varchar, integer, char, boolean, boolean);
-- p_writes (with p_start; so when it is not given): the caller writes the computed rows back as
-- the goods items' running columns (kardex_write_running). The starts are then found here, the
-- computed rows are kept (kardex_walk_rows) and the items' out-of-date marks go with the write.
-- p_last_only (not with a write): tmp_stock_walk gets each goods item's last walked row only,
-- for the readers of the state after the card.
CREATE OR REPLACE FUNCTION stock_cost_walk(p_goods integer[], p_end varchar, p_warehouse integer, p_rules char,
                                           p_start boolean DEFAULT false, p_writes boolean DEFAULT NULL,
                                           p_last_only boolean DEFAULT false)
-- Without JIT: the planner cannot tell how short a walk from a start is, and compiling the load
-- for the rows it fears costs far more than reading the few there are.
-- The rows are read once, in walk order, into arrays; the walk runs over them in memory and the
-- computed rows are written to tmp_stock_walk in one statement.
RETURNS void LANGUAGE plpgsql SET jit = off AS $$
DECLARE
    n integer;
    i integer := 1;
    j integer;
    goods integer;
    opening numeric;
    q double precision;
    val numeric;
    average numeric;
    remembered integer;
    remembered_q double precision;
    last_restart integer;
    kind varchar(1);
    inq double precision;
    outq double precision;
    gv numeric;
    mv numeric;
    gs numeric;
    ms numeric;
    named integer;
    price numeric;
    q_new double precision;
    decimals integer := CASE WHEN p_rules = 'g' THEN 3 ELSE 6 END;
    writes boolean := p_start AND COALESCE(p_writes, true) AND p_end IS NULL AND p_warehouse IS NULL;
    whole integer[] := p_goods;
    a_num integer[];
    a_va varchar[];
    a_codename integer[];
    a_numfk integer[];
    a_goods integer[];
    a_date varchar[];
    a_sharh varchar[];
    a_wh integer[];
    a_megv double precision[];
    a_geyv numeric[];
    a_mabv numeric[];
    a_megs double precision[];
    a_geys numeric[];
    a_mabs numeric[];
    a_megb double precision[];
    a_geyb numeric[];
    a_mabb numeric[];
    a_class integer[];
    -- The last row of each goods item (p_last_only): its place and its columns.
    lasts integer[] := '{}';
    l_num integer[] := '{}';
    l_va varchar[] := '{}';
    l_codename integer[] := '{}';
    l_numfk integer[] := '{}';
    l_goods integer[] := '{}';
    l_date varchar[] := '{}';
    l_sharh varchar[] := '{}';
    l_wh integer[] := '{}';
    l_megv double precision[] := '{}';
    l_geyv numeric[] := '{}';
    l_mabv numeric[] := '{}';
    l_megs double precision[] := '{}';
    l_geys numeric[] := '{}';
    l_mabs numeric[] := '{}';
    l_megb double precision[] := '{}';
    l_geyb numeric[] := '{}';
    l_mabb numeric[] := '{}';
    l_class integer[] := '{}';
BEGIN
    PERFORM stock_walk_tables();
    -- A start is a position in the recount's order.
    IF NOT p_start OR p_rules <> 'u' THEN
        PERFORM stock_walk_empty('pg_temp.tmp_stock_walk_start');
    ELSIF p_goods IS NOT NULL THEN
        IF writes THEN
            PERFORM stock_walk_starts(p_goods, NULL);
        END IF;
        -- Walked whole: the goods without a start.
        whole := ARRAY(SELECT g FROM unnest(p_goods) AS g
                       WHERE NOT EXISTS (SELECT 1 FROM tmp_stock_walk_start s WHERE s.codekala = g));
        IF writes THEN
            -- The kept rows (kardex_walk_rows, 810_stock_running_state) after each start go; the
            -- walked ones take their place at the end.
            DELETE FROM kardex_walk_rows w WHERE w.codekala = ANY (whole);
            DELETE FROM kardex_walk_rows w
            WHERE w.num IN (SELECT x.num FROM tmp_stock_walk_start s
                            CROSS JOIN LATERAL (
                                SELECT x.num FROM kardex_walk_rows x
                                WHERE x.codekala = s.codekala AND x.date1 IS NOT NULL
                                  AND (x.date1, x.class, x.num) > (s.date1, s.class, s.num)
                                UNION ALL
                                SELECT x.num FROM kardex_walk_rows x WHERE x.codekala = s.codekala AND x.date1 IS NULL) x);
            DELETE FROM kardex_running_stale s WHERE s.codekala = ANY (p_goods);
            -- The write that follows is of the columns computed here (810_stock_running_state).
            PERFORM set_config('kd.running_write', 'on', true);
        END IF;
    END IF;
    -- Refilled on every call: emptied by TRUNCATE once grown, so deleted rows do not stay in it and
    -- its key for the rest of the session.
    PERFORM stock_walk_empty('pg_temp.tmp_stock_walk');
    -- Goods with a start: their rows after it in walk order (kardex_an_walk_order), then the undated.
    -- Planned for each call's own goods and start: a plan kept for any goods reads the whole card.
    EXECUTE $load$
    SELECT array_agg(k.num), array_agg(k.va), array_agg(k.codename), array_agg(k.numfk), array_agg(k.codekala),
           array_agg(k.date1), array_agg(k.sharh), array_agg(k.codanbar),
           array_agg(round(COALESCE(k.megv, 0)::numeric, $5)::double precision), array_agg(k.geyv), array_agg(k.mabv),
           array_agg(round(COALESCE(k.megs, 0)::numeric, $5)::double precision), array_agg(k.geys), array_agg(k.mabs),
           array_agg(kardex_walk_class(k.va, k.megv, k.megs, 'u'))
    FROM (SELECT k.* FROM (
            SELECT a.* FROM kardex_an a
            WHERE a.codekala IS NOT NULL AND ($1 IS NULL OR a.codekala = ANY ($1))
            UNION ALL
            SELECT a.* FROM tmp_stock_walk_start s
            JOIN LATERAL (SELECT b.* FROM kardex_an b
                          WHERE b.codekala = s.codekala
                            AND (b.date1, kardex_walk_class(b.va, b.megv, b.megs, 'u'), b.num) > (s.date1, s.class, s.num)
                          UNION ALL
                          SELECT b.* FROM kardex_an b WHERE b.codekala = s.codekala AND b.date1 IS NULL) a ON true) k
          WHERE ($2 IS NULL OR k.date1 <= $2)
            AND ($3 IS NULL OR k.codanbar = $3)
            AND ($4 = 'g' OR k.va IS NULL OR k.va NOT IN ('1', '2'))
          ORDER BY k.codekala, k.date1, kardex_walk_class(k.va, k.megv, k.megs, $4), k.num) k
    $load$ INTO a_num, a_va, a_codename, a_numfk, a_goods, a_date, a_sharh, a_wh, a_megv, a_geyv, a_mabv,
                a_megs, a_geys, a_mabs, a_class
    USING whole, p_end, p_warehouse, p_rules, decimals;

    n := COALESCE(cardinality(a_num), 0);
    IF n = 0 THEN
        RETURN;
    END IF;
    a_megb := array_fill(NULL::double precision, ARRAY[n]);
    a_geyb := array_fill(NULL::numeric, ARRAY[n]);
    a_mabb := array_fill(NULL::numeric, ARRAY[n]);
    -- The loaded prices are each row's input; the walk writes the computed ones in their place.
    -- A row is read again only after a restart, and then from what the walk wrote there before,
    -- as the walk over a table of the rows read it.
    WHILE i <= n LOOP
        IF goods IS DISTINCT FROM a_goods[i] THEN
            -- The walk never comes back to an item it has left: its last row is final.
            IF goods IS NOT NULL AND p_last_only THEN
                lasts := lasts || (i - 1);
            END IF;
            goods := a_goods[i];
            opening := NULL;
            remembered := NULL;
            last_restart := 0;
            SELECT s.megb, s.mabb, s.geyb INTO q, val, average FROM tmp_stock_walk_start s WHERE s.codekala = goods;
            IF NOT FOUND THEN
                q := 0;
                val := 0;
                average := 0;
            END IF;
        END IF;
        kind := a_va[i];
        inq := a_megv[i];
        outq := a_megs[i];
        gv := a_geyv[i];
        mv := a_mabv[i];
        gs := a_geys[i];
        ms := a_mabs[i];

        IF (p_rules = 'g' AND kind IN ('1', '2', 'e', 's', 'A', 'c', 't'))
           OR (p_rules <> 'g' AND kardex_at_average(kind)) THEN
            -- Priced at the average; without one, or short of stock, priced again from the next receipt.
            IF (COALESCE(average, 0) <= 0 OR q - outq < 0) AND remembered IS NULL AND i > last_restart THEN
                remembered := i;
                remembered_q := q;
            END IF;
            IF inq > 0 THEN
                gv := round(average, 3);
                mv := round((inq * average)::numeric, 4);
            END IF;
            IF outq > 0 THEN
                gs := round(average, 3);
                ms := round((outq * average)::numeric, 4);
            END IF;
        ELSIF kind IN ('b', 'k') THEN
            -- A sales return comes back at the cost of the sale it names, a purchase return goes out
            -- at the cost of the purchase it names.
            IF kind = 'b' THEN
                SELECT b.numfact INTO named FROM bargf b
                WHERE b.codbr_ = a_numfk[i] AND b.codekala = goods ORDER BY b.num LIMIT 1;
            ELSE
                SELECT b.numkh INTO named FROM bargkh b
                WHERE b.codbr_ = a_numfk[i] AND b.codekala = goods ORDER BY b.num LIMIT 1;
            END IF;
            IF named = -8877 THEN
                price := average;
            ELSIF COALESCE(named, 0) = 0 THEN
                IF opening IS NULL THEN
                    SELECT COALESCE(g.geya, 0) INTO opening FROM kala g WHERE g.code = goods;
                    opening := COALESCE(opening, 0);
                END IF;
                price := opening;
            ELSE
                price := NULL;
                j := i - 1;
                WHILE j >= 1 AND a_goods[j] = goods LOOP
                    IF a_numfk[j] = named AND a_va[j] = (CASE WHEN kind = 'b' THEN 's' ELSE 'v' END) THEN
                        price := CASE WHEN kind = 'b' THEN a_geys[j] WHEN p_rules = 'g' THEN a_geyv[j] ELSE a_geyb[j] END;
                        EXIT;
                    END IF;
                    j := j - 1;
                END LOOP;
                price := COALESCE(price, CASE WHEN kind = 'b' THEN gv ELSE gs END, 0);
            END IF;
            IF kind = 'b' THEN
                gv := round(price, 3);
                mv := round((inq * price)::numeric, 4);
            ELSE
                gs := round(price, 3);
                ms := round((outq * price)::numeric, 4);
            END IF;
        ELSE
            mv := COALESCE(mv, round((inq * COALESCE(gv, 0))::numeric, 4));
            ms := COALESCE(ms, round((outq * COALESCE(gs, 0))::numeric, 4));
        END IF;

        -- A receipt after a row priced without an average: walk again from that row at this cost.
        -- The quantity on hand is kept; only its value is taken at the new cost.
        IF remembered IS NOT NULL AND i > remembered AND kind IN ('v', 'd', 'b', 'T') AND inq > 0 THEN
            average := round(COALESCE(NULLIF(gv, 0), mv / inq::numeric, 0), 3);
            last_restart := i;
            i := remembered;
            q := remembered_q;
            val := round((q * average)::numeric, 4);
            remembered := NULL;
            CONTINUE;
        END IF;

        q_new := round((q + inq - outq)::numeric, 6)::double precision;
        IF q_new <= 0 THEN
            val := round((average * q_new)::numeric, 4);
        ELSE
            val := val + COALESCE(mv, 0) - COALESCE(ms, 0);
            average := round(val / q_new::numeric, 3);
        END IF;
        q := q_new;
        a_geyv[i] := gv;
        a_mabv[i] := mv;
        a_geys[i] := gs;
        a_mabs[i] := ms;
        a_megb[i] := q;
        a_geyb[i] := average;
        a_mabb[i] := val;
        i := i + 1;
    END LOOP;

    IF p_last_only AND NOT writes THEN
        lasts := lasts || n;
        -- Read one element at a time: a statement handed the whole arrays would copy them.
        FOREACH j IN ARRAY lasts LOOP
            l_num := l_num || a_num[j];
            l_va := l_va || a_va[j];
            l_codename := l_codename || a_codename[j];
            l_numfk := l_numfk || a_numfk[j];
            l_goods := l_goods || a_goods[j];
            l_date := l_date || a_date[j];
            l_sharh := l_sharh || a_sharh[j];
            l_wh := l_wh || a_wh[j];
            l_megv := l_megv || a_megv[j];
            l_geyv := l_geyv || a_geyv[j];
            l_mabv := l_mabv || a_mabv[j];
            l_megs := l_megs || a_megs[j];
            l_geys := l_geys || a_geys[j];
            l_mabs := l_mabs || a_mabs[j];
            l_megb := l_megb || a_megb[j];
            l_geyb := l_geyb || a_geyb[j];
            l_mabb := l_mabb || a_mabb[j];
            l_class := l_class || a_class[j];
        END LOOP;
        INSERT INTO tmp_stock_walk (keyfield, num, va, codename, numfk, codekala, date1, sharh, codanbar,
                                    megv, geyv, mabv, megs, geys, mabs, megb, geyb, mabb, class)
        SELECT u.keyfield, u.num, u.va, u.codename, u.numfk, u.codekala, u.date1, u.sharh, u.codanbar,
               u.megv, u.geyv, u.mabv, u.megs, u.geys, u.mabs, u.megb, u.geyb, u.mabb, u.class
        FROM unnest(lasts, l_num, l_va, l_codename, l_numfk, l_goods, l_date, l_sharh, l_wh, l_megv, l_geyv, l_mabv,
                    l_megs, l_geys, l_mabs, l_megb, l_geyb, l_mabb, l_class)
             AS u(keyfield, num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs, geys, mabs,
                  megb, geyb, mabb, class);
        ANALYZE tmp_stock_walk;
        RETURN;
    END IF;
    INSERT INTO tmp_stock_walk (keyfield, num, va, codename, numfk, codekala, date1, sharh, codanbar,
                                megv, geyv, mabv, megs, geys, mabs, megb, geyb, mabb, class)
    SELECT u.keyfield, u.num, u.va, u.codename, u.numfk, u.codekala, u.date1, u.sharh, u.codanbar,
           u.megv, u.geyv, u.mabv, u.megs, u.geys, u.mabs, u.megb, u.geyb, u.mabb, u.class
    FROM unnest(a_num, a_va, a_codename, a_numfk, a_goods, a_date, a_sharh, a_wh, a_megv, a_geyv, a_mabv,
                a_megs, a_geys, a_mabs, a_megb, a_geyb, a_mabb, a_class) WITH ORDINALITY
         AS u(num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs, geys, mabs,
              megb, geyb, mabb, class, keyfield);
    -- The readers join a long walk's rows: planned on its statistics. A short one's estimate from its
    -- few pages serves, and ANALYZE would cost more than the walk.
    IF n > 2000 THEN
        ANALYZE tmp_stock_walk;
    END IF;
    IF writes THEN
        INSERT INTO kardex_walk_rows (num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs,
                                      geys, mabs, megb, geyb, mabb, class)
        SELECT w.num, w.va, w.codename, w.numfk, w.codekala, w.date1, w.sharh, w.codanbar, w.megv, w.geyv, w.mabv, w.megs,
               w.geys, w.mabs, w.megb, w.geyb, w.mabb, w.class
        FROM tmp_stock_walk w;
    END IF;
END
$$;

-- The write-back of the running columns (kardex_write_running) for the goods items whose card
-- changed only by rows after its last walked row that all go out at the average (a sale appended
-- to the card): the recount's walk over those rows, with cached plans and no working tables. For
-- such an item the start finder (stock_walk_starts) takes that last row (the card's start when
-- there is none), nothing waits for a receipt (none follows it, on the card or among the rows the
-- last write kept), and the walk (stock_cost_walk) prices each row at the running average: the
-- same arithmetic here. The rows are written back, kept in kardex_walk_rows and the items' marks
-- cleared as the general write does. Returns the items written; the others are the general walk's.
-- A sale whose rows the insert's trigger took as forecast (kd.sale_trusted) left its card unmarked
-- with its rows kept: the item needs nothing while no later change marked it.
CREATE OR REPLACE FUNCTION kardex_running_appended(p_goods integer[])
RETURNS integer[] LANGUAGE plpgsql SET jit = off SET plan_cache_mode = force_generic_plan
    SET enable_seqscan = off SET enable_hashjoin = off SET enable_mergejoin = off AS $$
DECLARE
    r record;
    goods integer;
    q double precision;
    val numeric;
    average numeric;
    outq double precision;
    q_new double precision;
    gs numeric;
    ms numeric;
    handled integer[] := '{}';
    h_date varchar[] := '{}';
    h_class integer[] := '{}';
    h_num integer[] := '{}';
    w_num integer[] := '{}';
    w_megs double precision[] := '{}';
    w_geys numeric[] := '{}';
    w_mabs numeric[] := '{}';
    w_megb double precision[] := '{}';
    w_geyb numeric[] := '{}';
    w_mabb numeric[] := '{}';
    changed integer[];
    settled integer[] := '{}';
    trusted integer[] := NULLIF(current_setting('kd.sale_trusted', true), '')::integer[];
BEGIN
    IF p_goods IS NULL OR cardinality(p_goods) = 0 THEN
        RETURN handled;
    END IF;
    IF trusted IS NOT NULL THEN
        settled := ARRAY(SELECT x.g FROM (SELECT g FROM unnest(p_goods) AS g INTERSECT SELECT t FROM unnest(trusted) AS t) x(g)
                         WHERE NOT EXISTS (SELECT 1 FROM kardex_running_stale m WHERE m.codekala = x.g));
        IF cardinality(settled) = (SELECT count(DISTINCT g) FROM unnest(p_goods) AS g) THEN
            RETURN settled;
        END IF;
    END IF;
    FOR r IN
        WITH starts AS MATERIALIZED (
            SELECT g.code, COALESCE(l.date1, '') AS date1, CASE WHEN l.num IS NULL THEN -1 ELSE l.class END AS class,
                   COALESCE(l.num, 0) AS num, COALESCE(l.megb, 0) AS megb, COALESCE(l.geyb, 0) AS geyb,
                   COALESCE(l.mabb, 0) AS mabb
            FROM (SELECT DISTINCT x FROM unnest(p_goods) AS x WHERE x IS NOT NULL) AS g(code)
            JOIN kardex_running_stale m ON m.codekala = g.code AND m.date1 IS NOT NULL
            LEFT JOIN LATERAL (
                SELECT k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u') AS class, k.num, k.megb, k.geyb, k.mabb
                FROM kardex_an k
                WHERE k.codekala = g.code AND k.date1 IS NOT NULL
                  AND (k.date1, kardex_walk_class(k.va, k.megv, k.megs, 'u'), k.num) < (m.date1, m.class, m.num)
                  AND (k.va IS NULL OR k.va NOT IN ('1', '2'))
                ORDER BY k.date1 DESC, kardex_walk_class(k.va, k.megv, k.megs, 'u') DESC, k.num DESC
                LIMIT 1) l ON true
            WHERE (l.num IS NULL OR (l.megb IS NOT NULL AND l.geyb IS NOT NULL AND l.mabb IS NOT NULL))
              -- Every row up to the start was walked.
              AND (l.num IS NULL OR NOT EXISTS (
                  SELECT 1 FROM kardex_an u
                  WHERE u.codekala = g.code AND u.date1 IS NOT NULL
                    AND (u.megb IS NULL OR u.geyb IS NULL OR u.mabb IS NULL) AND (u.va IS NULL OR u.va NOT IN ('1', '2'))
                    AND (u.date1, kardex_walk_class(u.va, u.megv, u.megs, 'u'), u.num) <= (l.date1, l.class, l.num)))
              -- Every row after it goes out at the average, nothing comes in, nothing is undated.
              AND NOT EXISTS (
                  SELECT 1 FROM kardex_an a
                  WHERE a.codekala = g.code AND a.date1 IS NOT NULL
                    AND (a.date1, kardex_walk_class(a.va, a.megv, a.megs, 'u'), a.num)
                        > (COALESCE(l.date1, ''), COALESCE(l.class, -1), COALESCE(l.num, 0))
                    AND (a.va IS NULL OR a.va NOT IN ('1', '2'))
                    AND NOT COALESCE(kardex_at_average(a.va) AND round(COALESCE(a.megv, 0)::numeric, 6) = 0, false))
              AND NOT EXISTS (
                  SELECT 1 FROM kardex_an a
                  WHERE a.codekala = g.code AND a.date1 IS NULL AND (a.va IS NULL OR a.va NOT IN ('1', '2')))
              -- Nor did one in the walk that wrote the stored columns.
              AND NOT EXISTS (
                  SELECT 1 FROM kardex_walk_rows k
                  WHERE k.codekala = g.code AND k.va IN ('v', 'd', 'b', 'T') AND k.megv > 0
                    AND (k.date1 IS NULL
                         OR (k.date1, k.class, k.num) > (COALESCE(l.date1, ''), COALESCE(l.class, -1), COALESCE(l.num, 0)))))
        SELECT s.code, s.date1 AS s_date, s.class AS s_class, s.num AS s_num, s.megb AS s_megb, s.geyb AS s_geyb,
               s.mabb AS s_mabb, a.num, a.mabv, a.geys, a.mabs, round(COALESCE(a.megs, 0)::numeric, 6)::double precision AS outq
        FROM starts s
        CROSS JOIN LATERAL (
            SELECT a.num, a.mabv, a.geys, a.mabs, a.megs, a.date1, kardex_walk_class(a.va, a.megv, a.megs, 'u') AS class
            FROM kardex_an a
            WHERE a.codekala = s.code AND a.date1 IS NOT NULL
              AND (a.date1, kardex_walk_class(a.va, a.megv, a.megs, 'u'), a.num) > (s.date1, s.class, s.num)
              AND (a.va IS NULL OR a.va NOT IN ('1', '2'))
            OFFSET 0) a
        ORDER BY s.code, a.date1, a.class, a.num
    LOOP
        IF goods IS DISTINCT FROM r.code THEN
            goods := r.code;
            handled := handled || goods;
            h_date := h_date || r.s_date;
            h_class := h_class || r.s_class;
            h_num := h_num || r.s_num;
            q := r.s_megb;
            val := r.s_mabb;
            average := r.s_geyb;
        END IF;
        -- A row priced at the average with nothing coming in, as the walk prices it.
        outq := r.outq;
        gs := r.geys;
        ms := r.mabs;
        IF outq > 0 THEN
            gs := round(average, 3);
            ms := round((outq * average)::numeric, 4);
        END IF;
        q_new := round((q + 0::double precision - outq)::numeric, 6)::double precision;
        IF q_new <= 0 THEN
            val := round((average * q_new)::numeric, 4);
        ELSE
            val := val + COALESCE(r.mabv, 0) - COALESCE(ms, 0);
            average := round(val / q_new::numeric, 3);
        END IF;
        q := q_new;
        w_num := w_num || r.num;
        w_megs := w_megs || outq;
        w_geys := w_geys || gs;
        w_mabs := w_mabs || ms;
        w_megb := w_megb || q;
        w_geyb := w_geyb || average;
        w_mabb := w_mabb || val;
    END LOOP;
    IF cardinality(handled) = 0 THEN
        RETURN settled;
    END IF;
    -- The kept rows after each start give way to the walked ones, and the marks go.
    DELETE FROM kardex_walk_rows w
    WHERE w.num IN (SELECT x.num FROM unnest(handled, h_date, h_class, h_num) AS h(code, d, c, n)
                    CROSS JOIN LATERAL (
                        SELECT x.num FROM kardex_walk_rows x
                        WHERE x.codekala = h.code AND x.date1 IS NOT NULL AND (x.date1, x.class, x.num) > (h.d, h.c, h.n)
                        UNION ALL
                        SELECT x.num FROM kardex_walk_rows x WHERE x.codekala = h.code AND x.date1 IS NULL) x);
    INSERT INTO kardex_walk_rows (num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs,
                                  geys, mabs, megb, geyb, mabb, class)
    SELECT k.num, k.va, k.codename, k.numfk, k.codekala, k.date1, k.sharh, k.codanbar,
           round(COALESCE(k.megv, 0)::numeric, 6)::double precision, k.geyv, k.mabv, u.megs, u.geys, u.mabs, u.megb, u.geyb,
           u.mabb, kardex_walk_class(k.va, k.megv, k.megs, 'u')
    FROM unnest(w_num, w_megs, w_geys, w_mabs, w_megb, w_geyb, w_mabb) WITH ORDINALITY
         AS u(num, megs, geys, mabs, megb, geyb, mabb, i)
    JOIN kardex_an k ON k.num = u.num
    ORDER BY u.i;
    DELETE FROM kardex_running_stale s WHERE s.codekala = ANY (handled);
    -- As the general write: a row another transaction holds is left to that one's own recount.
    -- The rows that change are taken with their values, and written by their key from them.
    SELECT array_agg(x.num), array_agg(x.megb), array_agg(x.geyb), array_agg(x.mabb)
      INTO changed, w_megb, w_geyb, w_mabb
    FROM (SELECT x.num, v.megb, v.geyb, v.mabb FROM unnest(w_num, w_megb, w_geyb, w_mabb) AS v(num, megb, geyb, mabb)
          JOIN kardex_an x ON x.num = v.num
          WHERE (x.megb, x.geyb, x.mabb) IS DISTINCT FROM (v.megb, round(v.geyb, 4), round(v.mabb, 4))
          FOR UPDATE OF x SKIP LOCKED) x;
    IF changed IS NOT NULL THEN
        -- The write of columns the recount computed marks nothing (810_stock_running_state).
        PERFORM set_config('kd.running_write', 'on', true);
        UPDATE kardex_an k SET megb = v.megb, geyb = v.geyb, mabb = v.mabb
        FROM unnest(changed, w_megb, w_geyb, w_mabb) AS v(num, megb, geyb, mabb)
        WHERE k.num = v.num;
        PERFORM set_config('kd.running_write', 'off', true);
    END IF;
    RETURN handled || settled;
END
$$;

-- The running columns a sale's new stock-out rows (goods p_goods[i], quantity p_quantity[i], in
-- that order, dated p_date) take at the end of their cards (kardex_sale_forecast, 873), for an
-- insert of those rows made by its caller.
-- Where the forecast is what kardex_running_appended would write (nothing kept from an earlier walk
-- after that row either), the goods item, its start and its end state are left in the setting
-- kd.sale_forecast for the insert's trigger (kardex_running_changes, 810): it keeps the rows as
-- walked and leaves the card unmarked, so the write-back skips the item. Elsewhere the write-back
-- walks the rows again and writes whatever differs. (The sales saves insert their rows through
-- sale_stock_out, 873, which keeps them itself.)
CREATE OR REPLACE FUNCTION kardex_sale_running(p_goods integer[], p_quantity double precision[], p_date varchar)
RETURNS TABLE (i integer, megb double precision, geyb numeric, mabb numeric)
LANGUAGE plpgsql SET jit = off SET plan_cache_mode = force_generic_plan AS $$
#variable_conflict use_column
DECLARE
    lines integer[];
    q double precision[];
    a numeric[];
    v numeric[];
    forecast text;
BEGIN
    PERFORM set_config('kd.sale_forecast', '', true);
    SELECT array_agg(f.i), array_agg(f.megb), array_agg(f.geyb), array_agg(f.mabb),
           json_agg(json_build_object('c', f.code, 'd', f.s_date, 'k', f.s_class, 'n', f.s_num, 'g', f.s_geyb,
                                      'rows', f.n_rows, 'q', f.megb, 'a', f.geyb, 'v', f.mabb))
               FILTER (WHERE f.settles AND f.k = f.n_rows)::text
    INTO lines, q, a, v, forecast
    FROM kardex_sale_forecast(p_goods, p_quantity, p_date) f;
    IF forecast IS NOT NULL THEN
        PERFORM set_config('kd.sale_forecast', forecast, true);
    END IF;
    RETURN QUERY SELECT u.i, u.q, u.a, u.v FROM unnest(lines, q, a, v) AS u(i, q, a, v);
END
$$;

-- Every goods item with a row on the card, in code order (one probe of the index per item).
CREATE OR REPLACE FUNCTION stock_card_goods() RETURNS integer[] LANGUAGE sql STABLE AS $$
    WITH RECURSIVE g(code) AS (
        SELECT min(k.codekala) FROM kardex_an k
        UNION ALL
        SELECT (SELECT min(k.codekala) FROM kardex_an k WHERE k.codekala > g.code) FROM g WHERE g.code IS NOT NULL)
    SELECT COALESCE(array_agg(g.code ORDER BY g.code), '{}') FROM g WHERE g.code IS NOT NULL
$$;

-- The recount's state after the last row up to p_end (NULL: the whole card) of each goods item,
-- over every warehouse: what a walk of the whole card up to there leaves, from the stored running
-- columns and a walk of the rows after the last row they hold (stock_walk_starts). NULLs for an
-- item without a row the walk counts.
CREATE OR REPLACE FUNCTION stock_running_at(p_goods integer[], p_end varchar)
RETURNS TABLE (code integer, megb double precision, geyb numeric, mabb numeric)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
BEGIN
    PERFORM stock_walk_starts(p_goods, p_end);
    PERFORM stock_cost_walk(p_goods, p_end, NULL, 'u', true, false, true);
    RETURN QUERY
    SELECT g.x,
           CASE WHEN l.codekala IS NOT NULL THEN l.megb ELSE s.megb END,
           CASE WHEN l.codekala IS NOT NULL THEN l.geyb ELSE round(s.geyb, 3) END,
           CASE WHEN l.codekala IS NOT NULL THEN l.mabb ELSE s.mabb END
    FROM unnest(p_goods) AS g(x)
    LEFT JOIN (SELECT DISTINCT ON (w.codekala) w.codekala, w.megb, w.geyb, w.mabb FROM tmp_stock_walk w
               ORDER BY w.codekala, w.keyfield DESC) l ON l.codekala = g.x
    LEFT JOIN tmp_stock_walk_start s ON s.codekala = g.x;
END
$$;

-- The recount's computed rows (updatekardex mode 3) of p_goods up to p_end over every warehouse,
-- prepared: the starts, then the rows after them walked into tmp_stock_walk.
CREATE OR REPLACE FUNCTION stock_card_prepare(p_goods integer[], p_end varchar)
RETURNS void LANGUAGE plpgsql SET jit = off AS $$
BEGIN
    PERFORM stock_walk_starts(p_goods, p_end);
    PERFORM stock_cost_walk(p_goods, p_end, NULL, 'u', true, false);
END
$$;

-- The rows stock_card_prepare left, of the goods items $1 in code order: those up to each item's
-- start as the recount's write kept them (kardex_walk_rows, 810_stock_running_state), then its
-- walked rows; keyfield numbers them in walk order. One text, for the rows returned and the rows
-- copied. The rows come in walk order as the plan reads them: the goods in code order (a nested
-- loop over them), each one's rows by their index in walk order.
CREATE OR REPLACE FUNCTION stock_card_rows_sql() RETURNS text LANGUAGE sql IMMUTABLE AS $q$
SELECT $rows$
SELECT (row_number() OVER ())::integer AS keyfield, c.sharh, c.va, c.megv, c.megs, c.mabv, c.mabs, c.mabb, c.geyb,
       c.geys, c.geyv, c.codanbar, g.code, c.codename, c.megb, c.date1, c.numfk, c.num
FROM (SELECT DISTINCT x AS code FROM unnest($1::integer[]) AS x WHERE x IS NOT NULL ORDER BY 1) g
LEFT JOIN LATERAL (SELECT x.* FROM tmp_stock_walk_start x WHERE x.codekala = g.code LIMIT 1) s ON true
CROSS JOIN LATERAL (
    (SELECT r.sharh, r.va, r.megv, r.megs, r.mabv, r.mabs, r.mabb, r.geyb, r.geys, r.geyv, r.codanbar, r.codename,
            r.megb, r.date1, r.numfk, r.num
     FROM kardex_walk_rows r
     WHERE r.codekala = s.codekala AND r.date1 IS NOT NULL AND (r.date1, r.class, r.num) <= (s.date1, s.class, s.num)
     ORDER BY r.date1, r.class, r.num)
    UNION ALL
    (SELECT w.sharh, w.va, w.megv, w.megs, w.mabv, w.mabs, w.mabb, w.geyb, w.geys, w.geyv, w.codanbar, w.codename,
            w.megb, w.date1, w.numfk, w.num
     FROM tmp_stock_walk w
     WHERE w.codekala = g.code
     ORDER BY w.keyfield)) c
$rows$
$q$;

-- The stock card's recount. -1111 (number or text) means every goods item, no end date, every
-- warehouse. Rows without goods or without the quantity their kind needs are deleted first.
-- vaziyat: '3' the computed rows; '2' each goods item's last average into kala.geym (0 for goods
-- without rows when every item is counted); '4' one row per goods (code, meg, gey, mab); '5' one
-- row with the average (gey); '1' the value of the stock that is not car models (mabkol, 3 decimals); '6' the rows into the
-- connection's tmp_kardex_result (made when missing), so that workstations never share them.
-- Over every warehouse the values come from the stored running columns and a walk after them
-- (stock_running_at, stock_card_prepare); one warehouse's card is walked whole. Without bitmap
-- scans and parallel plans: the card's rows are read by their index in walk order, in that order.
CREATE OR REPLACE FUNCTION updatekardex(ckala integer, dateend varchar, vaziyat varchar, cnabar integer DEFAULT -1111)
RETURNS TABLE (keyfield integer, sharh character varying, va character varying, megv double precision,
               megs double precision, mabv numeric, mabs numeric, mabb numeric, geyb numeric, geys numeric,
               geyv numeric, codanbar integer, codekala integer, codename integer, megb double precision,
               date1 character varying, numfk integer, keyf integer, code integer, meg double precision,
               gey numeric, mab numeric, mabkol numeric)
LANGUAGE plpgsql SET jit = off SET max_parallel_workers_per_gather = 0 SET enable_bitmapscan = off AS $$
#variable_conflict use_column
DECLARE
    goods integer[] := CASE WHEN ckala = -1111 THEN NULL ELSE ARRAY[ckala] END;
    until varchar := CASE WHEN trim(COALESCE(dateend, '')) IN ('', '-1111') THEN NULL ELSE trim(dateend) END;
    warehouse integer := CASE WHEN cnabar = -1111 THEN NULL ELSE cnabar END;
BEGIN
    DELETE FROM kardex_an k
    WHERE k.codekala IS NULL
       OR (k.va IN ('s', 'S', 't', 'A') AND COALESCE(k.megs, 0) = 0)
       OR (k.va IN ('v', 'V', 'T') AND COALESCE(k.megv, 0) = 0);
    -- Over every warehouse each goods item is read on its own (every item with rows when all are
    -- asked for); one warehouse's card is walked whole.
    IF warehouse IS NULL AND goods IS NULL THEN
        goods := stock_card_goods();
    END IF;
    IF vaziyat IN ('3', '6') THEN
        IF warehouse IS NULL THEN
            PERFORM stock_card_prepare(goods, until);
        ELSE
            PERFORM stock_cost_walk(goods, until, warehouse, 'u');
            goods := ARRAY(SELECT DISTINCT w.codekala FROM tmp_stock_walk w);
        END IF;
        IF vaziyat = '3' THEN
            RETURN QUERY EXECUTE
                'SELECT c.*, NULL::integer, NULL::double precision, NULL::numeric, NULL::numeric, NULL::numeric FROM ('
                || stock_card_rows_sql() || ') c' USING goods;
        ELSE
            CREATE TEMP TABLE IF NOT EXISTS tmp_kardex_result (keyfield integer, sharh varchar(150), va char(1),
                megv double precision, megs double precision, mabv numeric(19,4), mabs numeric(19,4),
                mabb numeric(19,4), geyb numeric(19,4), geys numeric(19,4), geyv numeric(19,4), codanbar integer,
                codekala integer, codename integer, megb double precision, date1 varchar(10), numfk integer,
                keyf integer);
            DELETE FROM tmp_kardex_result;
            EXECUTE 'INSERT INTO tmp_kardex_result (keyfield, sharh, va, megv, megs, mabv, mabs, mabb, geyb, geys, geyv, '
                    || 'codanbar, codekala, codename, megb, date1, numfk, keyf) ' || stock_card_rows_sql() USING goods;
        END IF;
        RETURN;
    END IF;

    -- Each goods item's state after its last row.
    CREATE TEMP TABLE IF NOT EXISTS tmp_stock_last (code integer PRIMARY KEY, megb double precision, geyb numeric,
                                                    mabb numeric);
    TRUNCATE tmp_stock_last;
    IF warehouse IS NULL THEN
        INSERT INTO tmp_stock_last (code, megb, geyb, mabb)
        SELECT r.code, r.megb, r.geyb, r.mabb FROM stock_running_at(goods, until) r WHERE r.geyb IS NOT NULL;
    ELSE
        PERFORM stock_cost_walk(goods, until, warehouse, 'u');
        INSERT INTO tmp_stock_last (code, megb, geyb, mabb)
        SELECT DISTINCT ON (w.codekala) w.codekala, w.megb, w.geyb, w.mabb FROM tmp_stock_walk w
        ORDER BY w.codekala, w.keyfield DESC;
    END IF;
    IF vaziyat = '2' THEN
        UPDATE kala g SET geym = l.geyb FROM tmp_stock_last l WHERE g.code = l.code;
        IF ckala = -1111 THEN
            UPDATE kala g SET geym = 0 WHERE NOT EXISTS (SELECT 1 FROM tmp_stock_last l WHERE l.code = g.code);
        END IF;
    ELSIF vaziyat = '4' THEN
        RETURN QUERY
        SELECT NULL::integer, NULL::varchar, NULL::varchar, NULL::double precision, NULL::double precision,
               NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::varchar,
               NULL::integer, NULL::integer,
               l.code, l.megb, round(l.geyb, 0), round(l.mabb, 0), NULL::numeric
        FROM tmp_stock_last l
        ORDER BY l.code;
    ELSIF vaziyat = '5' THEN
        RETURN QUERY
        SELECT NULL::integer, NULL::varchar, NULL::varchar, NULL::double precision, NULL::double precision,
               NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::varchar,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision,
               (SELECT l.geyb FROM tmp_stock_last l ORDER BY l.code DESC LIMIT 1), NULL::numeric, NULL::numeric;
    ELSIF vaziyat = '1' THEN
        RETURN QUERY
        SELECT NULL::integer, NULL::varchar, NULL::varchar, NULL::double precision, NULL::double precision,
               NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::varchar,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::numeric, NULL::numeric,
               round(COALESCE((SELECT sum(l.mabb) FROM tmp_stock_last l
                               WHERE NOT EXISTS (SELECT 1 FROM bongkah_car c WHERE c.noecar = l.code)), 0), 3);
    END IF;
END
$$;

-- The average cost of updatekardex mode '5' for several goods items at one date; the rows the
-- recount deletes first are deleted for these goods only. One row per goods item given (gey NULL
-- for an item without rows).
CREATE OR REPLACE FUNCTION stock_average_costs(p_goods integer[], p_end varchar)
RETURNS TABLE (code integer, gey numeric) LANGUAGE plpgsql AS $$
#variable_conflict use_column
BEGIN
    DELETE FROM kardex_an k
    WHERE k.codekala = ANY (p_goods)
      AND ((k.va IN ('s', 'S', 't', 'A') AND COALESCE(k.megs, 0) = 0)
        OR (k.va IN ('v', 'V', 'T') AND COALESCE(k.megv, 0) = 0));
    RETURN QUERY
    SELECT r.code, r.geyb
    FROM stock_running_at(p_goods, CASE WHEN trim(COALESCE(p_end, '')) IN ('', '-1111') THEN NULL ELSE trim(p_end) END) r;
END
$$;

-- The cost of one document's goods at the moving average, from a walk over those goods' whole
-- stock card. vaziyat: '1' a sale (an invoice without stock rows yet costs its lines at the last
-- average on or before its date), '2' a sales return, '3' and '4' a transfer out of and into a
-- warehouse, '5' and '6' what a conversion produces and consumes, '7' and '8' the same for a
-- one-to-many conversion. -1111 as the warehouse means every warehouse.
CREATE OR REPLACE FUNCTION get_geyb_fromupdatekardex(numfact integer, codanbar integer, vaziyat character)
RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
    p_numfact integer := numfact;
    p_wh integer := NULLIF(codanbar, -1111);
    p_mode character := vaziyat;
    goods integer[];
    kinds varchar[];
    total numeric;
    doc_date varchar;
BEGIN
    kinds := CASE p_mode WHEN '1' THEN ARRAY['s'] WHEN '2' THEN ARRAY['b'] WHEN '3' THEN ARRAY['e']
                         WHEN '4' THEN ARRAY['E'] WHEN '5' THEN ARRAY['d'] WHEN '6' THEN ARRAY['c']
                         WHEN '7' THEN ARRAY['?'] WHEN '8' THEN ARRAY['?'] END;
    IF kinds IS NULL THEN
        RETURN 0.0000;
    END IF;
    SELECT array_agg(DISTINCT k.codekala) INTO goods FROM kardex_an k
    WHERE k.numfk = p_numfact AND k.va = ANY (kinds) AND k.codekala IS NOT NULL;
    IF p_mode = '1' THEN
        goods := COALESCE(goods, '{}') || ARRAY(SELECT f.codekala FROM facto f WHERE f.numfact = p_numfact AND f.codekala > 0);
    ELSIF p_mode = '2' THEN
        goods := COALESCE(goods, '{}') || ARRAY(SELECT b.codekala FROM bargf b WHERE b.codbr_ = p_numfact AND b.codekala > 0);
    END IF;
    IF goods IS NULL OR cardinality(goods) = 0 THEN
        RETURN 0.0000;
    END IF;
    PERFORM stock_cost_walk(goods, NULL, NULL, 'g');

    IF p_mode = '1' THEN
        IF EXISTS (SELECT 1 FROM tmp_stock_walk w WHERE w.va = 's' AND w.numfk = p_numfact
                   AND (p_wh IS NULL OR w.codanbar = p_wh)) THEN
            SELECT sum(w.mabs) INTO total FROM tmp_stock_walk w
            WHERE w.va = 's' AND w.numfk = p_numfact AND (p_wh IS NULL OR w.codanbar = p_wh);
        ELSE
            SELECT t.date1 INTO doc_date FROM fact t WHERE t.numfact = p_numfact;
            SELECT sum(f.meg * COALESCE((SELECT w.geyb FROM tmp_stock_walk w
                                         WHERE w.codekala = f.codekala AND (p_wh IS NULL OR w.codanbar = p_wh)
                                           AND (doc_date IS NULL OR w.date1 <= doc_date)
                                         ORDER BY w.keyfield DESC LIMIT 1), 0))::numeric
            INTO total FROM facto f
            WHERE f.numfact = p_numfact AND f.codekala > 0 AND (p_wh IS NULL OR f.codanbar = p_wh);
        END IF;
    ELSIF p_mode = '2' THEN
        -- Each returned line at the last positive average up to the return's own row.
        SELECT sum(b.meg * COALESCE((
                   SELECT w.geyb FROM tmp_stock_walk w
                   WHERE w.codekala = b.codekala AND (p_wh IS NULL OR w.codanbar = p_wh) AND w.geyb > 0
                     AND w.keyfield <= COALESCE((SELECT max(x.keyfield) FROM tmp_stock_walk x
                                                 WHERE x.va = 'b' AND x.numfk = p_numfact AND x.codekala = b.codekala),
                                                2147483647)
                   ORDER BY w.keyfield DESC LIMIT 1), 0))::numeric
        INTO total FROM bargf b
        WHERE b.codbr_ = p_numfact AND b.codekala > 0 AND (p_wh IS NULL OR b.codeanbar = p_wh);
    ELSIF p_mode IN ('3', '5', '7') THEN
        SELECT sum(w.mabv) INTO total FROM tmp_stock_walk w
        WHERE w.va = kinds[1] AND w.numfk = p_numfact AND w.megv > 0 AND (p_wh IS NULL OR w.codanbar = p_wh);
    ELSE
        SELECT sum(w.mabs) INTO total FROM tmp_stock_walk w
        WHERE w.va = kinds[1] AND w.numfk = p_numfact AND w.megs > 0 AND (p_wh IS NULL OR w.codanbar = p_wh);
    END IF;
    RETURN round(COALESCE(total, 0), 4);
END
$$;

-- Stock on hand of a goods item in one warehouse, or in all of them for 0.
CREATE OR REPLACE FUNCTION get_mojoodi(codekala integer, codeanbar integer)
RETURNS double precision LANGUAGE sql STABLE AS $$
    SELECT round((COALESCE(sum(COALESCE(k.megv, 0)), 0) - COALESCE(sum(COALESCE(k.megs, 0)), 0))::numeric, 3)::double precision
    FROM kardex_an k
    WHERE k.codekala = get_mojoodi.codekala
      AND (get_mojoodi.codeanbar = 0 OR k.codanbar = get_mojoodi.codeanbar)
$$;
