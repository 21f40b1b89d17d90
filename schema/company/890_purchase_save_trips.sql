-- The purchase save's number in one call, and the plans of the lookups its checks make kept
-- from one call to the next (the session plans every run of a statement with values afresh).

-- The number a new purchase takes: p_wanted when it is free and no other connection is saving
-- it, else the next free one; locked for this transaction either way.
CREATE OR REPLACE FUNCTION purchase_number(p_wanted integer)
RETURNS integer LANGUAGE sql AS $$
    SELECT CASE WHEN purchase_take_number(p_wanted) THEN p_wanted ELSE purchase_free_number() END
$$;

-- The supplier's account strip (schema/company/740), read by every party field's check.
ALTER FUNCTION sp_infomoein(integer, integer, integer, smallint) SET plan_cache_mode = force_generic_plan;
