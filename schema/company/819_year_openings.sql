-- The remaining openings of a new fiscal year, each carried from the old year's company schema
-- into the new one: cash boxes, cheques of the old tables, instalments, cheques on trust, cheque
-- books, open orders, consignment, contractor parts and serials. Schema names are checked by
-- year_schema() before format('%I'). Each routine runs under the new schema's search path (its
-- triggers name their tables unqualified) and puts the caller's path back; the caller owns the
-- transaction.

-- The cash row (bank 0) of a schema: its remainder is its cash ledger without a detail-2 code.
CREATE OR REPLACE FUNCTION year_cash_row_balance(p_schema text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('UPDATE %1$I.bank SET mog_n = (SELECT coalesce(sum(coalesce(k.bed, 0) - coalesce(k.bes, 0)), 0) FROM %1$I.kol k'
                   ' WHERE k.noa = ''s'' AND coalesce(k.tafcode, 0) = 0) WHERE code = 0', year_schema(p_schema));
END
$$;

-- A box's balance: the sum of its cash ledger rows (by detail code) in p_old; into the temporary
-- tmp_year_boxes with the box's columns, every box of p_old (box 0 included).
CREATE OR REPLACE FUNCTION year_box_balances(p_old text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    DROP TABLE IF EXISTS pg_temp.tmp_year_boxes;
    EXECUTE format('CREATE TEMP TABLE tmp_year_boxes ON COMMIT DROP AS'
                   ' SELECT s.code, s.cod, s.sharh, s.va, coalesce(s.tafcode, 0) AS tafcode,'
                   '        (SELECT coalesce(sum(coalesce(k.bed, 0) - coalesce(k.bes, 0)), 0) FROM %1$I.kol k'
                   '          WHERE k.noa = ''s'' AND coalesce(k.tafcode, 0) = coalesce(s.tafcode, 0)) AS balance'
                   ' FROM %1$I.sandogh s', year_schema(p_old));
END
$$;

-- The cash currency openings of p_new dated p_date: one row per currency and detail code of
-- p_old's cash ledger, by the net of its currency amounts.
CREATE OR REPLACE FUNCTION year_cash_currency_openings(p_old text, p_new text, p_date varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format(
        'INSERT INTO %I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode, codearz, bedarz, besarz, currencyprice)'
        ' SELECT 0, ''s'', ''a'', 0, 0, $1, ''حساب اول دوره ارزی صندوق'', 0, 0, x.tafcode, x.codearz,'
        '        CASE WHEN x.s < 0 THEN -x.s ELSE 0 END, CASE WHEN x.s > 0 THEN x.s ELSE 0 END, ''0'''
        ' FROM (SELECT coalesce(k.tafcode, 0) AS tafcode, k.codearz, sum(coalesce(k.besarz, 0)) - sum(coalesce(k.bedarz, 0)) AS s'
        '       FROM %I.kol k WHERE k.noa = ''s'' AND k.codearz > 0 GROUP BY 1, 2) x ORDER BY x.codearz, x.tafcode',
        year_schema(p_new), year_schema(p_old)) USING p_date;
END
$$;

-- Cash boxes. With balance: the cash row (bank 0) with its remainder, the cash openings in kol
-- (currency rows per currency and detail code, the main box when above 0, each box at its
-- balance when above 0), the boxes written anew with their balances (a deficit kept). Without:
-- the cash row and the boxes at 0.
CREATE OR REPLACE FUNCTION year_open_cash(p_old text, p_new text, p_start varchar, p_balance boolean)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    remainder text := CASE WHEN p_balance THEN 'coalesce(o.mog_n, 0)' ELSE '0' END;
    n integer;
BEGIN
    PERFORM year_schema(p_old);
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    PERFORM year_copy_table(p_old, p_new, 'bank', 'WHERE o.code = 0', true,
                            jsonb_build_object('mog_f', remainder, 'mog_n', remainder, 'dateaval', '$1'), p_start);
    PERFORM year_box_balances(p_old);
    IF p_balance THEN
        EXECUTE format('DELETE FROM %I.kol WHERE noa = ''s'' AND coalesce(codkol, 0) = 0 AND va = ''a''', new_schema);
        PERFORM year_cash_currency_openings(p_old, p_new, p_start);
        EXECUTE format(
            'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode)'
            ' SELECT 0, ''s'', ''a'', 0, 0, $1, ''حساب اول دوره صندوق'', b.mog_f, 0, 0 FROM %1$I.bank b WHERE b.code = 0 AND b.mog_f > 0'
            ' UNION ALL'
            ' SELECT 0, ''s'', ''a'', 0, 0, $1, ''حساب اول دوره صندوق'', greatest(x.balance, 0), 0, x.tafcode'
            ' FROM tmp_year_boxes x WHERE x.code > 0', new_schema) USING p_start;
        EXECUTE format('DELETE FROM %I.sandogh', new_schema);
        EXECUTE format('INSERT INTO %1$I.sandogh (code, cod, sharh, mog_f, tafcode) OVERRIDING SYSTEM VALUE'
                       ' SELECT 0, 0, ''صندوق'', greatest(coalesce((SELECT mog_f FROM %1$I.bank WHERE code = 0), 0), 0), 0',
                       new_schema);
        EXECUTE format('INSERT INTO %I.sandogh (code, cod, sharh, va, mog_f, tafcode) OVERRIDING SYSTEM VALUE'
                       ' SELECT x.code, x.cod, x.sharh, x.va, x.balance, x.tafcode FROM tmp_year_boxes x WHERE x.code > 0 ORDER BY x.code',
                       new_schema);
    ELSE
        EXECUTE format('DELETE FROM %I.sandogh WHERE code IN (SELECT code FROM tmp_year_boxes)', new_schema);
        EXECUTE format('INSERT INTO %I.sandogh (code, cod, sharh, va, mog_f, tafcode) OVERRIDING SYSTEM VALUE'
                       ' SELECT x.code, x.cod, x.sharh, x.va, 0, x.tafcode FROM tmp_year_boxes x WHERE x.code >= 0 ORDER BY x.code',
                       new_schema);
    END IF;
    GET DIAGNOSTICS n = ROW_COUNT;
    DROP TABLE tmp_year_boxes;
    PERFORM move_identity_past_largest('sandogh', 'code');
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;

-- Received cheques of the old tables still in hand ("m") or at a bank for collection ("v"),
-- numbered anew as opening cheques, with their ledger rows: at a bank, the bank's and the
-- collection account's; every one, the opening cheque account's.
CREATE OR REPLACE FUNCTION year_open_received_cheques(p_old text, p_new text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    n integer;
BEGIN
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    EXECUTE format(
        'WITH carried AS ('
        '  INSERT INTO %1$I.chek (datch, bank_n, shobe, num_chek, mab, num_he, code_p, pas, date_d, karg, saiad_number,'
        '                         keeping_storage, noa_sa, n_sa, sharh)'
        '  SELECT o.datch, o.bank_n, o.shobe, o.num_chek, o.mab, o.num_he, o.code_p, o.pas, o.date_d, o.karg, o.saiad_number,'
        '         o.keeping_storage, ''z'', 0, ''چك اول دوره  ، '' || coalesce(o.sharh, '''')'
        '  FROM %2$I.chek o WHERE o.pas IN (''m'', ''v'') ORDER BY o.num_ch'
        '  RETURNING num_ch, datch, date_d, num_chek, mab, pas, karg),'
        ' at_bank AS ('
        '  INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        '  SELECT x.codkol, x.noa, ''b'', x.n_sanad, c.num_ch, c.datch, ''چک وارده ش :'' || coalesce(c.num_chek, '''') || '' '' || coalesce(c.datch, ''''),'
        '         c.mab, 0'
        '  FROM carried c CROSS JOIN LATERAL (VALUES (c.karg, ''d'', 0), (3, ''b'', c.karg)) x(codkol, noa, n_sanad)'
        '  WHERE c.pas = ''v'' RETURNING 1)'
        ' INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT 1, ''b'', ''z'', 0, c.num_ch, c.date_d,'
        '        ''چك وارده('' || c.num_ch || '')'' || coalesce(c.datch, '''') || ''ش'' || coalesce(c.num_chek, ''''), c.mab, 0'
        ' FROM carried c ORDER BY c.num_ch', new_schema, old_schema);
    EXECUTE format('SELECT count(*) FROM %I.chek WHERE noa_sa = ''z'' AND coalesce(n_sa, 0) = 0', new_schema) INTO n;
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;

-- Issued cheques of the old tables not yet cleared ("d"), codes kept, as opening cheques, and a
-- bank row of the ledger for every issued cheque of the new schema's old table.
CREATE OR REPLACE FUNCTION year_open_issued_cheques(p_old text, p_new text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    n integer;
BEGIN
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    n := year_copy_table(p_old, p_new, 'chek_p', 'WHERE o.pas = ''d''', true,
                         jsonb_build_object('noa', '''x''', 'nsanad', '0', 'sharh', '''چك اول دوره،'' || coalesce(o.sharh, '''')'));
    EXECUTE format(
        'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT c.codbank, ''d'', ''p'', 0, c.code, c.date1,'
        '        ''چك صادره('' || c.code || '')'' || coalesce(c.date1, '''') || ''ش'' || coalesce(c.nchek, ''''), 0, c.mab'
        ' FROM %1$I.chek_p c WHERE c.pas = ''d'' ORDER BY c.code', new_schema);
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;

-- Cheque books of the old tables: the leaves not yet written, codes kept, and the books they
-- belong to.
CREATE OR REPLACE FUNCTION year_open_cheque_books(p_old text, p_new text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    n integer;
BEGIN
    n := year_copy_table(p_old, p_new, 'chek_p', 'WHERE nullif(btrim(o.date1), '''') IS NULL AND o.noa = ''a'' AND o.pas = ''a''');
    PERFORM year_copy_table(p_old, p_new, 'chekband',
                            format('WHERE o.id IN (SELECT chekid FROM %I.chek_p WHERE nullif(btrim(date1), '''') IS NULL'
                                   ' AND noa = ''a'' AND pas = ''a'')', old_schema));
    RETURN n;
END
$$;

-- Open orders: customer orders that no line of the old year's sales or purchase invoices names,
-- with their lines, codes kept, re-dated to the start date.
CREATE OR REPLACE FUNCTION year_open_orders(p_old text, p_new text, p_start varchar)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    open_orders text := format('WHERE NOT EXISTS (SELECT 1 FROM %1$I.facto f WHERE f.ordercode = o.codlp)'
                               ' AND NOT EXISTS (SELECT 1 FROM %1$I.kharid_f f WHERE f.ordercode = o.codlp)', old_schema);
    n integer;
BEGIN
    EXECUTE format('DELETE FROM %I.kalaorderdetail WHERE codlp_ IN (SELECT codlp FROM %I.kalaorder)', new_schema, old_schema);
    n := year_copy_table(p_old, p_new, 'kalaorder', open_orders);
    PERFORM year_copy_table(p_old, p_new, 'kalaorderdetail',
                            format('WHERE o.codlp_ IN (SELECT codlp FROM %1$I.kalaorder o %2$s)', old_schema, open_orders), false);
    EXECUTE format('UPDATE %I.kalaorder SET datelp = $1', new_schema) USING p_start;
    RETURN n;
END
$$;

-- Consignment: the new schema's movements dated before the start date (carried ones) and their
-- stock rows replaced by every movement of the old schema's person and goods pairs whose received
-- less returned quantity is not 0 (numbered anew, received first, then by date), each with a
-- consignment stock row dated the start date; p_close ends the code in its description.
CREATE OR REPLACE FUNCTION year_carry_consignment(p_old text, p_new text, p_start varchar, p_close text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    n integer;
BEGIN
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    EXECUTE format('DELETE FROM %1$I.kardex_an WHERE va IN (''1'', ''2'') AND (numfk NOT IN (SELECT code FROM %1$I.am)'
                   ' OR numfk IN (SELECT code FROM %1$I.am WHERE date1 < $1))', new_schema) USING p_start;
    EXECUTE format('DELETE FROM %I.am WHERE date1 < $1', new_schema) USING p_start;
    EXECUTE format(
        'WITH carried AS ('
        '  INSERT INTO %1$I.am (date1, codk, codn, sharh, meg, va, codeanbar, taf2, pelak, shasi, motor)'
        '  SELECT o.date1, o.codk, o.codn, o.sharh, o.meg, o.va, o.codeanbar, o.taf2, o.pelak, o.shasi, o.motor FROM %2$I.am o'
        '  WHERE (o.codn, o.codk) IN (SELECT codn, codk FROM %2$I.am GROUP BY codn, codk'
        '         HAVING sum(CASE WHEN va = 1 THEN coalesce(meg, 0) WHEN va = 0 THEN -coalesce(meg, 0) ELSE 0 END) <> 0)'
        '  ORDER BY o.va DESC, o.date1, o.code RETURNING code, date1, codk, codn, sharh, meg, va, codeanbar)'
        ' INSERT INTO %1$I.kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, megs, geys, mabs, codanbar)'
        ' SELECT CASE WHEN a.va = 1 THEN ''1'' ELSE ''2'' END, a.code, a.codn, a.codk, $1,'
        '        left(''اول دوره اماني ('' || a.code || $2 || coalesce(a.sharh, ''''), 150),'
        '        CASE WHEN a.va = 1 THEN a.meg ELSE 0 END, 0, 0, CASE WHEN a.va = 0 THEN a.meg ELSE 0 END, 0, 0, a.codeanbar'
        ' FROM carried a WHERE a.date1 < $1 ORDER BY a.va DESC, a.date1, a.code', new_schema, old_schema) USING p_start, p_close;
    GET DIAGNOSTICS n = ROW_COUNT;
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;

CREATE OR REPLACE FUNCTION year_open_consignment(p_old text, p_new text, p_start varchar)
RETURNS integer LANGUAGE sql AS $$
    SELECT year_carry_consignment(p_old, p_new, p_start, ')')
$$;

-- Contractor production parts: each part line's remainder (its quantity less what the production
-- runs linked to the part took of its goods, stock rows "t" going out), where above 0, and the
-- carried parts with their transfer note negated. Nothing when either schema lacks the tables.
CREATE OR REPLACE FUNCTION year_open_contractor_parts(p_old text, p_new text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    n integer;
BEGIN
    IF to_regclass(format('%I.tolid_part_detail', old_schema)) IS NULL OR to_regclass(format('%I.tolid_part_detail', new_schema)) IS NULL
       OR to_regclass(format('%I.tolid_part_connecttotole', old_schema)) IS NULL THEN
        RETURN 0;
    END IF;
    EXECUTE format(
        'INSERT INTO %1$I.tolid_part_detail (id_part, id_kala, id_anbar, meg)'
        ' SELECT d.id_part, d.id_kala, d.id_anbar, d.meg - coalesce((SELECT sum(k.megs) FROM %2$I.kardex_an k'
        '        WHERE k.va = ''t'' AND k.megs > 0 AND k.codekala = d.id_kala'
        '          AND k.numfk IN (SELECT c.code_tolid FROM %2$I.tolid_part_connecttotole c WHERE c.code_part = d.id_part)), 0)'
        ' FROM %2$I.tolid_part_detail d'
        ' WHERE d.meg - coalesce((SELECT sum(k.megs) FROM %2$I.kardex_an k'
        '        WHERE k.va = ''t'' AND k.megs > 0 AND k.codekala = d.id_kala'
        '          AND k.numfk IN (SELECT c.code_tolid FROM %2$I.tolid_part_connecttotole c WHERE c.code_part = d.id_part)), 0) > 0',
        new_schema, old_schema);
    GET DIAGNOSTICS n = ROW_COUNT;
    PERFORM year_copy_table(p_old, p_new, 'tolid_part_main',
                            format('WHERE o.code IN (SELECT id_part FROM %I.tolid_part_detail)', new_schema), true,
                            '{"havaleenbarcode": "-o.havaleenbarcode"}');
    RETURN n;
END
$$;

-- Serials still in stock, from the serial register (status 1) or else from the older serial
-- table (not sold, or sold and returned), as openings: one serial master row per goods dated the
-- start date and an event per serial. The session's event marker is set to -1 first so that the
-- serial triggers write no events of their own. The older table is then copied with its sold
-- serials left out and its purchase links cleared.
CREATE OR REPLACE FUNCTION year_open_serials(p_old text, p_new text, p_start varchar)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    register boolean;
    n integer;
BEGIN
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    DROP TABLE IF EXISTS pg_temp.tmp_identitymaster;
    CREATE TEMP TABLE tmp_identitymaster (id_master integer, statusmaster smallint);
    INSERT INTO tmp_identitymaster VALUES (-1, 0);
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.serial_detail)', old_schema) INTO register;
    CREATE TEMP TABLE tmp_year_serials ON COMMIT DROP AS
        SELECT 0::integer AS codk, ''::varchar AS ser, ''::varchar AS sharh, 0::integer AS anbarcode WITH NO DATA;
    IF register THEN
        EXECUTE format('INSERT INTO tmp_year_serials SELECT codk, ser, sharh, anbarcode FROM %I.serial_detail WHERE status = 1 ORDER BY id',
                       old_schema);
    ELSE
        EXECUTE format('INSERT INTO tmp_year_serials SELECT DISTINCT codk, ser, sharhser, coda FROM %I.serial'
                       ' WHERE coalesce(codf, 0) <= 0 OR (vaf = ''c'' AND codf > 0) ORDER BY codk, ser', old_schema);
    END IF;
    EXECUTE format(
        'WITH details AS ('
        '  INSERT INTO %1$I.serial_detail (codk, ser, status, sharh, anbarcode, va_detail, fact_detail)'
        '  SELECT codk, ser, 1, sharh, anbarcode, ''a'', codk FROM tmp_year_serials ORDER BY codk, ser RETURNING id, codk, anbarcode),'
        ' masters AS ('
        '  INSERT INTO %1$I.serial_master (datec, numfact, va_fact)'
        '  SELECT $1, codk, ''a'' FROM (SELECT DISTINCT codk FROM tmp_year_serials) g ORDER BY codk RETURNING id, numfact)'
        ' INSERT INTO %1$I.serial_event (idser, idmaster, anbar)'
        ' SELECT d.id, m.id, d.anbarcode FROM details d JOIN masters m ON m.numfact = d.codk ORDER BY d.id', new_schema) USING p_start;
    GET DIAGNOSTICS n = ROW_COUNT;
    IF NOT register THEN
        PERFORM year_copy_table(p_old, p_new, 'serial', 'WHERE coalesce(o.codf, 0) <= 0');
        EXECUTE format('UPDATE %I.serial SET vak = ''a'', mainkh = 0, codkh = 0 WHERE codkh > 0', new_schema);
    END IF;
    DROP TABLE tmp_year_serials;
    DROP TABLE tmp_identitymaster;
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;

-- Projects: the open projects (no income code yet), codes kept; one cost row per open project and
-- expense code of the old year, its sum on the chosen person dated the start date; and for each
-- of those cost rows the person's credit and the project's debit in kol.
CREATE OR REPLACE FUNCTION year_open_projects(p_old text, p_new text, p_start varchar, p_person integer)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    n integer;
BEGIN
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    PERFORM year_copy_table(p_old, p_new, 'project', 'WHERE coalesce(o.daramadcode, 0) = 0');
    EXECUTE format(
        'WITH costs AS ('
        '  INSERT INTO %1$I.hazineproject (projectcode, hazinecode, percode, date, cost, comment, atfnum, firstcost, avarez)'
        '  SELECT h.projectcode, h.hazinecode, $2, $1, sum(coalesce(h.cost, 0)), ''انتقال مانده ار سال قبل به سال جديد'', '''','
        '         sum(coalesce(h.cost, 0)), 0'
        '  FROM %2$I.hazineproject h JOIN %2$I.project p ON p.id = h.projectcode WHERE coalesce(p.daramadcode, 0) = 0'
        '  GROUP BY h.projectcode, h.hazinecode ORDER BY h.projectcode, h.hazinecode'
        '  RETURNING num_sanad, projectcode, hazinecode, percode, date, cost)'
        ' INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT x.codkol, x.noa, ''ه'', c.num_sanad, c.hazinecode, c.date, x.sharh, x.bed, x.bes'
        ' FROM costs c JOIN %1$I.project p ON p.id = c.projectcode'
        ' CROSS JOIN LATERAL (VALUES (c.percode, ''m'', ''سند پروژه('' || c.num_sanad || '')'' || coalesce(p.projectname, '''')'
        '                             || '' انتقال مانده از سال قبل به سال جديد'', 0::numeric, c.cost),'
        '                            (c.projectcode, ''ه'', '''', c.cost, 0::numeric)) x(codkol, noa, sharh, bed, bes)'
        ' ORDER BY c.num_sanad, x.noa', new_schema, old_schema) USING p_start, p_person;
    GET DIAGNOSTICS n = ROW_COUNT;
    PERFORM set_config('search_path', path, true);
    RETURN n;
END
$$;

-- The persons' currency openings of p_new dated p_date: one row per person and currency of
-- p_old's person ledger, by the net of its currency amounts (a net of 0 still gets its row).
CREATE OR REPLACE FUNCTION year_person_currency_openings(p_old text, p_new text, p_date varchar)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format(
        'INSERT INTO %I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, codearz, bedarz, besarz, currencyprice)'
        ' SELECT x.codkol, ''m'', ''a'', 0, x.codkol, $1, ''مانده حساب اول دوره ارزی'', 0, 0, x.codearz,'
        '        CASE WHEN x.s < 0 THEN -x.s ELSE 0 END, CASE WHEN x.s > 0 THEN x.s ELSE 0 END, ''0'''
        ' FROM (SELECT k.codkol, k.codearz, sum(coalesce(k.besarz, 0)) - sum(coalesce(k.bedarz, 0)) AS s FROM %I.kol k'
        '       WHERE k.noa = ''m'' AND k.codearz > 0 GROUP BY k.codkol, k.codearz) x ORDER BY x.codkol, x.codearz',
        year_schema(p_new), year_schema(p_old)) USING p_date;
END
$$;

-- A schema's goods stock columns from its stock card: mogod the balance of all rows, mogodf1 that
-- of warehouse 1 in units of the goods' pack (joz), each to 4 decimals, 0 without rows.
CREATE OR REPLACE FUNCTION year_goods_stock_columns(p_schema text, p_cost boolean)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format(
        'UPDATE %1$I.kala g SET mogod = coalesce(s.q, 0), mogodf1 = coalesce(s.q1, 0)%2$s'
        ' FROM %1$I.kala g2 LEFT JOIN (SELECT k.codekala, round((sum(coalesce(k.megv, 0)) - sum(coalesce(k.megs, 0)))::numeric, 4) AS q,'
        '                                     round((sum(coalesce(k.megv, 0)) FILTER (WHERE k.codanbar = 1)'
        '                                            - sum(coalesce(k.megs, 0)) FILTER (WHERE k.codanbar = 1))::numeric, 4) AS q1'
        '                              FROM %1$I.kardex_an k GROUP BY k.codekala) s ON s.codekala = g2.code'
        ' WHERE g2.code = g.code', year_schema(p_schema), CASE WHEN p_cost THEN ', geya = round(coalesce(g.geym, 0), 4)' ELSE '' END);
    EXECUTE format('UPDATE %I.kala SET mogodf1 = round((mogodf1 / joz)::numeric, 4) WHERE mogodf1 <> 0 AND joz > 0', p_schema);
END
$$;

-- The refresh of a new year's openings from the old year in its present state, one category at a
-- time; each routine is the category's unit of work inside the caller's transaction. A category
-- whose opening document has been posted in the new year is refused: the routine returns false
-- and writes nothing.

-- The counter lines of the bank openings (codkol -3, "c") of a schema written anew: one per bank
-- opening row, so that the openings balance however often they are written.
CREATE OR REPLACE FUNCTION year_bank_counter_lines(p_new text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('DELETE FROM %I.kol WHERE codkol = -3 AND noa = ''c'' AND va = ''a'' AND coalesce(n_sanad, 0) = 0'
                   ' AND coalesce(cod_n, 0) = 0', year_schema(p_new));
    EXECUTE format(
        'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT -3, ''c'', ''a'', 0, 0, k.date1, ''موجودي اول دوره'', 0, k.bed FROM %1$I.kol k'
        ' WHERE k.noa = ''d'' AND k.va = ''a'' AND coalesce(k.n_sanad, 0) = 0 AND coalesce(k.cod_n, 0) = 0 AND k.codkol > 0'
        ' ORDER BY k.codkol', p_new);
END
$$;

-- Whether a row of a new year's persons, goods or banks carries a voucher number: its opening
-- document has been posted.
CREATE OR REPLACE FUNCTION year_opening_posted(p_new text, p_table text)
RETURNS boolean LANGUAGE plpgsql STABLE AS $$
DECLARE
    posted boolean;
BEGIN
    IF p_table NOT IN ('name_mo', 'kala', 'bank') THEN
        RAISE EXCEPTION 'no opening document for %', p_table;
    END IF;
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I WHERE coalesce(numsanad, 0) <> 0)', year_schema(p_new), p_table) INTO posted;
    RETURN posted;
END
$$;

-- Persons: the new year's openings of the old year's persons, from their remainders now.
CREATE OR REPLACE FUNCTION year_refresh_persons(p_old text, p_new text, p_start varchar)
RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
BEGIN
    IF year_opening_posted(p_new, 'name_mo') THEN
        RETURN false;
    END IF;
    PERFORM set_config('search_path', format('%I, public', old_schema), true);
    PERFORM spname_mo_update();
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    EXECUTE format('UPDATE %I.name_mo n SET man_f = o.man_n, mah_f = o.mah_n FROM %I.name_mo o WHERE o.code = n.code',
                   new_schema, old_schema);
    EXECUTE format('DELETE FROM %I.kol WHERE noa = ''m'' AND va = ''a'' AND codkol IN (SELECT code FROM %I.name_mo)',
                   new_schema, old_schema);
    PERFORM year_person_currency_openings(p_old, p_new, p_start);
    EXECUTE format(
        'INSERT INTO %I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT p.code, ''m'', ''a'', 0, p.code, $1, ''مانده حساب اول دوره'','
        '        CASE WHEN btrim(p.mah_n) = ''بدهكار'' THEN p.man_n ELSE 0 END,'
        '        CASE WHEN btrim(p.mah_n) = ''بدهكار'' THEN 0 ELSE p.man_n END'
        ' FROM %I.name_mo p WHERE p.man_n > 0 ORDER BY p.code', new_schema, old_schema) USING p_start;
    PERFORM spname_mo_update();
    PERFORM set_config('search_path', path, true);
    RETURN true;
END
$$;

-- Goods without serials or identifiers (in either year): their stock openings (dated the day
-- before the start date, a negative warehouse left out) and ledger openings, on the quantity of
-- the refreshed opening rows; then the new card costed, the stock columns, the owed quantities.
CREATE OR REPLACE FUNCTION year_refresh_goods(p_old text, p_new text, p_start varchar)
RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    day_before varchar := fn_adddate(p_start, -1);
BEGIN
    IF year_opening_posted(p_new, 'kala') THEN
        RETURN false;
    END IF;
    -- The old card costed; its sums per goods item and warehouse (tmp_year_stock) give the openings.
    PERFORM set_config('search_path', format('%I, public', old_schema), true);
    PERFORM year_stock_costs();
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    DROP TABLE IF EXISTS pg_temp.tmp_year_refreshed;
    EXECUTE format('CREATE TEMP TABLE tmp_year_refreshed ON COMMIT DROP AS SELECT n.code, round(coalesce(o.geym, 0)::numeric, 4) AS geym'
                   ' FROM %I.kala n JOIN %I.kala o ON o.code = n.code'
                   ' WHERE coalesce(n.ser, 0) = 0 AND coalesce(n.isshenasekala, 0) = 0'
                   '   AND coalesce(o.ser, 0) = 0 AND coalesce(o.isshenasekala, 0) = 0', new_schema, old_schema);
    EXECUTE format('UPDATE %I.kala n SET geya = r.geym FROM tmp_year_refreshed r WHERE r.code = n.code', new_schema);
    EXECUTE format('DELETE FROM %I.kardex_an WHERE va = ''v'' AND coalesce(numfk, 0) = 0 AND coalesce(codename, 0) = 0'
                   ' AND codekala IN (SELECT code FROM tmp_year_refreshed)', new_schema);
    EXECUTE format(
        'INSERT INTO %1$I.kardex_an (va, numfk, codename, codekala, codanbar, date1, sharh, megv, geyv, mabv, megs, geys, mabs, radifkardex)'
        ' SELECT ''v'', 0, 0, s.codekala, s.codanbar, $1, ''موجودي اول دوره'', s.q, r.geym, (s.q * r.geym)::numeric(19,4), 0, 0, 0, 0'
        ' FROM pg_temp.tmp_year_stock s'
        ' JOIN tmp_year_refreshed r ON r.code = s.codekala WHERE s.q > 0 ORDER BY s.codekala, s.codanbar',
        new_schema) USING day_before;
    -- The goods' ledger openings rest on the refreshed opening rows.
    EXECUTE format(
        'UPDATE %1$I.kala g SET mogod_f = coalesce((SELECT round(sum(k.megv)::numeric, 4) FROM %1$I.kardex_an k'
        '       WHERE k.codekala = g.code AND k.va = ''v'' AND coalesce(k.numfk, 0) = 0 AND coalesce(k.codename, 0) = 0), 0)'
        ' WHERE g.code IN (SELECT code FROM tmp_year_refreshed)', new_schema);
    EXECUTE format('DELETE FROM %I.kol WHERE noa = ''k'' AND va = ''a'' AND coalesce(n_sanad, 0) = 0'
                   ' AND codkol IN (SELECT code FROM tmp_year_refreshed)', new_schema);
    EXECUTE format(
        'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, mah)'
        ' SELECT g.code, ''k'', ''a'', 0, 0, $1, ''موجودي اول دوره'', (coalesce(g.geya, 0) * g.mogod_f)::numeric(19,4), 0, ''~'''
        ' FROM %1$I.kala g WHERE g.mogod_f > 0 AND g.code IN (SELECT code FROM tmp_year_refreshed) ORDER BY g.code',
        new_schema) USING day_before;
    PERFORM year_stock_costs();
    PERFORM year_goods_stock_columns(p_new, false);
    DROP TABLE tmp_year_refreshed;
    PERFORM year_carry_owed(p_old, p_new, true, true);
    PERFORM year_carry_owed(p_old, p_new, false, true);
    PERFORM set_config('search_path', path, true);
    RETURN true;
END
$$;

-- Consignment: the carried movements replaced by the old year's open pairs as they are now.
CREATE OR REPLACE FUNCTION year_refresh_consignment(p_old text, p_new text, p_start varchar)
RETURNS boolean LANGUAGE sql AS $$
    SELECT year_carry_consignment(p_old, p_new, p_start, ') ') >= 0
$$;

-- Banks: each bank's opening the old year's remainder now (an overdrawn bank negative); the
-- counter lines written anew, one per bank opening of the new year (its own banks included), so
-- the openings balance after any number of refreshes.
CREATE OR REPLACE FUNCTION year_refresh_banks(p_old text, p_new text, p_start varchar)
RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
BEGIN
    IF year_opening_posted(p_new, 'bank') THEN
        RETURN false;
    END IF;
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    EXECUTE format('UPDATE %I.bank n SET mog_f = coalesce(o.mog_n, 0) FROM %I.bank o WHERE o.code = n.code AND n.code > 0',
                   new_schema, old_schema);
    EXECUTE format('DELETE FROM %I.kol WHERE noa = ''d'' AND va = ''a'' AND coalesce(n_sanad, 0) = 0 AND coalesce(cod_n, 0) = 0'
                   ' AND codkol IN (SELECT code FROM %I.bank WHERE code > 0)', new_schema, old_schema);
    EXECUTE format(
        'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT b.code, ''d'', ''a'', 0, 0, $1, ''موجودي اول دوره'', b.mog_f, 0 FROM %1$I.bank b'
        ' WHERE b.code > 0 AND coalesce(b.mog_f, 0) <> 0 AND b.code IN (SELECT code FROM %2$I.bank) ORDER BY b.code',
        new_schema, old_schema) USING p_start;
    PERFORM year_bank_counter_lines(p_new);
    PERFORM set_config('search_path', path, true);
    RETURN true;
END
$$;

-- Cash boxes: the cash row's opening, the cash openings of the old year's boxes (any sign) and
-- their currency openings dated p_today, and the old year's boxes copied over the new year's at
-- their balances.
CREATE OR REPLACE FUNCTION year_refresh_cash(p_old text, p_new text, p_start varchar, p_today varchar)
RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
    old_schema text := year_schema(p_old);
    new_schema text := year_schema(p_new);
    path text := current_setting('search_path');
    posted boolean;
BEGIN
    -- The boxes keep no voucher number of their own: a posted opening is a box's opening row that
    -- carries its voucher's number.
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %1$I.sandogh s JOIN %1$I.kol k ON coalesce(k.tafcode, 0) = coalesce(s.tafcode, 0)'
                   ' AND k.noa = ''s'' AND coalesce(k.codkol, 0) = 0 AND k.va = ''a'' AND coalesce(k.n_sanad, 0) = 0'
                   ' AND coalesce(k.cod_n, 0) = 0 WHERE coalesce(k.numsanad, 0) <> 0 AND k.bed > 0)', new_schema) INTO posted;
    IF posted THEN
        RETURN false;
    END IF;
    PERFORM set_config('search_path', format('%I, public', new_schema), true);
    EXECUTE format('UPDATE %I.bank n SET mog_f = coalesce(o.mog_n, 0) FROM %I.bank o WHERE o.code = 0 AND n.code = 0',
                   new_schema, old_schema);
    EXECUTE format('DELETE FROM %I.kol WHERE noa = ''s'' AND coalesce(codkol, 0) = 0 AND va = ''a'''
                   ' AND (coalesce(tafcode, 0) = 0 OR tafcode IN (SELECT tafcode FROM %I.sandogh))', new_schema, old_schema);
    PERFORM year_cash_currency_openings(p_old, p_new, p_today);
    EXECUTE format(
        'INSERT INTO %1$I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes)'
        ' SELECT 0, ''s'', ''a'', 0, 0, $1, ''حساب اول دوره صندوق'', b.mog_f, 0 FROM %1$I.bank b WHERE b.code = 0 AND coalesce(b.mog_f, 0) <> 0',
        new_schema) USING p_start;
    PERFORM year_box_balances(p_old);
    EXECUTE format(
        'INSERT INTO %I.kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode)'
        ' SELECT 0, ''s'', ''a'', 0, 0, $1, ''حساب اول دوره صندوق'', x.balance, 0, x.tafcode FROM tmp_year_boxes x'
        ' WHERE x.code > 0 ORDER BY x.code', new_schema) USING p_start;
    EXECUTE format('DELETE FROM %I.sandogh WHERE code IN (SELECT code FROM tmp_year_boxes)', new_schema);
    EXECUTE format('INSERT INTO %I.sandogh (code, cod, sharh, va, mog_f, tafcode) OVERRIDING SYSTEM VALUE'
                   ' SELECT x.code, x.cod, x.sharh, x.va, x.balance, x.tafcode FROM tmp_year_boxes x ORDER BY x.code', new_schema);
    DROP TABLE tmp_year_boxes;
    PERFORM move_identity_past_largest('sandogh', 'code');
    PERFORM set_config('search_path', path, true);
    RETURN true;
END
$$;
