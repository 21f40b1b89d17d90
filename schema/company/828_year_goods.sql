-- The goods openings of a new fiscal year, carried from the old year's company schema into the
-- new one. Schema names are checked by year_schema() before format('%I'). Each schema's stock
-- routines run under that schema's search path (they name their tables unqualified); the
-- caller's path is put back at the end. The caller owns the transaction.

-- The goods' ledger openings of the new schema written anew: one per goods item in stock, its
-- opening price times its opening stock.
CREATE OR REPLACE FUNCTION year_goods_ledger_openings(p_new text, p_start varchar)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    new_schema text := year_schema(p_new);
BEGIN
    EXECUTE format('DELETE FROM %I.kol WHERE noa = ''k'' AND va = ''a'' AND coalesce(n_sanad, 0) = 0', new_schema);
    EXECUTE format(
        'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT g.code, ''k'', ''a'', 0, 0, $1, ''موجودي اول دوره'', (coalesce(g.geya, 0) * g.mogod_f)::numeric(19,4), 0'
        ' FROM %1$I.kala g WHERE g.mogod_f > 0 ORDER BY g.code', new_schema) USING p_start;
END
$$;

-- year_open_goods: the goods copied with their codes; with stock (p_stock) the old stock card is
-- costed first (year_stock_costs, 895, as updatekardex mode 2 does), each goods item's stock per
-- warehouse (the sums that costing leaves) at its average cost becomes an opening stock row, with
-- its identifier balances and its ledger opening, and the undelivered sales and unreceived
-- purchases are carried. Without stock the goods come with
-- nothing in stock. Then, always, the new stock card is costed and the stock columns follow it.
CREATE OR REPLACE FUNCTION year_open_goods(p_old text, p_new text, p_start varchar, p_stock boolean)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    cols text[];
    vals text[];
    ids text[];
    c text;
    n integer;
