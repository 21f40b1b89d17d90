-- The voucher lines of payment and receipt vouchers, old-model paid cheques and the state changes
-- of old-model cheques. Same statement shape as the invoice rules ($1 voucher code, $2 date, $3
-- cash-box detail, $4 software type, $5 inventory mode).

-- The account of a payment voucher's payee, a received cheque's or a paid cheque's party, chosen
-- by the document the cheque came with: (subsidiary, second detail) of that document, or the
-- group subsidiary and the given second detail for a cheque taken or issued directly.
CREATE OR REPLACE FUNCTION auto_received_cheque_origin(p_cheque integer, p_taf2 integer)
RETURNS TABLE (moe integer, taf2 integer) LANGUAGE sql STABLE AS $$
    SELECT CASE c.noa_sa WHEN 'q' THEN d.codemd WHEN 'f' THEN f.codemf ELSE 0 END,
           CASE c.noa_sa WHEN 'q' THEN d.taf2 WHEN 'f' THEN f.khtaf2 ELSE COALESCE(p_taf2, 0) END
    FROM chek c
    LEFT JOIN dar d ON c.noa_sa = 'q' AND d.code = c.n_sa
    LEFT JOIN fact f ON c.noa_sa = 'f' AND f.numfact = c.n_sa
    WHERE c.num_ch = p_cheque
$$;

CREATE OR REPLACE FUNCTION auto_paid_cheque_origin(p_cheque integer)
RETURNS TABLE (moe integer, taf2 integer) LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN c.noa IN ('v', 'V') THEN p.codemp WHEN c.noa IN ('d', 'D') THEN l.codemkh ELSE 0 END,
           CASE WHEN c.noa IN ('d', 'D') THEN c.taf2 END
    FROM chek_p c
    LEFT JOIN par p ON c.noa IN ('v', 'V') AND p.code = c.nsanad
    LEFT JOIN list_kharid l ON c.noa IN ('d', 'D') AND l.numkh = c.nsanad
    WHERE c.code = p_cheque
$$;

INSERT INTO auto_voucher_rules (ord, noesanad, statement)
SELECT r.ord, r.kind,
       'INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number) ' || r.sel
