-- The voucher lines of new-model cheques that move on their own (handed to a bank, cashed,
-- collected with the bank's fee, bounced, spent, given back, taken back, moved back), the opening
-- cheques of both kinds and the trust cheques. Same statement shape as the other rules ($1 voucher
-- code, $2 date, $3 cash-box detail). A state rule takes every unposted action of its step whose
-- cheque and step a posting record of its kind names (document number and codemo), writes its
-- debit and its credit line only where both accounts exist, then stamps the action with the
-- voucher and records the two lines' accounts on it.

-- Received cheques: one row per kind with the debit and credit accounts as lateral queries over
-- the step (s), its cheque (c), the payer (n), the previous step (ps), the step's party (sp) and
-- the previous step's party (pp); rd and rc are the accounts recorded on the action (the lines'
-- own unless the kind records others).
DO $do$
DECLARE
    r record;
    src text;
    line constant text := $t$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, %1$s.codk, %1$s.codm, %1$s.cod, %2$s,
               concat(%3$L, c.idcheck, ') به شماره ', c.seriesnumber, '/', c.checknumber, ' - ', c.bankname, ' - ',
                      c.shobename, ' - ', s.dateresid, ' - ', s.description),
               %4$s, %5$s, %6$s, NULL
        %7$s
        ORDER BY c.duedate, s.idresid$t$;
