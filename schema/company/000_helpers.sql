-- Helpers the other scripts call. Written afresh on every run.

-- Brings a column to a type, in place and keeping its rows. Does nothing when the column is
-- missing or already has the type; p_type is written as format_type() spells it
-- ('character varying(500)', 'integer'), so that an equal type is recognised and not rewritten.
-- Data that do not fit raise an error: the run logs it and the column keeps its old type.
CREATE OR REPLACE FUNCTION set_column_type(p_table text, p_column text, p_type text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    current_type text;
BEGIN
    SELECT format_type(a.atttypid, a.atttypmod) INTO current_type
    FROM pg_attribute a
    WHERE a.attrelid = to_regclass(p_table) AND a.attname = p_column
      AND a.attnum > 0 AND NOT a.attisdropped;
    IF current_type IS NULL OR current_type = p_type THEN
        RETURN;
    END IF;
    EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE %s USING %I::%s',
                   p_table, p_column, p_type, p_column, p_type);
END
$$;