FROM (VALUES
    -- Payment voucher, debits: an expense payee (party below 0), then a person payee
    (601, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, p.taf2, 'سند پرداخت شماره ' || ' ' || b.numsanad || ' ' || p.babat, k.bed, k.bes, 0, NULL
        FROM sabtasnad b JOIN par p ON p.code = b.numsanad
        JOIN kol k ON k.n_sanad = p.code AND k.noa = 'h' AND k.va = 't'
        CROSS JOIN LATERAL auto_acc_expense(-b.cdshakhs) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (602, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, c.taf2,
               'چك پرداختي (' || c.code || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek || '_'
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || c.sharh, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN chek_p c ON c.noa = 'v' AND c.nsanad = b.numsanad LEFT JOIN bank bk ON bk.code = c.codbank
        CROSS JOIN LATERAL auto_acc_expense(-b.cdshakhs) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, c.code$r$),
    (604, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'خرج چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || c.sharh, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.noa = 'b' AND k.va = 'x' JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_acc_expense(-b.cdshakhs) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (606, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, h.taf2,
               'حواله پرداختي (' || h.code || ') به ' || e.sharh || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || h.sharh, h.mab, 0, 0, NULL
        FROM sabtasnad b JOIN hav_p h ON h.noa = 'u' AND h.n_sanad = b.numsanad AND h.cod_p < 0
        LEFT JOIN hazen e ON e.code = -b.cdshakhs
        CROSS JOIN LATERAL auto_acc_expense(-b.cdshakhs) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (607, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, p.taf2,
               ' پرداخت ، طبق سند پرداخت شماره' || ' ' || b.numsanad || ' بابت ' || p.babat, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN par p ON p.code = b.numsanad
        JOIN kol k ON k.n_sanad = p.code AND k.noa = 'm' AND k.va = 't' AND k.codkol = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (608, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, c.taf2,
               'چك پرداختي (' || c.code || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek || '_'
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || c.sharh, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN chek_p c ON c.noa = 'v' AND c.nsanad = b.numsanad LEFT JOIN bank bk ON bk.code = c.codbank
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, c.code$r$),
    (609, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'خرج چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || c.sharh, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.noa = 'b' AND k.va = 'x' JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (610, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || h.sharh, h.mab, 0, 0, NULL
        FROM sabtasnad b JOIN hav_p h ON h.noa = 'u' AND h.n_sanad = b.numsanad LEFT JOIN name_mo n ON n.code = b.cdshakhs
        JOIN kol k ON k.n_sanad = h.code AND k.va IN ('u', 'U') AND k.noa IN ('m', 'M') AND k.codkol = h.cod_p
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, h.code$r$),
    -- Payment voucher, credits
    (611, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               ' پرداخت ، طبق سند پرداخت شماره' || ' ' || b.numsanad || ' به : ' || COALESCE(n.fname, '') || ' ' || n.name || ' '
                   || ' بابت ' || p.babat, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN par p ON p.code = b.numsanad LEFT JOIN name_mo n ON n.code = b.cdshakhs
        JOIN kol k ON k.n_sanad = p.code AND k.noa = 's' AND k.va = 't' AND k.bes <> 0
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (612, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چك پرداختي (' || c.code || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek || '_'
                   || ' طبق سند پرداخت ' || b.numsanad || ' به ' || n.fname || ' ' || n.name || '_' || c.sharh, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN chek_p c ON c.noa = 'v' AND c.nsanad = b.numsanad LEFT JOIN bank bk ON bk.code = c.codbank
        LEFT JOIN name_mo n ON n.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, c.code$r$),
    (614, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'خرج چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق سند پرداخت ' || b.numsanad || ' به ' || n.fname || ' ' || n.name || '_' || c.sharh, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.noa = 'b' AND k.va = 'x' JOIN chek c ON c.num_ch = k.cod_n
        LEFT JOIN name_mo n ON n.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (616, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || h.sharh, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN hav_p h ON h.noa = 'u' AND h.n_sanad = b.numsanad LEFT JOIN name_mo n ON n.code = b.cdshakhs
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('s', 'S') AND k.va IN ('u', 'U') AND k.codkol = 1 AND k.cod_n = b.numsanad
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (617, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || h.sharh, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN hav_p h ON h.noa = 'u' AND h.n_sanad = b.numsanad LEFT JOIN name_mo n ON n.code = b.cdshakhs
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('d', 'D') AND k.va IN ('u', 'U') AND k.cod_n = b.numsanad
        CROSS JOIN LATERAL auto_acc_bank(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs > 0
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (618, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'پرداخت ، طبق سند پرداخت شماره' || ' ' || b.numsanad || ' به : ' || e.sharh || ' ' || p.babat, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN par p ON p.code = b.numsanad LEFT JOIN hazen e ON e.code = -b.cdshakhs
        JOIN kol k ON k.n_sanad = p.code AND k.noa IN ('s', 'S') AND k.va IN ('t', 'T') AND k.cod_n < 0
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (619, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چك پرداختي (' || c.code || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek || '_'
                   || ' طبق سند پرداخت ' || b.numsanad || ' به ' || e.sharh, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN chek_p c ON c.noa = 'v' AND c.nsanad = b.numsanad LEFT JOIN bank bk ON bk.code = c.codbank
        LEFT JOIN hazen e ON e.code = -b.cdshakhs
        CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, c.code$r$),
    (620, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'خرج چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق سند پرداخت ' || b.numsanad || ' به ' || e.sharh, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.n_sanad = b.numsanad AND k.noa = 'b' AND k.va = 'x' JOIN chek c ON c.num_ch = k.cod_n
        LEFT JOIN hazen e ON e.code = -b.cdshakhs
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (621, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'حواله پرداختي (' || h.code || ') به ' || e.sharh || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || h.sharh, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN hav_p h ON h.noa = 'u' AND h.n_sanad = b.numsanad AND h.cod_p < 0
        LEFT JOIN hazen e ON e.code = -b.cdshakhs
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('s', 'S') AND k.va IN ('u', 'U') AND k.codkol = 1 AND k.cod_n = b.numsanad
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (622, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله پرداختي (' || h.code || ') به ' || e.sharh || ' شماره حواله ' || h.num || '_' || h.date1
                   || ' طبق سند پرداخت ' || b.numsanad || '_' || h.sharh, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN hav_p h ON h.noa = 'u' AND h.n_sanad = b.numsanad AND h.cod_p < 0
        LEFT JOIN hazen e ON e.code = -b.cdshakhs
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('d', 'D') AND k.va IN ('u', 'U') AND k.cod_n = b.numsanad AND k.bes = h.mab
        CROSS JOIN LATERAL auto_acc_bank(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت' AND b.cdshakhs < 0
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (623, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               ' پرداخت ، طبق سند پرداخت شماره' || ' ' || b.numsanad || ' ' || ' بابت ' || p.babat, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN par p ON p.code = b.numsanad
        JOIN kol k ON k.n_sanad = p.code AND k.noa IN ('m', 'M') AND k.va IN ('t', 'T') AND k.cod_n = -100
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (624, 'سند پرداخت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               ' پرداخت ، طبق سند پرداخت شماره' || ' ' || b.numsanad || ' بابت ' || p.babat, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN par p ON p.code = b.numsanad
        JOIN kol k ON k.n_sanad = p.code AND k.noa IN ('d', 'D') AND k.va IN ('t', 'T') AND k.cod_n = 1
        CROSS JOIN LATERAL auto_acc_bank(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'سند پرداخت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),

    -- Receipt voucher
    (701, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'دريافت نقدي طبق سند دريافت شماره' || ' ' || b.numsanad || ' از : ' || n.fname || ' ' || n.name || ' بابت ' || d.babat, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad LEFT JOIN name_mo n ON n.code = d.cod_name
        JOIN kol k ON k.n_sanad = d.code AND k.noa IN ('s', 'S') AND k.va = 'n' AND k.cod_n <> -2
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (702, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'دريافت به بانک طبق سند دريافت شماره' || ' ' || b.numsanad || ' از : ' || n.fname || ' ' || n.name || ' بابت ' || d.babat, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad LEFT JOIN name_mo n ON n.code = d.cod_name
        JOIN kol k ON k.n_sanad = d.code AND k.noa IN ('d', 'D') AND k.va IN ('n', 'N') AND k.cod_n <> -2 AND k.bed > 0
        CROSS JOIN LATERAL auto_acc_bank(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (703, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'دريافت به شخص طبق سند دريافت شماره' || ' ' || b.numsanad || ' از : ' || n.fname || ' ' || n.name || ' بابت ' || d.babat, k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad LEFT JOIN name_mo n ON n.code = d.cod_name
        JOIN kol k ON k.n_sanad = d.code AND k.noa IN ('m', 'M') AND k.va IN ('n', 'N') AND k.cod_n <> -2 AND k.bed > 0
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (704, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله دريافتي (' || h.code || ') شماره ' || h.num || ' طبق سند دريافت ' || b.numsanad || ' توسط ' || n.fname || ' ' || n.name,
               h.mab, 0, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad LEFT JOIN name_mo n ON n.code = d.cod_name
        JOIN hav_d h ON h.noa = 'o' AND h.n_sanad = d.code
        CROSS JOIN LATERAL auto_acc_bank(h.cod_b) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (705, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               k.sharh || ' به : ' || n.fname || ' ' || n.name || ' بابت ' || d.babat, k.bes, 0, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad LEFT JOIN name_mo n ON n.code = d.cod_name
        JOIN kol k ON k.n_sanad = d.code AND k.noa IN ('m', 'M') AND k.va IN ('n', 'N') AND k.cod_n = -2
        CROSS JOIN LATERAL auto_acc_role(13, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (706, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'بانک کارتخوان(' || c.code || ') شماره رسيد' || r.num_resid || ' طبق سند دریافت ' || b.numsanad || ' توسط ' || n.fname || ' ' || n.name,
               r.bed::numeric, 0, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad LEFT JOIN name_mo n ON n.code = d.cod_name
        JOIN bank_kardkhan_report r ON lower(left(r.typesanad, 1)) = 'd' AND r.sanadcode = d.code
        JOIN bank_kardkhan c ON c.id = r.idbankkardkhan
        CROSS JOIN LATERAL auto_acc_card_reader(c.id::integer) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, r.id$r$),
    (708, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || ' ' || c.datch
                   || ' از : ' || n.fname || ' ' || n.name || ' طبق سند دريافت ' || b.numsanad, c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad LEFT JOIN name_mo n ON n.code = d.cod_name
        JOIN chek c ON c.noa_sa = 'q' AND c.n_sa = d.code
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, c.num_ch$r$),
    (709, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, d.taf2,
               'دريافت نقدي طبق سند دريافت شماره' || ' ' || b.numsanad || ' بابت ' || d.babat, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad
        JOIN kol k ON k.n_sanad = d.code AND k.noa IN ('m', 'M') AND k.va IN ('n', 'N') AND k.cod_n <> -2 AND k.bes > 0
        CROSS JOIN LATERAL auto_acc_person(d.cod_name, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (710, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, d.taf2, k.sharh, 0, k.bes, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad
        JOIN kol k ON k.n_sanad = d.code AND k.noa IN ('m', 'M') AND k.va IN ('n', 'N') AND k.cod_n = -2
        CROSS JOIN LATERAL auto_acc_person(d.cod_name, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (712, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, c.taf2,
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch
                   || ' طبق سند دريافت ' || b.numsanad, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad
        JOIN chek c ON c.noa_sa = 'q' AND c.n_sa = d.code
        CROSS JOIN LATERAL auto_acc_person(d.cod_name, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, c.num_ch$r$),
    (713, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'حواله دريافتي (' || h.code || ') شماره ' || h.num || ' طبق سند دريافت' || b.numsanad, 0, h.mab, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad
        JOIN hav_d h ON h.noa = 'o' AND h.n_sanad = d.code
        JOIN kol k ON k.n_sanad = h.code AND k.va IN ('o', 'O') AND k.noa IN ('m', 'M') AND k.codkol = h.cod_p
        CROSS JOIN LATERAL auto_acc_person(d.cod_name, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, h.code$r$),
    (714, 'سند دريافت', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'بانک کارتخوان (' || c.code || ') شماره رسيد' || r.num_resid || ' طبق سند دریافت ' || b.numsanad, 0, r.bed::numeric, 0, NULL
        FROM sabtasnad b JOIN dar d ON d.code = b.numsanad
        JOIN bank_kardkhan_report r ON lower(left(r.typesanad, 1)) = 'd' AND r.sanadcode = d.code
        JOIN bank_kardkhan c ON c.id = r.idbankkardkhan
        CROSS JOIN LATERAL auto_acc_person(d.cod_name, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'سند دريافت'
        ORDER BY b.dates, b.numsanad, r.id$r$),

    -- Old-model paid cheque: the payee (person, bank or cash box) debited, issued cheques credited
    (901, 'چک پرداختي', $r$SELECT $1, $2, a.codk, a.codm, a.cod,
               CASE WHEN c.code_repeat <> 0 AND c.noa = 'v' THEN p.taf2 WHEN c.code_repeat <> 0 AND c.noa = 'd' THEN l.taf2 ELSE c.taf2 END,
               'چك پرداختي (' || b.numsanad || ') ' || bk.name || '  ' || bk.num_h || '_' || k.date1 || ' شماره ' || c.nchek, c.mab, 0, 0, NULL
        FROM (SELECT DISTINCT ON (x.numsanad) x.* FROM sabtasnad x WHERE x.num = $1 AND x.noesanad = 'چک پرداختي' ORDER BY x.numsanad, x.r) b
        JOIN chek_p c ON c.code = b.numsanad LEFT JOIN bank bk ON bk.code = c.codbank
        JOIN kol k ON k.cod_n = c.code AND k.va IN ('p', 'P') AND k.noa IN ('m', 'M') AND k.codkol > 0
        LEFT JOIN par p ON c.noa = 'v' AND p.code = c.nsanad
        LEFT JOIN list_kharid l ON c.noa = 'd' AND l.numkh = c.nsanad
        CROSS JOIN LATERAL auto_acc_person(k.codkol,
            CASE WHEN c.code_repeat <> 0 AND c.noa = 'v' THEN p.codemp WHEN c.code_repeat <> 0 AND c.noa = 'd' THEN l.codemkh ELSE 0 END) a
        WHERE c.noa IN ('p', 'a') OR c.code_repeat = 0 OR (c.code_repeat <> 0 AND c.noa IN ('v', 'd'))
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (902, 'چک پرداختي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چك پرداختي (' || b.numsanad || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek, c.mab, 0, 0, NULL
        FROM (SELECT DISTINCT ON (x.numsanad) x.* FROM sabtasnad x WHERE x.num = $1 AND x.noesanad = 'چک پرداختي' ORDER BY x.numsanad, x.r) b
        JOIN chek_p c ON c.code = b.numsanad AND c.codname = -2 LEFT JOIN bank bk ON bk.code = c.codbank
        JOIN kol k ON k.cod_n = c.code AND k.va = 'P' AND k.noa IN ('d', 'D') AND k.n_sanad = 0
        CROSS JOIN LATERAL auto_acc_bank(k.codkol) a
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (903, 'چک پرداختي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چك پرداختي (' || b.numsanad || ') ' || bk.name || '  ' || bk.num_h || '_' || c.date1 || ' شماره ' || c.nchek, c.mab, 0, 0, NULL
        FROM (SELECT DISTINCT ON (x.numsanad) x.* FROM sabtasnad x WHERE x.num = $1 AND x.noesanad = 'چک پرداختي' ORDER BY x.numsanad, x.r) b
        JOIN chek_p c ON c.code = b.numsanad AND c.codname = -3 LEFT JOIN bank bk ON bk.code = c.codbank
        JOIN kol k ON k.cod_n = c.code AND k.va IN ('p', 'P')
        CROSS JOIN LATERAL auto_acc_role(11, NULL) a
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (904, 'چک پرداختي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چك پرداختي (' || b.numsanad || ') ' || bk.name || '  ' || bk.num_h || '_' || k.date1 || ' شماره ' || c.nchek || '_'
                   || ' به ' || COALESCE(n.fname, '') || ' ' || n.name || '_' || c.sharh, 0, c.mab, 0, NULL
        FROM (SELECT DISTINCT ON (x.numsanad) x.* FROM sabtasnad x WHERE x.num = $1 AND x.noesanad = 'چک پرداختي' ORDER BY x.numsanad, x.r) b
        JOIN chek_p c ON c.code = b.numsanad AND c.codname > 0 LEFT JOIN bank bk ON bk.code = c.codbank
        JOIN kol k ON k.cod_n = c.code AND k.va IN ('p', 'P') AND k.noa IN ('m', 'M') AND k.codkol > 0
        LEFT JOIN name_mo n ON n.code = k.codkol
        CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (905, 'چک پرداختي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چك پرداختي (' || b.numsanad || ') ' || bk.name || '  ' || bk.num_h || '_' || k.date1 || ' شماره ' || c.nchek || '_', 0, c.mab, 0, NULL
        FROM (SELECT DISTINCT ON (x.numsanad) x.* FROM sabtasnad x WHERE x.num = $1 AND x.noesanad = 'چک پرداختي' ORDER BY x.numsanad, x.r) b
        JOIN chek_p c ON c.code = b.numsanad AND c.codname < 0 LEFT JOIN bank bk ON bk.code = c.codbank
        JOIN kol k ON k.cod_n = c.code AND k.va IN ('p', 'P')
        CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),

    -- Old-model cheque state changes; the record's text and amount come from the collector
    (1601, 'وصول نقدي چك دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, b.sarh, b.mab, 0, 0, NULL
        FROM sabtasnad b LEFT JOIN kol k ON k.num_kol = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'وصول نقدي چك دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    (1602, 'وصول نقدي چك دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, 0, b.mab, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'وصول نقدي چك دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    (1603, 'وصول چك دريافتي-بانك', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, b.mab, 0, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(12, (SELECT bk.codtaf FROM bank bk WHERE bk.code = b.cdshakhs)) a
        WHERE b.num = $1 AND b.noesanad = 'وصول چك دريافتي-بانك'
        ORDER BY b.dates, b.numsanad$r$),
    (1604, 'وصول چك دريافتي-بانك', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, 0, b.mab, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'وصول چك دريافتي-بانك'
        ORDER BY b.dates, b.numsanad$r$),
    -- a collected cheque that had bounced before clears the bounce
    (1605, 'وصول نقدي چك دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'اسناد دريافتي', k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.noa IN ('m', 'M') AND k.va = '4' AND k.n_sanad = 0 AND k.cod_n = b.numsanad
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'وصول نقدي چك دريافتي'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (1618, 'وصول چك دريافتي-بانك', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'اسناد دريافتي', k.bed, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.noa IN ('m', 'M') AND k.va = '4' AND k.n_sanad = 0 AND k.cod_n = b.numsanad
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'وصول چك دريافتي-بانك'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (1606, 'وصول نقدي چك دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, c.taf2,
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.noa IN ('m', 'M') AND k.va = '4' AND k.n_sanad = 0 AND k.cod_n = b.numsanad
        JOIN chek c ON c.num_ch = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(c.code_p, 0) a
        WHERE b.num = $1 AND b.noesanad = 'وصول نقدي چك دريافتي'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (1619, 'وصول چك دريافتي-بانك', $r$SELECT $1, $2, a.codk, a.codm, a.cod, c.taf2,
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch, 0, c.mab, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.noa IN ('m', 'M') AND k.va = '4' AND k.n_sanad = 0 AND k.cod_n = b.numsanad
        JOIN chek c ON c.num_ch = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(c.code_p, 0) a
        WHERE b.num = $1 AND b.noesanad = 'وصول چك دريافتي-بانك'
        ORDER BY b.dates, b.numsanad, k.num_kol$r$),
    (1607, 'وصول چك پرداختي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, b.mab, 0, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'وصول چك پرداختي'
        ORDER BY b.dates, b.numsanad$r$),
    (1608, 'وصول چك پرداختي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, 0, b.mab, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_bank(b.cdshakhs) a
        WHERE b.num = $1 AND b.noesanad = 'وصول چك پرداختي'
        ORDER BY b.dates, b.numsanad$r$),
    -- a received cheque bounced or returned to the customer: the party by the cheque's origin
    (1611, 'برگشت چك دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, o.taf2, b.sarh, b.mab, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.numsanad JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_received_cheque_origin(c.num_ch, COALESCE(k.tafcode, 0)) o
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, o.moe) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت چك دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    (1621, 'برگشت چك به مشتري', $r$SELECT $1, $2, a.codk, a.codm, a.cod, o.taf2, b.sarh, b.mab, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.numsanad JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_received_cheque_origin(c.num_ch, COALESCE(k.tafcode, 0)) o
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, o.moe) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت چك به مشتري'
        ORDER BY b.dates, b.numsanad$r$),
    (1612, 'برگشت چك دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, 0, b.mab, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت چك دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    (1622, 'برگشت چك به مشتري', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, 0, b.mab, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت چك به مشتري'
        ORDER BY b.dates, b.numsanad$r$),
    -- a spent cheque returned by its holder: the party by the spending row
    (1614, 'برگشت چك خرج شده از مشتري', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, b.sarh, b.mab, 0, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت چك خرج شده از مشتري'
        ORDER BY b.dates, b.numsanad$r$),
    (1615, 'برگشت چك خرج شده از مشتري', $r$SELECT $1, $2, a.codk, a.codm, a.cod, o.taf2, b.sarh, 0, b.mab, 0, NULL
        FROM sabtasnad b LEFT JOIN kol k ON k.num_kol = b.numsanad
        LEFT JOIN kol s ON COALESCE(b.codemoe, 0) <> 0 AND s.num_kol = b.codemoe
        LEFT JOIN par p ON s.va = 'x' AND p.code = s.n_sanad
        LEFT JOIN list_kharid l ON s.va = 'k' AND l.numkh = s.n_sanad
        CROSS JOIN LATERAL (SELECT CASE WHEN COALESCE(b.codemoe, 0) = 0 THEN 0 WHEN s.va = 'x' THEN p.codemp
                                        WHEN s.va = 'k' THEN l.codemkh ELSE 0 END AS moe,
                                   CASE WHEN COALESCE(b.codemoe, 0) = 0 THEN k.tafcode WHEN s.va = 'x' THEN p.taf2
                                        WHEN s.va = 'k' THEN l.taf2 ELSE s.tafcode END AS taf2) o
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, o.moe) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت چك خرج شده از مشتري'
        ORDER BY b.dates, b.numsanad$r$),
    -- a received cheque spent directly
    (1616, 'خرج چک دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, 'خرج چک ' || b.sarh, b.mab, 0, 0, NULL
        FROM sabtasnad b LEFT JOIN kol k ON k.num_kol = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, 0) a
        WHERE b.num = $1 AND b.noesanad = 'خرج چک دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    (1617, 'خرج چک دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'خرج چک ' || b.sarh, 0, b.mab, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'خرج چک دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    -- a paid cheque returned by the payee, and one bounced: the payee by the cheque's origin
    (3501, 'چک پرداختي برگشت شده از مشتري', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'اسناد پرداختي', b.mab, 0, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختي برگشت شده از مشتري'
        ORDER BY b.dates, b.numsanad$r$),
    (3502, 'چک پرداختي برگشت شده از مشتري', $r$SELECT $1, $2, a.codk, a.codm, a.cod,
               CASE WHEN c.noa IN ('d', 'D') THEN c.taf2 ELSE k.tafcode END,
               'چک پرداختي برگشت شده از مشتري' || b.numsanad || ' ' || bk.name || ' ' || bk.shobe || ' ' || c.nchek || ' ' || k.date1,
               0, b.mab, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.numsanad JOIN chek_p c ON c.code = k.cod_n
        LEFT JOIN bank bk ON bk.code = c.codbank
        CROSS JOIN LATERAL auto_paid_cheque_origin(c.code) o
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, o.moe) a
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختي برگشت شده از مشتري'
        ORDER BY b.dates, b.numsanad$r$),
    (4001, 'چک پرداختي برگشتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'اسناد پرداختي', b.mab, 0, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(17, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختي برگشتي'
        ORDER BY b.dates, b.numsanad$r$),
    (4002, 'چک پرداختي برگشتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, COALESCE(k.tafcode, 0),
               CASE WHEN c.noa IN ('v', 'V') THEN 'چک پرداختي برگشتي2' WHEN c.noa IN ('d', 'D') THEN 'چک پرداختي برگشتي3'
                    ELSE 'چک پرداختي برگشتي1' END || ' (' || c.nchek || ') ', 0, b.mab, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.numsanad JOIN chek_p c ON c.code = k.cod_n
        CROSS JOIN LATERAL auto_paid_cheque_origin(c.code) o
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, o.moe) a
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختي برگشتي'
          AND (c.noa IN ('v', 'V', 'd', 'D') OR COALESCE(c.nsanad, 0) = 0)
        ORDER BY b.dates, b.numsanad$r$),
    -- a received cheque taken back again
    (3901, 'دريافت مجدد چک دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'اسناد دريافتي', c.mab, 0, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.numsanad JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'دريافت مجدد چک دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    (3902, 'دريافت مجدد چک دريافتي', $r$SELECT $1, $2, a.codk, a.codm, a.cod, o.taf2,
               'دريافت مجدد چک دريافتي' || b.numsanad || ' ' || c.bank_n || ' ' || c.shobe || ' ' || c.num_chek || ' ' || c.datch, 0, b.mab, 0, NULL
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.numsanad JOIN chek c ON c.num_ch = k.cod_n
        CROSS JOIN LATERAL auto_received_cheque_origin(c.num_ch, COALESCE(k.tafcode, 0)) o
        CROSS JOIN LATERAL auto_acc_person(b.cdshakhs, o.moe) a
        WHERE b.num = $1 AND b.noesanad = 'دريافت مجدد چک دريافتي'
        ORDER BY b.dates, b.numsanad$r$),
    -- Trust documents held or given as security, in memorandum accounts
    (4401, 'امانتی دریافتی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, 0,
               'سند امانتی دریافتی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, t.mab, 0, 0, NULL
        FROM sabtasnad b JOIN chek_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(36, COALESCE(n.codetaf, 0)) a
        WHERE b.num = $1 AND b.noesanad = 'امانتی دریافتی'
        ORDER BY b.dates, b.numsanad$r$),
    (4402, 'امانتی دریافتی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, 0,
               'سند امانتی دریافتی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, 0, t.mab, 0, NULL
        FROM sabtasnad b JOIN chek_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(37, 0) a
        WHERE b.num = $1 AND b.noesanad = 'امانتی دریافتی'
        ORDER BY b.dates, b.numsanad$r$),
    (4403, 'برگشت امانتی دریافتی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, 0,
               'سند برگشت امانتی دریافتی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, t.mab, 0, 0, NULL
        FROM sabtasnad b JOIN chek_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(37, 0) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت امانتی دریافتی'
        ORDER BY b.dates, b.numsanad$r$),
    (4404, 'برگشت امانتی دریافتی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, 0,
               'سند برگشت امانتی دریافتی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, 0, t.mab, 0, NULL
        FROM sabtasnad b JOIN chek_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(36, COALESCE(n.codetaf, 0)) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت امانتی دریافتی'
        ORDER BY b.dates, b.numsanad$r$),
    (4405, 'امانتی پرداختی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, t.taf2,
               'سند امانتی پرداختی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, t.mab, 0, 0, NULL
        FROM sabtasnad b JOIN chekp_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(42, COALESCE(n.codetaf, 0)) a
        WHERE b.num = $1 AND b.noesanad = 'امانتی پرداختی'
        ORDER BY b.dates, b.numsanad$r$),
    (4406, 'امانتی پرداختی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, 0,
               'سند امانتی پرداختی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, 0, t.mab, 0, NULL
        FROM sabtasnad b JOIN chekp_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(37, 0) a
        WHERE b.num = $1 AND b.noesanad = 'امانتی پرداختی'
        ORDER BY b.dates, b.numsanad$r$),
    (4407, 'برگشت امانتی پرداختی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, 0,
               'برگشت سند امانتی پرداختی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, t.mab, 0, 0, NULL
        FROM sabtasnad b JOIN chekp_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(37, 0) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت امانتی پرداختی'
        ORDER BY b.dates, b.numsanad$r$),
    (4408, 'برگشت امانتی پرداختی', $r$SELECT $1, $2, a.codk, a.codm, a.cod, t.taf2,
               'برگشت سند امانتی پرداختی شماره ' || ' (' || b.numsanad || ') ' || CASE WHEN COALESCE(t.num_ch, '') <> '' THEN ' به شماره ' || t.num_ch ELSE '' END || ' توسط ' || n.fname || ' ' || n.name, 0, t.mab, 0, NULL
        FROM sabtasnad b JOIN chekp_aman t ON t.code = b.numsanad LEFT JOIN name_mo n ON n.code = t.codp
        CROSS JOIN LATERAL auto_acc_role(42, COALESCE(n.codetaf, 0)) a
        WHERE b.num = $1 AND b.noesanad = 'برگشت امانتی پرداختی'
        ORDER BY b.dates, b.numsanad$r$)
) AS r(ord, kind, sel);