BEGIN
    FOR r IN SELECT * FROM (VALUES
        -- Handed to a bank: from the cash box, or from bounced when it bounced before.
        (4701, 'واگذاری به بانک', 2,
         'SELECT * FROM auto_acc_role(40, n.codetaf)',
         'SELECT * FROM auto_acc_role(CASE WHEN ps.typeresid IN (5, 12) THEN 41 ELSE 38 END, n.codetaf)',
         'COALESCE(c.tafpayingperson, 0)', 'COALESCE(c.tafpayingperson, 0)', '1', '1',
         'چک دريافتي واگذاری به بانک (', NULL, NULL, NULL, ''),
        -- Cashed at the cash box: the cash box with its second detail.
        (4711, 'وصول نقدی چک جدید', 3,
         'SELECT * FROM auto_acc_role(11, $3)',
         'SELECT * FROM auto_acc_role(CASE WHEN ps.typeresid IN (5, 12) THEN 41 ELSE 38 END, n.codetaf)',
         $e$COALESCE((SELECT t2.codetaf2 FROM taf2 t2
                     WHERE t2.cotaf2 = s.idcash AND t2.codtaf IN (SELECT f.code FROM taf f WHERE f.va = 7 AND f.codgtaf = 6)
                     ORDER BY t2.codetaf2 LIMIT 1), 0)$e$,
         'COALESCE(c.tafpayingperson, 0)', '0', '1',
         'وصول نقدی چک دريافتي (', NULL, NULL, NULL, ''),
        -- Collected by the bank it was handed to; recorded as the bank's cheques against the cash box.
        (4721, 'وصول بانکی چک جدید', 4,
         'SELECT * FROM auto_acc_bank(ps.idbank)',
         'SELECT * FROM auto_acc_role(40, n.codetaf)',
         'CASE WHEN ps.typeresid = 2 THEN COALESCE(ps.idtaf2, 0) ELSE 0 END', 'COALESCE(c.tafpayingperson, 0)', '0', '1',
         'وصول چک دريافتي (', NULL,
         'SELECT * FROM auto_acc_role(12, (SELECT bk.codtaf FROM bank bk WHERE bk.code = ps.idbank))',
         'SELECT * FROM auto_acc_role(38, n.codetaf)', ''),
        -- Bounced: from the bank it was at, else from the cash box.
        (4731, 'چک برگشتی جدید', 5,
         'SELECT * FROM auto_acc_role(41, n.codetaf)',
         'SELECT * FROM auto_acc_role(CASE WHEN COALESCE(ps.idbank, 0) > 0 THEN 40 ELSE 38 END, n.codetaf)',
         'COALESCE(c.tafpayingperson, 0)', 'COALESCE(c.tafpayingperson, 0)', '1', '1',
         'برگشت چک دريافتي (', NULL, NULL, NULL, ''),
        -- Spent to a person (the step's accounts, or the group's) or to an expense.
        (4741, 'خرج چک جدید', 6,
         $e$SELECT * FROM auto_acc_person(sp.code, CASE WHEN s.idmoeinperson > 0 THEN s.idmoeinperson ELSE 0 END) WHERE sp.code IS NOT NULL
            UNION ALL SELECT * FROM auto_acc_expense(s.idhazen) WHERE sp.code IS NULL$e$,
         'SELECT * FROM auto_acc_role(CASE WHEN ps.typeresid IN (5, 12) THEN 41 ELSE 38 END, n.codetaf)',
         'COALESCE(s.idtaf2, 0)', 'COALESCE(c.tafpayingperson, 0)', '0', '1',
         'خرج چک دريافتي (', NULL, NULL, NULL, ''),
        -- Given back to the payer.
        (4751, 'چک عودت شده جدید', 7,
         'SELECT * FROM auto_acc_person(c.codepayingperson, c.idmoeinpayingperson)',
         'SELECT * FROM auto_acc_role(CASE WHEN ps.typeresid IN (5, 12) THEN 41 ELSE 38 END, n.codetaf)',
         'COALESCE(c.tafpayingperson, 0)', 'COALESCE(c.tafpayingperson, 0)', '0', '1',
         'عودت چک دريافتي (', NULL, NULL, NULL, ''),
        -- A spent cheque taken back from the party it went to.
        (4761, 'چک مسترد شده جدید', 8,
         'SELECT * FROM auto_acc_role(38, n.codetaf)',
         $e$SELECT * FROM auto_acc_person(pp.code, CASE WHEN ps.idmoeinperson > 0 THEN ps.idmoeinperson ELSE 0 END) WHERE pp.code IS NOT NULL
            UNION ALL SELECT * FROM auto_acc_expense(ps.idhazen) WHERE pp.code IS NULL$e$,
         'COALESCE(c.tafpayingperson, 0)', 'COALESCE(ps.idtaf2, 0)', '1', '0',
         'استرداد خرج چک دريافتي  (', 'استرداد خرج چک دريافتي (', NULL, NULL, ''),
        -- Moved back to the cash box from a bank, or from bounced at opening.
        (4771, 'چک منتقل شده جدید', 10,
         'SELECT * FROM auto_acc_role(38, n.codetaf)',
         'SELECT * FROM auto_acc_role(CASE WHEN ps.typeresid = 12 THEN 41 ELSE 40 END, n.codetaf)',
         'COALESCE(c.tafpayingperson, 0)', 'COALESCE(c.tafpayingperson, 0)', '1', '1',
         'انتقال چک دريافتي  (', NULL, NULL, NULL, ''),
        -- Trust cheques held and given back, in memorandum accounts.
        (4781, 'چک دریافتی انتظامی', 18,
         'SELECT * FROM auto_acc_role(36, n.codetaf)',
         'SELECT * FROM auto_acc_role(37, 0)',
         'COALESCE(c.tafpayingperson, 0)', '0', '0', '0',
         'چک دريافتي انتظامی(', NULL, NULL, NULL, ''),
        (4791, 'عودت چک دریافتی انتظامی', 19,
         'SELECT * FROM auto_acc_role(37, 0)',
         'SELECT * FROM auto_acc_role(36, n.codetaf)',
         '0', 'COALESCE(c.tafpayingperson, 0)', '0', '0',
         'عودت چک دريافتي انتظامی(', NULL, NULL, NULL, 'AND ps.idresid IS NOT NULL')
        ) AS v(base, kind, step, dr, cr, drtaf2, crtaf2, drex, crex, drprefix, crprefix, recdr, reccr, extra)
    LOOP
        src := format($t$FROM checkque_daryafti_action a
            JOIN checkque_daryafti_resid s ON s.idresid = a.idresid
            JOIN checkque_daryafti c ON c.idcheck = a.idcheck
            LEFT JOIN name_mo n ON n.code = c.codepayingperson
            LEFT JOIN checkque_daryafti_resid ps ON ps.idresid = a.idresidprevious
            LEFT JOIN name_mo sp ON sp.code = s.idperson AND s.idperson > 0
            LEFT JOIN name_mo pp ON pp.code = ps.idperson AND ps.idperson > 0
            CROSS JOIN LATERAL (%1$s) d
            CROSS JOIN LATERAL (%2$s) k
            CROSS JOIN LATERAL (%3$s) rd
            CROSS JOIN LATERAL (%4$s) rc
            WHERE COALESCE(a.numsanad, 0) = 0 AND s.typeresid = %5$s %6$s
              AND EXISTS (SELECT 1 FROM sabtasnad b
                          WHERE b.noesanad = %7$L AND b.numsanad = a.idcheck AND b.codemo = a.idresid)$t$,
            r.dr, r.cr, COALESCE(r.recdr, r.dr), COALESCE(r.reccr, r.cr), r.step, r.extra, r.kind);
        INSERT INTO auto_voucher_rules (ord, noesanad, statement) VALUES
            (r.base, r.kind, format(line, 'd', r.drtaf2, r.drprefix, 'c.mabcheck::numeric(19,4)', '0', r.drex, src)),
            (r.base + 1, r.kind, format(line, 'k', r.crtaf2, COALESCE(r.crprefix, r.drprefix), '0', 'c.mabcheck::numeric(19,4)',
                                        r.crex, src)),
            (r.base + 2, r.kind, format($t$UPDATE checkque_daryafti_action t
                SET numsanad = $1, idkol_bed = rd.codk, idmoeen_bed = rd.codm, idtaf_bed = rd.cod, idtaf2_bed = %1$s,
                    idkol_bes = rc.codk, idmoeen_bes = rc.codm, idtaf_bes = rc.cod, idtaf2_bes = %2$s
                %3$s AND t.idresid = a.idresid AND t.idcheck = a.idcheck$t$, r.drtaf2, r.crtaf2, src));
    END LOOP;
