-- Stock on hand per goods item: what came in, went out and is left in the range and warehouse,
-- beside damaged, consignment and the quantities still to dispatch or receive.
-- p_sw 1 counts every date, 2 the range; p_mandeh 1 starts the range at the first record.
-- p_anbar 0 lists every goods item (codanbar 0), above 0 only the goods with movements in that
-- warehouse within the range. p_just is accepted and not used. With p_withkhard_f 1 geym is the
-- latest purchase price in the range and warehouse.
-- One grouped pass over the stock card gives the range's sums (index-only through kardex_an_stock
-- when no range is asked); the current stock of a range's warehouse, the opening rows, the damaged
-- stock and the document columns are one grouped subquery each, joined once; the opening and
-- damaged rows are read through their own partial indexes.
CREATE OR REPLACE FUNCTION spanbarmojoodi(p_sw integer, p_datefrom varchar, p_dateto varchar, p_anbar integer,
                                          p_just integer, p_mandeh integer, p_withkhard_f integer)
RETURNS TABLE (
    code integer, makan varchar, name varchar, nevisande varchar, nasher varchar, gcod integer,
    mogod double precision, mogod1 double precision, joz double precision, geym numeric,
    hadeaghalmogodi double precision, ekh varchar, geya numeric, gey numeric,
    mogod_f double precision, vname1 varchar, vname2 varchar, megv1 double precision,
    maba numeric, mabf numeric, codekala integer, codanbar integer,
    sumsadere double precision, sumvadere double precision, mabs numeric, mabv numeric,
    mabmogodo numeric, mog double precision, sum1 double precision, bag double precision,
    saghf double precision, geyk numeric, mog_online double precision,
    tol double precision, arz double precision, ghotr double precision, amani double precision,
    meghavaleshode double precision, megforoshhavale double precision,
    megresidshode double precision, megkharidresid double precision)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    warehouse integer := COALESCE(p_anbar, 0);
    ranged boolean := COALESCE(p_sw, 1) = 2;
    date_from varchar := CASE WHEN COALESCE(p_mandeh, 0) = 1 THEN '1300/01/01' ELSE p_datefrom END;
    stone boolean := setting_number(412) = 3;
    -- The stone trade's branch for the stock before a range over all warehouses had no document
    -- columns; they are 0 there.
    no_documents boolean := setting_number(412) = 3 AND COALESCE(p_mandeh, 0) = 1 AND COALESCE(p_anbar, 0) = 0;
