-- The voucher lines of sales and purchase invoices, returns and stock documents. The rule table
-- is emptied and filled again here, first of the rule scripts; the others add their rules after.
-- Each statement inserts into mo for the records of this voucher: $1 the voucher code, $2 its
-- date, $3 the cash-box detail, $4 the installation's software type, $5 the inventory mode.
-- A line whose account join finds nothing is not written.
CREATE TABLE IF NOT EXISTS auto_voucher_rules (
    ord integer PRIMARY KEY,
    noesanad varchar(50) NOT NULL,
    statement text NOT NULL
);
DELETE FROM auto_voucher_rules;

-- A subsidiary's accounts with the detail a document gives; nothing when the subsidiary is gone.
CREATE OR REPLACE FUNCTION auto_acc_moe(p_moe integer, p_detail integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, p_detail FROM moe m WHERE m.code = p_moe AND m.code <> 0
$$;

-- The net of a purchase line: its amount less the line discount, kept inside the amount by the
-- software types 3, 4 and 8.
CREATE OR REPLACE FUNCTION auto_purchase_net(p_mab numeric, p_tol double precision, p_noe integer)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT COALESCE(p_mab, 0) - CASE WHEN COALESCE(p_tol, 0) > 0 AND COALESCE(p_noe, 0) NOT IN (3, 4, 8)
                                     THEN round(COALESCE(p_mab, 0) * p_tol::numeric / 100) ELSE 0 END
$$;

INSERT INTO auto_voucher_rules (ord, noesanad, statement)
SELECT r.ord, r.kind,
       'INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number) ' || r.sel
FROM (VALUES
    -- Sales invoice: debits
    (101, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, f.khtaf2, 'بدهکار طبق فاکتور فروش شماره ' || b.numsanad, b.mab, 0, 0, b.numsanad::text
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(f.codename, f.codemf) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND $4 <> 9 AND COALESCE(f.mabgaranti, 0) <> COALESCE(f.mabkol, 0)
        ORDER BY b.dates, b.numsanad$r$),
    (102, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'بدهکار طبق فاکتور فروش شماره ' || b.numsanad, b.mab, 0, 0, b.numsanad::text
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        JOIN kol k ON k.n_sanad = f.numfact AND k.va IN ('f', 'F') AND k.noa IN ('m', 'M') AND k.cod_n = k.codkol AND k.bes = 0
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND $4 <> 9 AND COALESCE(f.mabgaranti, 0) = COALESCE(f.mabkol, 0)
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (103, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, f.khtaf2, 'بدهکار طبق فاکتور فروش شماره ' || b.numsanad, f.mabmoshtari, 0, 0, b.numsanad::text
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(f.codename, f.codemf) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND $4 = 9 AND f.mabmoshtari > 0
        ORDER BY b.dates, b.numsanad$r$),
    (104, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, f.khtaf2, ' بابت مبلغ پرداختي شرکت گارانتي طبق فاکتور فروش شماره' || b.numsanad, f.mabgaranti, 0, 0, b.numsanad::text
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(f.abemasrafi::integer, f.codemf) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND $4 = 9 AND f.mabgaranti > 0
        ORDER BY b.dates, b.numsanad$r$),
    (105, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'تخفيف فاکتور فروش شماره ' || b.numsanad || ' ' || n.name, f.takh, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        CROSS JOIN LATERAL auto_acc_role(13, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND f.takh <> 0
        ORDER BY b.numsanad$r$),
    (106, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'حق العمل کاري' || b.numsanad || ' ' || n.name, f.hagholamal::numeric, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        CROSS JOIN LATERAL auto_acc_role(13, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND f.hagholamal <> 0
        ORDER BY b.dates, b.numsanad$r$),
    (107, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'دريافت نقدي طبق فاکتور فروش  ' || b.numsanad || ' از : ' || n.fname || ' ' || n.name, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN kol k ON k.n_sanad = f.numfact AND k.noa IN ('s', 'S') AND k.codkol = -1 AND k.va = 'f'
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (109, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || ' ' || c.datch
                   || ' از : ' || n.fname || ' ' || n.name || ' طبق فاکتور فروش ' || b.numsanad, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN chek c ON c.noa_sa = 'f' AND c.n_sa = f.numfact
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY c.num_ch$r$),
    (110, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله دريافتي (' || h.code || ') شماره ' || h.num || ' طبق فاکتور فروش ' || b.numsanad || ' توسط ' || n.fname || ' ' || n.name,
               h.mab, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN hav_d h ON h.noa = 'f' AND h.n_sanad = f.numfact
        CROSS JOIN LATERAL auto_acc_bank(h.cod_b) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY h.code$r$),
    (111, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'بانک کارتخوان(' || c.code || ') شماره رسید' || r.num_resid || ' طبق فاکتور فروش ' || b.numsanad || ' توسط ' || n.fname || ' ' || n.name,
               r.bed::numeric, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN bank_kardkhan_report r ON lower(left(r.typesanad, 1)) = 'f' AND r.sanadcode = f.numfact
        JOIN bank_kardkhan c ON c.id = r.idbankkardkhan
        CROSS JOIN LATERAL auto_acc_card_reader(c.id::integer) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY r.id$r$),
    (112, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'هزينه ويزيتوري فاکتور فروش ' || b.numsanad || ' توسط ' || v.fname || ' ' || v.name, k.bed, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('f', 'F') AND k.noa IN ('h', 'H') AND k.codkol = -4
        LEFT JOIN name_mo v ON v.code = k.cod_n
        CROSS JOIN LATERAL auto_acc_role(14, (SELECT h.codtaf FROM hazen h WHERE h.code = -4)) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (113, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'هزينه کرايه حمل فاکتور ' || b.numsanad || ' _ ' || n.fname || ' ' || n.name, k.bed, k.bes, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN kol k ON k.n_sanad = f.numfact AND k.va IN ('f', 'F') AND k.cod_n = -1002 AND k.noa IN ('h', 'H')
        CROSS JOIN LATERAL auto_acc_role(28, (SELECT h.codtaf FROM hazen h WHERE h.code = -2)) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (114, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'هزينه کرايه حمل فاکتور ' || b.numsanad || ' توسط ' || n.fname || ' ' || n.name, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN kol k ON k.n_sanad = f.numfact AND k.va IN ('f', 'F') AND k.cod_n = -1002 AND k.noa IN ('m', 'M')
        CROSS JOIN LATERAL auto_acc_person(k.codkol, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (115, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'بن شماره  ' || k.cod_n || ' بابت فاکتور ' || b.numsanad, k.bed, 0, 0, b.numsanad::text
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va = 'ب' AND k.bed <> 0
        CROSS JOIN LATERAL auto_acc_person(k.codkol, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (116, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, f.khtaf2,
               'ماليات بر ارزش افزوده فاكتور فروش شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || f.sharh, t.total, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN LATERAL (SELECT sum(k.bes) AS total FROM kol k
                      WHERE k.n_sanad = f.numfact AND k.va IN ('f', 'F') AND k.cod_n IN (-1003, -1005)) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_person(f.codename, f.codemf) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad$r$),
    (117, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.ezafat, k.sharh, k.bed, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('f', 'F') AND k.noa IN ('h', 'H') AND k.bes = 0 AND k.codkol > 0
        CROSS JOIN LATERAL auto_acc_expense(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    -- Sales invoice: credits
    (131, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, f.codetaf2,
               'فاکتور فروش شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name, 0, t.total, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN LATERAL (SELECT sum(o.mab) AS total FROM facto o WHERE o.numfact = f.numfact AND o.codekala > 0) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_moe(f.codemoein, f.codetaf1) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad$r$),
    (132, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, o.taf2,
               'ثبت در فاکتور فروش ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || o.sharh, 0, o.mab, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN facto o ON o.numfact = f.numfact AND o.codekala < 0
        JOIN dara d ON d.code = -o.codekala
        CROSS JOIN LATERAL auto_acc_income(d.hasel) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, o.num$r$),
    (133, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, f.khtaf2, 'تخفيف فاکتور فروش شماره ' || b.numsanad || ' ' || n.name, 0, f.takh, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        CROSS JOIN LATERAL auto_acc_person(f.codename, f.codemf) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND f.takh <> 0
        ORDER BY b.dates, b.numsanad$r$),
    (134, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'حق العمل کاري  فاکتور فروش شماره' || b.numsanad || ' ' || n.name, 0, f.hagholamal::numeric, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        CROSS JOIN LATERAL auto_acc_person(f.codename, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND f.hagholamal <> 0
        ORDER BY b.dates, b.numsanad$r$),
    (135, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'پرداخت نقدي به صندوق طبق فاکتور فروش  ' || b.numsanad, 0, k.bed, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        JOIN kol k ON k.n_sanad = f.numfact AND k.noa IN ('s', 'S') AND k.codkol = -1 AND k.va = 'f'
        CROSS JOIN LATERAL auto_acc_person(f.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (137, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, COALESCE(f.khtaf2, 0),
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق فاکتور فروش ' || b.numsanad, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        JOIN chek c ON c.noa_sa = 'f' AND c.n_sa = f.numfact
        CROSS JOIN LATERAL auto_acc_person(f.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY c.num_ch$r$),
    (138, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله دريافتي (' || h.code || ') شماره ' || h.num || ' طبق فاکتور فروش ' || b.numsanad, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        JOIN hav_d h ON h.noa = 'f' AND h.n_sanad = f.numfact
        CROSS JOIN LATERAL auto_acc_person(f.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY h.code$r$),
    (139, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'بانک کارتخوان (' || c.code || ') شماره رسید' || r.num_resid || ' طبق فاکتور فروش ' || b.numsanad, 0, r.bed::numeric, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        JOIN bank_kardkhan_report r ON lower(left(r.typesanad, 1)) = 'f' AND r.sanadcode = f.numfact
        JOIN bank_kardkhan c ON c.id = r.idbankkardkhan
        CROSS JOIN LATERAL auto_acc_person(f.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY r.id$r$),
    (140, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'هزينه ويزيتوري فاکتور فروش ' || b.numsanad, 0, k.bed, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('f', 'F') AND k.noa IN ('h', 'H') AND k.codkol = -4
        CROSS JOIN LATERAL auto_acc_person(k.cod_n, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (141, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'کرايه حمل فاکتور فروش  ' || b.numsanad, k.bed, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('f', 'F') AND k.cod_n = -1001
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (142, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'بن شماره  ' || k.cod_n || ' بابت فاکتور ' || b.numsanad, 0, k.bes, 0, b.numsanad::text
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        JOIN kol k ON k.n_sanad = f.numfact AND k.va = 'ب' AND k.bes <> 0
        CROSS JOIN LATERAL auto_acc_person(f.codename, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (143, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'ماليات بر ارزش افزوده فاكتور فروش شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || f.sharh, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN kol k ON k.n_sanad = f.numfact AND k.va IN ('f', 'F') AND k.noa IN ('m', 'M') AND k.cod_n IN (-1003, -1005)
                  AND EXISTS (SELECT 1 FROM name_mo p WHERE p.code = k.codkol)
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (144, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'اضافات  فاکتور فروش ' || b.numsanad || '  ' || ' درآمد ' || ' ' || k.sharh, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('f', 'F') AND k.cod_n = -1005 AND k.noa IN ('e', 'E')
        CROSS JOIN LATERAL auto_acc_income(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (145, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, COALESCE(k.tafcode, 0),
               'هزينه تکنسين ' || b.numsanad || ' توسط ' || n.fname || ' ' || n.name, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN kol k ON k.n_sanad = f.numfact AND k.va IN ('f', 'F') AND k.noa IN ('m', 'M') AND k.cod_n < 0
                  AND EXISTS (SELECT 1 FROM dara d WHERE d.code = -k.cod_n AND d.va = f.numfact)
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (146, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' بهاي کالاي فروش رفته فاکتور فروش  ' || b.numsanad, COALESCE(get_geyb_fromupdatekardex(b.numsanad, w.codanbar, '1'), 0), 0, 0, NULL
        FROM sabtasnad b JOIN LATERAL (SELECT DISTINCT o.codanbar FROM facto o WHERE o.numfact = b.numsanad AND o.codekala > 0) w ON true
        CROSS JOIN LATERAL auto_acc_role(19, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND $5 = 0
        ORDER BY b.dates, b.numsanad, w.codanbar$r$),
    (147, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' موجودي کالا', 0, COALESCE(get_geyb_fromupdatekardex(b.numsanad, w.codanbar, '1'), 0), 0, NULL
        FROM sabtasnad b JOIN LATERAL (SELECT DISTINCT o.codanbar FROM facto o WHERE o.numfact = b.numsanad AND o.codekala > 0) w ON true
        CROSS JOIN LATERAL auto_acc_role(23, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش' AND $5 = 0
        ORDER BY b.dates, b.numsanad, w.codanbar$r$),

    -- Warehouse transfer (perpetual inventory only): the receiving and the giving warehouses
    (201, 'حواله انتقالي بين انبار', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' حواله انتقالي بين انبار بدهکار' || b.numsanad, COALESCE(get_geyb_fromupdatekardex(b.numsanad, w.codanbar, '3'), 0), 0, 0, NULL
        FROM sabtasnad b JOIN LATERAL (SELECT DISTINCT k.codanbar FROM kardex_an k WHERE k.numfk = b.numsanad AND k.va = 'e') w ON true
        CROSS JOIN LATERAL auto_acc_warehouse(w.codanbar) a
        WHERE b.num = $1 AND b.noesanad = 'حواله انتقالي بين انبار' AND $5 = 0
        ORDER BY b.dates, b.numsanad, w.codanbar$r$),
    (202, 'حواله انتقالي بين انبار', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' حواله انتقالي بين انبار ' || b.numsanad, 0, COALESCE(get_geyb_fromupdatekardex(b.numsanad, w.codanbar, '4'), 0), 0, NULL
        FROM sabtasnad b JOIN LATERAL (SELECT DISTINCT k.codanbar FROM kardex_an k WHERE k.numfk = b.numsanad AND k.va = 'E') w ON true
        CROSS JOIN LATERAL auto_acc_warehouse(w.codanbar) a
        WHERE b.num = $1 AND b.noesanad = 'حواله انتقالي بين انبار' AND $5 = 0
        ORDER BY b.dates, b.numsanad, w.codanbar$r$),

    -- Purchase invoice: debits
    (301, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, l.codetaf2,
               'فاكتور خريد شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || ' بابت ' || l.sharh, t.total, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN LATERAL (SELECT sum(auto_purchase_net(x.mab, x.tol, $4)) AS total FROM kharid_f x
                      WHERE x.numkh = l.numkh AND x.codekala > 0) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_moe(l.codemoein, l.codetaf1) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad$r$),
    (302, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, x.taf2,
               'ثبت در فاکتور خريد ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || x.sharh, x.mab, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kharid_f x ON x.numkh = l.numkh AND x.codekala < 0
        CROSS JOIN LATERAL auto_acc_expense(-x.codekala) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, x.num$r$),
    (303, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'تخفيف فاكتور خريد شماره ' || b.numsanad, COALESCE(k.bes, 0), 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad
        JOIN kol k ON k.n_sanad = l.numkh AND k.noa = 'E' AND k.codkol = 0 AND k.va = 'r'
        CROSS JOIN LATERAL auto_acc_person(l.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (304, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'كرايه حمل فاكتور خريد ' || b.numsanad || '  ' || n.fname || ' ' || n.name, t.total, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN LATERAL (SELECT sum(x.kera) AS total FROM kharid_f x WHERE x.numkh = l.numkh AND x.codekala > 0 AND x.kera <> 0) t
             ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_moe(l.codemoein, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad$r$),
    (305, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'پرداخت نقدي ، طبق فاكتور خريد  ' || b.numsanad || ' از صندوق ', k.bes, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad
        JOIN kol k ON k.n_sanad = l.numkh AND k.noa = 's' AND k.codkol = -2 AND k.va = 'r'
        CROSS JOIN LATERAL auto_acc_person(l.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (306, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, COALESCE(l.taf2, 0),
               'چك پرداختي (' || c.code || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek || '_'
                   || ' طبق فاكتور خريد ' || b.numsanad, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad
        JOIN chek_p c ON c.noa = 'd' AND c.nsanad = l.numkh LEFT JOIN bank bk ON bk.code = c.codbank
        CROSS JOIN LATERAL auto_acc_person(l.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, c.code$r$),
    (307, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'خرج چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق فاکتور خريد ' || b.numsanad, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad
        JOIN kol k ON k.n_sanad = l.numkh AND k.noa = 'b' AND k.va = 'k' JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_acc_person(l.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (310, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق فاكتور خريد ' || b.numsanad, h.mab, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN hav_p h ON h.noa = 'y' AND h.n_sanad = l.numkh
        CROSS JOIN LATERAL auto_acc_person(l.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (311, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'اضافات فاكتور خريد شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || l.sharh, t.total, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN LATERAL (SELECT sum(k.bes) AS total FROM kol k WHERE k.n_sanad = l.numkh AND k.va IN ('k', 'K')
                      AND k.cod_n IN (-1006, -1007) AND k.bes <> 0) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_role(21, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad$r$),
    (312, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'ماليات بر ارزش افزوده فاكتور خريد شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || l.sharh, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.va IN ('k', 'K') AND k.cod_n IN (-1006, -1007) AND k.bed <> 0
                  AND EXISTS (SELECT 1 FROM name_mo p WHERE p.code = k.codkol)
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    -- Purchase invoice: credits
    (331, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, l.taf2,
               'بستانکار طبق فاکتور خريد ' || b.numsanad || ' ' || l.sharh, 0, t.total, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad
        JOIN LATERAL (SELECT sum(CASE WHEN x.codekala > 0 THEN auto_purchase_net(x.mab, x.tol, $4) ELSE COALESCE(x.mab, 0) END) AS total
                      FROM kharid_f x WHERE x.numkh = l.numkh AND x.codekala <> 0) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_person(l.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad$r$),
    (332, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'تخفيف فاكتور خريد ' || b.numsanad || ' ' || n.name, 0, COALESCE(k.bes, 0), 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.noa = 'E' AND k.codkol = 0 AND k.va = 'r'
        CROSS JOIN LATERAL auto_acc_role(15, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (333, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'پرداخت نقدي طبق فاكتور خريد  ' || b.numsanad || ' به : ' || n.fname || ' ' || n.name, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.noa = 's' AND k.codkol = -2 AND k.va = 'r'
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (334, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'كرايه حمل فاكتور خريد ' || b.numsanad, 0, x.kera, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad
        JOIN kol k ON k.n_sanad = l.numkh AND k.va IN ('r', 'R') AND k.noa IN ('m', 'M') AND k.cod_n < 0
        JOIN kharid_f x ON x.numkh = l.numkh AND x.num = -k.cod_n
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (335, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'پرداخت نقدي كرايه حمل ، طبق فاكتور خريد  ' || b.numsanad || ' - ' || n.fname || ' ' || n.name, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.va IN ('r', 'R') AND k.noa IN ('s', 'S') AND k.cod_n < 0
                  AND EXISTS (SELECT 1 FROM kharid_f x WHERE x.numkh = l.numkh AND x.num = -k.cod_n)
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (336, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'پرداخت نقدي كرايه حمل ، طبق فاكتور خريد  ' || b.numsanad || ' - ' || n.fname || ' ' || n.name, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.va IN ('r', 'R') AND k.noa IN ('d', 'D') AND k.cod_n < 0
                  AND EXISTS (SELECT 1 FROM kharid_f x WHERE x.numkh = l.numkh AND x.num = -k.cod_n)
        CROSS JOIN LATERAL auto_acc_role(12, (SELECT bk.codtaf FROM bank bk WHERE bk.code = k.codkol)) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (337, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چك پرداختي (' || c.code || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek || '_'
                   || ' طبق فاكتور خريد ' || b.numsanad || ' به ' || n.fname || ' ' || n.name, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN chek_p c ON c.noa = 'd' AND c.nsanad = l.numkh LEFT JOIN bank bk ON bk.code = c.codbank
        CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, c.code$r$),
    (338, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'خرج چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق فاکتور خريد ' || b.numsanad || ' به ' || n.fname || ' ' || n.name, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.noa = 'b' AND k.va = 'k' JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (341, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق فاكتور خريد ' || b.numsanad, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN hav_p h ON h.noa = 'y' AND h.n_sanad = l.numkh
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('s', 'S') AND k.va IN ('y', 'Y') AND k.codkol = -9
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (342, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق فاكتور خريد ' || b.numsanad, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN hav_p h ON h.noa = 'y' AND h.n_sanad = l.numkh
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('d', 'D') AND k.va IN ('y', 'Y')
        CROSS JOIN LATERAL auto_acc_bank(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (343, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'اضافات  فاکتور خريد ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || k.sharh, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.va IN ('k', 'K') AND k.noa IN ('m', 'M') AND k.cod_n = -1006 AND k.bes <> 0
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (344, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, l.taf2,
               'ماليات بر ارزش افزوده فاكتور خريد شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name || ' ' || l.sharh, 0, k.bed, 0, NULL
        FROM sabtasnad b JOIN list_kharid l ON l.numkh = b.numsanad LEFT JOIN name_mo n ON n.code = l.codename
        JOIN kol k ON k.n_sanad = l.numkh AND k.va IN ('k', 'K') AND k.cod_n IN (-1006, -1007) AND k.bed <> 0
                  AND EXISTS (SELECT 1 FROM name_mo p WHERE p.code = k.codkol)
        CROSS JOIN LATERAL auto_acc_person(l.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (345, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'اضافات  فاکتور خريد ' || b.numsanad || '  ' || 'صندوق' || ' ' || k.sharh, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('k', 'K') AND k.cod_n = -1007 AND k.noa IN ('s', 'S')
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (346, 'فاکتور خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'اضافات  فاکتور خريد ' || b.numsanad || '  ' || 'بانک' || ' ' || k.sharh, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('k', 'K') AND k.cod_n = -1007 AND k.noa IN ('d', 'D')
        CROSS JOIN LATERAL auto_acc_role(12, (SELECT bk.codtaf FROM bank bk WHERE bk.code = k.codkol)) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),

    -- Sales return
    (401, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, l.codetaf2,
               'برگشت از فروش شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name, b.mab, 0, 0, NULL
        FROM sabtasnad b JOIN l_bargf l ON l.codbr = b.numsanad LEFT JOIN name_mo n ON n.code = l.codn
        CROSS JOIN LATERAL auto_acc_moe(l.codemoein, l.codetaf1) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش'
        ORDER BY b.dates, b.numsanad$r$),
    (402, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'برگشت ويزيتوري فاکتور برگشت از فروش شماره ' || b.numsanad, k.bes, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('z', 'Z') AND k.noa IN ('e', 'E')
        CROSS JOIN LATERAL auto_acc_person(k.cod_n, 0) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (403, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'ماليات بر ارزش افزوده برگشت از فروش شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN l_bargf l ON l.codbr = b.numsanad LEFT JOIN name_mo n ON n.code = l.codn
        JOIN kol k ON k.n_sanad = l.codbr AND k.va IN ('z', 'Z') AND k.noa IN ('m', 'M') AND k.cod_n = -1006
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (404, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'بستانكار طبق برگشت از فروش ' || b.numsanad, 0, b.mab, 0, NULL
        FROM sabtasnad b
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش'
        ORDER BY b.dates, b.numsanad$r$),
    (405, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'برگشت ويزيتوري فاکتور برگشت از فروش شماره (' || b.numsanad || ') ', 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('z', 'Z') AND k.noa IN ('e', 'E')
        CROSS JOIN LATERAL auto_acc_income(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (406, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, l.taf2,
               'ماليات بر ارزش افزوده برگشت از فروش شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name, 0, t.total, 0, NULL
        FROM sabtasnad b JOIN l_bargf l ON l.codbr = b.numsanad LEFT JOIN name_mo n ON n.code = l.codn
        JOIN LATERAL (SELECT sum(k.bed) AS total FROM kol k WHERE k.n_sanad = l.codbr AND k.va IN ('z', 'Z')
                      AND k.noa IN ('m', 'M') AND k.cod_n = -1006) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_person(l.codn, l.codembf) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش'
        ORDER BY b.dates, b.numsanad$r$),
    (407, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' بهاي کالاي فروش رفته فاکتور برگشت از فروش  ' || b.numsanad, 0, t.total, 0, NULL
        FROM sabtasnad b
        JOIN LATERAL (SELECT sum(x.bargashtcost * x.meg::numeric) AS total FROM bargf x WHERE x.codbr_ = b.numsanad AND x.codekala > 0) t
             ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_role(19, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش' AND $5 = 0
        ORDER BY b.dates, b.numsanad$r$),
    (408, 'برگشت از فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, ' موجودي کالا', t.total, 0, 0, NULL
        FROM sabtasnad b
        JOIN LATERAL (SELECT sum(x.bargashtcost * x.meg::numeric) AS total FROM bargf x WHERE x.codbr_ = b.numsanad AND x.codekala > 0) t
             ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_role(23, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از فروش' AND $5 = 0
        ORDER BY b.dates, b.numsanad$r$),

    -- Purchase return
    (501, 'برگشت از خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'بدهکار طبق برگشت از خريد ' || b.numsanad, b.mab, 0, 0, NULL
        FROM sabtasnad b
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از خريد'
        ORDER BY b.dates, b.numsanad$r$),
    (502, 'برگشت از خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, l.taf2,
               'ماليات بر ارزش افزوده برگشت از خرید شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name, t.total, 0, 0, NULL
        FROM sabtasnad b JOIN l_bargkh l ON l.codbr = b.numsanad LEFT JOIN name_mo n ON n.code = l.codn
        JOIN LATERAL (SELECT sum(k.bes) AS total FROM kol k WHERE k.n_sanad = l.codbr AND k.va = '^'
                      AND k.noa IN ('m', 'M') AND k.cod_n = -1003) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_person(l.codn, l.codembkh) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از خريد'
        ORDER BY b.dates, b.numsanad$r$),
    (503, 'برگشت از خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, l.codetaf2,
               'برگشت از خريد ' || b.numsanad || '  ' || n.fname || ' ' || n.name, 0, b.mab, 0, NULL
        FROM sabtasnad b JOIN l_bargkh l ON l.codbr = b.numsanad LEFT JOIN name_mo n ON n.code = l.codn
        CROSS JOIN LATERAL auto_acc_moe(l.codemoein, l.codetaf1) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از خريد'
        ORDER BY b.dates, b.numsanad$r$),
    (504, 'برگشت از خريد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'ماليات بر ارزش افزوده برگشت از خرید شماره ' || b.numsanad || '  ' || n.fname || ' ' || n.name, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN l_bargkh l ON l.codbr = b.numsanad LEFT JOIN name_mo n ON n.code = l.codn
        JOIN kol k ON k.n_sanad = l.codbr AND k.va = '^' AND k.noa IN ('m', 'M') AND k.cod_n = -1003
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت از خريد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),

    -- Production run: the contractors' share, then the rest of the cost, into production
    (2201, 'توليد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'توليد', t.total, 0, 0, NULL
        FROM sabtasnad b
        JOIN LATERAL (SELECT sum(k.bes) AS total FROM kol k WHERE k.n_sanad = b.numsanad AND k.noa IN ('m', 'M')
                      AND k.va IN ('t', 'T') AND k.cod_n = -11) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_role(35, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'توليد'
        ORDER BY b.dates, b.numsanad$r$),
    (2202, 'توليد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, ' توليد شماره ' || b.numsanad, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.noa IN ('m', 'M') AND k.va IN ('t', 'T') AND k.cod_n = -11
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'توليد'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (2203, 'توليد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'توليد', c.rest, 0, 0, NULL
        FROM sabtasnad b JOIN tole t ON t.code = b.numsanad
        CROSS JOIN LATERAL (SELECT COALESCE(t.gey, 0) * COALESCE(t.tedad, 0)::numeric
                                   - COALESCE((SELECT sum(k.bes) FROM kol k WHERE k.n_sanad = t.code AND k.noa IN ('m', 'M')
                                               AND k.va IN ('t', 'T') AND k.cod_n = -11), 0) AS rest) c
        CROSS JOIN LATERAL auto_acc_role(35, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'توليد'
        ORDER BY b.dates, b.numsanad$r$),
    (2204, 'توليد', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'توليد', 0, c.rest, 0, NULL
        FROM sabtasnad b JOIN tole t ON t.code = b.numsanad
        CROSS JOIN LATERAL (SELECT COALESCE(t.gey, 0) * COALESCE(t.tedad, 0)::numeric
                                   - COALESCE((SELECT sum(k.bes) FROM kol k WHERE k.n_sanad = t.code AND k.noa IN ('m', 'M')
                                               AND k.va IN ('t', 'T') AND k.cod_n = -11), 0) AS rest) c
        CROSS JOIN LATERAL auto_acc_role(2, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'توليد'
        ORDER BY b.dates, b.numsanad$r$),

    -- Goods conversion (perpetual inventory only)
    (2301, 'تبديل', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' بدهکار طبق تبديل شماره' || b.numsanad, COALESCE(get_geyb_fromupdatekardex(t.codetabdil, t.anbar1, '5'), 0), 0, 0, NULL
        FROM sabtasnad b JOIN tabdilkala t ON t.codetabdil = b.numsanad
        CROSS JOIN LATERAL auto_acc_goods_group(t.codkalat) a
        WHERE b.num = $1 AND b.noesanad = 'تبديل' AND $5 = 0
        ORDER BY b.dates, b.numsanad$r$),
    (2302, 'تبديل', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' تبديل کالا ' || b.numsanad, 0, COALESCE(get_geyb_fromupdatekardex(t.codetabdil, t.anbar2, '6'), 0), 0, NULL
        FROM sabtasnad b JOIN tabdilkala t ON t.codetabdil = b.numsanad
        CROSS JOIN LATERAL auto_acc_goods_group(t.codkalam) a
        WHERE b.num = $1 AND b.noesanad = 'تبديل' AND $5 = 0
        ORDER BY b.dates, b.numsanad$r$),

    -- Warehouse dispatch note charged to expenses; warehouse receipt note on the supplier
    (2401, 'حواله انبار', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, ' حواله انبار شماره ' || b.numsanad, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.noa IN ('h', 'H') AND k.va = 'ح' AND k.cod_n = 0
        CROSS JOIN LATERAL auto_acc_expense(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'حواله انبار'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (2402, 'حواله انبار', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'حواله انبار', 0, t.total, 0, NULL
        FROM sabtasnad b
        JOIN LATERAL (SELECT sum(k.bed) AS total FROM kol k WHERE k.n_sanad = b.numsanad AND k.noa IN ('h', 'H')
                      AND k.va = 'ح' AND k.cod_n = 0) t ON t.total IS NOT NULL
        CROSS JOIN LATERAL auto_acc_role(23, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'حواله انبار'
        ORDER BY b.dates, b.numsanad$r$),
    (2403, 'رسيد انبار', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, ' رسيد انبار شماره ' || b.numsanad, x.bed, x.bes, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL (VALUES (1, 0::numeric, b.mab), (2, b.mab, 0::numeric)) x(k, bed, bes)
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, 0) a
        WHERE b.num = $1 AND b.noesanad = 'رسيد انبار'
        ORDER BY b.dates, b.numsanad, x.k$r$),

    -- Pumping lines and payment lines of sales invoices, written late in the voucher
    (3601, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'بابت پمپاژ فاکتور فروش ' || b.numsanad || ' توسط ' || n.fname || ' ' || n.name, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad LEFT JOIN name_mo n ON n.code = f.codename
        JOIN kol k ON k.n_sanad = f.numfact AND k.va IN ('f', 'F') AND k.noa IN ('m', 'M') AND k.cod_n = -33332
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (3602, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'بابت پمپاژ فاکتور فروش ' || b.numsanad, k.bed, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.va IN ('f', 'F') AND k.noa IN ('m', 'M') AND k.cod_n = -33333
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (3801, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, k.sharh, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN fact f ON f.numfact = b.numsanad
        JOIN kol k ON k.n_sanad = f.numfact AND k.noa IN ('m', 'M') AND k.va = 'پ' AND k.codkol = f.codename
        CROSS JOIN LATERAL auto_acc_person(f.codename, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (3802, 'فاکتور فروش', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, k.sharh, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.noa IN ('s', 'S') AND k.codkol = 1 AND k.va = 'پ'
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'فاکتور فروش'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$)
) AS r(ord, kind, sel);
