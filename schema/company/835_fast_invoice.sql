-- The fast sales invoice's procedures over its connection's working tables: the line writer
-- insert_fast_fact (tmp_fast_fact_dtl), the neighbouring and last-amount lookups, and the save
-- savesellfactor_fast (status 1) over tmp_fast_fact_dtl, tmp_fast_tmpezafat, tmp_tmpchek,
-- tmp_tmphav_d, tmp_tmpkol_naghdi and tmp_fast_delkey. The save is set-based and runs in the
-- caller's transaction: a failing statement fails the whole save. Numbers are taken as the
-- classic invoice takes them (sell_invoice_take_number, sell_invoice_free_number): no waiting.

-- One line of tmp_fast_fact_dtl. kind 1: a new line (idkey 0) or the line idkey rewritten;
-- 2: the line removed and the later ones moved up; 3: its quantity and amount. The amount is the
-- exact product rounded half away from zero (3 × 1,333.5 = 4,001: a float product rounds to 4,000).
-- Returns the line's idkey (0 for kind 2 and for a line that is not there).
CREATE OR REPLACE FUNCTION insert_fast_fact(
    p_kind integer, p_idkey integer, p_meg double precision, p_codekala integer, p_gey numeric,
    p_codanbar integer, p_darvizitor double precision, p_sharh varchar, p_tolidsanad double precision,
    p_arz integer, p_num_fish integer, p_num_scale integer, p_dartakh double precision, p_mabtakh double precision)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    v_goods varchar;
    v_unit varchar;
    v_store varchar;
    v_name varchar;
    v_radif integer;
    v_key integer := 0;
    v_sharh varchar;
BEGIN
    IF p_kind = 2 THEN
        DELETE FROM tmp_fast_fact_dtl WHERE idkey = p_idkey RETURNING radif INTO v_radif;
        IF v_radif IS NOT NULL THEN
            UPDATE tmp_fast_fact_dtl SET radif = radif - 1 WHERE radif > v_radif;
        END IF;
        RETURN 0;
    ELSIF p_kind = 3 THEN
        UPDATE tmp_fast_fact_dtl SET meg = p_meg, mab = round(COALESCE(gey, 0) * p_meg::numeric)
        WHERE idkey = p_idkey RETURNING idkey INTO v_key;
        RETURN COALESCE(v_key, 0);
    ELSIF p_kind <> 1 THEN
        RETURN 0;
    END IF;
    IF p_codekala > 0 THEN
        SELECT k.name, v.name INTO v_goods, v_unit FROM kala k LEFT JOIN vahed v ON v.code = k.v1 WHERE k.code = p_codekala;
    ELSE
        SELECT d.sharh INTO v_goods FROM l_dar d WHERE d.code = -p_codekala;
    END IF;
    SELECT a.name INTO v_store FROM anbar a WHERE a.code = p_codanbar;
    -- "0" is the description a form's first call carries: no description.
    v_sharh := NULLIF(p_sharh, '0');
    v_name := left(CASE WHEN COALESCE(v_sharh, '') <> '' THEN COALESCE(v_goods, '') || ' - ' || v_sharh
                        ELSE v_goods END, 100);
    IF COALESCE(p_idkey, 0) = 0 THEN
        INSERT INTO tmp_fast_fact_dtl (radif, n_anbar, n_kala, meg, n_vahed, gey, mab, codekala, sharh, codanbar, zarf,
                                       darvizitor, arz, num_fish, num_scale, dartakh, mabtakh)
        SELECT COALESCE(max(d.radif), 0) + 1, left(v_store, 50), v_name, p_meg, left(v_unit, 50), p_gey,
               round(COALESCE(p_gey, 0) * p_meg::numeric), p_codekala, left(v_sharh, 100), p_codanbar, p_tolidsanad,
               p_darvizitor, p_arz, p_num_fish, p_num_scale, p_dartakh, p_mabtakh
        FROM tmp_fast_fact_dtl d
        RETURNING idkey INTO v_key;
    ELSE
        UPDATE tmp_fast_fact_dtl
        SET n_anbar = left(v_store, 50), n_kala = v_name, meg = p_meg, n_vahed = left(v_unit, 50), gey = p_gey,
            mab = round(COALESCE(p_gey, 0) * p_meg::numeric), codekala = p_codekala, sharh = left(v_sharh, 100),
            codanbar = p_codanbar, zarf = p_tolidsanad, darvizitor = p_darvizitor, arz = p_arz, num_fish = p_num_fish,
            num_scale = p_num_scale, dartakh = p_dartakh, mabtakh = p_mabtakh
        WHERE idkey = p_idkey RETURNING idkey INTO v_key;
    END IF;
    RETURN COALESCE(v_key, 0);
