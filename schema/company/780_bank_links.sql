-- Links a subsidiary account to a detail group (task 1: adds the pair when it is missing). The
-- caller owns the transaction: a failure undoes only this link (its own exception block) and
-- returns -10, so the caller's save goes on.
CREATE OR REPLACE FUNCTION sabt_codemoin_in_nbank(id_gtaf integer, id_moin integer, task integer)
RETURNS integer
LANGUAGE plpgsql AS $$
#variable_conflict use_variable
BEGIN
    IF task = 1 THEN
        BEGIN
            INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf)
            SELECT id_moin, id_gtaf
            WHERE NOT EXISTS (SELECT 1 FROM rtion_gtaf_moe r WHERE r.id_moin = id_moin AND r.id_gtaf = id_gtaf);
        EXCEPTION WHEN OTHERS THEN
            RETURN -10;
        END;
    END IF;
    RETURN 0;
END
$$;
