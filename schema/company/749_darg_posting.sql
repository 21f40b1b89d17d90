-- Darg's posting mode: the chosen rows (tmpsabtsanadinserted) become one automatic voucher in one
-- unit of work: the header in sa (INSERT ... RETURNING, never "the largest code"), the posting
-- record in sabtasnad, each source document stamped with the voucher's code (a document another
-- call stamped meanwhile refuses the whole call), the lines in mo by the rules below, and sa.mab the
-- sum of the debits. Runs under the company's automatic-voucher lock; nothing is written on a refusal.

-- Which column of which table marks a posted document of a kind; key 'doc' is the record's
-- numsanad, 'party' its cdshakhs.
CREATE TABLE IF NOT EXISTS auto_voucher_stamps (
    noesanad varchar(50) NOT NULL,
    tbl varchar(63) NOT NULL,
    keycol varchar(63) NOT NULL,
    keyfrom varchar(5) NOT NULL,
    PRIMARY KEY (noesanad, tbl)
);
DELETE FROM auto_voucher_stamps;
INSERT INTO auto_voucher_stamps (noesanad, tbl, keycol, keyfrom) VALUES
    ('فاکتور فروش', 'fact', 'numfact', 'doc'),
    ('فاکتور خريد', 'list_kharid', 'numkh', 'doc'),
    ('برگشت از فروش', 'l_bargf', 'codbr', 'doc'),
    ('برگشت از خريد', 'l_bargkh', 'codbr', 'doc'),
    ('ساير درآمدها', 'dara', 'code', 'doc'),
    ('کميسيون قولنامه خوردو', 'dara', 'code', 'doc'),
    ('حواله حسابداري', 'havale', 'code', 'doc'),
    ('فيش نقدي', 'fishn', 'code', 'doc'),
    ('كارمزد بانكي', 'karmoz', 'code', 'doc'),
    ('سند پرداخت', 'par', 'code', 'doc'),
    ('سند دريافت', 'dar', 'code', 'doc'),
    ('چک دريافتي', 'chek', 'num_ch', 'doc'),
    ('چک دريافتي اول دوره', 'chek', 'num_ch', 'doc'),
    ('چک پرداختي اول دوره', 'chek_p', 'code', 'doc'),
    ('حواله پرداختي', 'hav_p', 'code', 'doc'),
    ('حواله دريافتي', 'hav_d', 'code', 'doc'),
    ('اشخاص اول دوره', 'name_mo', 'code', 'doc'),
    ('کالا اول دوره', 'kala', 'code', 'doc'),
    ('بانک اول دوره', 'bank', 'code', 'doc'),
    ('حواله انتقالي بين انبار', 'entegalanbar', 'code', 'doc'),
    ('توليد', 'tole', 'code', 'doc'),
    ('تبديل', 'tabdilkala', 'codetabdil', 'doc'),
    ('حواله انبار', 'anbarreceiptsell', 'id', 'doc'),
    ('رسيد انبار', 'anbarreceipt', 'id', 'doc'),
    ('اقساط دريافتي', 'gest', 'code', 'doc'),
    ('اقساط پرداختي', 'gestp', 'code', 'doc'),
    ('سند پروژه', 'hazineproject', 'num_sanad', 'doc'),
    ('خروج کالا به پروژه', 'hazineproject', 'num_sanad', 'doc'),
    ('فروش پروژه', 'sellproject', 'num_sanad', 'doc'),
    ('امانتی دریافتی', 'chek_aman', 'code', 'doc'),
    ('برگشت امانتی دریافتی', 'chek_aman', 'code', 'doc'),
    ('امانتی پرداختی', 'chekp_aman', 'code', 'doc'),
    ('برگشت امانتی پرداختی', 'chekp_aman', 'code', 'doc'),
    ('هزينه', 'kol', 'num_kol', 'doc'),
    ('وصول چك پرداختي', 'kol', 'num_kol', 'doc'),
    ('چک پرداختي برگشت شده از مشتري', 'kol', 'num_kol', 'doc'),
    ('دريافت مجدد چک دريافتي', 'kol', 'num_kol', 'doc'),
    ('برگشت چك دريافتي', 'kol', 'num_kol', 'doc'),
    ('برگشت چك به مشتري', 'kol', 'num_kol', 'doc'),
    ('برگشت چك خرج شده از مشتري', 'kol', 'num_kol', 'doc'),
    ('خرج چک دريافتي', 'kol', 'num_kol', 'doc'),
    ('صندوق اول دوره', 'kol', 'num_kol', 'doc'),
    ('چک پرداختي برگشتي', 'kol', 'num_kol', 'doc'),
    ('رجيستري', 'kol', 'num_kol', 'doc'),
    ('درخواست هتل', 'kol', 'num_kol', 'doc'),
    ('درخواست بليت', 'kol', 'num_kol', 'doc'),
    ('وصول نقدي چك دريافتي', 'kol', 'num_kol', 'party'),
    ('بيمه', 'kol', 'num_kol', 'party'),
    ('کارمزد نمايندگي', 'kol', 'num_kol', 'party'),
    ('کارمزد بازارياب', 'kol', 'num_kol', 'party'),
    ('خريد خودرو', 'kol', 'num_kol', 'party'),
    ('اضافات خريد خودرو', 'kol', 'num_kol', 'party'),
    ('فروش خودرو', 'kol', 'num_kol', 'party'),
    ('قولنامه خوردو', 'kol', 'num_kol', 'party'),
    ('هرينه تعميرات', 'kol', 'num_kol', 'party'),
    ('بيعانه تعميرات', 'kol', 'num_kol', 'party'),
    ('نقدي تعميرات', 'kol', 'num_kol', 'party');