END;
$$;

-- The stored invoice number before (index 0) or after (1) numfact; numfact itself when none.
CREATE OR REPLACE FUNCTION get_nextorpre_factor(p_index integer, p_numfact integer)
RETURNS TABLE (numfact integer) LANGUAGE sql STABLE AS $$
    SELECT COALESCE(CASE WHEN p_index = 0 THEN (SELECT max(f.numfact) FROM fact f WHERE f.numfact < p_numfact)
                         ELSE (SELECT min(f.numfact) FROM fact f WHERE f.numfact > p_numfact) END, p_numfact)
$$;

-- The amount of the last invoice, grouped by thousands without decimals: index 1 the largest
-- number; 2 the largest of the user's own series; 3 the largest of the series of setting 474.
-- A series number is its prefix times 10^6 plus a counter (a text prefix would also take the
-- plain numbers that start with the same digits).
CREATE OR REPLACE FUNCTION get_last_factor_mab(p_index integer, p_user integer)
RETURNS TABLE (mabkol text) LANGUAGE sql STABLE AS $$
    WITH series AS (
        SELECT CASE WHEN p_index = 2 THEN (SELECT m.number FROM userk u JOIN tbl_master m ON m.kind = 2 AND m.id = u.seri
                                           WHERE u.codeuser = p_user)
                    WHEN p_index = 3 THEN (SELECT m.number FROM tbl_master m, setting s
                                           WHERE s.code = 474 AND m.kind = 2 AND btrim(s.name) ~ '^[0-9]+$'
                                             AND m.id = btrim(s.name)::integer) END AS number),
    prefix AS (SELECT CASE WHEN btrim(s.number) ~ '^[0-9]+$' THEN btrim(s.number)::bigint END AS p FROM series s),
    chosen AS (
        SELECT f.mabkol FROM fact f, prefix x
        WHERE p_index NOT IN (2, 3) OR (x.p IS NOT NULL AND f.numfact::bigint / 1000000 = x.p AND f.numfact >= 1000000)
        ORDER BY f.numfact DESC LIMIT 1)
    SELECT COALESCE((SELECT to_char(round(c.mabkol), 'FM999,999,999,999,990') FROM chosen c), '0')
$$;

-- The number a save takes, locked for this transaction. A new invoice takes the number it was
-- given when that is free and nobody is saving it, else the series' next free one (plain numbers
-- have at most six digits, a series number is its prefix and six digits). A stored invoice keeps
-- its number unless given a free one, which it takes when nobody is saving it.
CREATE OR REPLACE FUNCTION savesellfactor_fast_number(p_oldnumfact varchar, p_numfact integer, p_series integer)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    old_no integer := CASE WHEN btrim(COALESCE(p_oldnumfact, '')) ~ '^[0-9]+$' THEN btrim(p_oldnumfact)::integer END;
BEGIN
    IF old_no IS NULL THEN
        IF sell_invoice_take_number(p_numfact) THEN
            RETURN p_numfact;
        END IF;
        RETURN sell_invoice_free_number(COALESCE(p_series, 0), 0);
    END IF;
    IF COALESCE(p_numfact, 0) <> 0 AND p_numfact <> old_no AND sell_invoice_take_number(p_numfact) THEN
        RETURN p_numfact;
    END IF;
    RETURN old_no;
END;
$$;

