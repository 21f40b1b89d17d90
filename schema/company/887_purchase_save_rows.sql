-- The purchase invoice's save on the server: the rows it writes from the session's working
-- tables (tmp_khariddtl and the levies) in one call, and after its ledger rows the stored figures
-- they move, inside the save's transaction. Their plans are kept from the first call: the
-- session's plans are otherwise made again for each run, which costs more than the statements.

-- A goods line's stock cost: its amount less its discount (percent, and in trade 6 the amount),
-- plus its freight (trades 3 and 4: amount plus freight), plus its share of the additions by its
-- net over p_base when p_shared.
CREATE OR REPLACE FUNCTION purchase_line_cost(p_trade integer, p_mabkol numeric, p_takhdar double precision, p_takhmab numeric,
                                              p_hamlcost numeric, p_khales numeric, p_shared boolean, p_additions numeric,
                                              p_base numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p_trade IN (3, 4) THEN p_mabkol + COALESCE(p_hamlcost, 0)
                WHEN p_trade = 6 THEN p_mabkol - COALESCE(p_takhdar, 0)::numeric * p_mabkol / 100 - COALESCE(p_takhmab, 0)
                                      + COALESCE(p_hamlcost, 0)
                ELSE p_mabkol - COALESCE(p_takhdar, 0)::numeric * p_mabkol / 100 + COALESCE(p_hamlcost, 0) END
         + CASE WHEN p_shared THEN p_additions * COALESCE(p_khales, 0) / NULLIF(p_base, 0) ELSE 0 END
$$;

-- The ledger rows of purchase p_n from the working tables, in their order (ord): of the invoice
-- (va 'r': the final discount, each goods line, the goods' freight in and out, the expense lines,
-- the supplier's credit of p_net, the cash paid) and of its additions and levies (va 'k': additions
-- to persons, to the cash box and to banks, the levies when p_with_levies, the line levies by
-- account marked bag -1). grp: 0 the invoice's, 1 to 3 the additions by kind, 4 the levies.
CREATE OR REPLACE FUNCTION purchase_ledger_rows(p_n integer, p_supplier integer, p_taf2 integer, p_coffer_taf2 integer,
                                                p_final_discount numeric, p_net numeric, p_cash numeric, p_sharh varchar,
                                                p_name varchar, p_with_levies boolean)
RETURNS TABLE (ord bigint, grp integer, va varchar, noa varchar, codkol integer, bed numeric, bes numeric, sharh varchar,
               cod_n integer, tafcode integer, bag integer)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
BEGIN
    RETURN QUERY
    WITH lines AS (
        SELECT row_number() OVER (ORDER BY d.iskala DESC, d.id) AS i, COALESCE(d.iskala, 0) = 1 AS goods, d.kalacode,
               COALESCE(d.mabkol, 0) AS mabkol, COALESCE(d.comment, '') AS comment, COALESCE(d.hamlcost, 0) AS freight,
               COALESCE(d.hamltyp, 0) = 1 AS to_person, COALESCE(d.hamlid, 0) AS payee, COALESCE(d.hamltaf2, 0) AS payee_taf2,
               d.num, COALESCE(d.barnameid, '') AS waybill
        FROM tmp_khariddtl d),
    head AS (SELECT '(خ' || p_n || ')' AS t),
    r (ord, grp, va, noa, codkol, bed, bes, sharh, cod_n, tafcode, bag) AS (
        SELECT 0::bigint, 0, 'r'::varchar, 'E'::varchar, 0, 0::numeric, p_final_discount, ('تخفيف فاكتور خريد' || p_n)::varchar,
               p_supplier, 0, NULL::integer
         WHERE p_final_discount > 0
        UNION ALL
        SELECT 10000000 + l.i, 0, 'r', 'k', l.kalacode, l.mabkol, 0, 'خريدكالا شماره(' || p_n || ')' || l.comment, p_supplier, 0, NULL
          FROM lines l WHERE l.goods
        UNION ALL
        SELECT 20000000 + l.i, 0, 'r', 'k', l.kalacode, l.freight, 0, 'كرايه تخليه فاكتور خريد ' || p_n, p_supplier, 0, NULL
          FROM lines l WHERE l.goods AND l.freight > 0
        UNION ALL
        SELECT 30000000 + l.i, 0, 'r', CASE WHEN l.to_person THEN 'm' WHEN l.payee = 0 THEN 's' ELSE 'd' END,
               CASE WHEN NOT l.to_person AND l.payee = 0 THEN 6 ELSE l.payee END, 0, l.freight,
               'كرايه خريد(' || p_n || ')' || COALESCE(p_name, '') || l.waybill, -l.num, l.payee_taf2, NULL
          FROM lines l WHERE l.goods AND l.freight > 0
        UNION ALL
        SELECT 40000000 + l.i, 0, 'r', 'h', l.kalacode, l.mabkol, 0, l.comment || ' فاکتور خريد ' || p_n, -123, 0, NULL
          FROM lines l WHERE NOT l.goods
        UNION ALL
        SELECT 50000000, 0, 'r', 'm', p_supplier, 0, p_net, 'خريد' || p_n || ' ' || COALESCE(p_sharh, ''), p_supplier, p_taf2, NULL
        UNION ALL
        SELECT 50000001, 0, 'r', 's', -2, 0, p_cash,
               'پرداخت نقدي رسيدخريدشماره' || p_n || ' به ' || COALESCE(p_name, '') || ' ' || COALESCE(p_sharh, ''), p_supplier,
               p_coffer_taf2, NULL
         WHERE p_cash > 0
        UNION ALL
        SELECT 50000002, 0, 'r', 'm', p_supplier, p_cash, 0, 'پرداخت نقدي طبق رسيد خريد شماره' || p_n, p_supplier, p_taf2, NULL
         WHERE p_cash > 0
        UNION ALL
        SELECT 60000000 + 10000000 * x.g + row_number() OVER (PARTITION BY x.g ORDER BY e.id), 1 + x.g, 'k', x.noa,
               CASE WHEN x.g = 1 THEN 0 ELSE COALESCE(e.hesabcode, 0) END, 0, COALESCE(e.cost, 0),
               (SELECT h.t FROM head h) || COALESCE(e.comment, ''), x.cod_n, COALESCE(e.taf2, 0), NULL
          FROM tmp_tmpezafat1 e
          JOIN (VALUES (0, 'شخص', 'm', -1006), (1, 'صندوق', 's', -1007), (2, 'بانک', 'd', -1007)) AS x(g, kind, noa, cod_n)
            ON x.kind = e.hesabtype
        UNION ALL
        SELECT 90000000 + row_number() OVER (ORDER BY a.id), 4, 'k', 'm', COALESCE(a.hesabcode, 0), COALESCE(a.cost, 0), 0,
               (SELECT h.t FROM head h) || COALESCE(a.comment, ''), -1006, COALESCE(a.taf2, 0), NULL
          FROM tmp_tmpavarez a WHERE p_with_levies
        UNION ALL
        SELECT 100000000 + row_number() OVER (ORDER BY COALESCE(a.hesabcode, 0), COALESCE(a.taf2, 0)), 4, 'k', 'm',
               COALESCE(a.hesabcode, 0), COALESCE(sum(a.cost), 0), 0,
               (SELECT h.t FROM head h) || string_agg(DISTINCT '- ' || left(COALESCE(a.comment, ''), 50), ''), -1006,
               COALESCE(a.taf2, 0), -1
          FROM tmp_tmpavarez_satri_kharid a GROUP BY COALESCE(a.hesabcode, 0), COALESCE(a.taf2, 0))
    SELECT r.ord, r.grp, r.va::varchar, r.noa::varchar, r.codkol, r.bed, r.bes, left(r.sharh, 500)::varchar, r.cod_n, r.tafcode, r.bag
      FROM r ORDER BY r.ord;
END;
$$;

-- Header (new, or the stored p_saved under p_n), its coding, the lines (goods then expenses) with
-- their stock cost per unit, the working rows taking the line ids, the lines' extra information
-- and trade-in rows, the line levies, the trade-in total, and the stock-in rows at their cost (the
-- goods identifiers copied for the stock rows' trigger; the cards of the old and new goods locked
-- first). p_shared_possible: the additions and the invoice's total are above zero once rounded.
-- Returns the lines' total, the goods whose stock moves (the stored lines' and the new ones'), how
-- many ledger rows are stored under p_n already (a new invoice then rewrites them), the server's
-- clock for the audit row, and whether the form holds payment rows (tmp_pardetail). When the
-- caller writes nothing more before the figures (p_figures) and the invoice is a new number with
-- its ledger rows written here and no payment rows, the stored figures follow at once
-- (purchase_save_figures): figured, and the figures' outcome in the f_ columns. With p_take the
-- number is taken first (purchase_number: p_n or the next free one); taken is the one written.
DROP FUNCTION IF EXISTS purchase_save_lines(integer, integer, integer, integer, varchar, varchar, integer, integer, boolean, integer,
                                            integer, integer, integer, numeric, numeric, boolean, boolean, integer, numeric,
                                            numeric, numeric, numeric, varchar);
CREATE OR REPLACE FUNCTION purchase_save_lines(
    p_saved integer, p_n integer, p_supplier integer, p_taf2 integer, p_date1 varchar, p_sharh varchar, p_moein integer,
    p_usercode integer, p_coding boolean, p_coding_moein integer, p_coding_taf1 integer, p_coding_taf2 integer,
    p_trade integer, p_additions numeric, p_line_discounts numeric, p_shared_possible boolean, p_stock_comment boolean,
    p_coffer_taf2 integer, p_final_discount numeric, p_levies numeric, p_line_levies numeric, p_cash numeric, p_name varchar,
    p_figures boolean, p_take boolean,
    OUT gross numeric, OUT goods integer[], OUT stored_rows integer, OUT clock timestamp, OUT payments boolean,
    OUT figured boolean, OUT f_banks boolean, OUT f_cash boolean, OUT f_expenses boolean, OUT f_unset_banks integer,
    OUT f_unset_expenses integer, OUT taken integer)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    s integer;
    goods_gross numeric;
    shared boolean;
    base numeric;
    stock_text varchar;
    with_comment boolean;
    trade_in double precision;
    moein integer := p_coding_moein;
    stocked integer[];
BEGIN
    IF COALESCE(p_take, false) THEN
        p_n := purchase_number(p_n);
    END IF;
    taken := p_n;
    s := CASE WHEN COALESCE(p_saved, 0) <> 0 THEN p_saved ELSE p_n END;
    stock_text := 'رسيد خريد شماره  ' || p_n;
    clock := localtimestamp(0);
    SELECT COALESCE(sum(d.mabkol), 0), COALESCE(sum(d.mabkol) FILTER (WHERE d.iskala = 1), 0),
           COALESCE(sum(d.meg) FILTER (WHERE d.oldobject > 0), 0)
      INTO gross, goods_gross, trade_in FROM tmp_khariddtl d;
    -- The coding: the chosen one, or the default purchase subsidiary (setcodingnew(2, 2)), the
    -- detail accounts then left as they are.
    IF NOT p_coding THEN
        moein := COALESCE((SELECT c.moien FROM coding_bazagani c WHERE c.type = 2 AND c.isdefault = 1 ORDER BY c.id LIMIT 1), 0);
    END IF;
    IF COALESCE(p_saved, 0) <> 0 THEN
        UPDATE list_kharid l SET numkh = p_n, mabkol = gross, codename = p_supplier, taf2 = p_taf2, date1 = p_date1, sharh = p_sharh,
               codemkh = p_moein, usercode = p_usercode, codemoein = moein,
               codetaf1 = CASE WHEN p_coding THEN p_coding_taf1 ELSE l.codetaf1 END,
               codetaf2 = CASE WHEN p_coding THEN p_coding_taf2 ELSE l.codetaf2 END
         WHERE l.numkh = p_saved;
    ELSE
        INSERT INTO list_kharid (numkh, mabkol, codename, taf2, date1, sharh, codemkh, usercode, codemoein, codetaf1, codetaf2)
        VALUES (p_n, gross, p_supplier, p_taf2, p_date1, p_sharh, p_moein, p_usercode, moein,
                CASE WHEN p_coding THEN p_coding_taf1 ELSE 0 END, CASE WHEN p_coding THEN p_coding_taf2 ELSE 0 END);
    END IF;

    goods := ARRAY(SELECT f.codekala FROM kharid_f f WHERE f.numkh = s AND f.codekala > 0
                   UNION SELECT d.kalacode FROM tmp_khariddtl d WHERE d.iskala = 1);
    DELETE FROM oldobject WHERE typesanad = 'k' AND numsanad IN (SELECT f.num FROM kharid_f f WHERE f.numkh = s);
    DELETE FROM kharid_f WHERE numkh = s;

    shared := p_shared_possible AND goods_gross > 0 AND goods_gross <> p_line_discounts;
    base := goods_gross - p_line_discounts;
    WITH added AS (
        INSERT INTO kharid_f (numkh, radif, codekala, meg, zarf, gey, mab, tedad, kera, n_ma, n_ba, codanbar, tol, arz, sharh, dolar,
                              arztorial, codearz, havale, ordercode, taf2, modat_day, gey_modat, sood_modat, datetasvieh_modat,
                              geykardex)
        SELECT p_n, d.id, CASE WHEN d.iskala = 1 THEN d.kalacode ELSE -d.kalacode END, d.meg,
               CASE WHEN d.iskala = 1 THEN d.zarf END, d.gey, d.mabkol, CASE WHEN d.iskala = 1 THEN d.tedad END,
               CASE WHEN d.iskala = 1 THEN COALESCE(d.hamlcost, 0) ELSE 0 END,
               CASE WHEN d.iskala = 1 THEN d.carid END, CASE WHEN d.iskala = 1 THEN left(d.barnameid, 10) END,
               CASE WHEN d.iskala = 1 THEN d.anbarcode ELSE 0 END,
               CASE WHEN d.iskala = 1 THEN CASE WHEN p_trade IN (3, 4) THEN d.height ELSE d.takhdar END ELSE 0 END,
               CASE WHEN d.iskala = 1 THEN CASE WHEN p_trade IN (3, 4) THEN d.width
                                                WHEN p_trade = 6 THEN d.takhmab::double precision END END,
               d.comment, 0, 0, 0, CASE WHEN d.iskala = 1 AND d.hav ~ '^[0-9]+$' THEN d.hav::integer END, d.orderid,
               COALESCE(d.taf2, 0), d.modat_day, d.gey_modat, d.sood_modat, d.datetasvieh_modat,
               CASE WHEN d.iskala = 1 AND COALESCE(d.meg, 0) <> 0
                    THEN COALESCE(purchase_line_cost(p_trade, d.mabkol, d.takhdar, d.takhmab, d.hamlcost, d.khales, shared,
                                                     p_additions, base), 0) / d.meg::numeric END
        FROM tmp_khariddtl d ORDER BY d.iskala DESC, d.id
        RETURNING num, radif)
    UPDATE tmp_khariddtl d SET num = a.num FROM added a WHERE a.radif = d.id;

    DELETE FROM tbldetailedinfo WHERE status = 'k' AND fcode IN (SELECT f.num FROM kharid_f f WHERE f.numkh = p_n);
    INSERT INTO tbldetailedinfo (code, fcode, status, field1, field2, field3, field4, field5)
    SELECT d.codetbldetail, d.num, 'k', d.field1, d.field2, d.field3, d.field4, d.field5 FROM tmp_khariddtl d
     WHERE d.iskala = 1 AND d.havdtl = 1;

    -- Stock in, one row per goods line, the goods identifiers of the lines copied for the trigger.
    with_comment := p_stock_comment OR EXISTS (SELECT 1 FROM anbarreceipt r WHERE r.sanadstatus = 0 AND r.sanadcode = s);
    DROP TABLE IF EXISTS pg_temp.tmp_saveshenasekalakharid;
    IF to_regclass('pg_temp.tmp_shenasekalakharidcreate') IS NOT NULL
       AND EXISTS (SELECT 1 FROM pg_temp.tmp_shenasekalakharidcreate) THEN
        CREATE TEMP TABLE tmp_saveshenasekalakharid AS SELECT * FROM pg_temp.tmp_shenasekalakharidcreate;
    END IF;
    IF COALESCE(p_saved, 0) <> 0 AND p_saved <> p_n THEN
        PERFORM lock_stock_cards(ARRAY(SELECT k.codekala FROM kardex_an k WHERE k.va = 'v' AND k.numfk = p_saved));
        DELETE FROM kardex_an WHERE va = 'v' AND numfk = p_saved;
    END IF;
    -- (A new number has no stock rows: the delete, whose statement triggers run even for no row,
    -- only when there are.)
    stocked := ARRAY(SELECT k.codekala FROM kardex_an k WHERE k.va = 'v' AND k.numfk = p_n);
    PERFORM lock_stock_cards(stocked || goods);
    IF cardinality(stocked) > 0 THEN
        DELETE FROM kardex_an WHERE va = 'v' AND numfk = p_n;
    END IF;
    INSERT INTO kardex_an (va, numfk, codekala, codanbar, codename, date1, sharh, megv, geyv, mabv, megs, geys, mabs, radifkardex)
    SELECT 'v', p_n, d.kalacode, d.anbarcode, p_supplier, p_date1,
           CASE WHEN with_comment AND COALESCE(d.comment, '') <> '' THEN left(stock_text || ' - ' || d.comment, 150) ELSE stock_text END,
           d.meg, CASE WHEN d.meg > 0 THEN c.mabv / d.meg::numeric END, c.mabv, 0, 0, 0, d.id
    FROM tmp_khariddtl d
    CROSS JOIN LATERAL (SELECT round(COALESCE(purchase_line_cost(p_trade, d.mabkol, d.takhdar, d.takhmab, d.hamlcost, d.khales,
                                                                  shared, p_additions, base), 0), 4)) c(mabv)
    WHERE d.iskala = 1 ORDER BY d.id;

    -- Trade-in goods of the lines, the line levies under the new number only, the trade-in total.
    INSERT INTO oldobject (date, percode, entervalue, exitvalue, price, comment, numsanad, typesanad, status)
    SELECT p_date1, p_supplier, d.meg, 0, 0, 'فاکتور خريد شماره : ' || p_n, d.num, 'k', 0 FROM tmp_khariddtl d
     WHERE d.iskala = 1 AND d.isold = 1;
    DELETE FROM kharid_avarezsatri WHERE id_factor IN (s, p_n);
    INSERT INTO kharid_avarezsatri (id_factor, id_radif, comment, cost, percent, hesabcode, tafcode, taf2, type)
    SELECT p_n, a.id_radif, a.comment, a.cost, a.percent, a.hesabcode, a.tafcode, a.taf2, COALESCE(a.type, 'مالیات')
      FROM tmp_tmpavarez_satri_kharid a ORDER BY a.id;
    IF trade_in > 0 THEN
        DELETE FROM oldobject WHERE status = 0 AND numfact = p_n;
        INSERT INTO oldobject (date, entervalue, exitvalue, numsanad, typesanad, status, percode, price, numfact)
        VALUES (p_date1, trade_in, 0, 0, 'A', 0, p_supplier, 0, p_n);
    END IF;

    -- A new number with no ledger rows stored under it takes its rows here; otherwise the caller
    -- rewrites the stored ones.
    SELECT count(*) INTO stored_rows FROM kol k
     WHERE k.n_sanad = p_n AND (k.va = 'r' OR (k.va = 'k' AND k.cod_n IN (-1006, -1007)));
    IF COALESCE(p_saved, 0) = 0 AND stored_rows = 0 THEN
        INSERT INTO kol (va, n_sanad, date1, sharh, bed, bes, mah, codkol, tafcode, cod_n, noa, bag)
        SELECT l.va, p_n, p_date1, l.sharh, l.bed, l.bes, '~', l.codkol, l.tafcode, l.cod_n, l.noa, l.bag
          FROM purchase_ledger_rows(p_n, p_supplier, p_taf2, p_coffer_taf2, p_final_discount,
                                    gross - p_final_discount - p_line_discounts + p_levies + p_line_levies, p_cash, p_sharh, p_name,
                                    p_levies <> 0) l
         ORDER BY l.ord;
    END IF;
    payments := false;
    IF to_regclass('pg_temp.tmp_pardetail') IS NOT NULL THEN
        payments := EXISTS (SELECT 1 FROM pg_temp.tmp_pardetail);
    END IF;
    figured := COALESCE(p_figures, false) AND COALESCE(p_saved, 0) = 0 AND stored_rows = 0 AND NOT payments;
    IF figured THEN
        SELECT f.banks, f.cash, f.expenses, f.unset_banks, f.unset_expenses
          INTO f_banks, f_cash, f_expenses, f_unset_banks, f_unset_expenses
          FROM purchase_save_figures(goods, p_n, true) f;
    END IF;
END;
$$;

-- After the ledger rows of new purchase p_n (0: none), written by purchase_save_lines: the stored
-- balances they move, by those rows, banks and the default cash box (bank row 0) by debit less
-- credit, expenses and their total (hazen row 0) by their debits (an amount with a fraction, which
-- the expenses store rounded, or on code 0 leaves them to the recompute); a balance never computed (NULL) is
-- left alone and counted, for the recompute. Without p_apply (other rows of the kinds in the
-- transaction) nothing moves and each kind counts as left. Which kinds the rows had comes back. Then
-- the stock columns of p_goods from their card balance with this transaction's change (as the
-- goods' own stock lookup rounds them: whole units rounded, four places otherwise, the second unit
-- by joz), their rows locked in code order with any other goods this transaction moved.
CREATE OR REPLACE FUNCTION purchase_save_figures(p_goods integer[], p_n integer, p_apply boolean, OUT banks boolean,
                                                 OUT cash boolean, OUT expenses boolean, OUT unset_banks integer,
                                                 OUT unset_expenses integer)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    moved integer[];
    p_banks integer[];
    p_deltas numeric[];
    p_expenses integer[];
    p_amounts numeric[];
    fraction boolean;
