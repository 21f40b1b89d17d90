-- The sales-invoices report (sp_factrep): one row per saved sales invoice with its amounts, what
-- was received against it (cash, cheques of both models, transfers, card readers), what is still
-- owed, its guarantee posting and its state in the e-invoice queue. With p_kind 2 transfers are
-- summed per bank and cash per cash box, one row for each. Every filter is a parameter whose
-- default filters nothing; the statement text never changes. Sums are grouped derived tables
-- (one pass over each source, joined to the selected invoices); goods groups below the chosen one and person groups below the
-- chosen one come from recursive queries that stop on repeats (a parent cycle ends).
DROP FUNCTION IF EXISTS sp_factrep(integer, integer, integer, text, integer, integer, integer, integer, integer,
                                   varchar, varchar, integer, integer, integer, varchar, varchar, integer, boolean,
                                   integer, integer, integer, integer, integer);

-- The invoices' guarantee postings, few among the ledger's rows, read without a pass over it.
CREATE INDEX IF NOT EXISTS kol_invoice_guarantee ON kol (n_sanad, num_kol) INCLUDE (codkol, tafcode, bed)
    WHERE va = 'f' AND cod_n = -123456;

CREATE OR REPLACE FUNCTION sp_factrep(
    p_gkala integer DEFAULT 0,          -- goods group (0: none)
    p_codeanbar integer DEFAULT 0,      -- warehouse (0: none)
    p_kind integer DEFAULT 1,           -- 2: per bank and cash box
    p_text text DEFAULT NULL,           -- search text, contained literally
    p_text_column integer DEFAULT 1,    -- 1 the description, 2 "by", 3 the buyer's name
    p_garanticode integer DEFAULT NULL,
    p_tafgaranti integer DEFAULT NULL,
    p_codename integer DEFAULT NULL,
    p_khtaf2 integer DEFAULT NULL,
    p_date1 varchar DEFAULT NULL,
    p_date2 varchar DEFAULT NULL,
    p_season integer DEFAULT 0,         -- 1 to 4: spring to winter
    p_num1 integer DEFAULT NULL,
    p_num2 integer DEFAULT NULL,
    p_time1 varchar DEFAULT NULL,
    p_time2 varchar DEFAULT NULL,
    p_gcod integer DEFAULT NULL,        -- the buyer's person group
    p_gcod_below boolean DEFAULT false, -- and every group below it
    p_usercode integer DEFAULT NULL,
    p_bank integer DEFAULT NULL,        -- with p_kind 2
    p_sandogh integer DEFAULT NULL,     -- with p_kind 2
    p_vizitor integer DEFAULT NULL,
    p_settled integer DEFAULT 0)        -- 1 settled (owed at most 0), 2 still owed
RETURNS TABLE (numfact integer, codename integer, tava varchar, date1 varchar, mabkol numeric, takh numeric,
               kalaexit integer, timesabt varchar, sharh varchar, usercode integer, name text, aa numeric,
               khtaf2 integer, avarez numeric, mabbankcartkhan numeric, mabchek numeric, mabhav numeric,
               mabsandogh numeric, mabdaryafti numeric, mabmandeh numeric, mabbon numeric, keraye numeric,
               username varchar, garanticode integer, tafgaranti integer, namegaranti text, mab_garanti numeric,
               code_sandogh integer, sharhs varchar, bank_code integer, bank_name text, man_n numeric, mah_n varchar,
               status_moadian integer, ins_moadian integer, taxid_moadian varchar, tprdis_moadian numeric,
               tdis_moadian numeric)
