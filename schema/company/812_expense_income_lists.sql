-- An amount as the expense and income lists show it: "," between groups of three digits, the
-- fraction only as long as it has digits ("1,250,000", "12.5", "0"). The sign is the caller's.
CREATE OR REPLACE FUNCTION grouped_amount(p numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT rtrim(rtrim(to_char(abs(p), 'FM999,999,999,999,990.0000'), '0'), '.')
$$;
