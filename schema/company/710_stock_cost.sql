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
-- that row (a receipt whose running columns are its state), from the state it stores.

-- The lock of goods items' stock cards: every writer of a goods item's kardex_an rows takes it
-- for the item, transaction-scoped and in code order, before it writes; a re-valuation that
-- reads the card, values it and writes it back by num then never loses a row written meanwhile.
CREATE OR REPLACE FUNCTION lock_stock_cards(goods integer[])
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    g integer;
BEGIN
    FOR g IN SELECT DISTINCT x FROM unnest(goods) AS x WHERE x IS NOT NULL ORDER BY x LOOP
        PERFORM pg_advisory_xact_lock(73020, g);
    END LOOP;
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

DROP FUNCTION IF EXISTS stock_cost_walk(integer[], varchar, integer, char);
CREATE OR REPLACE FUNCTION stock_cost_walk(p_goods integer[], p_end varchar, p_warehouse integer, p_rules char,
                                           p_start boolean DEFAULT false)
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
BEGIN
    IF to_regclass('pg_temp.tmp_stock_walk') IS NULL THEN
        CREATE TEMP TABLE tmp_stock_walk (
            keyfield integer PRIMARY KEY,
            num integer,
            va varchar(1),
            codename integer,
            numfk integer,
            codekala integer,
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
            mabb numeric
        );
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
    -- A start is a position in the recount's order.
    IF NOT p_start OR p_rules <> 'u' THEN
        TRUNCATE tmp_stock_walk_start;
    ELSIF p_goods IS NOT NULL THEN
        -- Walked whole: the goods without a start.
        whole := ARRAY(SELECT g FROM unnest(p_goods) AS g
                       WHERE NOT EXISTS (SELECT 1 FROM tmp_stock_walk_start s WHERE s.codekala = g));
    END IF;
    -- Emptied by TRUNCATE: the table is refilled on every call, and deleted rows would stay in it
    -- and its key for the rest of the session.
    TRUNCATE tmp_stock_walk;
    -- Goods with a start: their rows after it in walk order (kardex_an_walk_order), then the undated.
    -- Planned for each call's own goods and start: a plan kept for any goods reads the whole card.
    EXECUTE $load$
    SELECT array_agg(k.num), array_agg(k.va), array_agg(k.codename), array_agg(k.numfk), array_agg(k.codekala),
           array_agg(k.date1), array_agg(k.sharh), array_agg(k.codanbar),
           array_agg(round(COALESCE(k.megv, 0)::numeric, $5)::double precision), array_agg(k.geyv), array_agg(k.mabv),
           array_agg(round(COALESCE(k.megs, 0)::numeric, $5)::double precision), array_agg(k.geys), array_agg(k.mabs)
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
                a_megs, a_geys, a_mabs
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
           OR (p_rules <> 'g' AND (lower(kind) IN ('e', 's', 'a', 'ر') OR kind IN ('c', 't'))) THEN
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

    INSERT INTO tmp_stock_walk (keyfield, num, va, codename, numfk, codekala, date1, sharh, codanbar,
                                megv, geyv, mabv, megs, geys, mabs, megb, geyb, mabb)
    SELECT u.keyfield, u.num, u.va, u.codename, u.numfk, u.codekala, u.date1, u.sharh, u.codanbar,
           u.megv, u.geyv, u.mabv, u.megs, u.geys, u.mabs, u.megb, u.geyb, u.mabb
    FROM unnest(a_num, a_va, a_codename, a_numfk, a_goods, a_date, a_sharh, a_wh, a_megv, a_geyv, a_mabv,
                a_megs, a_geys, a_mabs, a_megb, a_geyb, a_mabb) WITH ORDINALITY
         AS u(num, va, codename, numfk, codekala, date1, sharh, codanbar, megv, geyv, mabv, megs, geys, mabs,
              megb, geyb, mabb, keyfield);
    ANALYZE tmp_stock_walk;
END
$$;

-- The stock card's recount. -1111 (number or text) means every goods item, no end date, every
-- warehouse. Rows without goods or without the quantity their kind needs are deleted first.
-- vaziyat: '3' the computed rows; '2' each goods item's last average into kala.geym (0 for goods
-- without rows when every item is counted); '4' one row per goods (code, meg, gey, mab); '5' one
-- row with the average (gey); '1' the value of the stock that is not car models (mabkol, 3 decimals); '6' the rows into the
-- connection's tmp_kardex_result (made when missing), so that workstations never share them.
CREATE OR REPLACE FUNCTION updatekardex(ckala integer, dateend varchar, vaziyat varchar, cnabar integer DEFAULT -1111)
RETURNS TABLE (keyfield integer, sharh character varying, va character varying, megv double precision,
               megs double precision, mabv numeric, mabs numeric, mabb numeric, geyb numeric, geys numeric,
               geyv numeric, codanbar integer, codekala integer, codename integer, megb double precision,
               date1 character varying, numfk integer, keyf integer, code integer, meg double precision,
               gey numeric, mab numeric, mabkol numeric)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