-- The stock columns of the goods a save touched, their rows locked in code order (with any other
-- goods this transaction moved), from kala.kardex_balance (739_stored_balances): the save's goods
-- take their pending card change and mogod (four decimals) and mogod1 (in the second unit where
-- the goods has one) from it in one write; the other goods this transaction moved take theirs as
-- the commit would. Then the running columns.
DROP FUNCTION IF EXISTS savesellfactor_fast_recount(integer[]);
CREATE OR REPLACE FUNCTION savesellfactor_fast_recount(p_goods integer[], p_own_goods integer[] DEFAULT NULL,
                                                       p_own_change numeric[] DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    moved integer[];
BEGIN
    IF p_goods IS NULL OR cardinality(p_goods) = 0 THEN
        RETURN;
    END IF;
    IF to_regclass('pg_temp.stored_balance_pending') IS NOT NULL THEN
        SELECT array_agg(p.code) INTO moved FROM pg_temp.stored_balance_pending p
        WHERE p.kind = 'g' AND p.bed <> 0 AND p.code <> ALL (p_goods);
    END IF;
    PERFORM 1 FROM kala k WHERE k.code = ANY(p_goods) OR k.code = ANY(moved) ORDER BY k.code FOR UPDATE;
    PERFORM stored_balances_pending();
    UPDATE kala k
    SET kardex_balance = CASE WHEN b.change = 0 THEN k.kardex_balance ELSE COALESCE(k.kardex_balance, 0) + b.change END,
        mogod = round(COALESCE(k.kardex_balance, 0) + b.change, 4)::double precision,
        mogod1 = CASE WHEN k.joz > 0 THEN round(round(COALESCE(k.kardex_balance, 0) + b.change, 4) / k.joz::numeric, 4)
                      ELSE k.mogod1 END
    FROM (SELECT c.item AS code, c.quantity AS change FROM stored_goods_changes(p_goods, p_own_goods, p_own_change) c) b
    WHERE k.code = ANY (p_goods) AND b.code = k.code;
    UPDATE pg_temp.stored_balance_pending p SET bed = 0 WHERE p.kind = 'g' AND p.code = ANY (p_goods) AND p.bed <> 0;
    IF moved IS NOT NULL THEN
        PERFORM stored_goods_balances_apply(moved);
    END IF;
    PERFORM kardex_write_running(p_goods);
END;
$$;

CREATE OR REPLACE FUNCTION savesellfactor_fast(
    p_status integer DEFAULT 1,
    oldnumfact varchar DEFAULT 'ثبت نشده',
    p_numfact integer DEFAULT 0,
    p_codename integer DEFAULT 0,
    p_khtaf2 integer DEFAULT 0,
    codenamelbl varchar DEFAULT '',
    p_vizitor integer DEFAULT 0,
    hasvizitor smallint DEFAULT 0,
    vizitormab numeric DEFAULT 0,
    p_tava varchar DEFAULT '',
    p_date1 varchar DEFAULT NULL,
    p_sharh varchar DEFAULT '',
    p_mabkol numeric DEFAULT 0,
    p_takh numeric DEFAULT 0,
    p_par numeric DEFAULT 0,
    p_miyangin numeric DEFAULT 0,
    p_usercode integer DEFAULT 0,
    usertitle varchar DEFAULT '',
    kerayehaml numeric DEFAULT 0,
    deportpercode integer DEFAULT 0,
    nameranandeh varchar DEFAULT '',
    chhazenekeraye smallint DEFAULT 0,
    ispeyk integer DEFAULT 0,
    dar_n numeric DEFAULT 0,
    p_tafcode integer DEFAULT 0,
    taf2coffer smallint DEFAULT 0,
    taf2cofferejbar smallint DEFAULT 0,
    p_timesabt varchar DEFAULT NULL,
    serinumber integer DEFAULT 0,
    p_paziresh_hotel integer DEFAULT 0,
    OUT error varchar,
    OUT indexfocus integer,
    OUT oldnumfactt varchar,
    foundnum smallint DEFAULT 0,
    p_num integer DEFAULT 0)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    old_no integer := CASE WHEN btrim(COALESCE(oldnumfact, '')) ~ '^[0-9]+$' THEN btrim(oldnumfact)::integer END;
    n integer;
    additions numeric(19,4);
    buyer_name varchar := COALESCE(codenamelbl, '');
    description varchar := COALESCE(p_sharh, '');
    marketer_name varchar := '';
    courier_name varchar := '';
    has_marketer boolean := COALESCE(hasvizitor, 0) = 1;
    freight numeric(19,4) := COALESCE(kerayehaml, 0);
    cash numeric(19,4) := COALESCE(dar_n, 0);
    goods integer[];
    tr record;
    transfer integer;
    -- The stock rows' change per goods item, added by the recount (not noted by the card's trigger).
    own_goods integer[];
    own_change numeric[];