-- The voucher lines of each kind, in the order the posting writes them (the table is made and
-- emptied by the first rule script). Each statement inserts into mo for the records of this
-- voucher; $1 is the voucher code, $2 its date, $3 the cash-box detail (@CofferTaf), $4 the
-- software type, $5 the inventory mode. A line whose account join finds nothing is not written.
-- Kinds without rules are not posted: a choice holding one is refused.
INSERT INTO auto_voucher_rules (ord, noesanad, statement) VALUES
    -- other incomes: cash received, the person's side, the income
    (1201, 'ساير درآمدها', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, 'پرداخت نقدي - ساير درآمدها (' || b.numsanad || ') ' || d.sharh, d.mab, 0, 0
        FROM sabtasnad b JOIN dara d ON d.code = b.numsanad
        JOIN kol k ON k.n_sanad = d.code AND k.va = 'e' AND k.noa IN ('s', 'S')
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'ساير درآمدها' ORDER BY b.dates, b.numsanad$rule$),
    (1202, 'ساير درآمدها', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, d.taf2, 'ساير درآمدها (' || b.numsanad || ') ' || d.sharh, d.mab, 0, 0
        FROM sabtasnad b JOIN dara d ON d.code = b.numsanad
        JOIN kol k ON k.n_sanad = d.code AND k.va IN ('e', 'E') AND k.noa IN ('m', 'M')
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'ساير درآمدها' ORDER BY b.dates, b.numsanad$rule$),
    (1203, 'ساير درآمدها', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, d.taf2dara, 'ساير درآمدها (' || b.numsanad || ') ' || d.sharh, 0, d.mab, 0
        FROM sabtasnad b JOIN dara d ON d.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_income(d.hasel) a
        WHERE b.num = $1 AND b.noesanad = 'ساير درآمدها' ORDER BY b.dates, b.numsanad$rule$),
    -- cash deposits: the bank debited, the cash box credited
    (1301, 'فيش نقدي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'فيش نقدي واريز نقدي( ' || b.numsanad || ') شماره ' || f.num || ' ' || f.sharh, f.mab, 0, 0
        FROM sabtasnad b JOIN fishn f ON f.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_bank(f.codbank) a
        WHERE b.num = $1 AND b.noesanad = 'فيش نقدي' ORDER BY b.dates, b.numsanad$rule$),
    (1302, 'فيش نقدي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'فيش نقدي واريز به بانك( ' || b.numsanad || ') شماره ' || f.num || ' بانك ' || bk.name || ' ' || bk.num_h || ' ' || f.sharh,
               0, f.mab, 0
        FROM sabtasnad b JOIN fishn f ON f.code = b.numsanad
        JOIN kol k ON k.n_sanad = f.code AND k.noa IN ('s', 'S') AND k.va IN ('i', 'I')
        LEFT JOIN bank bk ON bk.code = f.codbank
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'فيش نقدي' ORDER BY b.dates, b.numsanad$rule$),
    -- bank fees, from a bank or from the cash box
    (1401, 'كارمزد بانكي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               CASE WHEN f.codbank > 0 THEN 'كارمزد بانكي ' || b.numsanad || ' بانك ' || bk.name || ' ' || bk.num_h || ' ' || f.sharh
                    ELSE 'كارمزد بانكي ' || b.numsanad || ' ' || f.sharh END,
               f.mab, 0, 0
        FROM sabtasnad b JOIN karmoz f ON f.code = b.numsanad
        LEFT JOIN bank bk ON bk.code = f.codbank
        CROSS JOIN LATERAL auto_acc_role(44, (SELECT h.codtaf FROM hazen h WHERE h.code = -3)) a
        WHERE b.num = $1 AND b.noesanad = 'كارمزد بانكي' AND f.codbank >= 0 ORDER BY b.dates, b.numsanad$rule$),
    (1402, 'كارمزد بانكي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'كارمزد بانكي ( ' || b.numsanad || ') ' || f.sharh, 0, f.mab, 0
        FROM sabtasnad b JOIN karmoz f ON f.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_bank(f.codbank) a
        WHERE b.num = $1 AND b.noesanad = 'كارمزد بانكي' AND f.codbank > 0 ORDER BY b.dates, b.numsanad$rule$),
    (1403, 'كارمزد بانكي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, 'كارمزد بانكي ( ' || b.numsanad || ') ' || f.sharh, 0, f.mab, 0
        FROM sabtasnad b JOIN karmoz f ON f.code = b.numsanad
        JOIN kol k ON k.n_sanad = f.code AND k.noa IN ('s', 'S') AND k.va IN ('j', 'J') AND k.codkol = 0
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'كارمزد بانكي' AND f.codbank = 0 ORDER BY b.dates, b.numsanad$rule$),
    -- old-model received cheques taken directly
    (801, 'چک دريافتي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || ' ' || c.datch
                   || ' از : ' || n.fname || ' ' || n.name,
               c.mab, 0, 0
        FROM sabtasnad b JOIN chek c ON c.num_ch = b.numsanad LEFT JOIN name_mo n ON n.code = c.code_p
        CROSS JOIN LATERAL auto_acc_role(16, NULL) a
        WHERE b.num = $1 AND b.noesanad = 'چک دريافتي' ORDER BY b.dates, b.numsanad$rule$),
    (802, 'چک دريافتي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, c.taf2,
               'چک دريافتي (' || c.num_ch || ') ' || c.bank_n || ' ' || c.shobe || ' شماره ' || c.num_chek || '_' || c.datch,
               0, c.mab, 0
        FROM sabtasnad b JOIN chek c ON c.num_ch = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(c.code_p, 0) a
        WHERE b.num = $1 AND b.noesanad = 'چک دريافتي' ORDER BY b.dates, b.numsanad$rule$),
    -- received transfers: the bank debited, the payer credited
    (1001, 'حواله دريافتي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله دريافتي (' || h.code || ') شماره ' || h.num || ' توسط ' || n.fname || ' ' || n.name, h.mab, 0, 0
        FROM sabtasnad b JOIN hav_d h ON h.code = b.numsanad LEFT JOIN name_mo n ON n.code = h.cod_p
        CROSS JOIN LATERAL auto_acc_bank(h.cod_b) a
        WHERE b.num = $1 AND b.noesanad = 'حواله دريافتي' ORDER BY b.dates, b.numsanad$rule$),
    (1002, 'حواله دريافتي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'حواله دريافتي (' || h.code || ') شماره ' || h.num, 0, h.mab, 0
        FROM sabtasnad b JOIN hav_d h ON h.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(h.cod_p, 0) a
        WHERE b.num = $1 AND b.noesanad = 'حواله دريافتي' ORDER BY b.dates, b.numsanad$rule$),
    -- paid transfers: the payee debited, the cash box or the paying bank credited
    (1101, 'حواله پرداختي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1,
               h.mab, 0, 0
        FROM sabtasnad b JOIN hav_p h ON h.code = b.numsanad LEFT JOIN name_mo n ON n.code = h.cod_p
        CROSS JOIN LATERAL auto_acc_person(h.cod_p, 0) a
        WHERE b.num = $1 AND b.noesanad = 'حواله پرداختي' ORDER BY b.dates, b.numsanad$rule$),
    (1102, 'حواله پرداختي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1,
               0, h.mab, 0
        FROM sabtasnad b JOIN hav_p h ON h.code = b.numsanad LEFT JOIN name_mo n ON n.code = h.cod_p
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('s', 'S') AND k.va = 'l' AND k.codkol = -9
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'حواله پرداختي' ORDER BY b.dates, b.numsanad$rule$),
    (1103, 'حواله پرداختي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL,
               'حواله پرداختي (' || h.code || ') به ' || n.fname || ' ' || n.name || ' شماره حواله ' || h.num || '_' || h.date1,
               0, h.mab, 0
        FROM sabtasnad b JOIN hav_p h ON h.code = b.numsanad LEFT JOIN name_mo n ON n.code = h.cod_p
        JOIN kol k ON k.n_sanad = h.code AND k.noa IN ('d', 'D') AND k.va = 'l'
        CROSS JOIN LATERAL auto_acc_bank(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'حواله پرداختي' ORDER BY b.dates, b.numsanad$rule$),
    -- expense documents: the expense debited, the paying person or the cash box credited
    (1501, 'هزينه', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, 'هزينه ' || k.sharh, k.bed, 0, 0
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.numsanad
        CROSS JOIN LATERAL auto_acc_expense(k.codkol) a
        WHERE b.num = $1 AND b.noesanad = 'هزينه' ORDER BY b.dates, b.numsanad$rule$),
    (1502, 'هزينه', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'هزينه ' || k.sharh, 0, k.bes, 0
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.cdshakhs AND k.noa = 'm' AND k.va = 'h'
        CROSS JOIN LATERAL auto_acc_person(k.codkol, 0) a
        WHERE b.num = $1 AND b.noesanad = 'هزينه' ORDER BY b.dates, b.numsanad$rule$),
    (1503, 'هزينه', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, 'هزينه ' || k.sharh, 0, k.bes, 0
        FROM sabtasnad b JOIN kol k ON k.num_kol = b.cdshakhs AND k.noa = 's' AND k.va = 'h'
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'هزينه' ORDER BY b.dates, b.numsanad$rule$),
    -- instalments received and paid in cash
    (3401, 'اقساط دريافتي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'دريافت نقدي طبق قسط دريافتي  ' || b.numsanad || ' از : ' || n.fname || ' ' || n.name, k.bed, 0, 0
        FROM sabtasnad b JOIN gest g ON g.code = b.numsanad LEFT JOIN name_mo n ON n.code = g.codp
        JOIN kol k ON k.n_sanad = g.code AND k.noa IN ('s', 'S') AND k.codkol = -20 AND k.va = '6'
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'اقساط دريافتي' ORDER BY b.dates, b.numsanad$rule$),
    (3402, 'اقساط دريافتي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, g.taf2, 'اقساط دريافتي شماره ' || b.numsanad, 0, b.mab, 0
        FROM sabtasnad b JOIN gest g ON g.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(g.codp, 0) a
        WHERE b.num = $1 AND b.noesanad = 'اقساط دريافتي' AND g.id_dar IS NULL ORDER BY b.dates, b.numsanad$rule$),
    (3403, 'اقساط پرداختي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, g.taf2, 'اقساط پرداختي شماره ' || b.numsanad, b.mab, 0, 0
        FROM sabtasnad b JOIN gestp g ON g.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(g.codp, 0) a
        WHERE b.num = $1 AND b.noesanad = 'اقساط پرداختي' ORDER BY b.dates, b.numsanad$rule$),
    (3404, 'اقساط پرداختي', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode,
               'پرداخت  نقدي طبق قسط پرداختي  ' || b.numsanad || ' از : ' || n.fname || ' ' || n.name, 0, b.mab, 0
        FROM sabtasnad b JOIN gestp g ON g.code = b.numsanad LEFT JOIN name_mo n ON n.code = g.codp
        JOIN kol k ON k.n_sanad = g.code AND k.noa IN ('s', 'S') AND k.codkol = -20 AND k.va = '*'
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'اقساط پرداختي' ORDER BY b.dates, b.numsanad$rule$),
    -- accounting transfers: each side a person, expense or income, bank, or the cash box
    (1451, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, h.taf2d, 'حواله (' || b.numsanad || ') ' || h.sharh, h.mab, 0, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(h.codd, b.codemoe) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codd > 0 AND NOT EXISTS (SELECT 1 FROM kol x WHERE x.n_sanad = h.code AND x.va = '8' AND x.noa IN ('h', 'H')) ORDER BY b.dates, b.numsanad$rule$),
    (1452, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, h.taf2d, 'حواله (' || b.numsanad || ') ' || h.sharh, h.mab, 0, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_expense(h.codd) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codd > 0 AND NOT NOT EXISTS (SELECT 1 FROM kol x WHERE x.n_sanad = h.code AND x.va = '8' AND x.noa IN ('h', 'H')) ORDER BY b.dates, b.numsanad$rule$),
    (1453, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'حواله (' || b.numsanad || ') ' || h.sharh, h.mab, 0, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        JOIN kol k ON k.n_sanad = h.code AND k.va = '8' AND k.noa IN ('d', 'D') AND k.bed > 0
        CROSS JOIN LATERAL auto_acc_bank(-h.codd) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codd < 0 ORDER BY b.dates, b.numsanad$rule$),
    (1454, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, 'حواله (' || b.numsanad || ') ' || h.sharh, h.mab, 0, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        JOIN kol k ON k.n_sanad = h.code AND k.va = '8' AND k.noa IN ('s', 'S') AND k.bed > 0
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codd = -55 ORDER BY b.dates, b.numsanad$rule$),
    (1455, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, h.taf2p, 'حواله (' || b.numsanad || ') ' || h.sharh, 0, h.mab, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_person(h.codp, b.codemo) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codp > 0 AND NOT EXISTS (SELECT 1 FROM kol x WHERE x.n_sanad = h.code AND x.va = '8' AND x.noa IN ('e', 'E')) ORDER BY b.dates, b.numsanad$rule$),
    (1456, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, h.taf2p, 'حواله (' || b.numsanad || ') ' || h.sharh, 0, h.mab, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        CROSS JOIN LATERAL auto_acc_income(h.codp) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codp > 0 AND NOT NOT EXISTS (SELECT 1 FROM kol x WHERE x.n_sanad = h.code AND x.va = '8' AND x.noa IN ('e', 'E')) ORDER BY b.dates, b.numsanad$rule$),
    (1457, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, NULL, 'حواله (' || b.numsanad || ') ' || h.sharh, 0, h.mab, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        JOIN kol k ON k.n_sanad = h.code AND k.va = '8' AND k.noa IN ('d', 'D') AND k.bes > 0
        CROSS JOIN LATERAL auto_acc_bank(-h.codp) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codp < 0 ORDER BY b.dates, b.numsanad$rule$),
    (1458, 'حواله حسابداري', $rule$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id)
        SELECT $1, $2, a.codk, a.codm, a.cod, k.tafcode, 'حواله (' || b.numsanad || ') ' || h.sharh, 0, h.mab, 0
        FROM sabtasnad b JOIN havale h ON h.code = b.numsanad
        JOIN kol k ON k.n_sanad = h.code AND k.va = '8' AND k.noa IN ('s', 'S') AND k.bes > 0
        CROSS JOIN LATERAL auto_acc_role(11, $3) a
        WHERE b.num = $1 AND b.noesanad = 'حواله حسابداري' AND h.codp = -55 ORDER BY b.dates, b.numsanad$rule$);

