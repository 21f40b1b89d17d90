-- The voucher lines of the opening balances: persons, banks, the cash box, goods and the old-model
-- opening cheques. Same statement shape as the other rules ($1 voucher code, $2 date, $3 cash-box
-- detail). Each kind pairs its lines with the opening accounts (role 18); a pairing line sums only
-- the records whose own line has an account, so a party without one leaves the voucher balanced.

INSERT INTO auto_voucher_rules (ord, noesanad, statement)
SELECT r.ord, r.kind,
       'INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number) ' || r.sel
FROM (VALUES
    -- Persons: a debtor's balance on the debit side, a creditor's on the credit side; a side text
    -- naming neither writes no line.
    (4501, 'اشخاص اول دوره', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, concat('اشخاص اول دوره', b.numsanad), b.mab, 0, 0, NULL
        FROM sabtasnad b JOIN name_mo n ON n.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_person(n.code, 0) a
        WHERE b.num = $1 AND b.noesanad = 'اشخاص اول دوره' AND n.mah_f LIKE '%بد%'
        ORDER BY b.dates, b.numsanad$r$),
    (4502, 'اشخاص اول دوره', $r$SELECT $1, $2, k.codk, k.codm, k.cod, NULL, 'اشخاص اول دوره', 0, sum(b.mab), 0, NULL
        FROM sabtasnad b JOIN name_mo n ON n.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_person(n.code, 0) a
        CROSS JOIN auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'اشخاص اول دوره' AND n.mah_f LIKE '%بد%'
        GROUP BY k.codk, k.codm, k.cod$r$),
    (4503, 'اشخاص اول دوره', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, concat('اشخاص اول دوره', b.numsanad), 0, b.mab, 0, NULL
        FROM sabtasnad b JOIN name_mo n ON n.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_person(n.code, 0) a
        WHERE b.num = $1 AND b.noesanad = 'اشخاص اول دوره' AND n.mah_f LIKE '%بس%'
        ORDER BY b.dates, b.numsanad$r$),
    (4504, 'اشخاص اول دوره', $r$SELECT $1, $2, k.codk, k.codm, k.cod, NULL, 'اشخاص اول دوره', sum(b.mab), 0, 0, NULL
        FROM sabtasnad b JOIN name_mo n ON n.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_person(n.code, 0) a
        CROSS JOIN auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'اشخاص اول دوره' AND n.mah_f LIKE '%بس%'
        GROUP BY k.codk, k.codm, k.cod$r$),
    -- Banks with an opening balance.
    (4511, 'بانک اول دوره', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL, concat('بانک اول دوره', b.numsanad), b.mab, 0, 0, NULL
        FROM sabtasnad b JOIN bank bk ON bk.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_bank(bk.code) a
        WHERE b.num = $1 AND b.noesanad = 'بانک اول دوره' AND bk.mog_f > 0
        ORDER BY b.dates, b.numsanad$r$),
    (4512, 'بانک اول دوره', $r$SELECT $1, $2, k.codk, k.codm, k.cod, NULL, 'بانک اول دوره', 0, sum(b.mab), 0, NULL
        FROM sabtasnad b JOIN bank bk ON bk.code = b.cdshakhs
        CROSS JOIN LATERAL auto_acc_bank(bk.code) a
        CROSS JOIN auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'بانک اول دوره' AND bk.code <> 0 AND bk.mog_f > 0
        GROUP BY k.codk, k.codm, k.cod$r$),
    -- The cash box's opening row: the cash box with the row's second detail against the opening
    -- accounts, a pair per record.
    (4521, 'صندوق اول دوره', $r$SELECT $1, $2, x.codk, x.codm, x.cod, x.taf2, 'صندوق اول دوره', x.bed, x.bes, 0, NULL
        FROM sabtasnad b JOIN kol r ON r.num_kol = b.numsanad
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        CROSS JOIN auto_acc_role(18, NULL) k
        CROSS JOIN LATERAL (VALUES (1, a.codk, a.codm, a.cod, r.tafcode, b.mab, 0::numeric),
                                   (2, k.codk, k.codm, k.cod, NULL::integer, 0::numeric, b.mab))
            AS x(side, codk, codm, cod, taf2, bed, bes)
        WHERE b.num = $1 AND b.noesanad = 'صندوق اول دوره'
          AND r.codkol = 0 AND r.noa IN ('s', 'S') AND r.va IN ('a', 'A') AND r.n_sanad = 0 AND r.cod_n = 0 AND r.bed > 0
        ORDER BY b.dates, b.numsanad, x.side$r$),
    -- Goods: the opening stock of each warehouse, out of the opening accounts into the opening stock.
    (4531, 'کالا اول دوره', $r$SELECT $1, $2, k.codk, k.codm, k.cod, NULL, 'کالا اول دوره', 0, sum(b.mab), 0, NULL
        FROM sabtasnad b CROSS JOIN auto_acc_role(18, NULL) k CROSS JOIN auto_acc_role(29, NULL) g
        WHERE b.num = $1 AND b.noesanad = 'کالا اول دوره'
        GROUP BY b.cdshakhs, k.codk, k.codm, k.cod
        ORDER BY b.cdshakhs$r$),
    (4532, 'کالا اول دوره', $r$SELECT $1, $2, g.codk, g.codm, g.cod, NULL, 'کالا اول دوره', sum(b.mab), 0, 0, NULL
        FROM sabtasnad b CROSS JOIN auto_acc_role(18, NULL) k CROSS JOIN auto_acc_role(29, NULL) g
        WHERE b.num = $1 AND b.noesanad = 'کالا اول دوره'
        GROUP BY b.cdshakhs, g.codk, g.codm, g.cod
        ORDER BY b.cdshakhs$r$),
    -- Old-model opening cheques, received and paid.
    (4541, 'چک دريافتي اول دوره', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               concat('چک دريافتي اول دوره ', b.numsanad, ' ', c.bank_n, ' ', c.shobe, ' ', c.num_chek, ' ', c.datch), b.mab, 0, 0, NULL
        FROM sabtasnad b JOIN chek c ON c.num_ch = b.numsanad
        CROSS JOIN auto_acc_role(16, NULL) a CROSS JOIN auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'چک دريافتي اول دوره' AND c.noa_sa IN ('z', 'Z')
        ORDER BY b.dates, b.numsanad$r$),
    (4542, 'چک دريافتي اول دوره', $r$SELECT $1, $2, k.codk, k.codm, k.cod, NULL, 'اسناد دريافتي اول دوره', 0, sum(c.mab), 0, NULL
        FROM sabtasnad b JOIN chek c ON c.num_ch = b.numsanad
        CROSS JOIN auto_acc_role(16, NULL) a CROSS JOIN auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'چک دريافتي اول دوره' AND c.noa_sa IN ('z', 'Z')
        GROUP BY k.codk, k.codm, k.cod$r$),
    (4551, 'چک پرداختي اول دوره', $r$SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               concat('چک پرداختي اول دوره ', b.numsanad, ' ', bk.name, ' ', bk.shobe, ' ', c.nchek, ' ', c.date1), 0, b.mab, 0, NULL
        FROM sabtasnad b JOIN chek_p c ON c.code = b.numsanad LEFT JOIN bank bk ON bk.code = c.codbank
        CROSS JOIN auto_acc_role(17, NULL) a CROSS JOIN auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختي اول دوره' AND c.noa IN ('x', 'X')
        ORDER BY b.dates, b.numsanad$r$),
    (4552, 'چک پرداختي اول دوره', $r$SELECT $1, $2, k.codk, k.codm, k.cod, NULL, 'اسناد پرداختي اول دوره', sum(b.mab), 0, 0, NULL
        FROM sabtasnad b JOIN chek_p c ON c.code = b.numsanad
        CROSS JOIN auto_acc_role(17, NULL) a CROSS JOIN auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختي اول دوره' AND c.noa IN ('x', 'X')
        GROUP BY k.codk, k.codm, k.cod$r$)
) AS r(ord, kind, sel);
