-- The role table of the automatic voucher: a role's general account (index 1) or subsidiary
-- account (index 2); null for a missing role, another index or an empty account.
CREATE OR REPLACE FUNCTION setcoding(p_index integer, p_code integer)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT CASE p_index WHEN 1 THEN c.cod WHEN 2 THEN c.cod_m END FROM coding c WHERE c.code = p_code
$$;
