-- The old year's stock for the goods openings of a new fiscal year: each goods item's average cost
-- after its whole stock card into kala.geym, as the stock card's recount over every goods item
-- leaves it (updatekardex(-1111, '-1111', '2', -1111), 710_stock_cost), and the card's sums per
-- goods item and warehouse for the opening rows; under the caller's search path.

-- round(x::numeric, p_places) in units of 10^-p_places, for |x| below 1e9 (NULL beyond): a whole
-- number (most quantities) through bigint, without the text round trip of float8 to numeric, which
-- costs several times more; sums of such units are exact and cheap.
CREATE OR REPLACE FUNCTION quantity_units(x double precision, p_places integer)
RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN x = 0 THEN 0::bigint
                WHEN NOT abs(x) < 1e9 THEN NULL
                WHEN x = trunc(x) THEN x::bigint * (10::bigint ^ p_places)::bigint
                ELSE (round(x::numeric, p_places) * 10::numeric ^ p_places)::bigint END
$$;

-- year_stock_costs: kala.geym of every goods item as the recount sets it (0 for goods without rows),
-- after the rows the recount deletes before it walks are deleted. Two shapes of card need no walk,
-- whatever the order of their rows, and come from one GROUP BY:
--   receipts only (no kind priced at the average, no return, something in and nothing out on
--     every row): the stock never falls to 0, so the value is the sum of the rows' values and the
--     average the last one the walk computes, round(value / quantity, 3);
--   going out at the average with nothing ever received (no quantity in on any row): the walk
--     never has an average, the stock never rises above 0, and the average stays 0.
-- The quantities are the walk's (rounded to 6 places), summed in millionths; a sum below 1e8 keeps
-- every partial sum the walk rounds to 6 places exact in a double, so the walk's last quantity is
-- the sum. A card walked before and unchanged since gives its last row's stored average. Every
-- other card goes to the recount's own reader (stock_running_at), which starts from the stored
-- running columns where they hold and walks the rows after them.
-- Left in tmp_year_stock until the next call or the end of the transaction: per goods item and
-- warehouse of the rows the walk counts, q, the stock as the openings count it (each row's
-- quantities rounded to 4 places).
CREATE OR REPLACE FUNCTION year_stock_costs()
RETURNS void LANGUAGE plpgsql SET jit = off SET work_mem = '64MB' AS $$
DECLARE
    walked integer[];