BEGIN
    error := '';
    oldnumfactt := '';
    indexfocus := 0;
    IF p_status <> 1 THEN
        error := 'کاربر گرامي اين عمل در فاکتور فروش سريع ممکن نيست';
        RETURN;
    END IF;

    -- Refusals, before any write.
    IF COALESCE(p_codename, 0) = 0 THEN
        error := 'کاربر گرامي کد شخص مشخص نشده است'; indexfocus := 2; RETURN;
    ELSIF has_marketer AND COALESCE(p_vizitor, 0) = 0 THEN
        error := 'کاربر گرامي ويزيتور مشخص نشده است'; indexfocus := 3; RETURN;
    ELSIF freight > 0 AND COALESCE(deportpercode, 0) = 0 THEN
        error := 'کاربر گرامي نام راننده مشخص نشده است'; indexfocus := 6; RETURN;
    ELSIF cash > 0 AND COALESCE(p_tafcode, 0) = 0 AND taf2coffer = 1 AND taf2cofferejbar = 1 THEN
        error := 'کد صندوق را وارد نکرده ايد'; indexfocus := 11; RETURN;
    END IF;

    -- The buyer still there (he may have been removed since he was entered), kept while saving.
    PERFORM 1 FROM name_mo m WHERE m.code = p_codename AND m.code > 0 FOR KEY SHARE;
    IF NOT FOUND THEN
        error := 'شخصي با اين كد وجود ندارد'; indexfocus := 2; RETURN;
    END IF;

    n := savesellfactor_fast_number(oldnumfact, p_numfact, serinumber);
    IF COALESCE(n, 0) = 0 THEN
        error := 'کاربر گرامي شماره فاکتور مشخص نشده است'; indexfocus := 1; RETURN;
    END IF;
    IF NOT has_marketer THEN
        p_vizitor := 0;
    END IF;

    -- The stock cards of the old and new goods, at once and in code order, before any is written.
    SELECT array_agg(DISTINCT g ORDER BY g) INTO goods FROM (
        SELECT o.codekala AS g FROM facto o WHERE o.numfact = old_no AND o.codekala > 0
        UNION SELECT d.codekala FROM tmp_fast_fact_dtl d WHERE d.codekala > 0) s;
    -- With the old production runs' materials and products: their stock rows are removed below.
    PERFORM lock_stock_cards(goods || ARRAY(
        SELECT k.codekala FROM kardex_an k JOIN tole t ON t.code = k.numfk WHERE k.va IN ('T', 't') AND t.va = old_no));

    DELETE FROM tmp_fast_delkey;
    IF old_no IS NULL THEN
        LOOP
            BEGIN
                INSERT INTO fact (numfact, codename, khtaf2, vizitor, tava, date1, sharh, mabkol, takh, par, miyangin,
                                  usercode, timesabt, paziresh_hotel, useuser)
                VALUES (n, p_codename, p_khtaf2, p_vizitor, left(p_tava, 50), p_date1, left(p_sharh, 500), p_mabkol,
                        p_takh, p_par, p_miyangin, p_usercode, left(p_timesabt, 10), p_paziresh_hotel, 0);
                EXIT;
            EXCEPTION WHEN unique_violation THEN
                n := sell_invoice_free_number(COALESCE(serinumber, 0), n);
            END;
        END LOOP;
    ELSE
        -- A renumbering moves the header itself: no header of the old number stays behind.
        IF n <> old_no THEN
            UPDATE fact SET numfact = n WHERE numfact = old_no;
        END IF;
        UPDATE fact SET codename = p_codename, khtaf2 = p_khtaf2, vizitor = p_vizitor, tava = left(p_tava, 50),
                        date1 = p_date1, sharh = left(p_sharh, 500), mabkol = p_mabkol, takh = p_takh, par = p_par,
                        miyangin = p_miyangin, usercode = p_usercode, timesabt = left(p_timesabt, 10),
                        paziresh_hotel = p_paziresh_hotel
        WHERE numfact = n;
        IF NOT FOUND THEN
            error := 'خطا در ثبت سربرگ فاکتور'; indexfocus := 1; RETURN;
        END IF;
        INSERT INTO tmp_fast_delkey (status, num)
        SELECT DISTINCT 3, o.codekala FROM facto o WHERE o.numfact = old_no AND o.codekala > 0;
        -- What the old number posted. A cheque that moved on keeps its receipt postings (only
        -- the cheques still in hand are removed and posted again below).
        DELETE FROM kol WHERE va IN ('f', 'پ') AND n_sanad = old_no;
        DELETE FROM kol WHERE va = 'w' AND cod_n = old_no;
        DELETE FROM kol WHERE va = 'ب' AND noa = 'm' AND n_sanad = old_no;
        DELETE FROM kol k USING chek c
        WHERE k.va = 'c' AND k.n_sanad = old_no AND k.cod_n = c.num_ch AND c.noa_sa = 'f' AND c.n_sa = old_no AND c.pas = 'm';
        DELETE FROM chek WHERE noa_sa = 'f' AND n_sa = old_no AND pas = 'm';
        DELETE FROM hav_d WHERE noa = 'f' AND n_sanad = old_no;
        DELETE FROM dara WHERE va = old_no;
        DELETE FROM kardex_an WHERE va = 's' AND numfk = old_no;
        DELETE FROM kardex_an k USING tole t WHERE k.va IN ('T', 't') AND k.numfk = t.code AND t.va = old_no;
        DELETE FROM kol k USING tole t WHERE k.va = 'T' AND k.n_sanad = t.code AND t.va = old_no;
        DELETE FROM facto WHERE numfact = old_no;
        IF n <> old_no THEN
            UPDATE kol SET n_sanad = n WHERE va = 'c' AND n_sanad = old_no;
            UPDATE chek SET n_sa = n WHERE noa_sa = 'f' AND n_sa = old_no;
        END IF;
    END IF;
    oldnumfactt := n::varchar;

    -- Lines: income lines first, each with its income row, then the goods lines.
    WITH income AS (
        SELECT d.*, nextval(pg_get_serial_sequence('dara', 'code'))::integer AS dara_code
        FROM tmp_fast_fact_dtl d WHERE d.codekala < 0),
    rows_in AS (
        INSERT INTO dara (code, date1, hasel, mab, va, sharh, n_sanad, type)
        SELECT i.dara_code, p_date1, -i.codekala, i.mab, n, i.sharh, n, 'f' FROM income i ORDER BY i.radif)
    INSERT INTO facto (numfact, radif, codekala, meg, sharh, gey, mab, codanbar, zarf, darvizitor, num_fish, num_scale,
                       tol, arz)
    SELECT n, i.radif, -i.dara_code, i.meg,
           left(btrim(COALESCE(l.sharh, '') || ' ' || COALESCE(i.sharh, '')), 200), i.gey, i.mab, 0, i.zarf,
           i.darvizitor, i.num_fish, i.num_scale, i.dartakh, i.mabtakh
    FROM income i LEFT JOIN l_dar l ON l.code = -i.codekala
    ORDER BY i.radif;
    INSERT INTO facto (numfact, radif, codekala, meg, sharh, gey, mab, codanbar, zarf, darvizitor, num_fish, num_scale,
                       tol, arz)
    SELECT n, d.radif, d.codekala, d.meg, d.sharh, d.gey, d.mab, d.codanbar, d.zarf, d.darvizitor, d.num_fish,
           d.num_scale, d.dartakh, d.mabtakh
    FROM tmp_fast_fact_dtl d WHERE d.codekala > 0
    ORDER BY d.radif;

    -- The buyer's debit (amount less discount with the additions) and the additions' rows are
    -- posted with the rows after the stock, in one statement; the additions' income rows here.
    SELECT COALESCE(sum(e.cost), 0) INTO additions FROM tmp_fast_tmpezafat e;
    IF EXISTS (SELECT 1 FROM tmp_fast_tmpezafat e WHERE e.hesabtype = 'درآمد') THEN
        INSERT INTO dara (date1, hasel, mab, va, sharh)
        SELECT p_date1, e.hesabcode, e.cost, n, '(ف' || n || ')' || COALESCE(e.comment, '')
        FROM tmp_fast_tmpezafat e WHERE e.hesabtype = 'درآمد' ORDER BY e.id;
    END IF;

    -- Stock out, with the running columns they take at the end of their cards, kept or marked by
    -- their writer (sale_stock_out, 873): the write-back after the save then finds nothing to
    -- change. Their change of the goods' balances goes to the recount below.
    SELECT o.own_goods, o.own_change INTO own_goods, own_change
    FROM (SELECT array_agg(d.codekala ORDER BY d.radif, d.ctid) AS goods,
                 array_agg(d.meg::double precision ORDER BY d.radif, d.ctid) AS meg,
                 array_agg(d.codanbar ORDER BY d.radif, d.ctid) AS warehouse, array_agg(d.radif ORDER BY d.radif, d.ctid) AS line
          FROM tmp_fast_fact_dtl d WHERE d.codekala > 0) l
    CROSS JOIN LATERAL sale_stock_out(n, p_codename, p_date1, l.goods, l.meg, l.warehouse, l.line,
                                      array_fill(('فاكتور شماره ' || n)::varchar, ARRAY[cardinality(l.goods)])) o;

    IF freight > 0 AND COALESCE(deportpercode, 0) > 0 THEN
        SELECT btrim(COALESCE(m.fname, '') || ' ' || COALESCE(m.name, '')) INTO courier_name
        FROM name_mo m WHERE m.code = deportpercode;
    END IF;
    IF has_marketer AND COALESCE(p_vizitor, 0) > 0 AND COALESCE(vizitormab, 0) > 0 THEN
        SELECT btrim(COALESCE(m.fname, '') || ' ' || COALESCE(m.name, '')) INTO marketer_name
        FROM name_mo m WHERE m.code = p_vizitor;
    END IF;
    -- One statement, rows in this order: the buyer's debit; the additions to incomes, then to
    -- persons; the courier taking the buyer's debt; freight owed to the courier, charged to the
    -- buyer or to expenses; cash received into the cash box; the marketer's share; the discount.
    INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh, ezafat)
    SELECT r.codkol, r.tafcode, '~', r.noa, 'f', n, r.cod_n, p_date1, r.bed, r.bes, r.sharh, r.ezafat
    FROM (
        SELECT 0 AS k, 0 AS id, p_codename AS codkol, p_khtaf2 AS tafcode, 'm'::text AS noa, p_codename AS cod_n,
               COALESCE(p_mabkol, 0) - COALESCE(p_takh, 0) + additions AS bed, 0::numeric AS bes,
               'فاکتور(' || n || ')' || ' ' || description AS sharh, NULL::integer AS ezafat
        UNION ALL
        SELECT CASE WHEN e.hesabtype = 'درآمد' THEN 1 ELSE 2 END, e.id, e.hesabcode,
               CASE WHEN e.hesabtype = 'درآمد' THEN NULL ELSE e.taf2x END, CASE WHEN e.hesabtype = 'درآمد' THEN 'e' ELSE 'm' END,
               CASE WHEN e.hesabtype = 'درآمد' THEN -1005 ELSE -1003 END, 0::numeric, e.cost,
               '(ف' || n || ')' || COALESCE(e.comment, ''), p_codename
        FROM tmp_fast_tmpezafat e WHERE e.hesabtype IN ('درآمد', 'شخص')
        UNION ALL
        SELECT v.k, 0, v.codkol, v.tafcode, v.noa, v.cod_n, v.bed, v.bes, v.sharh, NULL
        FROM (VALUES
            (3, COALESCE(ispeyk, 0) = 1 AND COALESCE(deportpercode, 0) <> 0, deportpercode, NULL::integer, 'm'::text,
             p_codename, COALESCE(p_mabkol, 0) - COALESCE(p_takh, 0) + freight + additions, 0::numeric,
             'فاکتور(' || n || ')' || ' ' || description),
            (4, COALESCE(ispeyk, 0) = 1 AND COALESCE(deportpercode, 0) <> 0, p_codename, NULL::integer, 'm', p_codename,
             0::numeric, COALESCE(p_mabkol, 0) - COALESCE(p_takh, 0) + freight + additions,
             'فاکتور(' || n || ')  پرداخت به پيک  : ' || COALESCE(nameranandeh, '') || ' ' || description),
            (5, freight > 0, deportpercode, NULL::integer, 'm', -1001, 0::numeric, freight,
             'كرايه حمل بار  ' || buyer_name || ' ' || COALESCE(courier_name, '') || ' ف ' || n),
            (6, freight > 0, CASE WHEN chhazenekeraye = 1 THEN -2 ELSE p_codename END, NULL::integer,
             CASE WHEN chhazenekeraye = 1 THEN 'h' ELSE 'm' END, -1002, freight, 0::numeric,
             'بابت كرايه حمل بار فاكتور ' || n),
            (7, cash > 0, -1, p_tafcode, 's', p_codename, cash, 0::numeric,
             'دريافت نقدي طبق فاكتورشماره' || n || ' از ' || buyer_name || ' ' || description),
            (8, cash > 0, p_codename, p_khtaf2, 'm', p_codename, 0::numeric, cash,
             'پرداخت نقدي طبق فاكتورشماره' || n || ' ' || description),
            (9, has_marketer AND COALESCE(p_vizitor, 0) > 0 AND COALESCE(vizitormab, 0) > 0, -4, NULL::integer, 'h',
             p_vizitor, vizitormab, 0::numeric, 'ويزيتوري ' || COALESCE(marketer_name, '') || ' ف ' || n),
            (10, has_marketer AND COALESCE(p_vizitor, 0) > 0 AND COALESCE(vizitormab, 0) > 0, p_vizitor, NULL::integer, 'm',
             p_codename, 0::numeric, vizitormab, 'ويزيتوري ' || buyer_name || ' ف ' || n),
            (11, COALESCE(p_takh, 0) > 0, -1, NULL::integer, 'h', p_codename, p_takh, 0::numeric,
             'تخفيف فاكتور شماره ' || n || ' ' || buyer_name))
            AS v(k, wanted, codkol, tafcode, noa, cod_n, bed, bes, sharh)
        WHERE v.wanted) r
    ORDER BY r.k, r.id;

    -- Received cheques still to post: each a chek row and its two lines. Cheques that moved on
    -- are neither removed nor posted again. Every writer of cheque numbers takes the number's lock.
    -- Each insert into the ledger runs its statement triggers even with no rows: the ones below
    -- run only when they have rows to write.
    IF EXISTS (SELECT 1 FROM tmp_tmpchek c WHERE c.pas = 'm') THEN
        PERFORM pg_advisory_xact_lock(12119, hashtext(lower(btrim(COALESCE(c.num_chek, '')))))
        FROM (SELECT DISTINCT c.num_chek FROM tmp_tmpchek c WHERE c.pas = 'm' ORDER BY 1) c;
        WITH made AS (
            INSERT INTO chek (datch, bank_n, shobe, num_chek, mab, num_he, date_d, code_p, noa_sa, n_sa, pas, karg, sharh)
            SELECT c.datch, c.bank_n, c.shobe, c.num_chek, c.mab, c.num_he, c.date_d, c.code_p, 'f', n, 'm', c.karg,
                   'فاكتور فروش (' || n || ')'
            FROM tmp_tmpchek c WHERE c.pas = 'm'
            ORDER BY c.num_ch NULLS LAST, c.num_chek
            RETURNING num_ch, datch, num_chek, mab)
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
        SELECT x.codkol, x.tafcode, '~', x.noa, 'c', n, m.num_ch, p_date1, x.bed, x.bes, x.sharh
        FROM made m
        CROSS JOIN LATERAL (VALUES
            (1, NULL::integer, 'b', m.mab, 0::numeric,
             'چک وارده(' || m.num_ch || ')' || COALESCE(m.datch, '') || ' ش ' || COALESCE(m.num_chek, '') || ' ف ' || n, 1),
            (p_codename, p_khtaf2, 'm', 0::numeric, m.mab,
             'چک وارده(' || m.num_ch || ')' || COALESCE(m.datch, '') || ' ش ' || COALESCE(m.num_chek, ''), 2))
            AS x(codkol, tafcode, noa, bed, bes, sharh, k)
        ORDER BY m.num_ch, x.k;
    END IF;

    -- Bank transfers: each a hav_d row under a code of its own and its two lines.
    FOR tr IN SELECT h.* FROM tmp_tmphav_d h ORDER BY h.code NULLS LAST, h.num LOOP
        INSERT INTO hav_d (code, date1, num, cod_p, cod_b, mab, noa, n_sanad, sharh, usercode)
        VALUES (hav_d_free_code(), tr.date1, tr.num, tr.cod_p, tr.cod_b, tr.mab, 'f', n,
                'فاکتور شماره سند (' || n || ')', p_usercode)
        RETURNING code INTO transfer;
        INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
        VALUES (tr.cod_b, '~', 'd', 'w', transfer, n, tr.date1, tr.mab, 0, 'حواله بانکي شماره سند ' || transfer),
               (tr.cod_p, '~', 'm', 'w', transfer, n, tr.date1, 0, tr.mab, 'پرداخت حواله بانکي شماره ' || transfer);
    END LOOP;

    -- Cash paid out, as the form made its lines.
    IF EXISTS (SELECT 1 FROM tmp_tmpkol_naghdi k) THEN
        INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode, mah)
        SELECT k.codkol, k.noa, 'پ', n, COALESCE(k.cod_n, 0), k.date1, k.sharh, COALESCE(k.bed, 0), COALESCE(k.bes, 0),
               k.tafcode, '~'
        FROM tmp_tmpkol_naghdi k;
    END IF;

    -- The coupons marked with this invoice: the buyer's credit and the issuing company's debit.
    IF EXISTS (SELECT 1 FROM bondetail d WHERE d.sanadtype = 'f' AND d.status = n) THEN
        INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
        SELECT x.codkol, '~', 'm', 'ب', n, d.id, p_date1, x.bed, x.bes,
               'بن شماره(' || COALESCE(d.boncode::text, '') || ' : ' || ')' || ' تاريخ بن ' || COALESCE(b.date, '')
        FROM bondetail d
        LEFT JOIN bonmaster b ON b.id = d.code
        CROSS JOIN LATERAL (VALUES (p_codename, 0::numeric, COALESCE(d.cost, 0), 1),
                                   (b.company, COALESCE(d.cost, 0), 0::numeric, 2)) AS x(codkol, bed, bes, k)
        WHERE d.sanadtype = 'f' AND d.status = n
        ORDER BY d.id, x.k;
    END IF;

    -- Production stock rows whose run is gone (874).
    PERFORM kardex_orphaned_run_rows_delete();
    INSERT INTO tmp_fast_delkey (status, num)
    SELECT DISTINCT 3, d.codekala FROM tmp_fast_fact_dtl d WHERE d.codekala > 0
      AND NOT EXISTS (SELECT 1 FROM tmp_fast_delkey k WHERE k.num = d.codekala);
    PERFORM savesellfactor_fast_recount(goods, own_goods, own_change);
END;
$$;