BEGIN
    IF p_stock THEN
        PERFORM set_config('search_path', format('%I, public', old_schema), true);
        PERFORM year_stock_costs();
    END IF;
    PERFORM set_config('search_path', format('%I, public', new_schema), true);

    FOREACH c IN ARRAY year_shared_columns(p_old, p_new, 'kala') LOOP
        IF NOT p_stock AND c IN ('mogod_f', 'mogodf1', 'darfn', 'darfm', 'darkh', 'saghf', 'prc_sood1', 'prc_sood2', 'prc_sood3',
                                 'prc_sood4', 'prc_sood5', 'has_round1', 'has_round2', 'has_round3', 'has_round4', 'has_round5') THEN
            CONTINUE;
        END IF;
        cols := cols || c;
        vals := vals || CASE
            WHEN c IN ('active', 'iskalasite', 'isshenasekala') THEN format('coalesce(o.%I, 0)', c)
            WHEN NOT p_stock AND c IN ('geya', 'mogod', 'geym') THEN '0'
            WHEN p_stock AND c = 'geya' THEN 'o.geym'
            WHEN p_stock AND c IN ('mogod', 'mogod_f') THEN 'CASE WHEN o.mogod > 0 THEN o.mogod ELSE 0 END'
            WHEN p_stock AND c IN ('mogod1', 'mogodf1') THEN 'CASE WHEN o.mogod > 0 THEN o.mogod1 ELSE 0 END'
            ELSE format('o.%I', c) END;
    END LOOP;
    EXECUTE format('DELETE FROM %I.kala WHERE code IN (SELECT code FROM %I.kala)', new_schema, old_schema);
    EXECUTE format('INSERT INTO %I.kala (%s) SELECT %s FROM %I.kala o ORDER BY o.code',
                   new_schema, (SELECT string_agg(format('%I', x), ', ') FROM unnest(cols) x), array_to_string(vals, ', '),
                   old_schema);
    GET DIAGNOSTICS n = ROW_COUNT;

    IF p_stock THEN
        -- One opening per goods item and warehouse with stock above 0, at the item's average cost, from
        -- the old card's sums (tmp_year_stock) of its costing above.
        EXECUTE format('DELETE FROM %I.kardex_an_shenasekala s USING %I.kardex_an k WHERE k.num = s.numkardex_an'
                       ' AND k.va = ''v'' AND coalesce(k.numfk, 0) = 0 AND coalesce(k.codename, 0) = 0', new_schema, new_schema);
        EXECUTE format('DELETE FROM %I.kardex_an WHERE va = ''v'' AND coalesce(numfk, 0) = 0 AND coalesce(codename, 0) = 0', new_schema);
        EXECUTE format(
            'INSERT INTO %1$I.kardex_an (va, numfk, codename, codekala, codanbar, date1, sharh, megv, geyv, mabv, megs, geys, mabs, radifkardex)'
            ' SELECT ''v'', 0, 0, s.codekala, s.codanbar, $1, ''موجودي اول دوره'', s.q, coalesce(g.geym, 0),'
            '        (s.q * coalesce(g.geym, 0))::numeric(19,4), 0, 0, 0, 0'
            ' FROM pg_temp.tmp_year_stock s'
            ' JOIN %2$I.kala g ON g.code = s.codekala WHERE s.q > 0 ORDER BY s.codekala, s.codanbar',
            new_schema, old_schema) USING p_start;
        -- The identifier balances of each goods item, warehouse and value set under its opening.
        SELECT array_agg(a.attname::text ORDER BY a.attname) INTO ids
        FROM pg_attribute a
        WHERE a.attrelid = to_regclass(format('%I.kardex_an_shenasekala', old_schema)) AND a.attnum > 0 AND NOT a.attisdropped
          AND a.attname ~ '^(string|dateexpire)[0-9]+_sh_$'
          AND a.attname::text = ANY (year_shared_columns(p_old, p_new, 'kardex_an_shenasekala'));
        IF ids IS NOT NULL THEN
            EXECUTE format(
                'INSERT INTO %1$I.kardex_an_shenasekala (numkardex_an, meg, %3$s)'
                ' SELECT o.num, x.q, %4$s FROM ('
                '   SELECT k.codekala, k.codanbar, %5$s,'
                '          sum(CASE WHEN k.megv > 0 THEN coalesce(s.meg, 0) ELSE 0 END)'
                '          - sum(CASE WHEN k.megs > 0 THEN coalesce(s.meg, 0) ELSE 0 END) AS q'
                '   FROM %2$I.kardex_an_shenasekala s JOIN %2$I.kardex_an k ON k.num = s.numkardex_an'
                '   GROUP BY k.codekala, k.codanbar, %5$s) x'
                ' JOIN %1$I.kardex_an o ON o.va = ''v'' AND coalesce(o.numfk, 0) = 0 AND coalesce(o.codename, 0) = 0'
                '      AND o.codekala = x.codekala AND o.codanbar IS NOT DISTINCT FROM x.codanbar'
                ' WHERE x.q > 0',
                new_schema, old_schema,
                (SELECT string_agg(format('%I', x), ', ') FROM unnest(ids) x),
                (SELECT string_agg(format('x.%I', x), ', ') FROM unnest(ids) x),
                (SELECT string_agg(format('s.%I', x), ', ') FROM unnest(ids) x));
        END IF;
        -- Stock and the ledger openings of the goods.
        EXECUTE format(
            'UPDATE %1$I.kala g SET mogod = coalesce(s.q, 0), mogod_f = coalesce(s.q, 0)'
            ' FROM %1$I.kala g2 LEFT JOIN (SELECT k.codekala, round(round(sum(round(coalesce(k.megv, 0)::numeric, 4)), 4)'
            '                                 - round(sum(round(coalesce(k.megs, 0)::numeric, 4)), 4), 4) AS q'
            '                             FROM %1$I.kardex_an k GROUP BY k.codekala) s ON s.codekala = g2.code'
            ' WHERE g2.code = g.code', new_schema);
        PERFORM year_goods_ledger_openings(p_new, p_start);
        PERFORM year_carry_owed(p_old, p_new, true, false);
        PERFORM year_carry_owed(p_old, p_new, false, false);
        PERFORM set_config('search_path', format('%I, public', new_schema), true);
    END IF;

    PERFORM year_stock_costs();
    PERFORM year_goods_stock_columns(p_new, true);
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;
