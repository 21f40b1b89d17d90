-- A person's phone numbers (detail rows of kind 0) joined with ", " in row order; null when none.
CREATE OR REPLACE FUNCTION fn_tell(codeshakhs integer) RETURNS varchar(500)
LANGUAGE sql STABLE AS $$
    SELECT left(string_agg(comment, ', ' ORDER BY id), 500)
    FROM detailtbl WHERE idmaster = codeshakhs AND va = 0;
$$;