LANGUAGE sql STABLE AS $$
    WITH RECURSIVE
    goods_groups(code) AS (
        SELECT p_gkala WHERE COALESCE(p_gkala, 0) <> 0
        UNION
        SELECT g.code FROM gkala g JOIN goods_groups r ON g.g_kala = r.code
    ),
    person_groups(code) AS (
        SELECT p_gcod WHERE p_gcod IS NOT NULL AND p_gcod_below
        UNION
        SELECT g.code FROM gsh g JOIN person_groups r ON g.parent = r.code
    ),
    sel AS (
        SELECT f.numfact, f.codename, f.tava, f.date1, f.mabkol, f.takh, f.kalaexit, f.timesabt, f.sharh, f.usercode,
               f.khtaf2
        FROM fact f
        LEFT JOIN name_mo b ON b.code = f.codename
        WHERE (COALESCE(p_gkala, 0) = 0 OR EXISTS (SELECT 1 FROM facto o JOIN kala k ON k.code = o.codekala
                                                  WHERE o.numfact = f.numfact AND k.gcod IN (SELECT code FROM goods_groups)))
          AND (COALESCE(p_codeanbar, 0) = 0 OR EXISTS (SELECT 1 FROM facto o WHERE o.numfact = f.numfact
                                                      AND o.codanbar = p_codeanbar))
          AND (p_text IS NULL OR p_text = ''
               OR strpos(lower(COALESCE(CASE p_text_column WHEN 2 THEN f.tava WHEN 3 THEN b.name ELSE f.sharh END, '')),
                         lower(p_text)) > 0)
          AND (p_codename IS NULL OR f.codename = p_codename)
          AND (p_khtaf2 IS NULL OR COALESCE(f.khtaf2, 0) = p_khtaf2)
          AND (p_date1 IS NULL OR f.date1 >= p_date1)
          AND (p_date2 IS NULL OR f.date1 <= p_date2)
          AND (COALESCE(p_season, 0) = 0
               OR substr(f.date1, 6, 5) BETWEEN (ARRAY['01/01', '04/01', '07/01', '10/01'])[p_season]
                                            AND (ARRAY['03/31', '06/31', '09/30', '12/30'])[p_season])
          AND (p_num1 IS NULL OR f.numfact >= p_num1)
          AND (p_num2 IS NULL OR f.numfact <= p_num2)
          AND (p_time1 IS NULL OR f.timesabt >= p_time1)
          AND (p_time2 IS NULL OR f.timesabt <= p_time2)
          AND (p_gcod IS NULL OR (NOT p_gcod_below AND b.gcod = p_gcod)
               OR (p_gcod_below AND b.gcod IN (SELECT code FROM person_groups)))
          AND (p_usercode IS NULL OR f.usercode = p_usercode)
          AND (p_vizitor IS NULL OR f.vizitor = p_vizitor)
    ),
    -- The invoice's postings in one pass: additions, freight, the rest, and the cash received.
    ledger AS (
        SELECT k.n_sanad,
               sum(k.bes) FILTER (WHERE k.noa = 'm' AND k.cod_n = -1003) AS avarez,
               sum(k.bed) FILTER (WHERE k.noa = 'm' AND k.cod_n = -1002) AS keraye,
               sum(k.bed) FILTER (WHERE k.noa = 's') AS cash,
               sum(k.bes) FILTER (WHERE k.noa = 'e' AND k.cod_n = -1005) AS rest
        FROM kol k WHERE k.va = 'f' GROUP BY k.n_sanad
    ),
    -- What was received by transfer (kind 1), one row per invoice.
    transfers AS (
        SELECT h.n_sanad, sum(h.mab) AS mab FROM hav_d h WHERE p_kind IS DISTINCT FROM 2 AND h.noa = 'f' GROUP BY h.n_sanad
    ),
    -- For kind 2 each invoice's rows: every cash box's cash with every bank's transfers.
    splits AS (
        SELECT COALESCE(c.n_sanad, t.n_sanad) AS n, c.mab AS cash, t.mab AS transfers, sd.cod AS code_sandogh,
               sd.sharh AS sharh_sandogh, bk.code AS bank_code, bk.name AS bank_name, bk.shobe AS bank_branch
        FROM (SELECT k.n_sanad, k.tafcode, sum(k.bed) AS mab FROM kol k
              WHERE p_kind = 2 AND k.va = 'f' AND k.noa = 's' GROUP BY k.n_sanad, k.tafcode) c
        FULL JOIN (SELECT h.n_sanad, h.cod_b, sum(h.mab) AS mab FROM hav_d h
                   WHERE p_kind = 2 AND h.noa = 'f' GROUP BY h.n_sanad, h.cod_b) t ON t.n_sanad = c.n_sanad
        LEFT JOIN sandogh sd ON c.tafcode IS NOT NULL AND sd.tafcode = c.tafcode
        LEFT JOIN bank bk ON bk.code = t.cod_b
        WHERE p_kind = 2
    ),
    -- Cheques of both models, and card-reader receipts, each summed in a grouping of its own: the
    -- card rows come in the order of their index and are summed as they come, with no hashing.
    cheques AS (
        SELECT x.n, sum(x.mab) AS mab
        FROM (SELECT c.n_sa AS n, c.mab FROM chek c WHERE c.noa_sa = 'f'
              UNION ALL
              SELECT r.idsanadforeignkey, q.mabcheck::numeric
              FROM checkque_daryafti_resid r
              JOIN checkque_daryafti_action a ON a.idresid = r.idresid
              JOIN checkque_daryafti q ON q.idcheck = a.idcheck
              WHERE r.typeresid = 16) x
        GROUP BY x.n
    ),
    cards AS (
        SELECT c.sanadcode AS n, sum(c.bed::numeric) AS mab FROM bank_kardkhan_report c WHERE c.typesanad = 'factor'
        GROUP BY c.sanadcode
    ),
    bons AS (
        SELECT k.n_sanad, sum(k.bes) AS mab FROM kol k
        WHERE k.va = 'ب' AND k.noa = 'm' GROUP BY k.n_sanad
    ),
    -- The invoice's first guarantee posting, with the guarantor's name.
    guarantees AS (
        SELECT g.*, gp.fname, gp.name
        FROM (SELECT DISTINCT ON (k.n_sanad) k.n_sanad, k.codkol, k.tafcode, k.bed FROM kol k
              WHERE k.va = 'f' AND k.cod_n = -123456
              ORDER BY k.n_sanad, k.num_kol) g
        LEFT JOIN name_mo gp ON gp.code = g.codkol
    ),
    -- The e-invoice state per invoice: a cancellation in processing shows the latest row; else
    -- the latest main or correcting row not cancelled successfully, unless none or still queued.
    queue AS (
        SELECT x.id, x.id_factor, x.status, x.ins,
               EXISTS (SELECT 1 FROM tax_invoiceheader c WHERE c.id_factor = x.id_factor AND c.ins = 3 AND c.status = 1
                       AND c.irtaxid = x.taxid) AS cancelled
        FROM tax_invoiceheader x
        WHERE x.status IS DISTINCT FROM 2
    ),
    states AS (
        SELECT q.id_factor,
               CASE WHEN COALESCE((array_agg(q.status ORDER BY q.id DESC) FILTER (WHERE q.ins = 3))[1], -1) = 3
                         OR max(q.id) FILTER (WHERE q.ins IS DISTINCT FROM 3 AND NOT q.cancelled) IS NULL
                         OR COALESCE((array_agg(q.status ORDER BY q.id DESC)
                                      FILTER (WHERE q.ins IS DISTINCT FROM 3 AND NOT q.cancelled))[1], 0) = 0
                    THEN max(q.id)
                    ELSE max(q.id) FILTER (WHERE q.ins IS DISTINCT FROM 3 AND NOT q.cancelled) END AS chosen
        FROM queue q GROUP BY q.id_factor
    ),
    -- The chosen queue row of each invoice that has one.
    einvoice AS (
        SELECT st.id_factor, e.status, e.ins, e.taxid, e.tprdis, e.tdis
        FROM states st JOIN tax_invoiceheader e ON e.id = st.chosen
    ),
    -- The buyer's name made once per person (the lookup is cached per person).
    buyers AS (
        SELECT b.code, COALESCE(b.fname, '') || ' ' || COALESCE(b.name, '') AS name, b.man_n, b.mah_n FROM name_mo b
    ),
    -- Each invoice's amounts, with what was received, the charges and the net worked out once
    -- (the fence keeps the planner from copying each of them into every column that reads it).
    amounts AS (
        SELECT s.numfact, s.codename, s.tava, s.date1, s.mabkol, s.takh, s.kalaexit, s.timesabt, s.sharh, s.usercode,
               s.khtaf2, b.name, b.man_n, b.mah_n, l.avarez, l.keraye, ch.mab AS cheques, cd.mab AS cards, c.transfers,
               c.cash, bo.mab AS bons, g.codkol, g.tafcode, g.fname AS guarantor_fname, g.name AS guarantor_name,
               g.bed AS guarantee, t.code_sandogh, t.sharh_sandogh, t.bank_code, t.bank_name, t.bank_branch,
               e.status, e.ins, e.taxid, e.tprdis, e.tdis,
               -- Sums of the amounts present only: each "x + y" with a missing one is skipped rather
               -- than added as 0 (exact sums, so the same value and scale). Most invoices have one
               -- kind of payment and no charges, so most rows add nothing here.
               COALESCE(COALESCE(COALESCE(ch.mab + cd.mab, ch.mab, cd.mab) + c.transfers,
                                 ch.mab + cd.mab, ch.mab, cd.mab, c.transfers) + c.cash,
                        COALESCE(COALESCE(ch.mab + cd.mab, ch.mab, cd.mab) + c.transfers,
                                 ch.mab + cd.mab, ch.mab, cd.mab, c.transfers), c.cash) AS received,
               -- Additions, freight and the rest (noa e) together, for what is owed.
               COALESCE(COALESCE(l.avarez + l.keraye, l.avarez, l.keraye) + l.rest,
                        l.avarez + l.keraye, l.avarez, l.keraye, l.rest) AS charges,
               COALESCE(s.mabkol, 0) - COALESCE(s.takh, 0) AS net
        FROM sel s
        LEFT JOIN buyers b ON b.code = s.codename
        LEFT JOIN ledger l ON l.n_sanad = s.numfact
        LEFT JOIN transfers h ON h.n_sanad = s.numfact
        LEFT JOIN splits t ON t.n = s.numfact
        LEFT JOIN cheques ch ON ch.n = s.numfact
        LEFT JOIN cards cd ON cd.n = s.numfact
        LEFT JOIN bons bo ON bo.n_sanad = s.numfact
        LEFT JOIN guarantees g ON g.n_sanad = s.numfact
        LEFT JOIN einvoice e ON e.id_factor = s.numfact
        CROSS JOIN LATERAL (SELECT CASE WHEN p_kind = 2 THEN t.cash ELSE l.cash END AS cash,
                                   CASE WHEN p_kind = 2 THEN t.transfers ELSE h.mab END AS transfers) c
        -- Kind 1 gives one row per invoice: the banks and cash boxes order nothing then.
        ORDER BY s.numfact, CASE WHEN p_kind = 2 THEN t.bank_code END NULLS FIRST,
                 CASE WHEN p_kind = 2 THEN t.code_sandogh END NULLS FIRST
        OFFSET 0
    ),
    rows AS (
        SELECT a.numfact, a.codename, a.tava, a.date1, a.mabkol, a.takh, a.kalaexit, a.timesabt, a.sharh, a.usercode,
               COALESCE(a.name, ' ') AS name,
               CASE WHEN a.avarez IS NULL THEN a.net ELSE a.net + a.avarez END AS aa,
               COALESCE(a.khtaf2, 0) AS khtaf2, COALESCE(a.avarez, 0) AS avarez,
               COALESCE(a.cards, 0) AS mabbankcartkhan, COALESCE(a.cheques, 0) AS mabchek,
               COALESCE(a.transfers, 0) AS mabhav, COALESCE(a.cash, 0) AS mabsandogh,
               COALESCE(a.received, 0) AS mabdaryafti,
               CASE WHEN a.received IS NULL THEN o.owed ELSE o.owed - a.received END AS mabmandeh,
               COALESCE(a.bons, 0) AS mabbon, COALESCE(a.keraye, 0) AS keraye,
               u.nameuser AS username, a.codkol AS garanticode, a.tafcode AS tafgaranti,
               CASE WHEN a.codkol IS NOT NULL THEN COALESCE(a.guarantor_fname, '') || ' ' || COALESCE(a.guarantor_name, '') END
                   AS namegaranti,
               a.guarantee AS mab_garanti,
               a.code_sandogh, COALESCE(a.sharh_sandogh, '') AS sharhs, a.bank_code,
               CASE WHEN a.bank_code IS NOT NULL THEN COALESCE(a.bank_name, '') || ' - ' || COALESCE(a.bank_branch, '') ELSE '' END
                   AS bank_name,
               a.man_n, a.mah_n,
               COALESCE(a.status, 0) AS status_moadian, COALESCE(a.ins, 0) AS ins_moadian,
               COALESCE(a.taxid, '') AS taxid_moadian, COALESCE(a.tprdis, 0) AS tprdis_moadian,
               COALESCE(a.tdis, 0) AS tdis_moadian
        FROM amounts a
        CROSS JOIN LATERAL (SELECT CASE WHEN a.charges IS NULL THEN a.net ELSE a.net + a.charges END AS owed) o
        LEFT JOIN userk u ON u.codeuser = a.usercode
    )
    SELECT r.* FROM rows r
    WHERE (p_garanticode IS NULL OR r.garanticode = p_garanticode)
      AND (p_tafgaranti IS NULL OR r.tafgaranti = p_tafgaranti)
      AND (p_bank IS NULL OR r.bank_code = p_bank)
      AND (p_sandogh IS NULL OR r.code_sandogh = p_sandogh)
      AND (COALESCE(p_settled, 0) = 0 OR (p_settled = 1 AND r.mabmandeh <= 0) OR (p_settled = 2 AND r.mabmandeh > 0))
    ORDER BY r.numfact, CASE WHEN p_kind = 2 THEN r.bank_code END NULLS FIRST,
             CASE WHEN p_kind = 2 THEN r.code_sandogh END NULLS FIRST
$$;
