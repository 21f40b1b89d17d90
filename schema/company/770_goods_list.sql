-- The goods list's rows: one per goods item with its group, units, stock in its units and prices.
-- p_speed 1 with p_gkala > 0 keeps the groups of the connection's tmp_gkalacode and p_gkala itself;
-- p_mogod 1 keeps the goods with stock; p_kind_excel 1 puts the item's first barcode in barcod.
-- Dispatch and receipt quantities per goods item: megforoshhavale is what sales invoices without
-- their own stock-out rows took plus the opening quantities still to be dispatched, meghavaleshode
-- what confirmed dispatch notes (status 3) delivered against invoice lines; megkharidresid and
-- megresidshode are the same for purchase invoices and receipt notes. rezerv is what customer
-- orders (va 0) in the status named by setting 421 hold, amani what purchase orders (va 1) in the
-- status of setting 81 hold (0 while the setting names no status); mandehorder is what customer
-- orders ordered less what invoice lines took against them.
CREATE OR REPLACE FUNCTION setting_number(p_code integer) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT CASE WHEN btrim(name) ~ '^-?[0-9]+(\.[0-9]+)?$' THEN btrim(name)::numeric END
                     FROM setting WHERE code = p_code), 0)
$$;

CREATE OR REPLACE FUNCTION sptotalobject(p_gkala integer, p_speed integer, p_noe integer,
                                         p_kind_excel integer, p_mogod integer)
RETURNS TABLE (
    code integer, name varchar, ekh varchar, codename text, gcod integer, groupname varchar,
    mogod double precision, mogod_f double precision, namevahed varchar, v2name varchar,
    type smallint, mojodikol double precision, mojodiv3 double precision,
    gey numeric, geycf numeric, gey3 numeric, gey4 numeric, gey5 numeric, geyk numeric,
    geyck numeric, geym numeric, geya numeric,
    rezerv double precision, amani double precision, mojudi_amani double precision,
    mandehorder double precision, meghavaleshode double precision, megforoshhavale double precision,
    megresidshode double precision, megkharidresid double precision,
    active smallint, ismotor smallint, iskalasite smallint, isshenasekala smallint, ser smallint,
    pic varchar, barcod varchar, makan varchar, nobat varchar, nevisande varchar, nasher varchar,
    motarjem varchar, sal varchar, name_rang varchar, idproductinsite varchar,
    idvariantinsite varchar, tol double precision, arz double precision, ghotr double precision,
    v1 integer, v2 integer, v3 integer, joz double precision, asswsunit double precision,
    mogodf1 double precision, mogod1 double precision,
    hadeaghalmogodi double precision, saghf double precision, modattas double precision,
    darvizit double precision, dartakh double precision, dartakhk double precision,
    darfn double precision, darfm double precision, darkh double precision, vazn double precision,
    darsad1 double precision, darsad2 double precision, darsad3 double precision,
    darsad4 double precision, darsad5 double precision,
    prc_sood1 double precision, prc_sood2 double precision, prc_sood3 double precision,
    prc_sood4 double precision, prc_sood5 double precision,
    has_round1 integer, has_round2 integer, has_round3 integer, has_round4 integer,
    has_round5 integer, amanat smallint, maliat smallint, detailedinfo smallint,
    compulsory smallint, secondunit smallint, thirdunit smallint, similarobject integer,
    oldobject integer, codesh integer, rang integer, tozihat varchar, score integer,
    sstid_moadain varchar, sstt_moadain varchar, numsanad integer)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    separate_second boolean := setting_number(630) > 0;
    decimals integer := COALESCE(NULLIF(setting_number(563), 0), 3)::integer;
    restricted boolean := p_speed = 1 AND p_gkala > 0;
    groups integer[] := ARRAY[p_gkala];
    reserved_status integer := trunc(setting_number(421))::integer;
    purchase_status integer := trunc(setting_number(81))::integer;
