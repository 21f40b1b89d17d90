-- Helpers the other scripts call. Written afresh on every run.

-- Changes that an older schema's rows do not fit (a type change, a key): one row per column and
-- target. The builder logs a new row and marks it told, so the user hears of it once and later
-- runs pass over it quietly; the column keeps its type and every row.
CREATE TABLE IF NOT EXISTS schema_misfit (
    table_name varchar(100) NOT NULL
);
ALTER TABLE schema_misfit ADD COLUMN IF NOT EXISTS column_name varchar(100) NOT NULL DEFAULT '';
ALTER TABLE schema_misfit ADD COLUMN IF NOT EXISTS target varchar(200) NOT NULL DEFAULT '';
ALTER TABLE schema_misfit ADD COLUMN IF NOT EXISTS first_value text;
ALTER TABLE schema_misfit ADD COLUMN IF NOT EXISTS told smallint NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX IF NOT EXISTS schema_misfit_change ON schema_misfit (table_name, column_name, target);

-- Records a change that the rows do not fit; a misfit already recorded keeps its first value.
CREATE OR REPLACE FUNCTION schema_misfit_note(p_table text, p_column text, p_target text, p_value text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO schema_misfit (table_name, column_name, target, first_value)
    VALUES (p_table, p_column, p_target, p_value)
    ON CONFLICT (table_name, column_name, target) DO NOTHING;
END
$$;

-- The first stored value of p_table.p_column that p_type cannot hold (null when every one fits).
-- Each value is stored into a scratch column of that type, so the type's own input rules and
-- length limits decide, as an insert would.
CREATE OR REPLACE FUNCTION first_misfit_value(p_table text, p_column text, p_type text)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
    v text;
BEGIN
    DROP TABLE IF EXISTS tmp_misfit_probe;
    EXECUTE format('CREATE TEMP TABLE tmp_misfit_probe (v %s)', p_type);
    FOR v IN EXECUTE format('SELECT CAST(%I AS text) FROM %I WHERE %I IS NOT NULL', p_column, p_table, p_column) LOOP
        BEGIN
            EXECUTE format('INSERT INTO tmp_misfit_probe VALUES (%L)', v);
        EXCEPTION WHEN data_exception THEN
            DROP TABLE tmp_misfit_probe;
            RETURN v;
        END;
    END LOOP;
    DROP TABLE tmp_misfit_probe;
    RETURN NULL;
END
$$;

-- Brings a column to a type, in place and keeping its rows. Does nothing when the column is
-- missing or already has the type; p_type is written as format_type() spells it
-- ('character varying(500)', 'integer'), so that an equal type is recognised and not rewritten.
-- The column is first altered with the server's assignment rules, which refuse a text too long
-- for a narrower column (an explicit cast would cut it); only where no such rule exists (text to
-- number) is it converted explicitly. Rows that do not fit leave the column as it was and are
-- recorded in schema_misfit with the first value that does not fit.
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
    BEGIN
        BEGIN
            EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE %s', p_table, p_column, p_type);
        EXCEPTION WHEN datatype_mismatch THEN
            EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE %s USING CAST(%I AS %s)',
                           p_table, p_column, p_type, p_column, p_type);
        END;
        DELETE FROM schema_misfit WHERE table_name = p_table AND column_name = p_column AND target = p_type;
    EXCEPTION WHEN data_exception THEN
        PERFORM schema_misfit_note(p_table, p_column, p_type, first_misfit_value(p_table, p_column, p_type));
    END;
END
$$;

