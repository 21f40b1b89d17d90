-- Before a fiscal year is carried into a new company schema: the stock states the carry cannot
-- reproduce, and the sales not yet dispatched and purchases not yet received that become the new
-- year's opening quantities. Schema names reach the statements only through format('%I'), after
-- year_schema() has checked them.

-- The name itself when it is a company schema ("hesab" and digits); anything else is refused.
CREATE OR REPLACE FUNCTION year_schema(p_schema text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF p_schema IS NULL OR p_schema !~ '^hesab[0-9]+$' THEN
        RAISE EXCEPTION 'not a company schema: %', p_schema;
    END IF;
    RETURN p_schema;
END
$$;

-- Goods with a negative stock in some warehouse while their total stock is above 0. With p_new,
-- only goods without serials both in p_old and in p_new. A warehouse's stock is the sum of megv
-- less the sum of megs, each value and each sum taken to 4 decimals.
CREATE OR REPLACE FUNCTION year_negative_warehouse_goods(p_old text, p_new text DEFAULT NULL)
RETURNS integer LANGUAGE plpgsql STABLE AS $$
DECLARE
    n integer;
BEGIN
    PERFORM year_schema(p_old);
    IF p_new IS NOT NULL THEN
        PERFORM year_schema(p_new);
    END IF;
    EXECUTE format(
        'SELECT count(*) FROM (SELECT w.codekala FROM ('
        '  SELECT k.codekala, round(round(sum(round(coalesce(k.megv, 0)::numeric, 4)), 4)'
        '                         - round(sum(round(coalesce(k.megs, 0)::numeric, 4)), 4), 4) AS q'
        '  FROM %1$I.kardex_an k GROUP BY k.codekala, k.codanbar) w'
        ' WHERE $1 IS NULL OR (NOT EXISTS (SELECT 1 FROM %1$I.kala g WHERE g.code = w.codekala AND coalesce(g.ser, 0) <> 0)'
        '                      AND NOT EXISTS (SELECT 1 FROM %2$I.kala g WHERE g.code = w.codekala AND coalesce(g.ser, 0) <> 0))'
        ' GROUP BY w.codekala HAVING min(w.q) < 0 AND sum(w.q) > 0) x',
        p_old, coalesce(p_new, p_old)) INTO n USING p_new;
    RETURN n;
END
$$;

-- Warehouse and goods pairs whose identifier stock differs from their stock, both taken to whole
-- units; only pairs that have identifier rows. An identifier row counts in when its stock row
-- has megv above 0 and out when megs is above 0.
CREATE OR REPLACE FUNCTION year_identifier_stock_differences(p_old text)
RETURNS integer LANGUAGE plpgsql STABLE AS $$
DECLARE
    n integer;
BEGIN
    PERFORM year_schema(p_old);
    EXECUTE format(
        'WITH ids AS ('
        '  SELECT k.codanbar, k.codekala,'
        '         round(sum(CASE WHEN k.megv > 0 THEN coalesce(s.meg, 0) ELSE 0 END)::numeric'
        '               - sum(CASE WHEN k.megs > 0 THEN coalesce(s.meg, 0) ELSE 0 END)::numeric) AS q'
        '  FROM %1$I.kardex_an_shenasekala s JOIN %1$I.kardex_an k ON k.num = s.numkardex_an'
        '  GROUP BY k.codanbar, k.codekala),'
        ' stock AS ('
        '  SELECT k.codanbar, k.codekala, round(sum(coalesce(k.megv, 0))::numeric - sum(coalesce(k.megs, 0))::numeric) AS q'
        '  FROM %1$I.kardex_an k'
        '  WHERE EXISTS (SELECT 1 FROM ids i WHERE i.codanbar IS NOT DISTINCT FROM k.codanbar AND i.codekala = k.codekala)'
        '  GROUP BY k.codanbar, k.codekala)'
        ' SELECT count(*) FROM ids i JOIN stock s ON s.codanbar IS NOT DISTINCT FROM i.codanbar AND s.codekala = i.codekala'
        ' WHERE s.q <> i.q', p_old) INTO n;
    RETURN n;
END
$$;

-- The quantities still owed per person, goods and warehouse, into tmp_year_owed: p_sales the
-- sales not yet dispatched, else the purchases not yet received (with their average price).
-- Part 1: invoice lines whose invoice moved no stock, less the notes made from invoices
-- (dispatch status 3, receipt status 4); part 2: the old year's own openings, less the notes made
-- against them (dispatch status 4, receipt status 5). A missing person, goods or warehouse code
-- counts as 0, so that the parts meet by plain equality.
CREATE OR REPLACE FUNCTION year_owed_quantities(p_old text, p_sales boolean)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    head text := CASE WHEN p_sales THEN 'fact' ELSE 'list_kharid' END;
    lines text := CASE WHEN p_sales THEN 'facto' ELSE 'kharid_f' END;
    num text := CASE WHEN p_sales THEN 'numfact' ELSE 'numkh' END;
    kind text := CASE WHEN p_sales THEN 's' ELSE 'v' END;
    note text := CASE WHEN p_sales THEN 'anbarreceiptsell' ELSE 'anbarreceipt' END;
    note_lines text := CASE WHEN p_sales THEN 'anbarreceiptdetailsell' ELSE 'anbarreceiptdetail' END;
    from_invoice integer := CASE WHEN p_sales THEN 3 ELSE 4 END;
    opening text := CASE WHEN p_sales THEN 'havaleazforosh_avaldoreh' ELSE 'residazkharid_avaldoreh' END;
    price text := CASE WHEN p_sales THEN '0' ELSE 'l.geykardex' END;
    opening_price text := CASE WHEN p_sales THEN '0' ELSE 'o.geyavaldoreh' END;
BEGIN
    PERFORM year_schema(p_old);
    DROP TABLE IF EXISTS tmp_year_owed;
    CREATE TEMP TABLE tmp_year_owed (codeperson integer, codekala integer, codeanbar integer, meg double precision,
                                     gey double precision);
    EXECUTE format(
        'WITH noted AS ('
        '  SELECT a.sanadstatus AS status, coalesce(a.percode, 0) AS percode, coalesce(d.kalacode, 0) AS kalacode,'
        '         coalesce(d.anbarcode, 0) AS anbarcode, sum(coalesce(d.meg1, 0)) AS meg'
        '  FROM %1$I.%6$I a JOIN %1$I.%7$I d ON d.anbarreceiptcode = a.id'
        '  WHERE a.sanadstatus IN ($1, $1 + 1) GROUP BY 1, 2, 3, 4),'
        ' invoiced AS ('
        '  SELECT coalesce(h.codename, 0) AS percode, l.codekala, coalesce(l.codanbar, 0) AS anbarcode,'
        '         sum(coalesce(l.meg, 0)) AS meg, sum(coalesce(l.meg, 0) * coalesce(%9$s, 0)) AS amount'
        '  FROM %1$I.%3$I l JOIN %1$I.%2$I h ON h.%4$I = l.%4$I'
        '  WHERE l.codekala > 0'
        '    AND NOT EXISTS (SELECT 1 FROM %1$I.kardex_an k WHERE k.va = %5$L AND k.numfk = l.%4$I)'
        '  GROUP BY 1, 2, 3),'
        ' openings AS ('
        '  SELECT coalesce(o.codeperson, 0) AS percode, coalesce(o.codekala, 0) AS codekala, coalesce(o.codeanbar, 0) AS anbarcode,'
        '         sum(coalesce(o.megavaldoreh, 0)) AS meg, max(coalesce(%10$s, 0)) AS gey'
        '  FROM %1$I.%8$I o GROUP BY 1, 2, 3),'
        ' parts AS ('
        '  SELECT i.percode, i.codekala, i.anbarcode, i.meg - coalesce(n.meg, 0) AS meg,'
        '         CASE WHEN i.meg = 0 THEN 0 ELSE round((i.amount / i.meg)::numeric) END AS gey'
        '  FROM invoiced i LEFT JOIN noted n ON n.status = $1 AND n.percode = i.percode'
        '       AND n.kalacode = i.codekala AND n.anbarcode = i.anbarcode'
        '  UNION ALL'
        '  SELECT o.percode, o.codekala, o.anbarcode, o.meg - coalesce(n.meg, 0), o.gey'
        '  FROM openings o LEFT JOIN noted n ON n.status = $1 + 1 AND n.percode = o.percode'
        '       AND n.kalacode = o.codekala AND n.anbarcode = o.anbarcode)'
        ' INSERT INTO tmp_year_owed (codeperson, codekala, codeanbar, meg, gey)'
        ' SELECT percode, codekala, anbarcode, sum(meg),'
        '        CASE WHEN sum(meg) > 0 THEN round((sum(meg * gey) / sum(meg))::numeric) ELSE 0 END'
        ' FROM parts GROUP BY 1, 2, 3',
        p_old, head, lines, num, kind, note, note_lines, opening, price, opening_price) USING from_invoice;
END
$$;

-- UpdatehavalNashode / UpdateResidNashode: the owed quantities of p_old written into p_new's
-- openings. Insert mode adds every remainder above 0. Refresh mode applies a remainder only when
-- it is not below what p_new has already noted against that opening (dispatch status 4, receipt
-- status 5): the opening row is replaced, or removed when nothing is owed any more; after a
-- refresh of purchases the opening receipt notes of p_new take the refreshed prices.
CREATE OR REPLACE FUNCTION year_carry_owed(p_old text, p_new text, p_sales boolean, p_refresh boolean)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    opening text := CASE WHEN p_sales THEN 'havaleazforosh_avaldoreh' ELSE 'residazkharid_avaldoreh' END;
    note text := CASE WHEN p_sales THEN 'anbarreceiptsell' ELSE 'anbarreceipt' END;
    note_lines text := CASE WHEN p_sales THEN 'anbarreceiptdetailsell' ELSE 'anbarreceiptdetail' END;
    against_opening integer := CASE WHEN p_sales THEN 4 ELSE 5 END;
    price_column text := CASE WHEN p_sales THEN '' ELSE ', geyavaldoreh' END;
    price_value text := CASE WHEN p_sales THEN '' ELSE ', r.gey' END;
    n integer;
BEGIN
    PERFORM year_schema(p_new);
    PERFORM year_owed_quantities(p_old, p_sales);
    IF p_refresh THEN
        EXECUTE format(
            'DELETE FROM tmp_year_owed r WHERE r.meg < (SELECT coalesce(sum(d.meg1), 0) FROM %1$I.%2$I a'
            ' JOIN %1$I.%3$I d ON d.anbarreceiptcode = a.id WHERE a.sanadstatus = $1'
            ' AND coalesce(a.percode, 0) = r.codeperson AND coalesce(d.kalacode, 0) = r.codekala'
            ' AND coalesce(d.anbarcode, 0) = r.codeanbar)', p_new, note, note_lines) USING against_opening;
        EXECUTE format(
            'DELETE FROM %1$I.%2$I o USING tmp_year_owed r WHERE coalesce(o.codeperson, 0) = r.codeperson'
            ' AND coalesce(o.codekala, 0) = r.codekala AND coalesce(o.codeanbar, 0) = r.codeanbar',
            p_new, opening);
    END IF;
    EXECUTE format(
        'INSERT INTO %1$I.%2$I (codeperson, codekala, codeanbar, megavaldoreh%3$s)'
        ' SELECT r.codeperson, r.codekala, r.codeanbar, r.meg%4$s FROM tmp_year_owed r WHERE r.meg > 0'
        ' ORDER BY r.codeperson, r.codekala, r.codeanbar',
        p_new, opening, price_column, price_value);
    GET DIAGNOSTICS n = ROW_COUNT;
    IF p_refresh AND NOT p_sales THEN
        -- The n-th line of an opening receipt note is its stock row "H" with radifkardex n.
        EXECUTE format(
            'WITH l AS (SELECT d.id, d.meg1, a.id AS note, o.geyavaldoreh AS gey,'
            '                  row_number() OVER (PARTITION BY a.id ORDER BY d.id) AS n'
            '           FROM %1$I.anbarreceipt a JOIN %1$I.anbarreceiptdetail d ON d.anbarreceiptcode = a.id'
            '           LEFT JOIN %1$I.residazkharid_avaldoreh o ON coalesce(o.codeperson, 0) = coalesce(a.percode, 0)'
            '                AND coalesce(o.codekala, 0) = coalesce(d.kalacode, 0) AND coalesce(o.codeanbar, 0) = coalesce(d.anbarcode, 0)'
            '           WHERE a.sanadstatus = 5),'
            ' stock AS (UPDATE %1$I.kardex_an k SET geyv = l.gey, mabv = (coalesce(k.megv, 0) * l.gey)::numeric(19,4)'
            '           FROM l WHERE l.gey IS NOT NULL AND k.va = ''H'' AND k.numfk = l.note AND k.radifkardex = l.n)'
            ' UPDATE %1$I.anbarreceiptdetail d SET cost1 = l.gey, cost2 = (coalesce(d.meg1, 0) * l.gey)::numeric(19,4)'
            ' FROM l WHERE l.gey IS NOT NULL AND d.id = l.id', p_new);
    END IF;
    DROP TABLE IF EXISTS tmp_year_owed;
    RETURN n;
END
$$;