BEGIN
    -- The group list lives on the caller's connection; a caller without one restricts to p_gkala.
    IF restricted AND to_regclass('pg_temp.tmp_gkalacode') IS NOT NULL THEN
        EXECUTE 'SELECT array_agg(code) FROM tmp_gkalacode' INTO groups;
        groups := COALESCE(groups, '{}') || p_gkala;
    END IF;
    RETURN QUERY
    SELECT k.code, k.name, k.ekh,
           lpad(k.code::text, 10) || ' ' || COALESCE(k.ekh, '') || ' ' || COALESCE(k.name, ''),
           k.gcod, g.name, k.mogod, k.mogod_f, u1.name, u2.name, u1.type,
           CASE WHEN p_noe NOT IN (1, 2) OR separate_second THEN k.mogod1
                WHEN k.joz > 0 THEN trunc((COALESCE(k.mogod, 0) / k.joz)::numeric, decimals)::double precision
                ELSE 0 END,
           CASE WHEN p_noe IN (1, 2) AND COALESCE(k.v3, 0) > 0 AND k.joz > 0 AND k.asswsunit > 0
                THEN trunc((COALESCE(k.mogod, 0) / k.joz / k.asswsunit)::numeric, decimals)::double precision
                ELSE 0 END,
           k.gey, k.geycf, k.gey3, k.gey4, k.gey5, k.geyk, k.geyck, k.geym, k.geya,
           COALESCE(res.meg, 0), COALESCE(po.meg, 0), k.mojudi_amani,
           COALESCE(ordered.meg, 0) - COALESCE(ordered_sold.meg, 0), COALESCE(hs.meg, 0), COALESCE(sold.meg, 0) + COALESCE(ho.meg, 0),
           COALESCE(rs.meg, 0), COALESCE(bought.meg, 0) + COALESCE(ro.meg, 0),
           k.active, k.ismotor, k.iskalasite, k.isshenasekala, k.ser, k.pic,
           CASE WHEN p_kind_excel = 1
                THEN (SELECT b.barcod FROM barcodketab b WHERE b.codkala = k.code ORDER BY b.code LIMIT 1)
                ELSE '00000000000000000000' END::varchar,
           k.makan, k.nobat, k.nevisande, k.nasher, k.motarjem, k.sal, r.name,
           k.idproductinsite, k.idvariantinsite, k.tol, k.arz, k.ghotr,
           k.v1, k.v2, k.v3, k.joz, k.asswsunit, k.mogodf1, k.mogod1,
           k.hadeaghalmogodi, k.saghf, k.modattas, k.darvizit, k.dartakh, k.dartakhk,
           k.darfn, k.darfm, k.darkh, k.vazn,
           k.darsad1, k.darsad2, k.darsad3, k.darsad4, k.darsad5,
           k.prc_sood1, k.prc_sood2, k.prc_sood3, k.prc_sood4, k.prc_sood5,
           k.has_round1, k.has_round2, k.has_round3, k.has_round4, k.has_round5,
           k.amani, k.maliat, k.detailedinfo, k.compulsory, k.secondunit, k.thirdunit,
           k.similarobject, k.oldobject, k.codesh, k.rang, k.tozihat, k.score,
           k.sstid_moadain, k.sstt_moadain, k.numsanad
    FROM kala k
    LEFT JOIN gkala g ON g.code = k.gcod
    LEFT JOIN vahed u1 ON u1.code = k.v1
    LEFT JOIN vahed u2 ON u2.code = k.v2
    LEFT JOIN rang_kala r ON r.id = k.rang
    LEFT JOIN (SELECT f.codekala, SUM(f.meg) AS meg FROM facto f
               WHERE NOT EXISTS (SELECT 1 FROM kardex_an s WHERE s.va = 's' AND s.numfk = f.numfact)
               GROUP BY f.codekala) sold ON sold.codekala = k.code
    LEFT JOIN (SELECT o.codekala, SUM(o.megavaldoreh) AS meg FROM havaleazforosh_avaldoreh o
               GROUP BY o.codekala) ho ON ho.codekala = k.code
    LEFT JOIN (SELECT d.kalacode, SUM(d.meg1) AS meg FROM anbarreceiptdetailsell d
               JOIN anbarreceiptsell h ON h.id = d.anbarreceiptcode
               WHERE h.sanadstatus = 3 AND d.idradiffactor > 0
               GROUP BY d.kalacode) hs ON hs.kalacode = k.code
    LEFT JOIN (SELECT f.codekala, SUM(f.meg) AS meg FROM kharid_f f
               WHERE NOT EXISTS (SELECT 1 FROM kardex_an v WHERE v.va = 'v' AND v.numfk = f.numkh)
               GROUP BY f.codekala) bought ON bought.codekala = k.code
    LEFT JOIN (SELECT o.codekala, SUM(o.megavaldoreh) AS meg FROM residazkharid_avaldoreh o
               GROUP BY o.codekala) ro ON ro.codekala = k.code
    LEFT JOIN (SELECT d.kalacode, SUM(d.meg1) AS meg FROM anbarreceiptdetail d
               JOIN anbarreceipt h ON h.id = d.anbarreceiptcode
               WHERE h.sanadstatus = 3 AND d.radifkharidid > 0
               GROUP BY d.kalacode) rs ON rs.kalacode = k.code
    LEFT JOIN (SELECT d.codekala, SUM(d.meg) AS meg FROM kalaorderdetail d
               JOIN kalaorder o ON o.codlp = d.codlp_
               WHERE o.va = 0 AND reserved_status <> 0 AND o.status = reserved_status
               GROUP BY d.codekala) res ON res.codekala = k.code
    LEFT JOIN (SELECT d.codekala, SUM(d.meg) AS meg FROM kalaorderdetail d
               JOIN kalaorder o ON o.codlp = d.codlp_
               WHERE o.va = 1 AND purchase_status <> 0 AND o.status = purchase_status
               GROUP BY d.codekala) po ON po.codekala = k.code
    LEFT JOIN (SELECT d.codekala, SUM(d.meg) AS meg FROM kalaorderdetail d
               JOIN kalaorder o ON o.codlp = d.codlp_
               WHERE o.va = 0
               GROUP BY d.codekala) ordered ON ordered.codekala = k.code
    LEFT JOIN (SELECT f.codekala, SUM(f.meg) AS meg FROM facto f
               WHERE f.ordercode > 0 AND EXISTS (SELECT 1 FROM kalaorder o WHERE o.codlp = f.ordercode AND o.va = 0)
               GROUP BY f.codekala) ordered_sold ON ordered_sold.codekala = k.code
    WHERE (NOT restricted OR k.gcod = ANY (groups))
      AND (COALESCE(p_mogod, 0) <> 1 OR k.mogod > 0)
    ORDER BY k.code;
END $$;