-- Makes a plain number column an identity in place: stored numbers are kept, empty ones are
-- numbered after the largest, and the sequence is moved past the largest, so no row changes its
-- number and the next row follows on. Does nothing when the column is missing or already one.
CREATE OR REPLACE FUNCTION set_identity(p_table text, p_column text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    kind "char";
    largest bigint;
BEGIN
    SELECT a.attidentity INTO kind
    FROM pg_attribute a
    WHERE a.attrelid = to_regclass(p_table) AND a.attname = p_column
      AND a.attnum > 0 AND NOT a.attisdropped;
    IF kind IS NULL OR kind <> '' THEN
        RETURN;
    END IF;
    EXECUTE format('SELECT max(%I) FROM %I', p_column, p_table) INTO largest;
    EXECUTE format('UPDATE %1$I t SET %2$I = n.number FROM (SELECT ctid, %3$s + row_number() OVER (ORDER BY ctid) AS number'
                   ' FROM %1$I WHERE %2$I IS NULL) n WHERE t.ctid = n.ctid', p_table, p_column, COALESCE(largest, 0));
    EXECUTE format('ALTER TABLE %I ALTER COLUMN %I SET NOT NULL', p_table, p_column);
    EXECUTE format('ALTER TABLE %I ALTER COLUMN %I ADD GENERATED BY DEFAULT AS IDENTITY', p_table, p_column);
    PERFORM move_identity_past_largest(p_table, p_column);
END
$$;

-- Moves an identity's sequence past the largest stored value (explicit codes inserted directly).
CREATE OR REPLACE FUNCTION move_identity_past_largest(p_table text, p_column text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    largest bigint;
    sequence_name text := pg_get_serial_sequence(p_table, p_column);
BEGIN
    IF sequence_name IS NULL THEN
        RETURN;
    END IF;
    EXECUTE format('SELECT max(%I) FROM %I', p_column, p_table) INTO largest;
    IF largest IS NOT NULL THEN
        PERFORM setval(sequence_name, largest + 1, false);
    END IF;
END
$$;

-- Gives a table its primary key on one column when it has none. Empty or repeated values leave
-- the table and its rows without the key; the first such value is recorded in schema_misfit.
CREATE OR REPLACE FUNCTION add_primary_key(p_table text, p_column text, p_name text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    offending text;
BEGIN
    IF to_regclass(p_table) IS NULL
       OR EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = to_regclass(p_table) AND contype = 'p') THEN
        RETURN;
    END IF;
    EXECUTE format('SELECT CASE WHEN count(*) > count(%2$I) THEN ''null'' END FROM %1$I', p_table, p_column)
        INTO offending;
    IF offending IS NULL THEN
        EXECUTE format('SELECT CAST(%2$I AS text) FROM %1$I WHERE %2$I IS NOT NULL GROUP BY %2$I'
                       ' HAVING count(*) > 1 ORDER BY min(ctid) LIMIT 1', p_table, p_column) INTO offending;
    END IF;
    IF offending IS NOT NULL THEN
        PERFORM schema_misfit_note(p_table, p_column, 'primary key ' || p_name, offending);
        RETURN;
    END IF;
    EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I PRIMARY KEY (%I)', p_table, p_name, p_column);
END
$$;

-- Gives a table a check constraint when it has none of that name. When stored rows break it,
-- the constraint still guards every later write (NOT VALID) and the first breaking row's value
-- of p_column is recorded in schema_misfit.
CREATE OR REPLACE FUNCTION add_check(p_table text, p_name text, p_column text, p_condition text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    offending text;
BEGIN
    IF to_regclass(p_table) IS NULL
       OR EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = to_regclass(p_table) AND conname = p_name) THEN
        RETURN;
    END IF;
    EXECUTE format('SELECT CAST(%I AS text) FROM %I WHERE NOT (%s) LIMIT 1', p_column, p_table, p_condition)
        INTO offending;
    IF offending IS NULL THEN
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I CHECK (%s)', p_table, p_name, p_condition);
    ELSE
        EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I CHECK (%s) NOT VALID', p_table, p_name, p_condition);
        PERFORM schema_misfit_note(p_table, p_column, 'check ' || p_name, offending);
    END IF;
END
$$;

-- Tables that older releases laid out differently, recognised by a marker column that the older
-- layout lacks (p_marker_table.p_marker_column). A missing table is created from its layout (a
-- CREATE TABLE statement of that name). An older one is replaced by the current layout with its
-- rows carried over by column name; all the tables of one call are replaced in the one
-- statement that runs this, so a failure leaves every old table and row as it was. A table
-- already in the current layout receives the layout's columns it lacks.
CREATE OR REPLACE FUNCTION build_table_layouts(p_tables text[], p_layouts text[], p_marker_table text, p_marker_column text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    older boolean := to_regclass(p_marker_table) IS NOT NULL AND NOT EXISTS (
        SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass(p_marker_table) AND attname = p_marker_column
          AND attnum > 0 AND NOT attisdropped);
    i integer;
BEGIN
    FOR i IN 1 .. array_length(p_tables, 1) LOOP
        IF to_regclass(p_tables[i]) IS NULL THEN
            EXECUTE p_layouts[i];
        ELSIF older THEN
            PERFORM carry_into_layout(p_tables[i], p_layouts[i]);
        ELSE
            PERFORM add_layout_columns(p_tables[i], p_layouts[i]);
        END IF;
    END LOOP;
END
$$;

-- The layout of a CREATE TABLE statement, made as the temporary table tmp_layout.
CREATE OR REPLACE FUNCTION make_layout_probe(p_table text, p_layout text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DROP TABLE IF EXISTS tmp_layout;
    EXECUTE regexp_replace(p_layout, '^\s*CREATE\s+TABLE\s+' || p_table || '\M', 'CREATE TEMP TABLE tmp_layout', 'i');
END
$$;

-- Adds to p_table each column of the layout it lacks, with the layout's type, default,
-- nullability and identity.
CREATE OR REPLACE FUNCTION add_layout_columns(p_table text, p_layout text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    c record;
BEGIN
    PERFORM make_layout_probe(p_table, p_layout);
    FOR c IN
        SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS type, a.attnotnull, a.attidentity,
               pg_get_expr(d.adbin, d.adrelid) AS default_value
        FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
        WHERE a.attrelid = to_regclass('pg_temp.tmp_layout') AND a.attnum > 0 AND NOT a.attisdropped
          AND NOT EXISTS (SELECT 1 FROM pg_attribute b WHERE b.attrelid = to_regclass(p_table)
                          AND b.attname = a.attname AND b.attnum > 0 AND NOT b.attisdropped)
        ORDER BY a.attnum
    LOOP
        EXECUTE format('ALTER TABLE %I ADD COLUMN %I %s%s%s%s', p_table, c.attname, c.type,
                       CASE WHEN c.default_value IS NOT NULL THEN ' DEFAULT ' || c.default_value ELSE '' END,
                       CASE WHEN c.attidentity <> '' THEN ' GENERATED BY DEFAULT AS IDENTITY' ELSE '' END,
                       CASE WHEN c.attnotnull THEN ' NOT NULL' ELSE '' END);
    END LOOP;
    DROP TABLE tmp_layout;
END
$$;

-- Replaces p_table by its current layout, carrying its rows over by column name. Text columns
-- take the stored values as an insert would (too long a text fails); other columns are converted
-- explicitly. Identities then go on after the largest carried number. Objects that depend on the
-- old table (views, triggers) go with it; their own scripts, which run later, make them again.
CREATE OR REPLACE FUNCTION carry_into_layout(p_table text, p_layout text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    target_columns text;
    source_values text;
    c record;
BEGIN
    DROP TABLE IF EXISTS tmp_carry;
    EXECUTE format('CREATE TEMP TABLE tmp_carry AS SELECT * FROM %I', p_table);
    EXECUTE format('DROP TABLE %I CASCADE', p_table);
    EXECUTE p_layout;
    SELECT string_agg(format('%I', n.attname), ', ' ORDER BY n.attnum),
           string_agg(CASE WHEN t.typcategory = 'S' THEN format('%I', n.attname)
                           ELSE format('CAST(%I AS %s)', n.attname, format_type(n.atttypid, n.atttypmod)) END,
                      ', ' ORDER BY n.attnum)
    INTO target_columns, source_values
    FROM pg_attribute n
    JOIN pg_type t ON t.oid = n.atttypid
    JOIN pg_attribute o ON o.attrelid = to_regclass('pg_temp.tmp_carry') AND o.attname = n.attname
                       AND o.attnum > 0 AND NOT o.attisdropped
    WHERE n.attrelid = to_regclass(p_table) AND n.attnum > 0 AND NOT n.attisdropped;
    IF target_columns IS NOT NULL THEN
        EXECUTE format('INSERT INTO %I (%s) OVERRIDING SYSTEM VALUE SELECT %s FROM tmp_carry',
                       p_table, target_columns, source_values);
    END IF;
    FOR c IN SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(p_table) AND attidentity <> '' LOOP
        PERFORM move_identity_past_largest(p_table, c.attname);
    END LOOP;
    DROP TABLE tmp_carry;
END
$$;
