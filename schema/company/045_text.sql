-- Counting and splitting texts.

-- How often s1 occurs in s; overlapping occurrences count (each search resumes one character
-- after the start of the last occurrence).
CREATE OR REPLACE FUNCTION substrcount(s1 varchar, s varchar) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    found integer := 0;
    pos integer := 0;
    hit integer;
BEGIN
    IF coalesce(s1, '') = '' OR s IS NULL THEN
        RETURN 0;
    END IF;
    LOOP
        hit := strpos(substr(s, pos + 1), s1);
        EXIT WHEN hit = 0;
        found := found + 1;
        pos := pos + hit;
    END LOOP;
    RETURN found;
END $$;

-- The pieces of input between the separators, in order; a trailing separator adds no piece,
-- two separators together give an empty piece.
CREATE OR REPLACE FUNCTION splitstring(input varchar, p_character varchar)
RETURNS TABLE (item varchar(1000))
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
SELECT parts[i]::varchar(1000)
FROM (SELECT string_to_array(CASE WHEN right(input, length(p_character)) = p_character THEN input
                                  ELSE input || p_character END, p_character) AS parts) a,
     generate_subscripts(parts, 1) AS i
WHERE i < array_length(parts, 1)
ORDER BY i
$$;