END
$do$;

-- The bank's fee recorded with a collection: the bank-fee expense against the fee's bank, then
-- the fee stamped with the voucher.
INSERT INTO auto_voucher_rules (ord, noesanad, statement)
SELECT x.ord, 'وصول بانکی چک جدید', replace(x.statement, '@SOURCE', $t$FROM sabtasnad b
        JOIN karmoz f ON f.va = 'س' AND f.n_sanad = b.numsanad AND f.numsanad IS NULL AND f.mab <> 0
        LEFT JOIN bank bk ON bk.code = f.codbank
        CROSS JOIN LATERAL auto_acc_role(44, (SELECT h.codtaf FROM hazen h WHERE h.code = -3)) d
        CROSS JOIN LATERAL auto_acc_bank(f.codbank) k
        WHERE b.num = $1 AND b.noesanad = 'وصول بانکی چک جدید'$t$)
FROM (VALUES
    (4724, $t$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, d.codk, d.codm, d.cod, NULL,
               concat('كارمزد بانكي ', b.numsanad, ' بانك ', bk.name, ' ', bk.num_h, ' ', f.sharh), f.mab, 0, 0, NULL
        @SOURCE ORDER BY b.dates, b.numsanad, f.code$t$),
    (4725, $t$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, k.codk, k.codm, k.cod, NULL, concat('كارمزد بانكي ( ', f.code, ') ', f.sharh), 0, f.mab, 0, NULL
        @SOURCE ORDER BY b.dates, b.numsanad, f.code$t$),
    (4726, $t$UPDATE karmoz t SET numsanad = $1 @SOURCE AND t.code = f.code$t$)
    ) AS x(ord, statement);

-- Paid trust cheques given and taken back.
DO $do$
DECLARE
    r record;
    src text;
    line constant text := $t$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, %1$s.codk, %1$s.codm, %1$s.cod, %2$s,
               concat(%3$L, c.id, ') به شماره ', c.seriesnumber, '/', c.checknumber, ' - ', bk.name, ' - ', bk.shobe, ' - ',
                      s.dateresid, ' - ', s.description),
               %4$s, %5$s, 0, NULL
        %6$s
        ORDER BY c.duedate, s.idresid$t$;
