-- The sales invoice's posting procedure: saves (status 1), deletes (2), reads back (3) and restores
-- (4) one invoice over the caller's working tables tmp_factordtl, tmp_tmpezafat, tmp_result and
-- tmp_delkey. The caller owns the transaction; a failure of any statement fails the caller's whole
-- save. Numbers are "largest of the series plus one" under a unique key: a number another
-- connection is saving (its advisory lock held) is skipped, never waited for.
CREATE UNIQUE INDEX IF NOT EXISTS fact_numfact_key ON fact (numfact);
CREATE UNIQUE INDEX IF NOT EXISTS hav_d_code_key ON hav_d (code);
-- A deleted invoice takes its id from the identity, under a unique key. Ids two workstations
-- once shared (taken as the largest plus one) are split by the deleted invoice's number first,
-- each invoice's lines following its own header.
DO $$
DECLARE
    twin record;
    fresh integer;
BEGIN
    PERFORM move_identity_past_largest('del_fac', 'id');
    FOR twin IN
        SELECT d.ctid AS row_id, d.id, d.numfact FROM del_fac d
        WHERE EXISTS (SELECT 1 FROM del_fac e WHERE e.id = d.id AND e.ctid < d.ctid)
        ORDER BY d.id, d.ctid
    LOOP
        fresh := nextval(pg_get_serial_sequence('del_fac', 'id'));
        UPDATE del_fac SET id = fresh WHERE ctid = twin.row_id;
        UPDATE del_facto SET iddelfact = fresh WHERE iddelfact = twin.id AND numfact IS NOT DISTINCT FROM twin.numfact;
    END LOOP;
END
$$;
CREATE UNIQUE INDEX IF NOT EXISTS del_fac_id_key ON del_fac (id);
CREATE INDEX IF NOT EXISTS facto_by_invoice ON facto (numfact);
CREATE INDEX IF NOT EXISTS facto_ezafatsatri_by_invoice ON facto_ezafatsatri (id_factor);
CREATE INDEX IF NOT EXISTS chek_by_document ON chek (noa_sa, n_sa);
CREATE INDEX IF NOT EXISTS hav_d_by_document ON hav_d (noa, n_sanad);
CREATE INDEX IF NOT EXISTS dara_by_document ON dara (n_sanad);
ALTER TABLE motor ADD COLUMN IF NOT EXISTS va char(1);
ALTER TABLE motor ADD COLUMN IF NOT EXISTS geyf numeric(19,4);

