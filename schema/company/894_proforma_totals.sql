-- The pro-forma's per-line additions recomputed (Tpishfa::setLineAdditions) in one round trip:
-- the steps over the connection's working tables, then, as a statement of its own so that it sees
-- what they wrote, the rounding and line sums with the rows' total returned. Both texts are the
-- program's own statements (its working tables' names and numbers it formed); they run with the
-- caller's rights, as they would when sent one by one.
CREATE OR REPLACE FUNCTION proforma_line_additions_run(p_steps text, p_total text) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
    total numeric;
BEGIN
    IF COALESCE(p_steps, '') <> '' THEN
        EXECUTE p_steps;
    END IF;
    EXECUTE p_total INTO total;
    RETURN total;
END
$$;