BEGIN
    FOR r IN SELECT * FROM (VALUES
        (4801, 'چک پرداختی انتظامی', 10,
         'SELECT * FROM auto_acc_role(42, COALESCE(n.codetaf, 0))', 'SELECT * FROM auto_acc_role(37, 0)',
         'CASE WHEN n.code IS NULL THEN 0 ELSE COALESCE(c.tafrecipientperson, 0) END', '0', 'چک پرداختی انتظامی('),
        (4811, 'استرداد چک پرداختی انتظامی', 11,
         'SELECT * FROM auto_acc_role(37, 0)', 'SELECT * FROM auto_acc_role(42, COALESCE(n.codetaf, 0))',
         '0', 'CASE WHEN n.code IS NULL THEN 0 ELSE COALESCE(c.tafrecipientperson, 0) END', 'استرداد چک پرداختی انتظامی (')
        ) AS v(base, kind, step, dr, cr, drtaf2, crtaf2, prefix)
    LOOP
        src := format($t$FROM checkque_pardakhti_action a
            JOIN checkque_pardakhti_resid s ON s.idresid = a.idresid
            JOIN checkque_pardakhti c ON c.id = a.idcheck
            LEFT JOIN bank bk ON bk.code = c.idbank
            LEFT JOIN name_mo n ON n.code = c.coderecipientperson AND c.coderecipientperson > 0
            CROSS JOIN LATERAL (%1$s) d
            CROSS JOIN LATERAL (%2$s) k
            WHERE COALESCE(a.numsanad, 0) = 0 AND s.typeresid = %3$s
              AND EXISTS (SELECT 1 FROM sabtasnad b
                          WHERE b.noesanad = %4$L AND b.numsanad = a.idcheck AND b.codemo = a.idresid)$t$,
            r.dr, r.cr, r.step, r.kind);
        INSERT INTO auto_voucher_rules (ord, noesanad, statement) VALUES
            (r.base, r.kind, format(line, 'd', r.drtaf2, r.prefix, 'c.mabcheck::numeric(19,4)', '0', src)),
            (r.base + 1, r.kind, format(line, 'k', r.crtaf2, r.prefix, '0', 'c.mabcheck::numeric(19,4)', src)),
            (r.base + 2, r.kind, format($t$UPDATE checkque_pardakhti_action t
                SET numsanad = $1, idkol_bed = d.codk, idmoeen_bed = d.codm, idtaf_bed = d.cod, idtaf2_bed = %1$s,
                    idkol_bes = k.codk, idmoeen_bes = k.codm, idtaf_bes = k.cod, idtaf2_bes = %2$s
                %3$s AND t.idresid = a.idresid AND t.idcheck = a.idcheck$t$, r.drtaf2, r.crtaf2, src));
    END LOOP;
END
$do$;