BEGIN
    DELETE FROM kardex_an k
    WHERE k.codekala IS NULL
       OR (k.va IN ('s', 'S', 't', 'A') AND COALESCE(k.megs, 0) = 0)
       OR (k.va IN ('v', 'V', 'T') AND COALESCE(k.megv, 0) = 0);
    DROP TABLE IF EXISTS pg_temp.tmp_year_stock;
    CREATE TEMP TABLE tmp_year_stock ON COMMIT DROP AS
    SELECT x.codekala, x.codanbar,
           COALESCE(bool_and(NOT x.at_average AND (x.va IS NULL OR x.va NOT IN ('b', 'k')) AND x.in6 > 0 AND x.out6 = 0), false)
               AS receipts,
           COALESCE(bool_and(x.at_average AND x.in6 = 0 AND x.out6 >= 0), false) AS unpriced,
           sum(x.in6) AS in6,
           -- The walk's value of a row that keeps its own price (a receipt's out side is 0).
           sum(COALESCE(x.mabv, round(((x.in6::double precision / 1000000) * COALESCE(x.geyv, 0))::numeric, 4))
               - COALESCE(x.mabs, 0)) AS val,
           round((sum(x.in4) - sum(x.out4))::numeric / 10000, 4) AS q,
           count(*) FILTER (WHERE x.in6 IS NULL OR x.out6 IS NULL) AS large
    FROM (SELECT k.codekala, k.codanbar, k.va, k.geyv, k.mabv, k.mabs,
                 COALESCE(kardex_at_average(k.va::character), false) AS at_average,
                 quantity_units(COALESCE(k.megv, 0), 6) AS in6, quantity_units(COALESCE(k.megs, 0), 6) AS out6,
                 quantity_units(COALESCE(k.megv, 0), 4) AS in4, quantity_units(COALESCE(k.megs, 0), 4) AS out4
          FROM kardex_an k
          WHERE k.va IS NULL OR k.va NOT IN ('1', '2')) x
    GROUP BY x.codekala, x.codanbar;
    -- A quantity of 1e9 or more (no units): that goods item is walked, and its stock summed as numbers.
    IF EXISTS (SELECT 1 FROM tmp_year_stock l WHERE l.large > 0) THEN
        UPDATE tmp_year_stock s SET receipts = false, unpriced = false, q = x.q
        FROM (SELECT k.codekala, k.codanbar, round(sum(round(COALESCE(k.megv, 0)::numeric, 4))
                                                   - sum(round(COALESCE(k.megs, 0)::numeric, 4)), 4) AS q
              FROM kardex_an k
              WHERE (k.va IS NULL OR k.va NOT IN ('1', '2'))
                AND k.codekala IN (SELECT l.codekala FROM tmp_year_stock l WHERE l.large > 0)
              GROUP BY k.codekala, k.codanbar) x
        WHERE s.codekala = x.codekala AND s.codanbar IS NOT DISTINCT FROM x.codanbar;
    END IF;

    DROP TABLE IF EXISTS pg_temp.tmp_year_stock_costs;
    CREATE TEMP TABLE tmp_year_stock_costs ON COMMIT DROP AS
    SELECT c.codekala AS code,
           CASE WHEN c.unpriced THEN 0
                WHEN c.receipts AND c.in6 < 100000000000000 THEN round(c.val / (c.in6::double precision / 1000000)::numeric, 3) END
               AS geyb
    FROM (SELECT s.codekala, bool_and(s.receipts) AS receipts, bool_and(s.unpriced) AS unpriced, sum(s.in6) AS in6,
                 sum(s.val) AS val
          FROM tmp_year_stock s GROUP BY s.codekala) c;
    -- A card whose stored running columns are all the recount's (no mark since they were written,
    -- no row without them, no undated row): its last row holds the walk's last average.
    UPDATE tmp_year_stock_costs c SET geyb = round(l.geyb, 3)
    FROM tmp_year_stock_costs c2
    CROSS JOIN LATERAL (
        SELECT k.megb, k.geyb, k.mabb FROM kardex_an k
        WHERE k.codekala = c2.code AND k.date1 IS NOT NULL AND (k.va IS NULL OR k.va NOT IN ('1', '2'))
        ORDER BY k.date1 DESC, kardex_walk_class(k.va, k.megv, k.megs, 'u') DESC, k.num DESC
        LIMIT 1) l
    WHERE c.code = c2.code AND c2.geyb IS NULL
      AND l.megb IS NOT NULL AND l.geyb IS NOT NULL AND l.mabb IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM kardex_running_stale m WHERE m.codekala = c2.code)
      AND NOT EXISTS (SELECT 1 FROM kardex_an k
                      WHERE k.codekala = c2.code AND (k.megb IS NULL OR k.geyb IS NULL OR k.mabb IS NULL)
                        AND (k.va IS NULL OR k.va NOT IN ('1', '2')))
      AND NOT EXISTS (SELECT 1 FROM kardex_an k
                      WHERE k.codekala = c2.code AND k.date1 IS NULL AND (k.va IS NULL OR k.va NOT IN ('1', '2')));
    walked := ARRAY(SELECT c.code FROM tmp_year_stock_costs c WHERE c.geyb IS NULL ORDER BY c.code);
    IF cardinality(walked) > 0 THEN
        UPDATE tmp_year_stock_costs c SET geyb = r.geyb FROM stock_running_at(walked, NULL) r WHERE r.code = c.code;
    END IF;
    CREATE UNIQUE INDEX ON tmp_year_stock_costs (code);
    ANALYZE tmp_year_stock_costs;
    UPDATE kala g SET geym = COALESCE(c.geyb, 0)
    FROM kala g2 LEFT JOIN tmp_year_stock_costs c ON c.code = g2.code
    WHERE g2.code = g.code AND g.geym IS DISTINCT FROM COALESCE(c.geyb, 0)::numeric(19,4);
    DROP TABLE tmp_year_stock_costs;
END
$$;