BEGIN
    unset_banks := 0;
    unset_expenses := 0;
    banks := false;
    cash := false;
    expenses := false;
    IF COALESCE(p_n, 0) <> 0 THEN
        SELECT COALESCE(bool_or(k.noa = 'd'), false), COALESCE(bool_or(k.noa = 's'), false),
               COALESCE(bool_or(k.noa = 'h'), false), COALESCE(bool_or(k.noa = 'h' AND (k.bed <> round(k.bed) OR k.codkol = 0)), false)
          INTO banks, cash, expenses, fraction
          FROM kol k WHERE k.n_sanad = p_n AND k.va IN ('r', 'k') AND k.noa IN ('d', 's', 'h');
        SELECT array_agg(b.code ORDER BY b.code), array_agg(b.delta ORDER BY b.code) INTO p_banks, p_deltas
          FROM (SELECT CASE WHEN k.noa = 'd' THEN k.codkol ELSE 0 END AS code, sum(COALESCE(k.bed, 0) - COALESCE(k.bes, 0)) AS delta
                  FROM kol k
                 WHERE k.n_sanad = p_n AND k.va IN ('r', 'k')
                   AND ((k.noa = 'd' AND k.codkol <> 0) OR (k.noa = 's' AND COALESCE(k.tafcode, 0) = 0))
                 GROUP BY 1) b
         WHERE p_apply;
        IF NOT fraction AND p_apply THEN
            SELECT array_agg(k.codkol), array_agg(COALESCE(k.bed, 0)) INTO p_expenses, p_amounts
              FROM kol k WHERE k.n_sanad = p_n AND k.va IN ('r', 'k') AND k.noa = 'h';
        END IF;
    END IF;
    IF cardinality(p_banks) > 0 THEN
        UPDATE bank k SET mog_n = k.mog_n + d.delta
          FROM (SELECT u.code, sum(u.delta) AS delta FROM unnest(p_banks, p_deltas) AS u(code, delta) GROUP BY u.code) d
         WHERE k.code = d.code AND k.mog_n IS NOT NULL;
        SELECT count(*) INTO unset_banks FROM bank k WHERE k.code = ANY (p_banks) AND k.mog_n IS NULL;
    END IF;
    IF cardinality(p_expenses) > 0 THEN
        UPDATE hazen z SET mab = z.mab + d.amount
          FROM (SELECT u.code, sum(u.amount) AS amount FROM unnest(p_expenses, p_amounts) AS u(code, amount) GROUP BY u.code
                UNION ALL SELECT 0, sum(u.amount) FROM unnest(p_amounts) AS u(amount)) d
         WHERE z.code = d.code AND z.mab IS NOT NULL;
        SELECT count(*) INTO unset_expenses FROM hazen z WHERE (z.code = ANY (p_expenses) OR z.code = 0) AND z.mab IS NULL;
    ELSIF expenses THEN
        unset_expenses := 1;
    END IF;
    IF NOT p_apply AND (banks OR cash) THEN
        unset_banks := 1;
    END IF;
    IF cardinality(p_goods) = 0 THEN
        RETURN;
    END IF;
    PERFORM stored_balances_pending();
    SELECT array_agg(p.code) INTO moved FROM pg_temp.stored_balance_pending p
     WHERE p.kind = 'g' AND p.bed <> 0 AND p.code <> ALL (p_goods);
    PERFORM 1 FROM kala k WHERE k.code = ANY (p_goods) OR k.code = ANY (moved) ORDER BY k.code FOR UPDATE;
    UPDATE kala k
       SET kardex_balance = CASE WHEN b.change = 0 THEN k.kardex_balance ELSE COALESCE(k.kardex_balance, 0) + b.change END,
           mogod = x.mogod,
           mogod1 = CASE WHEN k.joz > 0 THEN round((x.mogod / k.joz)::numeric, 4) WHEN x.mogod = 0 AND k.mogod1 < 0 THEN 0
                         ELSE k.mogod1 END
      FROM (SELECT g.code, COALESCE(p.bed, 0) AS change FROM unnest(p_goods) AS g(code)
            LEFT JOIN pg_temp.stored_balance_pending p ON p.kind = 'g' AND p.code = g.code) b,
           LATERAL (SELECT (CASE WHEN EXISTS (SELECT 1 FROM vahed v WHERE v.code = g.v1 AND v.type = 1)
                                 THEN round(round(COALESCE(g.kardex_balance, 0) + b.change, 4))
                                 ELSE round(COALESCE(g.kardex_balance, 0) + b.change, 4) END)::double precision AS mogod
                      FROM kala g WHERE g.code = b.code) x
     WHERE k.code = ANY (p_goods) AND b.code = k.code;
    UPDATE pg_temp.stored_balance_pending p SET bed = 0 WHERE p.kind = 'g' AND p.code = ANY (p_goods) AND p.bed <> 0;
    IF moved IS NOT NULL THEN
        PERFORM stored_goods_balances_apply(moved);
    END IF;
