-- Account numbers that must not repeat: general accounts, subsidiary accounts within their
-- general account, and account groups by number and by name.

-- Gives a table a unique key over its columns when it has none of that name. Stored rows that
-- repeat leave the table without it; the first repeated value is recorded in schema_misfit.
CREATE OR REPLACE FUNCTION add_unique_columns(p_table text, p_name text, p_columns text[])
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    cols text;
    filled text;
    offending text;
BEGIN
    IF to_regclass(p_table) IS NULL
       OR EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = to_regclass(p_table) AND conname = p_name) THEN
        RETURN;
    END IF;
    SELECT string_agg(format('%I', c), ', '), string_agg(format('%I IS NOT NULL', c), ' AND ')
        INTO cols, filled FROM unnest(p_columns) AS c;
    EXECUTE format('SELECT concat_ws(''/'', %1$s) FROM %2$I WHERE %3$s GROUP BY %1$s HAVING count(*) > 1 LIMIT 1',
                   cols, p_table, filled) INTO offending;
    IF offending IS NOT NULL THEN
        PERFORM schema_misfit_note(p_table, array_to_string(p_columns, ','), 'unique ' || p_name, offending);
        RETURN;
    END IF;
    EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I UNIQUE (%s)', p_table, p_name, cols);
END
$$;

SELECT add_unique_columns('ko', 'ko_cod_key', ARRAY['cod']);
SELECT add_unique_columns('moe', 'moe_coko_como_key', ARRAY['coko', 'como']);
SELECT add_unique_columns('g_hesab', 'g_hesab_code_ghesab_key', ARRAY['code_ghesab']);
SELECT add_unique_columns('g_hesab', 'g_hesab_nam_ghesab_key', ARRAY['nam_ghesab']);
