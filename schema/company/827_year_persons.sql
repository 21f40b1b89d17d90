-- The persons' openings of a new fiscal year, carried from the old year's company schema into the
-- new one. Schema names are checked by year_schema() before format('%I').

-- The columns a table has in both schemas (not generated), in the new schema's order.
CREATE OR REPLACE FUNCTION year_shared_columns(p_old text, p_new text, p_table text)
RETURNS text[] LANGUAGE sql STABLE AS $$
    SELECT array_agg(n.attname::text ORDER BY n.attnum)
    FROM pg_attribute n
    JOIN pg_attribute o ON o.attrelid = to_regclass(format('%I.%I', year_schema(p_old), p_table)) AND o.attname = n.attname
         AND o.attnum > 0 AND NOT o.attisdropped
    WHERE n.attrelid = to_regclass(format('%I.%I', year_schema(p_new), p_table)) AND n.attnum > 0 AND NOT n.attisdropped
      AND n.attgenerated = ''
$$;

-- year_open_persons: the persons copied with their codes (with balance: the old remainder becomes
-- the opening; without: every balance 0, "بي حساب"), their detail rows, with balance their
-- currency and rial openings in kol; then the new schema's remainders recomputed from its kol.
-- Everything runs under the new schema's search path (its triggers and routines name their tables
-- unqualified), which is put back afterwards. The caller owns the transaction.
CREATE OR REPLACE FUNCTION year_open_persons(p_old text, p_new text, p_start varchar, p_balance boolean)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    cols text[] := year_shared_columns(p_old, p_new, 'name_mo');
    vals text[];
    c text;
    n integer;
BEGIN
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    FOREACH c IN ARRAY cols LOOP
        vals := vals || CASE c
            WHEN 'man_f' THEN CASE WHEN p_balance THEN 'o.man_n' ELSE '0' END
            WHEN 'man_n' THEN CASE WHEN p_balance THEN 'o.man_n' ELSE '0' END
            WHEN 'mah_f' THEN CASE WHEN p_balance THEN 'o.mah_n' ELSE quote_literal('بي حساب') END
            WHEN 'mah_n' THEN CASE WHEN p_balance THEN 'o.mah_n' ELSE quote_literal('بي حساب') END
            WHEN 'datestart' THEN format('coalesce(nullif(btrim(o.datestart), %L), %L)', '', p_start)
            ELSE format('o.%I', c) END;
    END LOOP;
    EXECUTE format('DELETE FROM %I.detailtbl d WHERE d.idmaster IN (SELECT code FROM %I.name_mo)', new_schema, old_schema);
    EXECUTE format('DELETE FROM %I.name_mo WHERE code IN (SELECT code FROM %I.name_mo)', new_schema, old_schema);
    EXECUTE format('INSERT INTO %I.name_mo (%s) SELECT %s FROM %I.name_mo o ORDER BY o.code',
                   new_schema, (SELECT string_agg(format('%I', x), ', ') FROM unnest(cols) x), array_to_string(vals, ', '),
                   old_schema);
    GET DIAGNOSTICS n = ROW_COUNT;
    EXECUTE format('INSERT INTO %I.detailtbl (idmaster, tabaghehbandiid, comment, va, darfm, darfn)'
                   ' SELECT d.idmaster, d.tabaghehbandiid, d.comment, d.va, d.darfm, d.darfn FROM %I.detailtbl d'
                   ' WHERE d.idmaster IN (SELECT code FROM %I.name_mo) ORDER BY d.id', new_schema, old_schema, old_schema);
    -- The new year's tables were filled just now: without fresh statistics the planner takes them
    -- for empty and joins every person against every other.
    EXECUTE format('ANALYZE %I.name_mo', new_schema);
    IF p_balance THEN
        PERFORM year_person_currency_openings(p_old, p_new, p_start);
        EXECUTE format(
            'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
            ' SELECT p.code, ''m'', ''a'', 0, p.code, $1, ''مانده حساب اول دوره'','
            '        CASE WHEN btrim(p.mah_f) = ''بدهكار'' THEN p.man_f ELSE 0 END,'
            '        CASE WHEN btrim(p.mah_f) = ''بدهكار'' THEN 0 ELSE p.man_f END'
            ' FROM %1$I.name_mo p WHERE p.man_f > 0 AND p.code IN (SELECT code FROM %2$I.name_mo) ORDER BY p.code',
            new_schema, old_schema) USING p_start;
        EXECUTE format('ANALYZE %I.kol', new_schema);
    END IF;
    PERFORM spname_mo_update();
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;
