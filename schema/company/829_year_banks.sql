-- The banks' openings of a new fiscal year, carried from the old year's company schema into the
-- new one. Schema names are checked by year_schema() before format('%I'); the routine runs under
-- the new schema's search path (its kol triggers name their tables unqualified) and puts the
-- caller's path back. The caller owns the transaction.

-- year_open_banks: the banks with a code above 0 copied with their codes (with balance their old
-- remainder above 0 as the opening, an overdrawn bank at 0; without, every opening 0), dated the
-- start date; with balance each copied bank's opening in kol. The counter lines of the bank
-- openings (codkol -3, "c") are then written anew, one per bank opening row of the new schema,
-- so that the openings balance however often they are written.
CREATE OR REPLACE FUNCTION year_open_banks(p_old text, p_new text, p_start varchar, p_balance boolean)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    cols text[];
    vals text[];
    c text;
    n integer;
BEGIN
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    FOREACH c IN ARRAY year_shared_columns(p_old, p_new, 'bank') LOOP
        cols := cols || c;
        vals := vals || CASE
            WHEN c IN ('mog_f', 'mog_n') THEN CASE WHEN p_balance THEN 'CASE WHEN o.mog_n > 0 THEN o.mog_n ELSE 0 END' ELSE '0' END
            WHEN c = 'dateaval' THEN quote_literal(p_start)
            ELSE format('o.%I', c) END;
    END LOOP;
    EXECUTE format('DELETE FROM %I.kol WHERE noa = ''d'' AND va = ''a'' AND coalesce(n_sanad, 0) = 0 AND coalesce(cod_n, 0) = 0'
                   ' AND codkol IN (SELECT code FROM %I.bank WHERE code > 0)', new_schema, old_schema);
    EXECUTE format('DELETE FROM %I.bank WHERE code IN (SELECT code FROM %I.bank WHERE code > 0)', new_schema, old_schema);
    EXECUTE format('INSERT INTO %I.bank (%s) OVERRIDING SYSTEM VALUE SELECT %s FROM %I.bank o WHERE o.code > 0 ORDER BY o.code',
                   new_schema, (SELECT string_agg(format('%I', x), ', ') FROM unnest(cols) x), array_to_string(vals, ', '),
                   old_schema);
    GET DIAGNOSTICS n = ROW_COUNT;
    PERFORM move_identity_past_largest('bank', 'code');
    IF p_balance THEN
        EXECUTE format(
            'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
            ' SELECT b.code, ''d'', ''a'', 0, 0, $1, ''موجودي اول دوره'', b.mog_f, 0 FROM %1$I.bank b'
            ' WHERE b.mog_n > 0 AND b.code IN (SELECT code FROM %2$I.bank WHERE code > 0) ORDER BY b.code',
            new_schema, old_schema) USING p_start;
    END IF;
    PERFORM year_bank_counter_lines(p_new);
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;