-- Opening cheques chosen by their records (the posting stamps their actions): each received
-- cheque at its place (cash box, bank, bounced) against one line of the opening cheques for all,
-- and each paid cheque against one such line written first; both record that side with details 0.
INSERT INTO auto_voucher_rules (ord, noesanad, statement) VALUES
    (4651, 'چک دريافتي اول دوره جدید', $r$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, d.codk, d.codm, d.cod, COALESCE(c.tafpayingperson, 0),
               concat('چک دريافتي اول دوره (', c.idcheck, ') به شماره ', c.seriesnumber, '/', c.checknumber, ' - ', c.bankname,
                      ' - ', c.shobename, ' - ', c.duedate, ' - ', c.description),
               b.mab, 0, 1, NULL
        FROM sabtasnad b
        JOIN checkque_daryafti_action a ON a.idresid = b.codemo AND a.idcheck = b.numsanad
        JOIN checkque_daryafti_resid s ON s.idresid = a.idresid
        JOIN checkque_daryafti c ON c.idcheck = a.idcheck
        LEFT JOIN name_mo n ON n.code = c.codepayingperson
        CROSS JOIN LATERAL auto_acc_role(CASE s.typeresid WHEN 11 THEN 40 WHEN 12 THEN 41 ELSE 38 END, n.codetaf) d
        WHERE b.num = $1 AND b.noesanad = 'چک دريافتي اول دوره جدید'
        ORDER BY c.duedate, a.idresid$r$),
    (4652, 'چک دريافتي اول دوره جدید', $r$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, k.codk, k.codm, k.cod, NULL, 'چک های اول دوره دریافتنی جدید', 0, sum(b.mab), 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(18, NULL) k
        WHERE b.num = $1 AND b.noesanad = 'چک دريافتي اول دوره جدید'
        GROUP BY k.codk, k.codm, k.cod HAVING count(*) > 0$r$),
    (4653, 'چک دريافتي اول دوره جدید', $r$UPDATE checkque_daryafti_action t
        SET idkol_bed = d.codk, idmoeen_bed = d.codm, idtaf_bed = d.cod, idtaf2_bed = COALESCE(c.tafpayingperson, 0),
            idkol_bes = k.codk, idmoeen_bes = k.codm, idtaf_bes = 0, idtaf2_bes = 0
        FROM sabtasnad b
        JOIN checkque_daryafti_action a ON a.idresid = b.codemo AND a.idcheck = b.numsanad
        JOIN checkque_daryafti_resid s ON s.idresid = a.idresid
        JOIN checkque_daryafti c ON c.idcheck = a.idcheck
        LEFT JOIN name_mo n ON n.code = c.codepayingperson
        CROSS JOIN LATERAL auto_acc_role(CASE s.typeresid WHEN 11 THEN 40 WHEN 12 THEN 41 ELSE 38 END, n.codetaf) d
        CROSS JOIN LATERAL auto_acc_role(18, 0) k
        WHERE b.num = $1 AND b.noesanad = 'چک دريافتي اول دوره جدید' AND t.idresid = a.idresid AND t.idcheck = a.idcheck$r$),
    (4661, 'چک پرداختی اول دوره جدید', $r$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, d.codk, d.codm, d.cod, NULL, 'چک های پرداختنی اول دوره جدید', sum(b.mab), 0, 0, NULL
        FROM sabtasnad b CROSS JOIN LATERAL auto_acc_role(18, NULL) d
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختی اول دوره جدید'
        GROUP BY d.codk, d.codm, d.cod HAVING count(*) > 0$r$),
    (4662, 'چک پرداختی اول دوره جدید', $r$INSERT INTO mo (num, date1, codk, codm, cod, taf2, sharh, bed, bes, excepted_id, number)
        SELECT $1, $2, k.codk, k.codm, k.cod, CASE WHEN n.code IS NULL THEN 0 ELSE COALESCE(c.tafrecipientperson, 0) END,
               concat('چک پرداختی اول دوره (', c.id, ') به شماره ', c.seriesnumber, '/', c.checknumber, ' - ', bk.name, ' - ',
                      bk.shobe, ' - ', c.duedate, ' - ', c.description),
               0, b.mab, 1, NULL
        FROM sabtasnad b
        JOIN checkque_pardakhti_action a ON a.idresid = b.codemo AND a.idcheck = b.numsanad
        JOIN checkque_pardakhti c ON c.id = a.idcheck
        LEFT JOIN bank bk ON bk.code = c.idbank
        LEFT JOIN name_mo n ON n.code = c.coderecipientperson AND c.coderecipientperson > 0
        CROSS JOIN LATERAL auto_acc_role(17, COALESCE(n.codetaf, 0)) k
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختی اول دوره جدید'
        ORDER BY c.duedate, a.idresid$r$),
    (4663, 'چک پرداختی اول دوره جدید', $r$UPDATE checkque_pardakhti_action t
        SET idkol_bed = d.codk, idmoeen_bed = d.codm, idtaf_bed = 0, idtaf2_bed = 0,
            idkol_bes = k.codk, idmoeen_bes = k.codm, idtaf_bes = k.cod,
            idtaf2_bes = CASE WHEN n.code IS NULL THEN 0 ELSE COALESCE(c.tafrecipientperson, 0) END
        FROM sabtasnad b
        JOIN checkque_pardakhti_action a ON a.idresid = b.codemo AND a.idcheck = b.numsanad
        JOIN checkque_pardakhti c ON c.id = a.idcheck
        LEFT JOIN name_mo n ON n.code = c.coderecipientperson AND c.coderecipientperson > 0
        CROSS JOIN LATERAL auto_acc_role(18, 0) d
        CROSS JOIN LATERAL auto_acc_role(17, COALESCE(n.codetaf, 0)) k
        WHERE b.num = $1 AND b.noesanad = 'چک پرداختی اول دوره جدید' AND t.idresid = a.idresid AND t.idcheck = a.idcheck$r$);