BEGIN
    RETURN QUERY
    WITH moves AS (
        -- Off the range the date drops out of the plan and the pass reads kardex_an_stock alone.
        SELECT k.codekala AS goods, sum(k.megv) AS vin, sum(k.megs) AS vout
        FROM kardex_an k
        WHERE (warehouse = 0 OR k.codanbar = warehouse)
          AND (NOT ranged OR k.date1 BETWEEN date_from AND p_dateto)
        GROUP BY k.codekala
    ), online AS (
        -- The current stock of the warehouse; off the range it is the pass above.
        SELECT k.codekala AS goods, sum(k.megv) AS vin, sum(k.megs) AS vout
        FROM kardex_an k
        WHERE ranged AND (warehouse = 0 OR k.codanbar = warehouse)
        GROUP BY k.codekala
    ), opening AS (
        SELECT k.codekala AS goods, sum(k.megv) AS vin
        FROM kardex_an k
        WHERE k.numfk = 0 AND (warehouse = 0 OR k.codanbar = warehouse)
        GROUP BY k.codekala
    ), damaged AS (
        SELECT k.codekala AS goods, sum(COALESCE(k.megs, 0) - COALESCE(k.megv, 0)) AS meg
        FROM kardex_an k
        WHERE k.codename = -20
        GROUP BY k.codekala
    ), bought_last AS (
        SELECT DISTINCT ON (f.codekala) f.codekala, f.gey
        FROM kharid_f f JOIN list_kharid h ON h.numkh = f.numkh
        WHERE p_withkhard_f = 1 AND (warehouse = 0 OR f.codanbar = warehouse)
          AND (NOT ranged OR h.date1 BETWEEN date_from AND p_dateto)
        ORDER BY f.codekala, h.date1 DESC, h.numkh DESC, f.radif DESC
    )
    SELECT g.code, g.makan, g.name, g.nevisande, g.nasher, g.gcod,
           g.mogod, trunc(COALESCE(g.mogod1, 0)::numeric)::double precision, g.joz,
           CASE WHEN p_withkhard_f = 1 THEN COALESCE(bl.gey, 0) ELSE g.geym END,
           g.hadeaghalmogodi, g.ekh, g.geya, g.gey, g.mogod_f, u1.name, u2.name,
           COALESCE(op.vin, 0),
           COALESCE(g.geya, 0) * COALESCE(op.vin, 0)::numeric,
           COALESCE(g.gey, 0) * COALESCE(g.mogod_f, 0)::numeric,
           g.code, warehouse,
           x.vout, x.vin,
           x.vout::numeric * COALESCE(CASE WHEN p_withkhard_f = 1 THEN bl.gey ELSE g.geym END, 0),
           x.vin::numeric * COALESCE(CASE WHEN p_withkhard_f = 1 THEN bl.gey ELSE g.geym END, 0),
           x.left_over::numeric * COALESCE(CASE WHEN p_withkhard_f = 1 THEN bl.gey ELSE g.geym END, 0),
           x.left_over,
           COALESCE(dm.meg, 0),
           x.left_over - COALESCE(g.hadeaghalmogodi, 0),
           g.saghf, g.geyk,
           CASE WHEN ranged THEN round((COALESCE(ol.vin, 0) - COALESCE(ol.vout, 0))::numeric, 4)::double precision
                ELSE x.left_over END,
           CASE WHEN stone THEN g.tol ELSE 0 END,
           CASE WHEN stone THEN g.arz ELSE 0 END,
           CASE WHEN stone THEN g.ghotr ELSE 0 END,
           CASE WHEN no_documents THEN 0 ELSE round(COALESCE(am.meg, 0)::numeric, 4)::double precision END,
           CASE WHEN no_documents THEN 0 ELSE COALESCE(hs.meg, 0) END,
           CASE WHEN no_documents THEN 0 ELSE COALESCE(sold.meg, 0) + COALESCE(ho.meg, 0) END,
           CASE WHEN no_documents THEN 0 ELSE COALESCE(rs.meg, 0) END,
           CASE WHEN no_documents THEN 0 ELSE COALESCE(bought.meg, 0) + COALESCE(ro.meg, 0) END
    FROM kala g
    LEFT JOIN moves m ON m.goods = g.code
    CROSS JOIN LATERAL (SELECT round(COALESCE(m.vin, 0)::numeric, 4)::double precision AS vin,
                               round(COALESCE(m.vout, 0)::numeric, 4)::double precision AS vout,
                               round((COALESCE(m.vin, 0) - COALESCE(m.vout, 0))::numeric, 4)::double precision AS left_over) x
    LEFT JOIN online ol ON ol.goods = g.code
    LEFT JOIN opening op ON op.goods = g.code
    LEFT JOIN damaged dm ON dm.goods = g.code
    LEFT JOIN vahed u1 ON u1.code = g.v1
    LEFT JOIN vahed u2 ON u2.code = g.v2
    LEFT JOIN bought_last bl ON bl.codekala = g.code
    -- Consignment book: receipts (va 1) less returns of the warehouse.
    LEFT JOIN (SELECT a.codk, sum(CASE WHEN a.va = 1 THEN COALESCE(a.meg, 0) ELSE -COALESCE(a.meg, 0) END) AS meg
               FROM am a WHERE warehouse = 0 OR a.codeanbar = warehouse
               GROUP BY a.codk) am ON am.codk = g.code
    -- Sold on invoices that moved no stock themselves, and the opening quantities sold not dispatched.
    LEFT JOIN (SELECT f.codekala, sum(f.meg) AS meg FROM facto f
               WHERE NOT EXISTS (SELECT 1 FROM kardex_an s WHERE s.va = 's' AND s.numfk = f.numfact)
               GROUP BY f.codekala) sold ON sold.codekala = g.code
    LEFT JOIN (SELECT o.codekala, sum(o.megavaldoreh) AS meg FROM havaleazforosh_avaldoreh o
               GROUP BY o.codekala) ho ON ho.codekala = g.code
    -- Dispatch-note lines tied to an invoice line.
    LEFT JOIN (SELECT d.kalacode, sum(d.meg1) AS meg FROM anbarreceiptdetailsell d
               WHERE d.idradiffactor > 0
               GROUP BY d.kalacode) hs ON hs.kalacode = g.code
    -- Bought on invoices that moved no stock themselves, and the opening quantities not received.
    LEFT JOIN (SELECT f.codekala, sum(f.meg) AS meg FROM kharid_f f
               WHERE NOT EXISTS (SELECT 1 FROM kardex_an v WHERE v.va = 'v' AND v.numfk = f.numkh)
               GROUP BY f.codekala) bought ON bought.codekala = g.code
    LEFT JOIN (SELECT o.codekala, sum(o.megavaldoreh) AS meg FROM residazkharid_avaldoreh o
               GROUP BY o.codekala) ro ON ro.codekala = g.code
    -- Receipt lines of receipts made from a purchase (status 4) or an opening purchase (5).
    LEFT JOIN (SELECT d.kalacode, sum(d.meg1) AS meg FROM anbarreceiptdetail d
               JOIN anbarreceipt h ON h.id = d.anbarreceiptcode
               WHERE h.sanadstatus IN (4, 5) AND d.radifkharidid > 0
               GROUP BY d.kalacode) rs ON rs.kalacode = g.code
    WHERE warehouse = 0 OR m.goods IS NOT NULL
    ORDER BY g.code;
END $$;
