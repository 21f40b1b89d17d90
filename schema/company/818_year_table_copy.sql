-- The table copy of a new fiscal year (and of the refresh of its openings): one table of the old
-- year's company schema into the new one. Schema and table names are checked before format('%I');
-- the filter and the column values come from the program's own table list, never from a user, and
-- the start date reaches them as $1.

-- year_copy_table: nothing when the new schema lacks the table; else the new schema's rows that
-- the filter selects are deleted and, when the old schema has the table, its rows of the filter
-- inserted by the columns both have (generated columns left out). p_keep keeps the key values
-- (identity columns overridden and their sequences moved past the largest); without it the
-- identity columns are left to the new schema. p_values replaces a column's value by an
-- expression over the old row "o"; p_append inserts without deleting first; p_columns narrows
-- the copy to those columns. Returns the rows
-- inserted, or -1 when the new schema lacks the table.
CREATE OR REPLACE FUNCTION year_copy_table(p_old text, p_new text, p_table text, p_filter text DEFAULT '',
                                           p_keep boolean DEFAULT true, p_values jsonb DEFAULT '{}',
                                           p_start varchar DEFAULT '', p_append boolean DEFAULT false,
                                           p_columns text[] DEFAULT NULL)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    target regclass;
    cols text[];
    vals text[];
    identities text[];
    c text;
    n integer := 0;
    filter text := coalesce(p_filter, '');
BEGIN
    IF p_table IS NULL OR p_table !~ '^[a-z_][a-z0-9_]*$' THEN
        RAISE EXCEPTION 'not a table name: %', p_table;
    END IF;
    IF filter <> '' AND filter !~* '^\s*where\s' THEN
        RAISE EXCEPTION 'a filter begins with where: %', filter;
    END IF;
    target := to_regclass(format('%I.%I', new_schema, p_table));
    IF target IS NULL THEN
        RETURN -1;
    END IF;
    SELECT array_agg(a.attname::text ORDER BY a.attnum) FILTER (WHERE a.attidentity <> '')
    INTO identities FROM pg_attribute a WHERE a.attrelid = target AND a.attnum > 0 AND NOT a.attisdropped;
    IF NOT p_append THEN
        EXECUTE format('DELETE FROM %I.%I o %s', new_schema, p_table, filter) USING p_start;
    END IF;
    IF to_regclass(format('%I.%I', old_schema, p_table)) IS NULL THEN
        RETURN 0;
    END IF;
    FOREACH c IN ARRAY coalesce(year_shared_columns(p_old, p_new, p_table), '{}') LOOP
        CONTINUE WHEN NOT p_keep AND c = ANY (coalesce(identities, '{}'));
        CONTINUE WHEN p_columns IS NOT NULL AND NOT c = ANY (p_columns);
        cols := cols || format('%I', c);
        vals := vals || coalesce(p_values ->> c, format('o.%I', c));
    END LOOP;
    IF cols IS NULL THEN
        RETURN 0;
    END IF;
    EXECUTE format('INSERT INTO %I.%I (%s) %s SELECT %s FROM %I.%I o %s', new_schema, p_table,
                   array_to_string(cols, ', '),
                   CASE WHEN p_keep AND identities IS NOT NULL THEN 'OVERRIDING SYSTEM VALUE' ELSE '' END,
                   array_to_string(vals, ', '), old_schema, p_table, filter) USING p_start;
    GET DIAGNOSTICS n = ROW_COUNT;
    IF p_keep THEN
        FOREACH c IN ARRAY coalesce(identities, '{}') LOOP
            EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), max(%I) + 1, false) FROM %I.%I HAVING max(%I) IS NOT NULL',
                           format('%I.%I', new_schema, p_table), c, c, new_schema, p_table, c);
        END LOOP;
    END IF;
    RETURN n;
END
$$;

-- The identifier stock of the new schema made anew with the old schema's layout: the identifier
-- columns the old schema has and the new one lacks are added with their types, every row of the
-- new schema goes, and the old rows whose stock row number is below 0 come along.
CREATE OR REPLACE FUNCTION year_copy_identifier_stock(p_old text, p_new text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    c record;
BEGIN
    IF to_regclass(format('%I.kardex_an_shenasekala', old_schema)) IS NULL
       OR to_regclass(format('%I.kardex_an_shenasekala', new_schema)) IS NULL THEN
        RETURN 0;
    END IF;
    FOR c IN SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS kind FROM pg_attribute a
             WHERE a.attrelid = to_regclass(format('%I.kardex_an_shenasekala', old_schema)) AND a.attnum > 0 AND NOT a.attisdropped
               AND NOT EXISTS (SELECT 1 FROM pg_attribute n WHERE n.attrelid = to_regclass(format('%I.kardex_an_shenasekala', new_schema))
                               AND n.attname = a.attname AND n.attnum > 0 AND NOT n.attisdropped)
             ORDER BY a.attnum LOOP
        EXECUTE format('ALTER TABLE %I.kardex_an_shenasekala ADD COLUMN %I %s', new_schema, c.attname, c.kind);
    END LOOP;
    EXECUTE format('DELETE FROM %I.kardex_an_shenasekala', new_schema);
    RETURN year_copy_table(p_old, p_new, 'kardex_an_shenasekala', 'WHERE o.numkardex_an < 0');
END
$$;

-- Trade-in goods: one opening row of the old year's remainder (in less out) on the chosen person.
CREATE OR REPLACE FUNCTION year_open_trade_in(p_old text, p_new text, p_person integer)
RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('INSERT INTO %I.oldobject (date, comment, entervalue, exitvalue, numsanad, typesanad, status, percode, price)'
                   ' SELECT ''اول دوره'', ''ورودی اول دوره'','
                   '        coalesce(sum(coalesce(o.entervalue, 0)) - sum(coalesce(o.exitvalue, 0)), 0), 0, 0, ''A'', 0, $1, 0'
                   ' FROM %I.oldobject o', year_schema(p_new), year_schema(p_old)) USING p_person;
    RETURN 1;
END
$$;