-- The next free number after `after` (0: the series' first) of the invoice series `series` (0 none),
-- locked for this transaction: numbers stored or being saved by another connection are skipped.
-- Plain numbers have at most six digits; a series number is its prefix times 10^6 plus a counter.
CREATE OR REPLACE FUNCTION sell_invoice_free_number(p_series integer, p_after integer)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    candidate integer;
    largest integer;
BEGIN
    IF COALESCE(p_series, 0) = 0 THEN
        SELECT max(f.numfact) INTO largest FROM fact f WHERE f.numfact <= 999999;
        largest := COALESCE(largest, 0);
    ELSE
        SELECT max(f.numfact) INTO largest FROM fact f
        WHERE f.numfact > p_series * 1000000 AND f.numfact <= p_series * 1000000 + 999999;
        largest := COALESCE(largest, p_series * 1000000);
    END IF;
    candidate := greatest(largest, COALESCE(p_after, 0)) + 1;
    LOOP
        IF NOT EXISTS (SELECT 1 FROM fact f WHERE f.numfact = candidate)
           AND pg_try_advisory_xact_lock(73011, candidate) THEN
            RETURN candidate;
        END IF;
        candidate := candidate + 1;
    END LOOP;
END;
$$;

-- What other invoices sold of a goods item in a warehouse that no dispatch note has taken out
-- yet: their lines without stock-out rows of their own and the opening period's dispatch
-- quantities, less the lines of confirmed dispatch notes of other invoices; four decimals.
CREATE OR REPLACE FUNCTION sold_not_dispatched(p_goods integer, p_warehouse integer, p_numfact integer)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT round((COALESCE((SELECT sum(f.meg) FROM facto f
                            WHERE f.numfact <> p_numfact AND f.codekala = p_goods AND f.codanbar = p_warehouse
                              AND NOT EXISTS (SELECT 1 FROM kardex_an x WHERE x.va = 's' AND x.numfk = f.numfact)), 0)
                  + COALESCE((SELECT sum(h.megavaldoreh) FROM havaleazforosh_avaldoreh h
                              WHERE h.codekala = p_goods AND h.codeanbar = p_warehouse), 0)
                  - COALESCE((SELECT sum(d.meg1) FROM anbarreceiptdetailsell d
                              JOIN anbarreceiptsell s ON s.id = d.anbarreceiptcode
                              WHERE s.sanadstatus = 3 AND s.sanadcode <> p_numfact AND d.kalacode = p_goods
                                AND d.anbarcode = p_warehouse AND d.idradiffactor > 0), 0))::numeric, 4)
$$;

-- Takes `wanted` for this transaction when it is free and no other connection is saving it.
CREATE OR REPLACE FUNCTION sell_invoice_take_number(p_wanted integer)
RETURNS boolean LANGUAGE sql AS $$
    SELECT COALESCE(p_wanted, 0) > 0
       AND NOT EXISTS (SELECT 1 FROM fact f WHERE f.numfact = p_wanted)
       AND pg_try_advisory_xact_lock(73011, p_wanted)
$$;

-- A new transfer code: largest plus one, skipping codes another connection is saving.
CREATE OR REPLACE FUNCTION hav_d_free_code()
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    candidate integer;
BEGIN
    SELECT COALESCE(max(h.code), 0) + 1 INTO candidate FROM hav_d h;
    LOOP
        IF NOT EXISTS (SELECT 1 FROM hav_d h WHERE h.code = candidate)
           AND pg_try_advisory_xact_lock(73012, candidate) THEN
            RETURN candidate;
        END IF;
        candidate := candidate + 1;
    END LOOP;
END;
$$;

-- Mirrors an invoice with motorcycles into fmo and marks them sold; without any, removes the
-- mirror and releases the motorcycles.
CREATE OR REPLACE FUNCTION insert_motor_forosh(p_numfact integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    UPDATE motor SET codf = NULL, geyf = NULL, va = 'b' WHERE codf = p_numfact;
    IF EXISTS (SELECT 1 FROM facto WHERE numfact = p_numfact AND COALESCE(code_motor, 0) > 0) THEN
        UPDATE fmo m SET codn = f.codename, date1 = f.date1, mab = f.mabkol, sharh = f.sharh
        FROM fact f WHERE f.numfact = p_numfact AND m.code = p_numfact;
        INSERT INTO fmo (code, codn, date1, mab, sharh)
        SELECT f.numfact, f.codename, f.date1, f.mabkol, f.sharh FROM fact f
        WHERE f.numfact = p_numfact AND NOT EXISTS (SELECT 1 FROM fmo m WHERE m.code = p_numfact);
        UPDATE motor m SET va = 'c', geyf = o.gey, codf = p_numfact
        FROM facto o WHERE o.numfact = p_numfact AND o.code_motor = m.code;
    ELSE
        DELETE FROM fmo WHERE code = p_numfact;
    END IF;
END;
$$;

-- The closed-period test of the save button: the latest invoice (else sales return) dated on or
-- after the date whose voucher is permanent.
CREATE OR REPLACE FUNCTION permision_edit_sanad(p_date varchar, OUT error varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    voucher integer;
BEGIN
    error := NULL;
    IF EXISTS (SELECT 1 FROM fact WHERE date1 >= p_date) THEN
        SELECT numsanad INTO voucher FROM fact WHERE date1 >= p_date ORDER BY date1 DESC, numfact DESC LIMIT 1;
    ELSIF EXISTS (SELECT 1 FROM l_bargf WHERE date1 >= p_date) THEN
        SELECT numsanad INTO voucher FROM l_bargf WHERE date1 >= p_date ORDER BY date1 DESC LIMIT 1;
    END IF;
    IF voucher IS NULL THEN
        RETURN;
    END IF;
    error := 'کاربر گرامي در سند حسابداري شماره ' || voucher
             || 'ثبت دائمي انجام شده است ، لطفا جهت اصلاح يا حذف ابتدا سند مذکور را حذف نماييد .';
END;
$$;

-- Its plans, with those of the routines and triggers it runs, are made once per connection and
-- kept (the session otherwise plans each run of a statement with values again): none depends on
-- the values. With p_coding given, the header is written with its coding (the given accounts, or
-- the default coding without them), the tax mark, the water meter and the update time at once;
-- without it they keep what they had.
DROP FUNCTION IF EXISTS savesellfactor_sp(integer, integer, varchar, varchar, varchar, integer, integer, varchar, integer,
    integer, smallint, smallint, varchar, varchar, varchar, varchar, varchar, numeric, numeric, numeric, double precision,
    integer, integer, numeric, integer, integer, integer, smallint, integer, numeric, numeric, smallint, varchar, numeric,
    numeric, integer, smallint, integer, integer, integer, smallint, smallint, smallint, smallint, integer, integer, integer,
    integer, varchar, integer, integer, smallint);
CREATE OR REPLACE FUNCTION savesellfactor_sp(
    noe integer DEFAULT 0,
    p_status integer DEFAULT 1,
    oldnumfact varchar DEFAULT 'ثبت نشده',
    p_numfact varchar DEFAULT NULL,
    p_numfact2 varchar DEFAULT NULL,
    p_codename integer DEFAULT NULL,
    p_khtaf2 integer DEFAULT NULL,
    codenamelbl varchar DEFAULT NULL,
    p_vizitor integer DEFAULT NULL,
    p_vtaf2 integer DEFAULT NULL,
    hasvizitor smallint DEFAULT NULL,
    hasproject smallint DEFAULT NULL,
    project varchar DEFAULT NULL,
    p_tava varchar DEFAULT NULL,
    p_date1 varchar DEFAULT NULL,
    p_timesabt varchar DEFAULT NULL,
    p_sharh varchar DEFAULT NULL,
    p_mabkol numeric DEFAULT NULL,
    p_takh numeric DEFAULT NULL,
    p_par numeric DEFAULT NULL,
    p_miyangin double precision DEFAULT NULL,
    p_usercode integer DEFAULT NULL,
    p_paziresh integer DEFAULT NULL,
    kerayehaml numeric DEFAULT NULL,
    deportpercode integer DEFAULT NULL,
    dtaf2 integer DEFAULT NULL,
    p_codearz integer DEFAULT NULL,
    OUT error varchar,
    OUT indexfocus integer,
    OUT oldnumfactt varchar,
    foundnum smallint DEFAULT NULL,
    p_num integer DEFAULT NULL,
    persontrust numeric DEFAULT NULL,
    p_cost numeric DEFAULT NULL,
    trustcheck smallint DEFAULT NULL,
    persontitle varchar DEFAULT NULL,
    vizitormab numeric DEFAULT NULL,
    dar_n numeric DEFAULT NULL,
    p_tafcode integer DEFAULT NULL,
    chhazenekeraye smallint DEFAULT NULL,
    garantico integer DEFAULT NULL,
    gtaf2 integer DEFAULT NULL,
    p_contractcode integer DEFAULT NULL,
    taf2person smallint DEFAULT 0,
    taf2personejbar smallint DEFAULT 0,
    taf2coffer smallint DEFAULT 0,
    taf2cofferejbar smallint DEFAULT 0,
    p_kalaexit integer DEFAULT NULL,
    serinumber integer DEFAULT NULL,
    p_full_w integer DEFAULT NULL,
    p_empty_w integer DEFAULT NULL,
    usertitle varchar DEFAULT NULL,
    idmoein integer DEFAULT NULL,
    p_paziresh_hotel integer DEFAULT NULL,
    exit_from_havale smallint DEFAULT 0,
    p_coding boolean DEFAULT NULL,
    p_coding_moein integer DEFAULT NULL,
    p_coding_taf1 integer DEFAULT NULL,
    p_coding_taf2 integer DEFAULT NULL,
    p_tax_updated boolean DEFAULT false,
    p_water_meter double precision DEFAULT NULL,
    p_updateddate varchar DEFAULT NULL,
    p_updatedtime varchar DEFAULT NULL)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    not_saved constant varchar := 'ثبت نشده';
    is_new boolean := COALESCE(oldnumfact, not_saved) = not_saved;
    old_no integer := CASE WHEN COALESCE(oldnumfact, not_saved) = not_saved THEN 0
                           ELSE NULLIF(btrim(oldnumfact), '')::integer END;
    wanted integer := COALESCE(NULLIF(btrim(p_numfact), '')::integer, 0);
    n integer;
    series integer := COALESCE(serinumber, 0);
    customer_share numeric(19,4);
    guarantee_share numeric(19,4);
    additions numeric(19,4) := 0;
    -- What the working tables hold, read once: the steps with nothing to write are not run (nor
    -- planned again for the form's new tables).
    has_additions boolean;
    has_freight boolean;
    has_material boolean;
    has_material_goods boolean;
    has_trade_in boolean;
    -- The buyer's row waits for the rows after the stock when nothing else is posted before them.
    header_late boolean;
    -- The stock rows' change per goods item, added by the recount (not noted by the card's trigger).
    own_goods integer[];
    own_change numeric[];
    buyer_name varchar := COALESCE(codenamelbl, '');
    marketer_name varchar := '';
    currency_text varchar := '';
    setting342 boolean := left(COALESCE((SELECT s.name FROM setting s WHERE s.code = 342), ''), 1) = '1';
    vertical integer := COALESCE(noe, 0);
    has_marketer boolean := COALESCE(hasvizitor, 0) = 1;
BEGIN
    error := '';
    oldnumfactt := '';
    indexfocus := 0;

    IF p_status = 3 THEN
        PERFORM savesellfactor_readback(vertical, wanted);
        RETURN;
    ELSIF p_status = 2 THEN
        PERFORM savesellfactor_delete(vertical, wanted, codenamelbl, usertitle, p_sharh, p_date1);
        RETURN;
    ELSIF p_status = 4 THEN
        PERFORM savesellfactor_restore(vertical, wanted);
        RETURN;
    END IF;

    -- Refusals, before any write.
    IF btrim(COALESCE(p_numfact, '')) = '' THEN
        error := 'کاربر گرامي شماره فاکتور مشخص نشده است'; indexfocus := 1; RETURN;
    ELSIF COALESCE(p_codename, 0) = 0 THEN
        error := 'کاربر گرامي کد شخص مشخص نشده است'; indexfocus := 2; RETURN;
    ELSIF has_marketer AND COALESCE(p_vizitor, 0) = 0 THEN
        error := 'کاربر گرامي ويزيتور مشخص نشده است'; indexfocus := 3; RETURN;
    ELSIF COALESCE(hasproject, 0) = 1 AND btrim(COALESCE(project, '')) = '' THEN
        error := 'کاربر گرامي پروژه مشخص نشده است'; indexfocus := 4; RETURN;
    ELSIF COALESCE(kerayehaml, 0) > 0 AND COALESCE(deportpercode, 0) = 0 THEN
        error := 'کاربر گرامي نام راننده مشخص نشده است'; indexfocus := 6; RETURN;
    END IF;
    IF taf2person = 1 AND taf2personejbar = 1 THEN
        IF COALESCE(p_khtaf2, 0) = 0 THEN
            error := 'کد تفصيلي شخص را وارد نکرده ايد'; indexfocus := 7; RETURN;
        ELSIF has_marketer AND COALESCE(p_vizitor, 0) > 0 AND COALESCE(p_vtaf2, 0) = 0 THEN
            error := 'کد تفصيلي ويزيتور را وارد نکرده ايد'; indexfocus := 8; RETURN;
        ELSIF COALESCE(deportpercode, 0) > 0 AND COALESCE(dtaf2, 0) = 0 THEN
            error := 'کد تفصيلي راننده را وارد نکرده ايد'; indexfocus := 9; RETURN;
        ELSIF COALESCE(garantico, 0) > 0 AND COALESCE(gtaf2, 0) = 0 THEN
            error := 'کد تفصيلي شرکت گارانتي را وارد نکرده ايد'; indexfocus := 10; RETURN;
        END IF;
    END IF;
    IF taf2coffer = 1 AND taf2cofferejbar = 1 AND COALESCE(dar_n, 0) > 0 AND COALESCE(p_tafcode, 0) = 0 THEN
        error := 'کد صندوق را وارد نکرده ايد'; indexfocus := 11; RETURN;
    END IF;

    SELECT COALESCE(sum(d.customer), 0), COALESCE(sum(d.garanti), 0),
           COALESCE(bool_or(d.hamlid > 0), false), COALESCE(bool_or(d.iskala = 1 AND d.megm > 0), false),
           COALESCE(bool_or(d.kalacodem > 0), false),
           EXISTS (SELECT 1 FROM tmp_tmpezafat e),
           EXISTS (SELECT 1 FROM kala k WHERE k.isoldobject = 1
                   AND k.code = ANY (ARRAY(SELECT t.kalacode FROM tmp_factordtl t WHERE t.iskala = 1)))
    INTO customer_share, guarantee_share, has_freight, has_material, has_material_goods, has_additions, has_trade_in
    FROM tmp_factordtl d;
    IF NOT has_marketer THEN
        p_vizitor := 0;
    END IF;
    header_late := vertical <> 9 AND NOT has_additions AND NOT has_freight;
    DELETE FROM tmp_delkey;
    -- The stock cards of every goods item the old invoice had and the new one gets, at once and
    -- in code order, before any of them is written.
    PERFORM lock_stock_cards(ARRAY(
        SELECT o.codekala FROM facto o WHERE o.numfact = old_no
        UNION SELECT t.codkalam FROM tabdilkala t JOIN facto o ON t.va = o.num WHERE o.numfact = old_no
        UNION SELECT k.codekala FROM kardex_an k JOIN tole t ON t.code = k.numfk
              WHERE k.va IN ('T', 't') AND t.va = old_no
        UNION SELECT d.kalacode FROM tmp_factordtl d WHERE d.iskala = 1
        UNION SELECT d.kalacodem FROM tmp_factordtl d WHERE d.iskala = 1));

    -- Number and header.
    IF is_new THEN
        n := CASE WHEN sell_invoice_take_number(wanted) THEN wanted ELSE sell_invoice_free_number(series, wanted) END;
        LOOP
            BEGIN
                INSERT INTO fact (numfact, codename, khtaf2, vizitor, vtaf2, tava, date1, timesabt, sharh, mabkol,
                                  takh, par, miyangin, usercode, paziresh, codearz, mabgaranti, mabmoshtari,
                                  contractcode, kalaexit, numfact2, codemf, paziresh_hotel, useuser,
                                  codemoein, codetaf1, codetaf2, stateupdatedmoadian, abemasrafi, updateddate, updatedtime)
                VALUES (n, p_codename, p_khtaf2, p_vizitor, p_vtaf2, p_tava, p_date1, p_timesabt, p_sharh, p_mabkol,
                        p_takh, p_par, p_miyangin, p_usercode, p_paziresh, p_codearz, guarantee_share,
                        customer_share, p_contractcode, p_kalaexit, NULLIF(btrim(p_numfact2), '')::integer,
                        idmoein, p_paziresh_hotel, 0,
                        CASE WHEN p_coding IS NULL THEN 0 WHEN p_coding THEN p_coding_moein ELSE setcodingnew(2, 1) END,
                        CASE WHEN p_coding THEN p_coding_taf1 ELSE 0 END, CASE WHEN p_coding THEN p_coding_taf2 ELSE 0 END,
                        CASE WHEN p_tax_updated THEN 1 ELSE 0 END, p_water_meter, COALESCE(p_updateddate, ''),
                        COALESCE(p_updatedtime, ''));
                EXIT;
            EXCEPTION WHEN unique_violation THEN
                n := sell_invoice_free_number(series, n);
            END;
        END LOOP;
    ELSE
        n := old_no;
        IF wanted <> old_no AND sell_invoice_take_number(wanted) THEN
            BEGIN
                UPDATE fact SET numfact = wanted WHERE numfact = old_no;
                n := wanted;
            EXCEPTION WHEN unique_violation THEN
                n := old_no;
            END;
        END IF;
        UPDATE fact SET codename = p_codename, khtaf2 = p_khtaf2, vizitor = p_vizitor, vtaf2 = p_vtaf2,
                        tava = p_tava, date1 = p_date1, sharh = p_sharh, mabkol = p_mabkol, takh = p_takh,
                        par = p_par, miyangin = p_miyangin, usercode = p_usercode, paziresh = p_paziresh,
                        codearz = p_codearz, mabgaranti = guarantee_share, mabmoshtari = customer_share,
                        contractcode = p_contractcode, kalaexit = p_kalaexit,
                        numfact2 = NULLIF(btrim(p_numfact2), '')::integer, codemf = idmoein,
                        paziresh_hotel = p_paziresh_hotel,
                        codemoein = CASE WHEN p_coding IS NULL THEN codemoein WHEN p_coding THEN p_coding_moein
                                         ELSE setcodingnew(2, 1) END,
                        codetaf1 = CASE WHEN p_coding THEN p_coding_taf1 ELSE codetaf1 END,
                        codetaf2 = CASE WHEN p_coding THEN p_coding_taf2 ELSE codetaf2 END,
                        stateupdatedmoadian = CASE WHEN p_tax_updated THEN 1 ELSE stateupdatedmoadian END,
                        abemasrafi = COALESCE(p_water_meter, abemasrafi),
                        updateddate = COALESCE(p_updateddate, updateddate), updatedtime = COALESCE(p_updatedtime, updatedtime)
        WHERE numfact = n;
        IF NOT FOUND THEN
            error := 'خطا در ثبت سربرگ فاکتور';
            RETURN;
        END IF;

        -- What the old invoice posted, removed; payment rows move with a renumbering and are
        -- rewritten by the caller in place.
        INSERT INTO tmp_delkey (status, num)
        SELECT DISTINCT 3, o.codekala FROM facto o WHERE o.numfact = old_no AND o.codekala > 0
        UNION SELECT DISTINCT 3, t.codkalam FROM tabdilkala t JOIN facto o ON t.va = o.num WHERE o.numfact = old_no;
        DELETE FROM kardex_an k USING tole t WHERE k.va IN ('T', 't') AND k.numfk = t.code AND t.va = old_no;
        DELETE FROM kol k USING tole t WHERE k.va = 'T' AND k.n_sanad = t.code AND t.va = old_no;
        DELETE FROM kol k USING hazineproject h
        WHERE k.va = 'ه' AND k.n_sanad = h.num_sanad AND h.factorcode = old_no;
        DELETE FROM kol WHERE va IN ('f', 'پ') AND n_sanad = old_no;
        DELETE FROM dara WHERE (type = 'f' AND n_sanad = old_no) OR (type IS NULL AND n_sanad IS NULL AND va = old_no);
        DELETE FROM kardex_an WHERE va = 's' AND numfk = old_no;
        DELETE FROM kardex_an k USING tabdilkala t, facto o
        WHERE k.va IN ('d', 'c') AND k.numfk = t.codetabdil AND t.va = o.num AND o.numfact = old_no;
        DELETE FROM oldobject b USING facto o
        WHERE b.typesanad = 'f' AND b.numsanad = o.num AND o.numfact = old_no;
        DELETE FROM tabdilkala t USING facto o WHERE t.va = o.num AND o.numfact IN (old_no, n);
        DELETE FROM facto WHERE numfact = old_no;
        DELETE FROM facto_ezafatsatri WHERE id_factor = old_no;
        DELETE FROM facto_teknesiandaramad WHERE id_factor = old_no;
        DELETE FROM bank_kardkhan_report WHERE typesanad = 'factor' AND sanadcode = old_no AND COALESCE(n_sanad, 0) = 0;
        IF n <> old_no THEN
            UPDATE bank_kardkhan_report
            SET sanadcode = n,
                sharh = 'واریز به کارتخوان، شماره پیگیری ' || COALESCE(num_resid, '') || ' فاکتور فروش ' || n
            WHERE typesanad = 'factor' AND sanadcode = old_no AND n_sanad > 0;
            UPDATE kol SET n_sanad = n WHERE va IN ('c', 'ب') AND n_sanad = old_no;
            UPDATE kol SET cod_n = n WHERE va = 'w' AND cod_n = old_no;
            UPDATE chek SET n_sa = n WHERE noa_sa = 'f' AND n_sa = old_no;
            UPDATE hav_d SET n_sanad = n WHERE noa = 'f' AND n_sanad = old_no;
            UPDATE bondetail SET status = n WHERE sanadtype = 'f' AND status = old_no;
        END IF;
    END IF;
    oldnumfactt := n::varchar;

    -- Buyer's debit, net of the discount, with the additions.
    IF has_additions THEN
        SELECT COALESCE(sum(e.cost), 0) INTO additions FROM tmp_tmpezafat e;
    END IF;
    IF COALESCE(p_codearz, 0) > 0 THEN
        SELECT COALESCE(sum(d.mabarz), 0)::varchar || a.namearz || ' في ' || a.namearz || COALESCE(a.gheymat, '')
        INTO currency_text
        FROM definearz a LEFT JOIN tmp_factordtl d ON true WHERE a.id = p_codearz GROUP BY a.namearz, a.gheymat;
        currency_text := COALESCE(currency_text, '');
    END IF;
    IF has_marketer AND COALESCE(p_vizitor, 0) > 0 THEN
        SELECT btrim(COALESCE(m.fname, '') || ' ' || COALESCE(m.name, '')) INTO marketer_name
        FROM name_mo m WHERE m.code = p_vizitor;
    END IF;
    IF vertical <> 9 AND NOT header_late THEN
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, bedarz, besarz, codearz, sharh)
        SELECT p_codename, p_khtaf2, '~', 'm', 'f', n, p_codename, p_date1,
               COALESCE(p_mabkol, 0) - COALESCE(p_takh, 0) + additions, 0,
               CASE WHEN x.currency THEN x.arz END, CASE WHEN x.currency THEN 0 END,
               CASE WHEN x.currency THEN COALESCE(p_codearz, 0) END,
               'فاكتور(' || n || ')' || COALESCE(p_tava, '') || ' ' || COALESCE(p_sharh, '') || currency_text
        FROM (SELECT a.arz, a.arz <> 0 OR COALESCE(p_codearz, 0) <> 0 AS currency
              FROM (SELECT CASE WHEN sum(d.mabarz) > 0 THEN sum(d.mabarz) ELSE 0 END AS arz FROM tmp_factordtl d) a) x;
    ELSIF vertical = 9 THEN
        -- Car agency: the customer's share to the buyer, the guarantee's to its company, each
        -- with the additions of its side, each only when positive.
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, bedarz, besarz, codearz, sharh)
        SELECT x.codkol, x.tafcode, '~', 'm', 'f', n, x.cod_n, p_date1, x.amount, 0,
               CASE WHEN x.arz <> 0 OR COALESCE(p_codearz, 0) <> 0 THEN x.arz END,
               CASE WHEN x.arz <> 0 OR COALESCE(p_codearz, 0) <> 0 THEN 0 END,
               CASE WHEN x.arz <> 0 OR COALESCE(p_codearz, 0) <> 0 THEN COALESCE(p_codearz, 0) END,
               'فاكتور(' || n || ')' || COALESCE(p_tava, '') || ' ' || COALESCE(p_sharh, '') || currency_text
        FROM (VALUES
            (p_codename, p_khtaf2, p_codename,
             customer_share - COALESCE(p_takh, 0)
                 + (SELECT COALESCE(sum(e.cost), 0) FROM tmp_tmpezafat e WHERE COALESCE(e.garanti, 0) <> 1),
             (SELECT COALESCE(sum(d.mabarz), 0) FROM tmp_factordtl d WHERE COALESCE(d.customer, 0) > 0), 1),
            (garantico, gtaf2, -123456,
             CASE WHEN guarantee_share > 0 THEN guarantee_share
                 + (SELECT COALESCE(sum(e.cost), 0) FROM tmp_tmpezafat e WHERE e.garanti = 1) ELSE 0 END,
             (SELECT COALESCE(sum(d.mabarz), 0) FROM tmp_factordtl d WHERE COALESCE(d.garanti, 0) > 0), 2))
            AS x(codkol, tafcode, cod_n, amount, arz, k)
        WHERE x.amount > 0
        ORDER BY x.k;
    END IF;

    -- Goods lines, mapped by trade in one statement.
    INSERT INTO facto (time_insert, numfact, radif, codekala, meg, sharh, gey, codanbar, carid, barnameid, ordercode,
                       orderdetailcode, zarf, codearz, dolar, arztorial, darvizitor, maliat, maliata, num_fish,
                       num_scale, datetasvie, sood, soodprice, tedad, gey2, mab, tol, arz, garanti, mohit, mohittype,
                       feemohit, feemasahat, codepamani, barcodepamani, personcode, hamlcost, tvalue, fullweigh,
                       emptyweigh, mashin, pate, hav)
    SELECT d.time_insert, n, d.id, d.kalacode, d.meg, d.comment, d.gey, d.anbarcode, d.carid, d.barnameid,
           d.orderid, d.orderdetailcode, d.tolidsanad, d.arzcode, d.arzmeg, d.arzgey::varchar, d.visitordar,
           d.maliatcost, d.maliatcosta, d.num_fish, d.num_scale, d.datetasvie, d.sood, d.soodprice,
           CASE WHEN vertical = 16 THEN d.paletweight ELSE d.tedad END,
           CASE WHEN vertical = 2 THEN d.gey2 WHEN vertical = 16 THEN d.boxcount ELSE 0 END,
           CASE WHEN vertical = 9 THEN COALESCE(d.customer, 0) + COALESCE(d.garanti, 0) ELSE d.mabkol END,
           CASE WHEN vertical IN (3, 4) THEN d.height WHEN vertical = 8 THEN d.width ELSE d.takhdar END,
           CASE WHEN vertical IN (3, 4) THEN d.width::double precision WHEN vertical = 8 THEN d.height
                WHEN vertical = 6 THEN d.takhmab::double precision
                WHEN vertical NOT IN (1, 2, 7, 9, 16) AND setting342 THEN d.takhmab::double precision
                ELSE d.length END,
           CASE WHEN vertical = 9 AND COALESCE(d.garanti, 0) > 0 THEN 1 ELSE 0 END,
           CASE WHEN vertical IN (3, 4) THEN d.mohit WHEN vertical = 16 THEN d.weightkol ELSE 0 END,
           CASE WHEN vertical IN (3, 4) THEN d.mohittype WHEN vertical = 16 THEN d.paletcount ELSE 0 END,
           CASE WHEN vertical IN (3, 4) THEN d.feemohit ELSE 0 END,
           CASE WHEN vertical IN (3, 4) THEN d.feemasahat ELSE 0 END,
           CASE WHEN vertical = 6 THEN d.codepamani ELSE 0 END,
           CASE WHEN vertical = 6 THEN d.barcodepamani END,
           CASE WHEN vertical = 7 THEN d.hamlid ELSE 0 END,
           CASE WHEN vertical = 7 THEN d.hamlcost ELSE 0 END,
           CASE WHEN vertical = 7 THEN d.hamltaf2 WHEN vertical = 16 THEN d.boxweight ELSE 0 END,
           CASE WHEN vertical = 7 THEN d.full_w ELSE 0 END,
           CASE WHEN vertical = 7 THEN d.empty_w ELSE 0 END,
           CASE WHEN vertical IN (1, 2, 3, 4, 6, 7, 8, 9, 16) THEN NULL ELSE COALESCE(d.mashin, '0') END,
           CASE WHEN vertical IN (1, 2, 3, 4, 6, 7, 8, 9, 16) THEN NULL ELSE COALESCE(d.pate, '0') END,
           CASE WHEN vertical IN (1, 2, 3, 4, 6, 7, 8, 9, 16) THEN NULL ELSE COALESCE(d.hav, '0') END
    FROM tmp_factordtl d
    WHERE d.iskala = 1 AND d.kalacode IS NOT NULL
    ORDER BY d.id;

    IF has_additions THEN
        -- Additions posted to incomes, grouped by income code.
        WITH grouped AS (
            SELECT e.hesabcode, sum(e.cost) AS total,
                   string_agg(DISTINCT left(COALESCE(e.comment, ''), 100), ', ') AS comments,
                   string_agg(DISTINCT '- ' || left(COALESCE(e.comment, ''), 100), ' ') AS dashed
            FROM tmp_tmpezafat e WHERE e.hesabtype = 'درآمد' GROUP BY e.hesabcode),
        income AS (
            INSERT INTO dara (date1, hasel, mab, va, sharh)
            SELECT p_date1, g.hesabcode, g.total, n, '(ف' || n || ')- ' || g.comments FROM grouped g)
        INSERT INTO kol (codkol, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
        SELECT g.hesabcode, '~', 'e', 'f', n, -1005, p_date1, 0, g.total, '(ف' || n || ') ' || g.dashed FROM grouped g;

        -- Additions posted to persons, grouped by person and detail-2 account.
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh, ezafat)
        SELECT e.hesabcode, e.taf2x, '~', 'm', 'f', n, -1003, p_date1, 0, sum(e.cost),
               '(ف' || n || ') ' || string_agg(DISTINCT '- ' || left(COALESCE(e.comment, ''), 100), ' '),
               CASE WHEN vertical = 9 AND max(COALESCE(e.garanti, 0)) = 1 THEN max(e.garanticode) ELSE p_codename END
        FROM tmp_tmpezafat e WHERE e.hesabtype = 'شخص' AND e.cost > 0
        GROUP BY e.hesabcode, e.taf2x
        ORDER BY max(COALESCE(e.garanti, 0)) DESC, e.hesabcode;

        INSERT INTO facto_ezafatsatri (id_factor, comment, cost, hesabtype, hesabcode, cotafx, garanti, typ, taf2x,
                                       garanticode, percent, id_radif)
        SELECT n, e.comment, e.cost, e.hesabtype, e.hesabcode, e.cotafx, e.garanti, e.typ, e.taf2x, e.garanticode,
               e.percent, e.id_radif
        FROM tmp_tmpezafat e WHERE e.id_radif > 0;
    END IF;

    -- Carriers' freight of concrete lines.
    IF has_freight THEN
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, sharh)
        SELECT x.codkol, x.tafcode, '~', 'm', 'f', n, -12345, p_date1, x.bed, x.bes,
               'بابت كرايه حمل بار فاكتور ' || n || ' ' || buyer_name
        FROM tmp_factordtl d
        CROSS JOIN LATERAL (VALUES (d.hamlid, d.hamltaf2, 0::numeric, d.hamlcost, 1),
                                   (p_codename, p_khtaf2, d.hamlcost, 0::numeric, 2)) AS x(codkol, tafcode, bed, bes, k)
        WHERE d.hamlid > 0
        ORDER BY d.id, x.k;
    END IF;

    -- Trade-in goods.
    IF has_trade_in THEN
        INSERT INTO oldobject (date, percode, entervalue, exitvalue, price, comment, numsanad, typesanad, status)
        SELECT p_date1, p_codename, 0, o.meg, 0, 'فاکتور فروش شماره : ' || n, o.num, 'f', 1
        FROM facto o
        WHERE o.numfact = n AND o.codekala IN (SELECT k.code FROM kala k WHERE k.isoldobject = 1);
    END IF;

    -- Stock out, unless dispatch notes carry it.
    IF COALESCE(exit_from_havale, 0) <> 1 THEN
        -- With the running columns they take at the end of their cards, kept or marked by their
        -- writer (sale_stock_out). Their change of the goods' balances goes to the recount below.
        SELECT o.own_goods, o.own_change INTO own_goods, own_change
        FROM (SELECT array_agg(d.kalacode ORDER BY d.id, d.ctid) AS goods, array_agg(d.meg ORDER BY d.id, d.ctid) AS meg,
                     array_agg(d.anbarcode ORDER BY d.id, d.ctid) AS warehouse, array_agg(d.id ORDER BY d.id, d.ctid) AS line,
                     array_agg(('فاكتور شماره ' || n
                                || CASE WHEN strpos(COALESCE(d.comment, ''), 'حواله انبار شماره') > 0 THEN ' - ' || d.comment
                                        ELSE '' END)::varchar ORDER BY d.id, d.ctid) AS sharh
              FROM tmp_factordtl d WHERE d.iskala = 1 AND d.kalacode > 0) l
        CROSS JOIN LATERAL sale_stock_out(n, p_codename, p_date1, l.goods, l.meg, l.warehouse, l.line, l.sharh) o;
    END IF;

    -- Goods made from a material at sale: the conversion and its two stock rows. The material's
    -- values are the tmp_result row of the material kept for that line (keyf the line's goods).
    IF has_material THEN
        UPDATE tmp_factordtl SET codetabdil = 0 WHERE codetabdil IS NULL;
        INSERT INTO tabdilkala (date1, codkalat, codkalam, megt, megm, anbar1, anbar2, va, sharh)
        SELECT p_date1, d.kalacode, d.kalacodem, d.meg, d.megm, d.anbarcode, d.anbarcode, o.num,
               'در فاکتور فروش شماره ' || n || 'ثبت شده است '
        FROM tmp_factordtl d JOIN facto o ON o.numfact = n AND o.radif = d.id
        WHERE d.iskala = 1 AND d.kalacodem > 0 AND d.megm > 0
        ORDER BY d.id;
        UPDATE tmp_factordtl d SET codetabdil = t.codetabdil
        FROM facto o JOIN tabdilkala t ON t.va = o.num
        WHERE o.numfact = n AND o.radif = d.id AND d.iskala = 1;
        INSERT INTO kardex_an (va, numfk, codename, codekala, date1, sharh, megv, geyv, mabv, megs, geys, mabs, codanbar)
        SELECT x.va, d.codetabdil, -9, x.codekala, p_date1, x.sharh, x.megv, x.geyv, x.mabv, x.megs, x.geys, x.mabs,
               d.anbarcode
        FROM tmp_factordtl d
        LEFT JOIN LATERAL (SELECT r.geyb, r.geys FROM tmp_result r
                           WHERE r.codekala = d.kalacodem AND r.keyf = d.kalacode ORDER BY r.keyfield DESC LIMIT 1) v ON true
        CROSS JOIN LATERAL (
            SELECT round(COALESCE(v.geyb, 0)::numeric * d.megm::numeric / d.meg::numeric) AS unit) u
        CROSS JOIN LATERAL (VALUES
            ('c', d.kalacodem, 0::double precision, 0::numeric, 0::numeric, d.megm, u.unit,
             round(d.meg::numeric * COALESCE(v.geys, 0)::numeric, 4),
             'ف : ' || n || ' سند تبديل كالا ' || d.codetabdil || 'به كد ' || d.kalacodem, 1),
            ('d', d.kalacode, d.meg, u.unit, round(d.meg::numeric * u.unit, 4), 0::double precision, 0::numeric,
             0::numeric, 'ف : ' || n || ' سند تبديل ' || d.codetabdil || 'از كد ' || d.kalacode, 2))
            AS x(va, codekala, megv, geyv, mabv, megs, geys, mabs, sharh, k)
        WHERE d.iskala = 1 AND d.codetabdil > 0 AND d.megm > 0 AND d.meg <> 0
        ORDER BY d.id, x.k;
    END IF;

    -- The buyer's row when nothing was posted after it, freight by a driver, cash received into
    -- the cash box, the marketer's share and the discount: one statement, rows in that order.
    IF header_late OR COALESCE(kerayehaml, 0) > 0 OR COALESCE(dar_n, 0) > 0
       OR (has_marketer AND COALESCE(p_vizitor, 0) > 0 AND COALESCE(vizitormab, 0) > 0) OR COALESCE(p_takh, 0) > 0 THEN
        INSERT INTO kol (codkol, tafcode, mah, noa, va, n_sanad, cod_n, date1, bed, bes, bedarz, besarz, codearz, sharh)
        SELECT r.codkol, r.tafcode, '~', r.noa, 'f', n, r.cod_n, p_date1, r.bed, r.bes, r.bedarz, r.besarz, r.codearz, r.sharh
        FROM (
            SELECT 0 AS k, p_codename AS codkol, p_khtaf2 AS tafcode, 'm'::text AS noa, p_codename AS cod_n,
                   COALESCE(p_mabkol, 0) - COALESCE(p_takh, 0) + additions AS bed, 0::numeric AS bes,
                   CASE WHEN x.currency THEN x.arz END AS bedarz, CASE WHEN x.currency THEN 0::numeric END AS besarz,
                   CASE WHEN x.currency THEN COALESCE(p_codearz, 0) END AS codearz,
                   'فاكتور(' || n || ')' || COALESCE(p_tava, '') || ' ' || COALESCE(p_sharh, '') || currency_text AS sharh
            FROM (SELECT a.arz, a.arz <> 0 OR COALESCE(p_codearz, 0) <> 0 AS currency
                  FROM (SELECT CASE WHEN sum(d.mabarz) > 0 THEN sum(d.mabarz) ELSE 0 END AS arz FROM tmp_factordtl d) a) x
            WHERE header_late
            UNION ALL
            SELECT v.k, v.codkol, v.tafcode, v.noa, v.cod_n, v.bed, v.bes, NULL, NULL, NULL, v.sharh
            FROM (VALUES
                (1, COALESCE(kerayehaml, 0) > 0, deportpercode, dtaf2, 'm'::text, -1001, 0::numeric, kerayehaml,
                 'كرايه حمل بار  ' || buyer_name || ' ' || marketer_name || ' ف ' || n),
                (2, COALESCE(kerayehaml, 0) > 0, CASE WHEN chhazenekeraye = 1 THEN -2 ELSE p_codename END,
                 CASE WHEN chhazenekeraye = 1 THEN NULL ELSE p_khtaf2 END, CASE WHEN chhazenekeraye = 1 THEN 'h' ELSE 'm' END,
                 -1002, kerayehaml, 0::numeric, 'بابت كرايه حمل بار فاكتور ' || n),
                (3, COALESCE(dar_n, 0) > 0, -1, p_tafcode, 's', p_codename, dar_n, 0::numeric,
                 'دريافت نقدي طبق فاكتورشماره' || n || ' از ' || buyer_name || ' ' || COALESCE(p_sharh, '')),
                (4, COALESCE(dar_n, 0) > 0, p_codename, p_khtaf2, 'm', p_codename, 0::numeric, dar_n,
                 'پرداخت نقدي طبق فاكتورشماره' || n),
                (5, has_marketer AND COALESCE(p_vizitor, 0) > 0 AND COALESCE(vizitormab, 0) > 0, -4, NULL::integer, 'h',
                 p_vizitor, vizitormab, 0::numeric, 'ويزيتوري ' || marketer_name || ' ف ' || n),
                (6, has_marketer AND COALESCE(p_vizitor, 0) > 0 AND COALESCE(vizitormab, 0) > 0, p_vizitor, p_vtaf2, 'm',
                 p_codename, 0::numeric, vizitormab, 'ويزيتوري ' || buyer_name || ' ف ' || n),
                (7, COALESCE(p_takh, 0) > 0, -1, NULL::integer, 'h', p_codename, p_takh, 0::numeric,
                 'تخفيف فاكتور شماره ' || n || ' ' || buyer_name))
                AS v(k, wanted, codkol, tafcode, noa, cod_n, bed, bes, sharh)
            WHERE v.wanted) r
        ORDER BY r.k;
    END IF;

    IF has_material_goods THEN
        INSERT INTO tmp_delkey (status, num)
        SELECT DISTINCT 3, r.codekala FROM tmp_result r
        WHERE r.codekala IN (SELECT d.kalacodem FROM tmp_factordtl d WHERE d.kalacodem > 0);
    END IF;
    PERFORM savesellfactor_recount(vertical, n, own_goods, own_change);
END;
$$;

-- Stock columns of the goods the invoice touched, their rows locked in code order as late as
-- possible (with any other goods this transaction moved), the card's changes of this transaction
-- added to kala.kardex_balance (739_stored_balances) and mogod taken from it: no sum over the
-- card. The two-unit vertical keeps its second unit from every movement of the goods: purchases,
-- consignments in, returns, the opening second unit, sales, conversions in and out and the
-- second stock card. The save passes the change its own stock rows made (p_own_goods[i] by
-- p_own_change[i]), which their insert left for this recount instead of the pending changes.
DROP FUNCTION IF EXISTS savesellfactor_recount(integer, integer);
CREATE OR REPLACE FUNCTION savesellfactor_recount(p_noe integer, p_numfact integer, p_own_goods integer[] DEFAULT NULL,
                                                  p_own_change numeric[] DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    goods integer[];
    moved integer[];
BEGIN
    SELECT array_agg(DISTINCT g) INTO goods FROM (
        SELECT d.num AS g FROM tmp_delkey d WHERE d.status = 3
        UNION SELECT f.kalacode FROM tmp_factordtl f WHERE f.iskala = 1 AND f.kalacode > 0
        UNION SELECT f.kalacodem FROM tmp_factordtl f WHERE f.iskala = 1 AND f.kalacodem > 0) s
    WHERE g IS NOT NULL;
    IF goods IS NULL THEN
        RETURN;
    END IF;
    IF to_regclass('pg_temp.stored_balance_pending') IS NOT NULL THEN
        SELECT array_agg(p.code) INTO moved FROM pg_temp.stored_balance_pending p
        WHERE p.kind = 'g' AND p.bed <> 0 AND p.code <> ALL (goods);
    END IF;
    PERFORM 1 FROM kala k WHERE k.code = ANY(goods) OR k.code = ANY(moved) ORDER BY k.code FOR UPDATE;
    -- The invoice's goods take their pending card change and the stock columns from it in one
    -- write; the other goods this transaction moved take theirs as the commit would.
    PERFORM stored_balances_pending();
    UPDATE kala k
    SET kardex_balance = CASE WHEN b.change = 0 THEN k.kardex_balance ELSE COALESCE(k.kardex_balance, 0) + b.change END,
        mogod = round(COALESCE(k.kardex_balance, 0) + b.change, CASE WHEN p_noe = 1 THEN 3 ELSE 0 END)::double precision,
        mogod1 = CASE WHEN p_noe = 1 THEN round((
                          COALESCE((SELECT sum(x.tedad) FROM kharid_f x WHERE x.codekala = k.code), 0)
                        + COALESCE((SELECT sum(x.tedad) FROM amanat x WHERE x.codk = k.code), 0)
                        + COALESCE((SELECT sum(x.tedad) FROM bargf x WHERE x.codekala = k.code), 0)
                        + COALESCE(k.mogodf1, 0)
                        - COALESCE((SELECT sum(x.tedad) FROM facto x WHERE x.codekala = k.code), 0)
                        + COALESCE((SELECT sum(x.tedadt) FROM tabdilkala x WHERE x.codkalat = k.code), 0)
                        - COALESCE((SELECT sum(x.tedadm) FROM tabdilkala x WHERE x.codkalam = k.code), 0)
                        + COALESCE((SELECT sum(COALESCE(x.megv, 0)) - sum(COALESCE(x.megs, 0)) FROM kartex x
                                    WHERE x.codekala = k.code), 0))::numeric, 3)
                      WHEN k.joz > 0 THEN round((round(COALESCE(k.kardex_balance, 0) + b.change, 0) / k.joz::numeric)::numeric, 3)
                      WHEN round(COALESCE(k.kardex_balance, 0) + b.change, 0) = 0 AND k.mogod1 < 0 THEN 0 ELSE k.mogod1 END
    FROM (SELECT c.item AS code, c.quantity AS change FROM stored_goods_changes(goods, p_own_goods, p_own_change) c) b
    WHERE k.code = ANY (goods) AND b.code = k.code;
    UPDATE pg_temp.stored_balance_pending p SET bed = 0 WHERE p.kind = 'g' AND p.code = ANY (goods) AND p.bed <> 0;
    IF moved IS NOT NULL THEN
        PERFORM stored_goods_balances_apply(moved);
    END IF;
    PERFORM kardex_write_running(goods);
END;
$$;

-- Starts of the walk found here before are found by stock_walk_starts now.
DROP FUNCTION IF EXISTS kardex_row_before(integer, varchar, integer, integer, boolean);
DROP FUNCTION IF EXISTS kardex_moves_after(integer, varchar, integer, integer, boolean);

-- The running columns (megb, geyb, mabb) of the stock-card rows of `p_goods`, as the stock card's
-- recount (updatekardex) computes them, written back in place; only rows whose values change are
-- written. Rows the recount leaves out (the consignment kinds) keep theirs. The walk starts where
-- stock_walk_starts (710_stock_cost) finds the stored columns to hold its whole state.
CREATE OR REPLACE FUNCTION kardex_write_running(p_goods integer[])
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    changed integer[];
    rest integer[];
BEGIN
    IF p_goods IS NULL OR cardinality(p_goods) = 0 THEN
        RETURN;
    END IF;
    -- Sales appended to a card are walked without the general walk's working tables.
    rest := kardex_running_appended(p_goods);
    rest := ARRAY(SELECT DISTINCT g FROM unnest(p_goods) AS g WHERE g IS NOT NULL AND g <> ALL (rest));
    IF cardinality(rest) = 0 THEN
        RETURN;
    END IF;
    PERFORM stock_cost_walk(rest, NULL, NULL, 'u', true);
    -- A row another transaction holds (deleting or changing it) is left to that transaction's own
    -- recount, which walks past it after this one commits: waiting for it here, while holding the
    -- goods' rows that transaction waits for, would deadlock. The rows whose values change are
    -- taken first, then written by their key: a join the planner could drive from kardex_an
    -- would read the whole card table.
    SELECT array_agg(c.num) INTO changed
    FROM (SELECT x.num FROM tmp_stock_walk v JOIN kardex_an x ON x.num = v.num
          WHERE (x.megb, x.geyb, x.mabb) IS DISTINCT FROM (v.megb, round(v.geyb, 4), round(v.mabb, 4))
          FOR UPDATE OF x SKIP LOCKED) c;
    IF changed IS NOT NULL THEN
        UPDATE kardex_an k SET megb = w.megb, geyb = w.geyb, mabb = w.mabb
        FROM tmp_stock_walk w
        WHERE k.num = ANY (changed) AND w.num = k.num;
    END IF;
    -- Announced by the walk for this write; with nothing written, no later update may take it.
    PERFORM set_config('kd.running_write', 'off', true);
END;
$$;

-- Read back: the saved invoice's lines and additions into the working tables.
CREATE OR REPLACE FUNCTION savesellfactor_readback(p_noe integer, p_numfact integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    setting342 boolean := left(COALESCE((SELECT s.name FROM setting s WHERE s.code = 342), ''), 1) = '1';
    factor numeric := CASE WHEN COALESCE((SELECT s.name FROM setting s WHERE s.code = 308), '') NOT IN ('', '0')
                            AND COALESCE((SELECT s.name FROM setting s WHERE s.code = 641), '') NOT IN ('', '0')
                           THEN 100000 ELSE 1 END;
BEGIN
    DELETE FROM tmp_factordtl;
    INSERT INTO tmp_factordtl (iskala, id, kalacode, kalacomment, barcode, meg, tedad, comment, gey, mabkol,
                               anbarcode, arzmeg, arzgey, arzcode, mabarz, daracode, kalacodem, gey2, megm,
                               codetabdil, time_insert, num_fish, num_scale, datetasvie, sood, soodprice, hav,
                               taf2_tek_dara, taf2, taf2hazen_tek, barnameid, carid, mashin, pate, maliatcost,
                               maliatcosta, customer, garanti)
    SELECT 0, o.radif, abs(a.hasel), l.sharh || CASE WHEN COALESCE(o.sharh, '') <> '' THEN ' - ' || o.sharh ELSE '' END,
           'درآمد', o.meg, 0, o.sharh, o.gey, CASE WHEN p_noe = 9 AND o.garanti = 1 THEN 0 ELSE o.mab END, 0,
           a.arz, a.arztorial, a.codearz, round((COALESCE(a.arz, 0) * o.meg)::numeric, 4), a.code, 0, 0, 0, 0,
           o.time_insert, o.num_fish, o.num_scale, o.datetasvie, o.sood, o.soodprice, o.hav,
           COALESCE(o.taf2_tek_dara, 0), COALESCE(o.taf2, 0), COALESCE(o.taf2hazen_tek, 0),
           CASE WHEN p_noe <> 9 THEN o.barnameid END, CASE WHEN p_noe <> 9 THEN o.carid END,
           CASE WHEN p_noe <> 9 THEN o.mashin END, CASE WHEN p_noe <> 9 THEN o.pate END,
           CASE WHEN p_noe <> 9 THEN o.maliat END, CASE WHEN p_noe <> 9 THEN o.maliata END,
           CASE WHEN p_noe = 9 AND COALESCE(o.garanti, 0) <> 1 THEN o.mab ELSE 0 END,
           CASE WHEN p_noe = 9 AND o.garanti = 1 THEN o.mab ELSE 0 END
    FROM facto o
    JOIN dara a ON a.va = p_numfact AND a.code = -o.codekala
    LEFT JOIN l_dar l ON l.code = abs(a.hasel)
    WHERE o.numfact = p_numfact AND o.codekala < 0
    ORDER BY CASE WHEN p_noe = 9 AND o.garanti = 1 THEN 0 ELSE 1 END, o.radif;

    INSERT INTO tmp_factordtl (iskala, id, kalacode, meg, tedad, comment, gey, mabkol, anbarcode, carid, barnameid,
                               orderid, orderdetailcode, tolidsanad, arzcode, arzmeg, arzgey, mabarz, visitordar,
                               maliatcost, maliatcosta, kalacodem, megm, codetabdil, time_insert, num_fish,
                               num_scale, datetasvie, sood, soodprice, takhdar, takhmab, height, width, length,
                               gey2, mohittype, mohit, feemohit, feemasahat, codepamani, barcodepamani, hamlid,
                               hamlcost, hamltaf2, full_w, empty_w, customer, garanti, mashin, pate, hav,
                               idradif_in_db)
    SELECT 1, o.radif, o.codekala, o.meg, o.tedad, o.sharh, o.gey,
           CASE WHEN p_noe = 9 AND o.garanti = 1 THEN 0 ELSE o.mab END, o.codanbar, o.carid, o.barnameid,
           o.ordercode, o.orderdetailcode, o.zarf, o.codearz, o.dolar, NULLIF(o.arztorial, '')::double precision,
           round((COALESCE(o.dolar, 0) * o.meg)::numeric, 4), o.darvizitor, o.maliat, o.maliata, t.codkalam,
           t.megm, t.codetabdil, o.time_insert, o.num_fish, o.num_scale, o.datetasvie, o.sood, o.soodprice,
           CASE WHEN p_noe IN (3, 4, 8) THEN 0 ELSE o.tol END,
           CASE WHEN p_noe IN (3, 4, 8) THEN 0
                WHEN p_noe IN (1, 6) OR (setting342 AND p_noe NOT IN (2, 7, 9, 16)) THEN o.arz
                ELSE round((o.mab * COALESCE(o.tol, 0) / 100)::numeric, 2) END,
           CASE WHEN p_noe IN (3, 4) THEN o.tol WHEN p_noe = 8 THEN o.arz ELSE 0 END,
           CASE WHEN p_noe IN (3, 4) THEN o.arz WHEN p_noe = 8 THEN o.tol ELSE 0 END,
           CASE WHEN p_noe IN (3, 4, 8, 6, 1) OR (setting342 AND p_noe NOT IN (2, 7, 9, 16)) THEN 0 ELSE o.arz END,
           CASE WHEN p_noe = 2 THEN o.gey2 ELSE NULL END,
           CASE WHEN p_noe = 4 THEN COALESCE(o.mohittype, 0) END, CASE WHEN p_noe = 4 THEN COALESCE(o.mohit, 0) END,
           CASE WHEN p_noe = 4 THEN COALESCE(o.feemohit, 0) END, CASE WHEN p_noe = 4 THEN COALESCE(o.feemasahat, 0) END,
           CASE WHEN p_noe = 6 THEN o.codepamani END, CASE WHEN p_noe = 6 THEN o.barcodepamani END,
           CASE WHEN p_noe = 7 THEN o.personcode END, CASE WHEN p_noe = 7 THEN o.hamlcost END,
           CASE WHEN p_noe = 7 THEN COALESCE(o.tvalue, 0) END,
           CASE WHEN p_noe = 7 THEN o.fullweigh END, CASE WHEN p_noe = 7 THEN o.emptyweigh END,
           CASE WHEN p_noe = 9 AND COALESCE(o.garanti, 0) <> 1 THEN o.mab ELSE 0 END,
           CASE WHEN p_noe = 9 AND o.garanti = 1 THEN o.mab ELSE 0 END,
           o.mashin, o.pate, o.hav, o.radif
    FROM facto o
    LEFT JOIN tabdilkala t ON t.va = o.num
    WHERE o.numfact = p_numfact AND o.codekala > 0
    ORDER BY CASE WHEN p_noe = 9 AND o.garanti = 1 THEN 1 ELSE 0 END, o.radif;

    UPDATE tmp_factordtl SET mabarz = round(mabarz - mabarz * takhdar::numeric / 100, 4)
    WHERE takhdar > 0 AND mabarz > 0;
    UPDATE tmp_factordtl
    SET khales = round((COALESCE(mabkol, 0) - COALESCE(mabkol, 0) * COALESCE(takhdar, 0)::numeric / 100
                        - CASE WHEN setting342 AND p_noe NOT IN (1, 2, 3, 4) THEN COALESCE(takhmab, 0) ELSE 0 END)
                       * factor) / factor;

    DELETE FROM tmp_tmpezafat;
    INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, cotafx, garanti, typ, taf2x, garanticode,
                               percent, id_radif)
    SELECT e.comment, e.cost, e.hesabtype, e.hesabcode, e.cotafx, e.garanti, e.typ, e.taf2x, e.garanticode,
           e.percent, e.id_radif
    FROM facto_ezafatsatri e WHERE e.id_factor = p_numfact;
END;
$$;

-- Delete: the invoice kept in del_fac and del_facto, then everything it posted removed.
CREATE OR REPLACE FUNCTION savesellfactor_delete(p_noe integer, p_numfact integer, p_name varchar,
                                                 p_usertitle varchar, p_sharh varchar, p_date1 varchar)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    deleted_id integer;
BEGIN
    DELETE FROM tmp_delkey;
    -- Its production runs' materials and products too: their stock rows go with it.
    PERFORM lock_stock_cards(ARRAY(
        SELECT o.codekala FROM facto o WHERE o.numfact = p_numfact
        UNION SELECT t.codkalam FROM tabdilkala t JOIN facto o ON t.va = o.num WHERE o.numfact = p_numfact
        UNION SELECT k.codekala FROM kardex_an k JOIN tole t ON t.code = k.numfk
              WHERE k.va IN ('T', 't') AND t.va = p_numfact));
    INSERT INTO del_fac (numfact, sharh, name, mab, date1, karbar, date2, mabkol, takh, par, tava)
    SELECT f.numfact, p_sharh, p_name, f.mabkol, p_date1, p_usertitle, f.date1, f.mabkol, f.takh, f.par, f.tava
    FROM fact f WHERE f.numfact = p_numfact
    RETURNING id INTO deleted_id;
    INSERT INTO del_facto (numfact, iddelfact, radif, codekala, meg, zarf, gey, mab, tedad, sharh, codanbar, tol, arz,
                           garanti, gey2, karbar, date1, sharhdel, darvizitor)
    SELECT o.numfact, deleted_id, o.radif,
           CASE WHEN o.codekala < 0 THEN -abs((SELECT a.hasel FROM dara a WHERE a.code = -o.codekala)) ELSE o.codekala END,
           o.meg, o.zarf, o.gey, o.mab, o.tedad, o.sharh, o.codanbar, o.tol, o.arz, o.garanti, o.gey2, p_usertitle,
           p_date1, p_sharh, o.darvizitor
    FROM facto o WHERE o.numfact = p_numfact ORDER BY o.radif;
    INSERT INTO tmp_delkey (status, num)
    SELECT DISTINCT 3, o.codekala FROM facto o WHERE o.numfact = p_numfact AND o.codekala > 0
    UNION SELECT DISTINCT 3, t.codkalam FROM tabdilkala t JOIN facto o ON t.va = o.num WHERE o.numfact = p_numfact;

    DELETE FROM kardex_an k USING tole t WHERE k.va IN ('T', 't') AND k.numfk = t.code AND t.va = p_numfact;
    DELETE FROM kardex_an k USING tabdilkala t, facto o
    WHERE k.va IN ('d', 'c') AND k.numfk = t.codetabdil AND t.va = o.num AND o.numfact = p_numfact;
    DELETE FROM kardex_an WHERE va = 's' AND numfk = p_numfact;
    DELETE FROM kol k USING tole t WHERE k.va = 'T' AND k.n_sanad = t.code AND t.va = p_numfact;
    DELETE FROM kol WHERE va IN ('f', 'پ', 'ب') AND n_sanad = p_numfact;
    DELETE FROM kol WHERE va = 'w' AND cod_n = p_numfact;
    DELETE FROM kol k USING hazineproject h
    WHERE k.va = 'ه' AND k.n_sanad = h.num_sanad AND h.factorcode = p_numfact;
    DELETE FROM kol k USING chek c
    WHERE k.va IN ('z', 'b', 'x', 'q', '4', 'k', 'c') AND k.cod_n = c.num_ch AND c.noa_sa = 'f' AND c.n_sa = p_numfact;
    DELETE FROM kol k USING karmoz m, chek c
    WHERE k.va IN ('j', '1') AND k.bag IS NULL AND k.n_sanad = m.code AND m.va = 'b' AND m.n_sanad = c.num_ch
      AND c.noa_sa = 'f' AND c.n_sa = p_numfact
      AND ((k.codkol = -3 AND k.noa = 'h') OR (k.codkol = 0 AND k.noa = 's')
           OR (k.va = 'j' AND k.codkol > 0 AND k.noa = 'd'));
    DELETE FROM karmoz m USING chek c
    WHERE m.va = 'b' AND m.n_sanad = c.num_ch AND c.noa_sa = 'f' AND c.n_sa = p_numfact;
    DELETE FROM tabdilkala t USING facto o WHERE t.va = o.num AND o.numfact = p_numfact;
    DELETE FROM dara WHERE (type = 'f' AND n_sanad = p_numfact) OR (type IS NULL AND n_sanad IS NULL AND va = p_numfact);
    DELETE FROM tole WHERE va = p_numfact;
    DELETE FROM hav_d WHERE noa = 'f' AND n_sanad = p_numfact;
    DELETE FROM chek WHERE noa_sa = 'f' AND n_sa = p_numfact;
    DELETE FROM hazineproject WHERE factorcode = p_numfact;
    DELETE FROM oldobject b USING facto o WHERE b.typesanad = 'f' AND b.numsanad = o.num AND o.numfact = p_numfact;
    DELETE FROM visitors WHERE status = 'f' AND mastercode = p_numfact;
    DELETE FROM facto WHERE numfact = p_numfact;
    DELETE FROM facto_ezafatsatri WHERE id_factor = p_numfact;
    DELETE FROM facto_teknesiandaramad WHERE id_factor = p_numfact;
    DELETE FROM bank_kardkhan_report WHERE typesanad = 'factor' AND sanadcode = p_numfact AND COALESCE(n_sanad, 0) = 0;
    DELETE FROM fact WHERE numfact = p_numfact;

    DELETE FROM club WHERE idscore > 0 AND idfact = p_numfact;
    DELETE FROM club c USING clubfact f
    WHERE f.idfactor = p_numfact AND f.type = 1 AND c.id = f.idscore
      AND NOT EXISTS (SELECT 1 FROM clubfact g WHERE g.idscore = f.idscore AND g.id <> f.id);
    DELETE FROM clubfact WHERE idfactor = p_numfact AND type = 1;
    UPDATE l_pishf SET factid = 0 WHERE va = 0 AND factid = p_numfact;
    UPDATE bondetail SET status = 0, sanadtype = '0' WHERE sanadtype = 'f' AND status = p_numfact;

    PERFORM savesellfactor_recount(p_noe, p_numfact);
    IF to_regprocedure('updatehavaanbarback(integer, integer)') IS NOT NULL THEN
        EXECUTE 'SELECT updatehavaanbarback($1, 0)' USING p_numfact;
    END IF;
END;
$$;

-- Restore: a deleted invoice's lines back into tmp_factordtl; nothing else is written.
CREATE OR REPLACE FUNCTION savesellfactor_restore(p_noe integer, p_deleted integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    setting342 boolean := left(COALESCE((SELECT s.name FROM setting s WHERE s.code = 342), ''), 1) = '1';
BEGIN
    DELETE FROM tmp_factordtl;
    INSERT INTO tmp_factordtl (iskala, id, kalacode, meg, tedad, comment, gey, mabkol, anbarcode, tolidsanad, height,
                               width, takhdar, takhmab, length)
    SELECT 1, d.radif, d.codekala, d.meg, d.tedad, d.sharh, d.gey, d.mab, d.codanbar, d.zarf,
           CASE WHEN p_noe IN (3, 4, 8) THEN d.tol END, CASE WHEN p_noe IN (3, 4, 8) THEN d.arz END,
           CASE WHEN p_noe IN (3, 4, 8) THEN 0 ELSE d.tol END,
           CASE WHEN p_noe IN (3, 4, 8) THEN 0 ELSE d.arz::numeric END,
           CASE WHEN p_noe IN (3, 4, 8, 6) THEN NULL WHEN setting342 THEN 0 ELSE d.arz END
    FROM del_facto d WHERE d.iddelfact = p_deleted AND d.codekala > 0 ORDER BY d.radif;
    INSERT INTO tmp_factordtl (iskala, id, kalacode, kalacomment, barcode, meg, comment, gey, mabkol, anbarcode)
    SELECT 0, d.radif, abs(d.codekala), COALESCE(l.sharh, '') || COALESCE(d.sharh, ''), 'درآمد', d.meg, d.sharh, d.gey,
           d.mab, 0
    FROM del_facto d LEFT JOIN l_dar l ON l.code = abs(d.codekala)
    WHERE d.iddelfact = p_deleted AND d.codekala < 0 ORDER BY d.radif;
    UPDATE tmp_factordtl
    SET khales = round((COALESCE(mabkol, 0) - COALESCE(mabkol, 0) * COALESCE(takhdar, 0)::numeric / 100
                        - CASE WHEN p_noe IN (0, 6) THEN COALESCE(takhmab, 0) ELSE 0 END) * 100000) / 100000;
END;
$$;
