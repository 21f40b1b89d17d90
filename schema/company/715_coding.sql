-- The account of a commercial-coding role, from the role's first default row: 1 its subsidiary
-- account's general account, 2 the subsidiary account itself; 0 when there is none.
CREATE OR REPLACE FUNCTION setcodingnew(p_index integer, p_code integer)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT COALESCE((
        SELECT CASE p_index WHEN 1 THEN (SELECT m.coko FROM moe m WHERE m.code = c.moien)
                            WHEN 2 THEN c.moien END
        FROM coding_bazagani c
        WHERE c.type = p_code AND c.isdefault = 1
        ORDER BY c.id
        LIMIT 1), 0)
$$;
