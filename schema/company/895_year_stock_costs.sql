-- The old year's stock for the goods openings of a new fiscal year: each goods item's average cost
-- after its whole stock card into kala.geym, as the stock card's recount over every goods item
-- leaves it (updatekardex(-1111, '-1111', '2', -1111), 710_stock_cost), and the card's sums per
-- goods item and warehouse for the opening rows; under the caller's search path.

-- x::numeric: the same value and scale, a whole number (most quantities) through bigint instead of
-- the text round trip of float8 to numeric, which costs several times more.
CREATE OR REPLACE FUNCTION quantity_numeric(x double precision)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN x = 0 THEN 0::numeric
                WHEN x = trunc(x) AND abs(x) < 1e15 THEN x::bigint::numeric
                ELSE x::numeric END
$$;

-- year_stock_costs: kala.geym of every goods item as the recount sets it (0 for goods without rows),
-- after the rows the recount deletes before it walks are deleted. Two shapes of card need no walk,
-- whatever the order of their rows, and come from one GROUP BY:
--   receipts only (no kind priced at the average, no return, something in and nothing out on
--     every row): the stock never falls to 0, so the value is the sum of the rows' values and the
--     average the last one the walk computes, round(value / quantity, 3);
--   going out at the average with nothing ever received (no quantity in on any row): the walk
--     never has an average, the stock never rises above 0, and the average stays 0.
-- The quantities are the walk's (rounded to 6 places); a sum of them below 1e8 keeps every partial
-- sum the walk rounds to 6 places exact in a double, so the walk's last quantity is the sum. Every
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
    SELECT k.codekala, k.codanbar,
           bool_and(NOT COALESCE(kardex_at_average(k.va::character), false) AND (k.va IS NULL OR k.va NOT IN ('b', 'k'))
                    AND round(quantity_numeric(COALESCE(k.megv, 0)), 6) > 0
                    AND round(quantity_numeric(COALESCE(k.megs, 0)), 6) = 0) AS receipts,
           bool_and(COALESCE(kardex_at_average(k.va::character), false)
                    AND round(quantity_numeric(COALESCE(k.megv, 0)), 6) = 0
                    AND round(quantity_numeric(COALESCE(k.megs, 0)), 6) >= 0) AS unpriced,
           sum(round(quantity_numeric(COALESCE(k.megv, 0)), 6)) AS q6,
           -- The walk's value of a row that keeps its own price (a receipt's out side is 0).
           sum(COALESCE(k.mabv, round((round(quantity_numeric(COALESCE(k.megv, 0)), 6)::double precision
                                       * COALESCE(k.geyv, 0))::numeric, 4))
               - COALESCE(k.mabs, 0)) AS val,
           round(round(sum(round(quantity_numeric(COALESCE(k.megv, 0)), 4)), 4)
                 - round(sum(round(quantity_numeric(COALESCE(k.megs, 0)), 4)), 4), 4) AS q
    FROM kardex_an k
    WHERE k.va IS NULL OR k.va NOT IN ('1', '2')
    GROUP BY k.codekala, k.codanbar;

    DROP TABLE IF EXISTS pg_temp.tmp_year_stock_costs;
    CREATE TEMP TABLE tmp_year_stock_costs ON COMMIT DROP AS
    SELECT c.codekala AS code,
           CASE WHEN c.unpriced THEN 0
                WHEN c.receipts AND c.q6 < 1e8 THEN round(c.val / c.q6::double precision::numeric, 3) END AS geyb
    FROM (SELECT s.codekala, bool_and(s.receipts) AS receipts, bool_and(s.unpriced) AS unpriced, sum(s.q6) AS q6,
                 sum(s.val) AS val
          FROM tmp_year_stock s GROUP BY s.codekala) c;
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
