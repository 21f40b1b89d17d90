-- x::numeric as the cast gives it (the same value and scale), a whole number below 1e15 through
-- bigint: the cast's text round trip costs several times more, and most quantities, percents and
-- amounts stored as double precision are whole. Inlined where it is called.
CREATE OR REPLACE FUNCTION exact_numeric(x double precision)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN x = trunc(x) AND abs(x) < 1e15::double precision THEN x::bigint::numeric ELSE x::numeric END
$$;
