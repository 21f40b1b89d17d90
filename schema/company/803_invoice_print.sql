-- The print rows of a sales invoice (sp_printfacto), the invoice's serials as one text
-- (fn_serial) and the old-goods movements with their running remainder (spoldobject).

-- The serials of one document's serial documents of kind `state`: the goods name, "-" and the
-- serial, joined by ", ", each serial once (its last event); events of deleted serials have no
-- serial_detail row left and drop out of the join.
CREATE OR REPLACE FUNCTION fn_serial(factornumber integer, state character)
RETURNS varchar(8000)
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(string_agg(COALESCE(k.name, '') || '-' || s.ser, ', ' ORDER BY s.last_event), '')::varchar(8000)
    FROM (SELECT d.ser, d.codk, max(e.id) AS last_event
          FROM serial_master m
          JOIN serial_event e ON e.idmaster = m.id
          JOIN serial_detail d ON d.id = e.idser
          WHERE m.numfact = fn_serial.factornumber AND m.va_fact = fn_serial.state
          GROUP BY d.id, d.ser, d.codk) s
    LEFT JOIN kala k ON k.code = s.codk
$$;

-- Old-goods movements filtered by date, person and comment; with haskardex 1 in id order with the
-- running remainder (entries less exits) and its side.
CREATE OR REPLACE FUNCTION spoldobject(startdate varchar, enddate varchar, hasfilterdate smallint, person bigint,
                                       hasfilterperson smallint, p_comment varchar, hasfiltercomment smallint,
                                       haskardex smallint)
RETURNS TABLE (id bigint, date char(10), comment varchar(500), entervalue double precision, exitvalue double precision,
               numsanad bigint, typesanad char(1), status integer, percode bigint, price double precision,
               pertitle text, remain double precision, tashkhis text, man_n numeric(19,4), mah_n varchar(10))
LANGUAGE sql STABLE AS $$
    SELECT o.id, o.date, o.comment, o.entervalue, o.exitvalue, o.numsanad, o.typesanad, o.status, o.percode,
           o.price::double precision,
           COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''),
           r.remain,
           CASE WHEN r.remain > 0 THEN 'بد' WHEN r.remain < 0 THEN 'بس' ELSE '' END,
           n.man_n, n.mah_n
    FROM oldobject o
    CROSS JOIN LATERAL (SELECT sum(COALESCE(o2.entervalue, 0) - COALESCE(o2.exitvalue, 0)) AS remain
                        FROM oldobject o2
                        WHERE o2.id <= o.id AND (hasfilterperson <> 1 OR o2.percode = person)) r
    LEFT JOIN name_mo n ON n.code = o.percode
    WHERE haskardex = 1
      AND (hasfilterdate <> 1 OR o.date BETWEEN startdate AND enddate)
      AND (hasfilterperson <> 1 OR o.percode = person)
      AND (hasfiltercomment <> 1 OR o.comment ILIKE '%' || p_comment || '%')
    ORDER BY o.id
$$;

-- The print rows of invoice innumfact: its goods lines (codekala > 0), then its income lines,
-- or only one kind (iskala, isdaramad), ordered by isorder 1 to 7 (radif, goods code, goods
-- name, quantity, discount percent, amount, price). `mandeh` is the buyer's balance without this
-- invoice: its own "f", "c" and "ب" rows, its "w" rows and the postings of its cheque receipt
-- (kind 16) left out.
DROP FUNCTION IF EXISTS sp_printfacto(integer, integer, smallint, smallint, smallint, smallint, smallint, integer,
                                      smallint, smallint, integer, double precision, smallint);
CREATE FUNCTION sp_printfacto(show integer, innumfact integer, issharhprint smallint, isserialprint smallint,
                              isprintserialatfront smallint, iskalaprint smallint, isuseralow smallint, isorder integer,
                              isdaramad smallint, iskala smallint, codekharidar integer, p_takhfifcost double precision,
                              iscodk smallint)
RETURNS TABLE (num integer, numfact integer, radif integer, codekala integer, meg double precision, zarf double precision,
               mab numeric, tedad double precision, sharh varchar, codanbar integer, tol double precision,
               arz double precision, carid varchar, barnameid varchar, vizitorpercent double precision,
               dolar double precision, numfact_1 integer, codename integer, date1 varchar, mabkol numeric,
               hagholamal double precision, takh numeric, par numeric, sharh_1 varchar, tava varchar,
               miyangin double precision, code integer, gcod integer, name varchar, tel1 varchar, man_f numeric,
               mah_f varchar, man_n numeric, tel2 varchar, tel3 varchar, addres varchar, mah_n varchar,
               addres2 varchar, cherk varchar, fname varchar, mobile varchar, codeposti varchar, codemelli varchar,
               shomareeghtesadi varchar, name_1 varchar, ekh varchar, v1 integer, v2 integer, joz double precision,
               vahe varchar, vahe2 varchar, tozih text, serialha text, sharhserialha text, namekamel text,
               takhfifcalc numeric, mabkhales numeric, gey numeric, megkol double precision, fullweigh double precision,
               emptyweigh double precision, maliat double precision, nameanbar varchar, takhfifcost double precision,
               timesabt varchar, countprn integer, mandeh numeric, kind integer)