BEGIN
    DELETE FROM kardex_an k
    WHERE k.codekala IS NULL
       OR (k.va IN ('s', 'S', 't', 'A') AND COALESCE(k.megs, 0) = 0)
       OR (k.va IN ('v', 'V', 'T') AND COALESCE(k.megv, 0) = 0);
    PERFORM stock_cost_walk(CASE WHEN ckala = -1111 THEN NULL ELSE ARRAY[ckala] END,
                            CASE WHEN trim(COALESCE(dateend, '')) IN ('', '-1111') THEN NULL ELSE trim(dateend) END,
                            CASE WHEN cnabar = -1111 THEN NULL ELSE cnabar END, 'u');
    IF vaziyat = '3' THEN
        RETURN QUERY
        SELECT w.keyfield, w.sharh, w.va, w.megv, w.megs, w.mabv, w.mabs, w.mabb, w.geyb, w.geys, w.geyv,
               w.codanbar, w.codekala, w.codename, w.megb, w.date1, w.numfk, w.num,
               NULL::integer, NULL::double precision, NULL::numeric, NULL::numeric, NULL::numeric
        FROM tmp_stock_walk w ORDER BY w.keyfield;
    ELSIF vaziyat = '2' THEN
        UPDATE kala g SET geym = l.geyb
        FROM (SELECT DISTINCT ON (w.codekala) w.codekala, w.geyb FROM tmp_stock_walk w
              ORDER BY w.codekala, w.keyfield DESC) l
        WHERE g.code = l.codekala;
        IF ckala = -1111 THEN
            UPDATE kala g SET geym = 0
            WHERE NOT EXISTS (SELECT 1 FROM tmp_stock_walk w WHERE w.codekala = g.code);
        END IF;
    ELSIF vaziyat = '4' THEN
        RETURN QUERY
        SELECT NULL::integer, NULL::varchar, NULL::varchar, NULL::double precision, NULL::double precision,
               NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::varchar,
               NULL::integer, NULL::integer,
               l.codekala, l.megb, round(l.geyb, 0), round(l.mabb, 0), NULL::numeric
        FROM (SELECT DISTINCT ON (w.codekala) w.codekala, w.megb, w.geyb, w.mabb FROM tmp_stock_walk w
              ORDER BY w.codekala, w.keyfield DESC) l
        ORDER BY l.codekala;
    ELSIF vaziyat = '5' THEN
        RETURN QUERY
        SELECT NULL::integer, NULL::varchar, NULL::varchar, NULL::double precision, NULL::double precision,
               NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::varchar,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision,
               (SELECT w.geyb FROM tmp_stock_walk w ORDER BY w.keyfield DESC LIMIT 1), NULL::numeric, NULL::numeric;
    ELSIF vaziyat = '1' THEN
        RETURN QUERY
        SELECT NULL::integer, NULL::varchar, NULL::varchar, NULL::double precision, NULL::double precision,
               NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::varchar,
               NULL::integer, NULL::integer, NULL::integer, NULL::double precision, NULL::numeric, NULL::numeric,
               round(COALESCE((SELECT sum(l.mabb) FROM (SELECT DISTINCT ON (w.codekala) w.mabb FROM tmp_stock_walk w
                                                       WHERE NOT EXISTS (SELECT 1 FROM bongkah_car c
                                                                         WHERE c.noecar = w.codekala)
                                                       ORDER BY w.codekala, w.keyfield DESC) l), 0), 3);
    ELSIF vaziyat = '6' THEN
        CREATE TEMP TABLE IF NOT EXISTS tmp_kardex_result (keyfield integer, sharh varchar(150), va char(1),
            megv double precision, megs double precision, mabv numeric(19,4), mabs numeric(19,4),
            mabb numeric(19,4), geyb numeric(19,4), geys numeric(19,4), geyv numeric(19,4), codanbar integer,
            codekala integer, codename integer, megb double precision, date1 varchar(10), numfk integer,
            keyf integer);
        DELETE FROM tmp_kardex_result;
        INSERT INTO tmp_kardex_result (keyfield, sharh, va, megv, megs, mabv, mabs, mabb, geyb, geys, geyv, codanbar,
                            codekala, codename, megb, date1, numfk, keyf)
        SELECT w.keyfield, w.sharh, w.va, w.megv, w.megs, w.mabv, w.mabs, w.mabb, w.geyb, w.geys, w.geyv,
               w.codanbar, w.codekala, w.codename, w.megb, w.date1, w.numfk, w.num
        FROM tmp_stock_walk w ORDER BY w.keyfield;
    END IF;
END
$$;

-- The average cost of updatekardex mode '5' for several goods items at one date, in one walk; the
-- rows the recount deletes first are deleted for these goods only. One row per goods item given
-- (gey NULL for an item without rows).
CREATE OR REPLACE FUNCTION stock_average_costs(p_goods integer[], p_end varchar)
RETURNS TABLE (code integer, gey numeric) LANGUAGE plpgsql AS $$
#variable_conflict use_column
BEGIN
    DELETE FROM kardex_an k
    WHERE k.codekala = ANY (p_goods)
      AND ((k.va IN ('s', 'S', 't', 'A') AND COALESCE(k.megs, 0) = 0)
        OR (k.va IN ('v', 'V', 'T') AND COALESCE(k.megv, 0) = 0));
    PERFORM stock_cost_walk(p_goods, CASE WHEN trim(COALESCE(p_end, '')) IN ('', '-1111') THEN NULL ELSE trim(p_end) END,
                            NULL, 'u');
    RETURN QUERY
    SELECT g.x, l.geyb
    FROM unnest(p_goods) AS g(x)
    LEFT JOIN (SELECT DISTINCT ON (w.codekala) w.codekala, w.geyb FROM tmp_stock_walk w
               ORDER BY w.codekala, w.keyfield DESC) l ON l.codekala = g.x;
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