CREATE OR REPLACE FUNCTION darg_post(p_date character varying, p_barg character varying, p_sharh character varying,
                                     p_noe integer, p_typ integer, OUT error character varying, OUT code integer)
LANGUAGE plpgsql AS $$
DECLARE
    v_code integer;
    v_kind text;
    v_count integer;
    s record;
    r record;
BEGIN
    error := '';
    code := 0;
    -- The form holds the company's lock for the session; another session holding it refuses.
    IF NOT pg_try_advisory_xact_lock(hashtext('sanadauto'), hashtext(current_schema())) THEN
        error := 'سند حسابداری اتومات در حال حاضر توسط کاربر دیگری در حال انجام است';
        RETURN;
    END IF;
    IF NOT coding_complete() THEN
        error := 'کاربر گرامي لطفا تعاريف کدينگ را کامل نماييد';
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM tmpsabtsanadinserted i
               WHERE i.noesanad IN ('فاکتور فروش', 'فاکتور خريد', 'برگشت از فروش', 'برگشت از خريد', 'حواله حسابداري',
                                    'سند دريافت', 'سند پرداخت')
                 AND i.codeshakhs > 0 AND i.codemo IS NULL AND i.codemoe IS NULL) THEN
        error := 'کاربر گرامي لطفا کد حساب کل و معين اسناد را کامل نماييد';
        RETURN;
    END IF;
    -- An empty choice writes nothing (no header without lines).
    IF NOT EXISTS (SELECT 1 FROM tmpsabtsanadinserted) THEN
        error := 'هيچ سندي براي ثبت انتخاب نشده است';
        RETURN;
    END IF;
    SELECT i.noesanad INTO v_kind FROM tmpsabtsanadinserted i
    WHERE NOT EXISTS (SELECT 1 FROM auto_voucher_rules x WHERE x.noesanad = i.noesanad) LIMIT 1;
    IF FOUND THEN
        error := 'ثبت اتومات اسناد از نوع ' || v_kind || ' در اين نسخه امکان پذير نيست';
        RETURN;
    END IF;

    BEGIN
        INSERT INTO sa (date1, barg, sharh, mab, va, num) VALUES (p_date, p_barg, p_sharh, 0, 'B', 0) RETURNING sa.code INTO v_code;
        INSERT INTO sabtasnad (num, cdshakhs, numsanad, noesanad, mab, dates, sarh, codemo, codemoe, r)
        SELECT v_code, i.codeshakhs, i.numsanad, i.noesanad, i.mablagh, i.date1, i.sarhe, i.codemo, i.codemoe, i.r
        FROM tmpsabtsanadinserted i;
        DELETE FROM tmpsabtsanad t WHERE t.r IN (SELECT i.r FROM tmpsabtsanadinserted i);
        DELETE FROM tmpsabtsanadinserted;

        -- Stamp every source document; one that is already stamped was posted meanwhile.
        FOR s IN SELECT st.tbl, st.keycol,
                        array_agg(DISTINCT CASE st.keyfrom WHEN 'party' THEN b.cdshakhs ELSE b.numsanad END) AS keys
                 FROM auto_voucher_stamps st JOIN sabtasnad b ON b.noesanad = st.noesanad AND b.num = v_code
                 WHERE st.noesanad NOT IN ('برگشت امانتی دریافتی', 'برگشت امانتی پرداختی')
                 GROUP BY st.tbl, st.keycol LOOP
            EXECUTE format('UPDATE %I SET numsanad = $1 WHERE %I = ANY($2) AND numsanad IS NULL', s.tbl, s.keycol)
            USING v_code, s.keys;
            GET DIAGNOSTICS v_count = ROW_COUNT;
            IF v_count < cardinality(s.keys) THEN
                RAISE EXCEPTION 'posted meanwhile' USING ERRCODE = 'P0K01';
            END IF;
        END LOOP;
        -- Trust returns are listed while their record is missing, whatever their mark says.
        UPDATE chek_aman t SET numsanad = v_code FROM sabtasnad b
        WHERE b.num = v_code AND b.noesanad = 'برگشت امانتی دریافتی' AND t.code = b.numsanad;
        UPDATE chekp_aman t SET numsanad = v_code FROM sabtasnad b
        WHERE b.num = v_code AND b.noesanad = 'برگشت امانتی پرداختی' AND t.code = b.numsanad;
        -- Old-model paid cheques: the cheque and its 'p' rows (one of them at least still unposted).
        UPDATE chek_p c SET numsanad = v_code FROM sabtasnad b
        WHERE b.num = v_code AND b.noesanad = 'چک پرداختي' AND c.code = b.numsanad AND c.numsanad IS NULL;
        UPDATE kol k SET numsanad = v_code FROM sabtasnad b
        WHERE b.num = v_code AND b.noesanad = 'چک پرداختي' AND k.cod_n = b.numsanad AND k.va IN ('p', 'P') AND k.numsanad IS NULL;
        -- A received cheque collected by a bank: its bank row of that day.
        UPDATE kol k SET numsanad = v_code FROM sabtasnad b
        WHERE b.num = v_code AND b.noesanad = 'وصول چك دريافتي-بانك' AND k.cod_n = b.numsanad AND k.date1 = b.dates
          AND k.noa IN ('d', 'D') AND k.va IN ('b', 'B') AND k.n_sanad = 4 AND k.numsanad IS NULL;
        IF EXISTS (SELECT 1 FROM sabtasnad b WHERE b.num = v_code
                   AND ((b.noesanad = 'چک پرداختي'
                         AND NOT EXISTS (SELECT 1 FROM kol k WHERE k.cod_n = b.numsanad AND k.va IN ('p', 'P') AND k.numsanad = v_code))
                     OR (b.noesanad = 'وصول چك دريافتي-بانك'
                         AND NOT EXISTS (SELECT 1 FROM kol k WHERE k.cod_n = b.numsanad AND k.date1 = b.dates AND k.noa IN ('d', 'D')
                                         AND k.va IN ('b', 'B') AND k.n_sanad = 4 AND k.numsanad = v_code)))) THEN
            RAISE EXCEPTION 'posted meanwhile' USING ERRCODE = 'P0K01';
        END IF;
        -- New-model cheque steps chosen by the record: the action of that step of that cheque.
        UPDATE checkque_daryafti_action a SET numsanad = v_code FROM sabtasnad b
        WHERE b.num = v_code AND b.noesanad IN ('چک دريافتي اول دوره جدید', 'چک دريافتي جدید')
          AND a.idresid = b.codemo AND a.idcheck = b.numsanad AND COALESCE(a.numsanad, 0) = 0;
        GET DIAGNOSTICS v_count = ROW_COUNT;
        IF v_count < (SELECT count(*) FROM sabtasnad b WHERE b.num = v_code
                      AND b.noesanad IN ('چک دريافتي اول دوره جدید', 'چک دريافتي جدید')) THEN
            RAISE EXCEPTION 'posted meanwhile' USING ERRCODE = 'P0K01';
        END IF;
        UPDATE checkque_pardakhti_action a SET numsanad = v_code FROM sabtasnad b
        WHERE b.num = v_code AND b.noesanad IN ('چک پرداختی اول دوره جدید', 'چک پرداختی جدید', 'وصول چک پرداختی جدید',
                                                'چک پرداختی مسترد شده جدید')
          AND a.idresid = b.codemo AND a.idcheck = b.numsanad AND COALESCE(a.numsanad, 0) = 0;
        GET DIAGNOSTICS v_count = ROW_COUNT;
        IF v_count < (SELECT count(*) FROM sabtasnad b WHERE b.num = v_code
                      AND b.noesanad IN ('چک پرداختی اول دوره جدید', 'چک پرداختی جدید', 'وصول چک پرداختی جدید',
                                         'چک پرداختی مسترد شده جدید')) THEN
            RAISE EXCEPTION 'posted meanwhile' USING ERRCODE = 'P0K01';
        END IF;

        FOR r IN SELECT x.statement FROM auto_voucher_rules x
                 WHERE EXISTS (SELECT 1 FROM sabtasnad b WHERE b.num = v_code AND b.noesanad = x.noesanad)
                 ORDER BY x.ord LOOP
            EXECUTE r.statement USING v_code, p_date, coffer_taf(), COALESCE(p_noe, 0), COALESCE(p_typ, 0);
        END LOOP;
        UPDATE sa SET mab = (SELECT sum(m.bed) FROM mo m WHERE m.num = v_code) WHERE sa.code = v_code;
        code := v_code;
    EXCEPTION WHEN SQLSTATE 'P0K01' THEN
        error := 'اسناد انتخاب شده در اين فاصله در سند ديگري ثبت شده اند';
        code := 0;
    END;
END
$$;
