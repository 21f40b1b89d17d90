-- Pro-forma invoices: the number and the second number are keys (two workstations never store
-- one twice), and the lines and line additions are found by their pro-forma.

SELECT add_unique_columns('l_pishf', 'l_pishf_codlp_key', ARRAY['codlp']);

-- The second number is unique among the pro-formas of both kinds that have one (0 and empty are
-- none). Stored duplicates leave the key out, noted, rather than change stored numbers.
DO $$
DECLARE
    offending text;
BEGIN
    IF to_regclass('ux_l_pishf_numfact2') IS NOT NULL THEN
        RETURN;
    END IF;
    SELECT numfact2::text INTO offending FROM l_pishf WHERE numfact2 > 0 GROUP BY numfact2 HAVING count(*) > 1 LIMIT 1;
    IF offending IS NOT NULL THEN
        PERFORM schema_misfit_note('l_pishf', 'numfact2', 'unique ux_l_pishf_numfact2', offending);
        RETURN;
    END IF;
    CREATE UNIQUE INDEX ux_l_pishf_numfact2 ON l_pishf (numfact2) WHERE numfact2 > 0;
END
$$;

CREATE INDEX IF NOT EXISTS pishf_codlp_ ON pishf (codlp_);
CREATE INDEX IF NOT EXISTS pishf_ezafatsatri_id_pishf ON pishf_ezafatsatri (id_pishf);
