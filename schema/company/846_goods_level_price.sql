-- A sales level's price derived from the purchase price, as the goods record derives it: the
-- purchase price taken whole (toward zero), raised by the percent and rounded once to a whole
-- amount with halves to the even neighbour; with p_rounds snapped by fn_get_rounded_ghey.
CREATE OR REPLACE FUNCTION goods_level_price(p_purchase numeric, p_percent numeric, p_rounds boolean)
RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_rounds THEN fn_get_rounded_ghey(v)::numeric ELSE v END
    FROM (SELECT CASE WHEN abs(x - trunc(x)) = 0.5 THEN trunc(x) + (trunc(x) % 2) * sign(x) ELSE round(x) END AS v
          FROM (SELECT trunc(COALESCE(p_purchase, 0)) * (100 + p_percent) / 100 AS x) a) b
$$;