END;
$$;

-- The cash check of purchase p_number (0: not stored) paying p_cash: what its payment rows pay
-- from the cash boxes (tmp_pardetail), and when anything is paid from them, what the invoice's
-- own rows already took from them (its cash-box credits and its cash transfers) and the box's
-- balance: the default box's stored balance recounted from its rows first (as the cash box's
-- recount does, under its row's lock), a detail box's (p_detail) summed from its rows.
CREATE OR REPLACE FUNCTION purchase_cash_check(p_number integer, p_detail integer, p_cash numeric,
                                               OUT transfers numeric, OUT posted numeric, OUT box numeric)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
BEGIN
    SELECT COALESCE(sum(p.mab), 0) INTO transfers FROM tmp_pardetail p WHERE p.va = 2 AND p.coffertaf2 >= 0;
    IF COALESCE(p_cash, 0) + transfers <= 0 THEN
        RETURN;
    END IF;
    posted := COALESCE((SELECT sum(k.bes) FROM kol k WHERE k.noa = 's' AND k.va = 'r' AND k.n_sanad = p_number), 0)
            + COALESCE((SELECT sum(k.bes) FROM kol k WHERE k.noa = 's' AND k.va = 'y' AND k.cod_n = p_number), 0);
    PERFORM 1 FROM bank b WHERE b.code = 0 ORDER BY b.code FOR UPDATE;
    UPDATE bank SET mog_n = (SELECT COALESCE(sum(k.bed), 0) - COALESCE(sum(k.bes), 0) FROM kol k
                              WHERE k.noa = 's' AND (k.tafcode IS NULL OR k.tafcode = 0))
     WHERE code = 0;
    UPDATE bank SET closeaccount = 0 WHERE closeaccount IS NULL;
    IF COALESCE(p_detail, 0) = 0 THEN
        box := COALESCE((SELECT b.mog_n FROM bank b WHERE b.code = 0), 0);
    ELSE
        box := (SELECT COALESCE(sum(k.bed), 0) - COALESCE(sum(k.bes), 0) FROM kol k WHERE k.noa = 's' AND k.tafcode = p_detail);
    END IF;
END;
$$;
