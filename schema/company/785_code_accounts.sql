-- The link between a subsidiary account and a detail-account group, and the key that keeps two
-- workstations from saving the same expense code.

-- Task 1: inserts the pair (id_moin, id_gtaf) into rtion_gtaf_moe when it is missing. 0, or -10
-- when the insert failed (undone on its own; the caller's transaction goes on).
CREATE OR REPLACE FUNCTION sabt_codemoin_in_nbank(id_gtaf integer, id_moin integer, task integer)
RETURNS integer LANGUAGE plpgsql AS $$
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

-- Expense codes are taken as the largest plus one by the form: the key turns a second
-- workstation's save of the same number into the "already registered" refusal.
SELECT add_unique_columns('hazen', 'hazen_code_key', ARRAY['code']);