LANGUAGE sql STABLE AS $$
    WITH lines AS (
        SELECT o.*, 1 AS kind, k.name AS goods_name, k.ekh AS goods_ekh, k.v1 AS goods_v1, k.v2 AS goods_v2,
               k.joz AS goods_joz, u1.name AS unit1, u2.name AS unit2,
               (SELECT string_agg(d.ser || ' ¡ ', '' ORDER BY d.id)
                FROM serial_master m JOIN serial_event e ON e.idmaster = m.id JOIN serial_detail d ON d.id = e.idser
                WHERE m.numfact = o.numfact AND m.va_fact = 'f' AND d.codk = o.codekala
                  AND COALESCE(e.statusevent, 0) = 0) AS front_serials,
               (SELECT string_agg(d.ser || ' , ', '' ORDER BY d.id)
                FROM serial_master m JOIN serial_event e ON e.idmaster = m.id JOIN serial_detail d ON d.id = e.idser
                WHERE m.numfact = o.numfact AND m.va_fact = 'f' AND d.codk = o.codekala) AS all_serials,
               (SELECT string_agg(COALESCE(d.sharh, '') || ' , ', '' ORDER BY d.id)
                FROM serial_master m JOIN serial_event e ON e.idmaster = m.id JOIN serial_detail d ON d.id = e.idser
                WHERE m.numfact = o.numfact AND m.va_fact = 'f' AND d.codk = o.codekala) AS serial_texts
        FROM facto o
        JOIN kala k ON k.code = o.codekala
        LEFT JOIN vahed u1 ON u1.code = k.v1
        LEFT JOIN vahed u2 ON u2.code = k.v2
        WHERE o.numfact = innumfact AND o.codekala > 0 AND isdaramad <> 1
        UNION ALL
        SELECT o.*, 2, l.sharh, l.ektesar, NULL, NULL, 0, l.ektesar, NULL, NULL, NULL, NULL
        FROM facto o
        LEFT JOIN l_dar l ON l.code = -o.codekala
        WHERE o.numfact = innumfact AND o.codekala < 0 AND iskala <> 1
    ),
    balance AS (
        SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) AS other
        FROM kol k, fact f
        WHERE f.numfact = innumfact AND k.noa = 'm' AND k.codkol = f.codename
          AND NOT (k.n_sanad = innumfact AND k.va IN ('f', 'c', 'ب'))
          AND NOT (k.va = 'w' AND k.cod_n = innumfact)
          AND NOT (k.va = 'س' AND k.n_sanad IN (SELECT r.idresid FROM checkque_daryafti_resid r
                                                WHERE r.typeresid = 16 AND r.idsanadforeignkey = innumfact))
    )
    SELECT l.num, l.numfact, l.radif, l.codekala, l.meg, l.zarf, l.mab, l.tedad, l.sharh, l.codanbar, l.tol, l.arz,
           l.carid, l.barnameid, l.vizitorpercent, l.dolar, f.numfact, f.codename, f.date1, f.mabkol, f.hagholamal,
           f.takh, f.par, f.sharh, f.tava, f.miyangin, n.code, n.gcod, n.name, n.tel1, n.man_f, n.mah_f, n.man_n,
           n.tel2, n.tel3, n.addres, n.mah_n, n.addres2, n.cherk, n.fname, n.mobile, n.codeposti, n.codemelli,
           n.shomareeghtesadi, l.goods_name, l.goods_ekh, l.goods_v1, l.goods_v2, l.goods_joz,
           (CASE WHEN l.kind = 2 AND iskalaprint <> 1 THEN NULL ELSE l.unit1 END)::varchar, l.unit2,
           CASE WHEN l.kind = 1 THEN
               CASE WHEN iscodk = 1 THEN l.codekala::text || ' - ' ELSE '' END
               || CASE WHEN iskalaprint = 1 AND isuseralow = 1 AND COALESCE(l.goods_ekh, '') <> ''
                       THEN l.goods_ekh || ' : ' ELSE '' END
               || COALESCE(l.goods_name, '')
               || CASE WHEN issharhprint = 1 AND COALESCE(l.sharh, '') <> '' THEN ' -؛-' || l.sharh ELSE '' END
               || CASE WHEN isserialprint = 1 AND isprintserialatfront = 1 THEN
                      CASE WHEN l.front_serials IS NULL THEN ' '
                           ELSE 'سریال :' || left(l.front_serials, length(l.front_serials) - length(' ¡ ')) END
                  ELSE '' END
           ELSE COALESCE(l.goods_name, '')
               || CASE WHEN issharhprint = 1 AND COALESCE(l.sharh, '') <> '' THEN ' -؛-' || l.sharh ELSE '' END
           END,
           COALESCE(l.all_serials, ''), COALESCE(l.serial_texts, ''),
           COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '')
               || CASE WHEN codekharidar = 1 THEN ' ' || f.codename::text ELSE '' END,
           round(COALESCE(l.tol, 0)::numeric * COALESCE(l.mab, 0) / 100, 4),
           COALESCE(l.mab, 0) - round(COALESCE(l.tol, 0)::numeric * COALESCE(l.mab, 0) / 100, 4),
           l.gey,
           round((COALESCE(l.meg, 0) - COALESCE(l.tedad, 0) * COALESCE(l.goods_joz, 0))::numeric, 2)::double precision,
           l.fullweigh, l.emptyweigh, l.maliat, a.name, p_takhfifcost, f.timesabt, f.countprn,
           b.other, l.kind
    FROM lines l
    JOIN fact f ON f.numfact = l.numfact
    LEFT JOIN name_mo n ON n.code = f.codename
    LEFT JOIN anbar a ON a.code = l.codanbar
    CROSS JOIN balance b
    ORDER BY l.kind,
             CASE isorder WHEN 2 THEN l.codekala::numeric WHEN 4 THEN l.meg::numeric WHEN 5 THEN l.tol::numeric
                          WHEN 6 THEN l.mab WHEN 7 THEN l.gey ELSE NULL END,
             CASE WHEN isorder = 3 THEN l.goods_name END,
             l.radif, l.num
$$;
