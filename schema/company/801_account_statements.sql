-- Account statements: the summary (fnkarkard) and the detailed (fnkarkardtarafhesab) movement of
-- one account with its running balance, and the persons' stored balances and period sums.
-- Options are switched by marker tables of the calling connection (pg_temp), made and dropped
-- around the call, so no other workstation sees them:
--   tmp_mandehtemptable (date_start varchar(10), showmaned int): fnkarkard starts at date_start
--     with a balance of 0; fnkarkardtarafhesab brings no balance forward;
--   tmp_tmpshowalltogether: fnkarkard merges each receipt and payment voucher into one row;
--   tmp_tmpshowjustasnadhesabdari / tmp_nottmpshowjustasnadhesabdari: only, or no, accounting
--     voucher lines (kind "s").

-- A setting's text, trimmed; empty when missing.
CREATE OR REPLACE FUNCTION setting_text(p_code integer) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT btrim(name) FROM setting WHERE code = p_code), '')
$$;

-- The goods of the invoice behind a person's credit line (gardeshdriver_ for one line): empty
-- unless the line is of kind "f" with cod_n -1001 or of kind "r" with a negative cod_n.
CREATE OR REPLACE FUNCTION gardesh_driver_text(p_va character, p_n_sanad integer, p_cod_n integer)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(CASE
        WHEN p_va = 'f' AND p_cod_n = -1001 THEN
            (SELECT string_agg(', ' || COALESCE(g.name, '') || ' - مقدار: ' || COALESCE(f.meg, 0)::text, '' ORDER BY f.num)
               FROM facto f LEFT JOIN kala g ON g.code = f.codekala
              WHERE f.numfact = p_n_sanad AND f.codekala > 0)
        WHEN p_va = 'r' AND p_cod_n < 0 THEN
            (SELECT string_agg(', ' || COALESCE(g.name, '') || ' - مقدار: ' || COALESCE(f.meg, 0)::text, '' ORDER BY f.num)
               FROM kharid_f f LEFT JOIN kala g ON g.code = f.codekala
              WHERE f.numkh = abs(p_cod_n))
        END, '')
$$;

-- The chassis number of the car a person bought (cod_n 1) or sold (cod_n 2) under this document
-- number; null when none. The car dealership's table may be absent.
CREATE OR REPLACE FUNCTION gardesh_car_chassis(p_n_sanad integer, p_cod_n integer, p_person integer) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    chassis text;
BEGIN
    IF to_regclass('bongkah_car') IS NULL OR p_cod_n NOT IN (1, 2) THEN
        RETURN NULL;
    END IF;
    EXECUTE 'SELECT COALESCE(NULLIF(c.numsahsee::text, ''''), ''0'') FROM bongkah_car c
              WHERE c.codekhodro = $1 AND (($2 = 1 AND c.codeforush = $3) OR ($2 = 2 AND c.codekharid = $3)) LIMIT 1'
       INTO chassis USING p_n_sanad, p_cod_n, p_person;
    RETURN chassis;
END $$;

-- The ledger lines of one account that a statement reads: kind, account (-1111 every account of
-- the kind), detail code (-1 every one; 0 none, null included unless p_exact_zero), from a date
-- ("-1111" the whole history), lines without an amount only when they are neither a currency line nor of kind "a",
-- and never the additions of kind "غ". Two codes are tested as two equalities: cheaper per line than a list.
CREATE OR REPLACE FUNCTION statement_lines(p_noa character varying, p_codkol integer, p_tafcode integer,
                                           p_from character varying, p_exact_zero boolean DEFAULT false)
RETURNS SETOF kol
LANGUAGE sql STABLE AS $$
    SELECT k.* FROM kol k
     WHERE k.noa = p_noa
       AND (p_codkol = -1111 OR k.codkol = p_codkol)
       AND (p_tafcode = -1 OR (p_tafcode = 0 AND NOT p_exact_zero AND k.tafcode IS NULL) OR k.tafcode = p_tafcode)
       AND (p_from = '-1111' OR k.date1 >= p_from)
       AND (COALESCE(k.bed, 0) <> 0 OR COALESCE(k.bes, 0) <> 0
            OR (COALESCE(k.codearz, 0) = 0 AND k.va IS DISTINCT FROM 'a' AND k.va IS DISTINCT FROM 'A'))
       AND NOT COALESCE((k.cod_n = -1003 OR k.cod_n = -1005) AND k.va = 'غ', false)
$$;

-- A sales invoice (p_sales) or purchase (not p_sales) with a line settled after the date: its
-- rows leave a statement given that settlement date.
CREATE OR REPLACE FUNCTION settled_after(p_sales boolean, p_number integer, p_date character varying) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_sales
                THEN EXISTS (SELECT 1 FROM facto f WHERE f.numfact = p_number AND f.datetasvie > p_date)
                ELSE EXISTS (SELECT 1 FROM kharid_f f WHERE f.numkh = p_number AND f.datetasvieh_modat > p_date) END
$$;

-- The nature of a balance, as the summary statement writes it.
CREATE OR REPLACE FUNCTION statement_nature(p_balance numeric) RETURNS character varying
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_balance > 0 THEN 'بدهکار'::varchar(10) WHEN p_balance < 0 THEN 'بستانکار'::varchar(10)
                ELSE 'بي حساب'::varchar(10) END
$$;

CREATE OR REPLACE FUNCTION fnkarkard(noa character varying, codkol integer, vazeyat integer, tafcode integer,
                                     datetasvieh character varying DEFAULT NULL)
RETURNS TABLE(code integer, sharh character varying, date1 character varying, bed numeric, bes numeric,
              mandeh numeric, tashkhis character varying, va character, cod_n integer, n_sanad integer,
              num_kol integer, tik smallint)
LANGUAGE plpgsql STABLE
-- the rows of one account are sorted in memory; each call is planned for its own account (a
-- generic plan of the "every account" sentinels would read the whole ledger)
SET work_mem = '64MB'
SET plan_cache_mode = force_custom_plan
AS $$
DECLARE
    v_noa varchar := fnkarkard.noa;
    v_codkol integer := fnkarkard.codkol;
    v_mode integer := fnkarkard.vazeyat;
    v_taf integer := fnkarkard.tafcode;
    v_settle varchar := NULLIF(fnkarkard.datetasvieh, '123');
    v_start varchar := '-1111';
    v_driver boolean := left(setting_text(406), 1) NOT IN ('', '0');
    v_cars boolean := v_noa = 'm' AND to_regclass('bongkah_car') IS NOT NULL;
    v_merge boolean := to_regclass('pg_temp.tmp_tmpshowalltogether') IS NOT NULL;
    v_only_s boolean := to_regclass('pg_temp.tmp_tmpshowjustasnadhesabdari') IS NOT NULL;
    v_no_s boolean := to_regclass('pg_temp.tmp_nottmpshowjustasnadhesabdari') IS NOT NULL;
BEGIN
    IF to_regclass('pg_temp.tmp_mandehtemptable') IS NOT NULL THEN
        EXECUTE 'SELECT date_start FROM pg_temp.tmp_mandehtemptable LIMIT 1' INTO v_start;
        v_start := COALESCE(NULLIF(btrim(v_start), ''), '-1111');
    END IF;
    IF v_noa = 'd' AND v_mode NOT BETWEEN 1 AND 4 THEN
        RETURN;
    END IF;
    -- Bank modes 2 and 3 take one half of fn_bank_row_counts each (a null argument switches the
    -- other half off), mode 4 both.
    RETURN QUERY
    WITH picked AS (
        SELECT k.num_kol, k.va, k.n_sanad, k.cod_n, k.date1, COALESCE(k.bed, 0) AS bed, COALESCE(k.bes, 0) AS bes,
               COALESCE(k.tik, 0)::smallint AS tik,
               CASE WHEN v_noa = 'd' THEN COALESCE(k.sharh, '')
                    ELSE COALESCE(k.sharh, '') || COALESCE(
                             CASE WHEN v_driver THEN NULLIF(' ' || gardesh_driver_text(k.va, k.n_sanad, k.cod_n), ' ') END,
                             -- only a car's purchase (1) or sale (2) can name a chassis: no call for the others
                             CASE WHEN v_cars AND k.cod_n IN (1, 2) THEN 'ش.شاسي' || gardesh_car_chassis(k.n_sanad, k.cod_n, k.codkol) END,
                             '') END AS sharh,
               CASE WHEN k.va IN ('a', 'A') THEN 1
                    WHEN k.va IN ('s', 'S') AND EXISTS (SELECT 1 FROM sa h WHERE h.code = k.n_sanad AND h.va IN ('e', 'E')) THEN 2
                    ELSE 3 END AS priority,
               -- the receipt (dar) or payment (par) voucher this line belongs to, for the merge
               CASE WHEN NOT v_merge THEN NULL
                    WHEN k.va IN ('o', 'O') THEN k.cod_n
                    WHEN k.va IN ('q', 'Q', 'n', 'N') THEN k.n_sanad
                    WHEN k.va = 'س' THEN (SELECT r.idsanadforeignkey FROM checkque_daryafti_resid r
                                           WHERE r.idresid = k.n_sanad AND r.typeresid = 14 LIMIT 1) END AS dar_code,
               CASE WHEN NOT v_merge THEN NULL
                    WHEN k.va IN ('u', 'U') THEN k.cod_n
                    WHEN k.va IN ('t', 'T', 'v', 'V', 'x', 'X') THEN k.n_sanad
                    WHEN k.va = 'ش' THEN (SELECT r.idsanadforeignkey FROM checkque_pardakhti_resid r
                                           WHERE r.idresid = k.n_sanad AND r.typeresid = 7 LIMIT 1)
                    WHEN k.va = 'س' THEN (SELECT r.idsanadforeignkey FROM checkque_daryafti_resid r
                                           WHERE r.idresid = k.n_sanad AND r.typeresid = 15 LIMIT 1) END AS par_code
          FROM statement_lines(v_noa, v_codkol, v_taf, v_start, v_noa = 'd') k
         WHERE (v_noa <> 'd' OR v_mode = 1
                OR (v_mode = 2 AND fn_bank_row_counts(k.va, k.n_sanad, NULL))
                OR (v_mode = 3 AND fn_bank_row_counts(k.va, NULL, k.cod_n))
                OR (v_mode = 4 AND fn_bank_row_counts(k.va, k.n_sanad, k.cod_n)))
    ),
    -- Without the merge the voucher branches are planned away (v_merge is a constant of the
    -- call's own plan): the account's rows are read once.
    unmerged AS (
        SELECT p.num_kol, p.va, p.n_sanad, p.cod_n, p.date1, p.bed, p.bes, p.tik, p.sharh, p.priority
          FROM picked p WHERE NOT v_merge OR (p.dar_code IS NULL AND p.par_code IS NULL)
    ),
    -- One row per receipt voucher: its row of kind "n" (the lowest) with the summed credit, or a
    -- new row of the voucher.
    receipts AS (
        SELECT p.dar_code AS v, min(p.date1) AS date1, sum(p.bes) AS bes, min(p.num_kol) AS first_kol,
               min(p.num_kol) FILTER (WHERE p.va IN ('n', 'N')) AS n_kol,
               bool_or(p.va IN ('q', 'Q')) AS has_q
          FROM picked p WHERE v_merge AND p.dar_code IS NOT NULL GROUP BY p.dar_code
    ),
    payments AS (
        SELECT p.par_code AS v, min(p.date1) AS date1, sum(p.bed) AS bed, min(p.num_kol) AS first_kol,
               min(p.num_kol) FILTER (WHERE p.va IN ('t', 'T')) AS t_kol
          FROM picked p WHERE v_merge AND p.par_code IS NOT NULL AND p.dar_code IS NULL GROUP BY p.par_code
    ),
    merged AS (
        SELECT * FROM unmerged
        UNION ALL
        SELECT COALESCE(r.n_kol, r.first_kol), COALESCE(n.va, CASE WHEN r.has_q THEN 'q' ELSE 'o' END)::character,
               r.v, COALESCE(n.cod_n, -1), COALESCE(n.date1, r.date1), 0::numeric, r.bes, COALESCE(n.tik, 0)::smallint,
               COALESCE(n.sharh, 'سند دریافت (' || r.v || ')' || COALESCE(d.babat, '')), COALESCE(n.priority, 3)
          FROM receipts r
          LEFT JOIN picked n ON n.num_kol = r.n_kol
          LEFT JOIN dar d ON d.code = r.v
        UNION ALL
        SELECT COALESCE(p.t_kol, p.first_kol), 't'::character, p.v, COALESCE(t.cod_n, -1), COALESCE(t.date1, p.date1),
               p.bed, 0::numeric, COALESCE(t.tik, 0)::smallint,
               COALESCE(t.sharh, 'سند پرداخت (' || p.v || ')' || COALESCE(d.babat, '')), COALESCE(t.priority, 3)
          FROM payments p
          LEFT JOIN picked t ON t.num_kol = p.t_kol
          LEFT JOIN par d ON d.code = p.v
    ),
    -- Numbered in date, priority and num_kol order; a row the settlement date removes keeps its
    -- number (a gap) and leaves the balance.
    kept AS (
        SELECT m.*, (row_number() OVER w)::integer AS code,
               sum(CASE WHEN r.removed THEN 0 ELSE m.bed - m.bes END) OVER w AS balance,
               r.removed
          FROM merged m
          CROSS JOIN LATERAL (
                SELECT v_settle IS NOT NULL
                       AND ((m.va IN ('f', 'F') AND settled_after(true, m.n_sanad, v_settle))
                            OR (m.va IN ('r', 'R') AND settled_after(false, m.n_sanad, v_settle))) AS removed) r
         WHERE (NOT v_only_s OR m.va IN ('s', 'S'))
           AND (v_only_s OR NOT v_no_s OR m.va IS NULL OR m.va NOT IN ('s', 'S'))
        -- one frame for the number and the balance: one pass over the sorted rows
        WINDOW w AS (ORDER BY m.date1 COLLATE "C", m.priority, m.num_kol ROWS UNBOUNDED PRECEDING)
    )
    SELECT c.code, c.sharh::varchar, c.date1::varchar, c.bed, c.bes, abs(c.balance), statement_nature(c.balance),
           c.va, c.cod_n, c.n_sanad, c.num_kol, c.tik
      FROM kept c
     WHERE NOT c.removed;
END $$;

-- The nature of a balance, as the detailed statement writes it (with its spaces).
CREATE OR REPLACE FUNCTION statement_detail_nature(p_balance numeric) RETURNS character varying
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN p_balance > 0 THEN 'بدهکار '::varchar(10) WHEN p_balance < 0 THEN 'بستانکار  '::varchar(10)
                ELSE ' بي حساب '::varchar(10) END
$$;

-- The detailed statement's rows of purchases, sales and purchase returns and objects (the lines of
-- kinds 4 to 8 of fnkarkardtarafhesab, given by num_kol with their kind and description), in its
-- produced layout. Kept out of that query, so that a statement without such lines neither plans nor
-- runs these branches: the SET keeps it from being taken into the caller's plan, which calls it
-- only when such lines are there.
CREATE OR REPLACE FUNCTION statement_other_documents(p_lines integer[], p_kinds smallint[], p_texts text[],
                                                     p_codkol integer, p_taf integer, p_stone boolean,
                                                     p_code boolean, p_abbr boolean, p_discount text)
RETURNS TABLE(num_kol integer, va character, date1 character varying, n_sanad integer, part integer, ord bigint,
              ord2 integer, sharh text, meghdar double precision, gheymat numeric, bed numeric, bes numeric,
              vahed character varying, tol double precision, arz double precision, ghotr double precision,
              tedad double precision, carid text, barnameid text, st_in text, st_out text)
LANGUAGE sql STABLE
SET work_mem = '64MB'
AS $$
    WITH docs AS MATERIALIZED (
        SELECT x.kind, x.kind = 4 AS purchase, x.kind = 5 AS sale_return, x.kind = 6 AS purchase_return,
               x.kind IN (7, 8) AS object, k.num_kol, k.va, k.date1, k.n_sanad, k.cod_n, x.sharh,
               COALESCE(k.bed, 0) AS bed, COALESCE(k.bes, 0) AS bes
          FROM unnest(p_lines, p_kinds, p_texts) x(num_kol, kind, sharh)
          JOIN kol k ON k.num_kol = x.num_kol
    ),
    kinds AS (
        SELECT bool_or(d.kind = 4) AS purchases, bool_or(d.kind = 5) AS sales_returns,
               bool_or(d.kind = 6) AS purchase_returns, bool_or(d.kind IN (7, 8)) AS objects
          FROM docs d
    )
        -- purchase lines: goods (the price less the line discount of setting 323) and expenses
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 1, p.radif, p.num,
               CASE WHEN p.codekala > 0 THEN
                        'خ(' || l.n_sanad || ')'
                        || CASE WHEN p_code THEN ' کد کالا ' || p.codekala || ' :' ELSE '' END
                        || COALESCE(g.name, '') || '  ' || CASE WHEN p_abbr THEN COALESCE(g.ekh, '') ELSE '' END
                        || ' ' || COALESCE(p.sharh, '') || ' ' || COALESCE(p.n_ba, '') || '_' || COALESCE(p.n_ma, '')
                        || CASE WHEN p_stone THEN ' تعداد:' || COALESCE(p.tedad, 0) ELSE '' END
                    ELSE 'خ(' || l.n_sanad || ')' || COALESCE(z.sharh, '') || '  ' || COALESCE(p.sharh, '') || '  ' END,
               CASE WHEN p.codekala > 0 THEN p.meg::double precision END,
               CASE WHEN p.codekala > 0 THEN q.price END,
               0, COALESCE(p.meg, 0)::numeric * COALESCE(CASE WHEN p.codekala > 0 THEN q.price ELSE p.gey END, 0),
               CASE WHEN p.codekala > 0 THEN u.name END,
               CASE WHEN p_stone THEN p.tol ELSE 0 END, CASE WHEN p_stone THEN p.arz ELSE 0 END,
               CASE WHEN p_stone AND p.codekala > 0 THEN g.ghotr ELSE 0 END,
               CASE WHEN p_stone THEN p.tedad ELSE 0 END,
               COALESCE(p.n_ma::text, ''), COALESCE(p.n_ba::text, ''), '', ''
          FROM docs l
          JOIN kharid_f p ON p.numkh = l.n_sanad AND p.codekala <> 0
          LEFT JOIN kala g ON p.codekala > 0 AND g.code = p.codekala
          LEFT JOIN vahed u ON u.code = g.v1
          LEFT JOIN hazen z ON p.codekala < 0 AND z.code = -p.codekala
          CROSS JOIN LATERAL (SELECT CASE WHEN p_stone THEN p.gey
                                          WHEN p_discount = '1' THEN p.gey - p.gey * COALESCE(p.tol, 0)::numeric / 100
                                          WHEN p_discount = '2' THEN p.gey - COALESCE(p.tol, 0)::numeric
                                          ELSE p.gey END AS price) q
         WHERE l.purchase AND (SELECT k.purchases FROM kinds k)
        UNION ALL
        -- the purchase's discount and its additions of kind "k"
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 2, 0, 0, 'تخفيف فاکتور خريد شماره ' || l.n_sanad,
               NULL, NULL, c.bes, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l
          CROSS JOIN LATERAL (SELECT sum(COALESCE(a.bes, 0)) AS bes FROM kol a
                               WHERE a.noa = 'E' AND a.codkol = 0 AND a.va IN ('r', 'R') AND a.n_sanad = l.n_sanad
                              HAVING sum(COALESCE(a.bes, 0)) <> 0) c
         WHERE l.purchase AND (SELECT k.purchases FROM kinds k)
        UNION ALL
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 3, a.num_kol, 0, COALESCE(a.sharh, ''),
               NULL, NULL, 0, a.bed, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN kol a ON a.n_sanad = l.n_sanad AND a.va IN ('k', 'K') AND a.cod_n = -1006 AND a.bed > 0
         WHERE l.purchase AND (SELECT k.purchases FROM kinds k)
        UNION ALL
        -- sales return: its goods, the person's debit postings, its discount, its additions
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 1, b.num, 0,
               'برگشت از فروش ( ' || l.n_sanad || ') ' || COALESCE(g.name, '') || ' '
               || CASE WHEN p_abbr THEN COALESCE(g.ekh, '') ELSE '' END || ' ' || COALESCE(b.comment, ''),
               b.meg::double precision, b.gey, 0, COALESCE(b.meg, 0)::numeric * COALESCE(b.gey, 0), u.name,
               CASE WHEN p_stone THEN b.tol ELSE 0 END, CASE WHEN p_stone THEN b.arz::double precision ELSE 0 END,
               CASE WHEN p_stone THEN g.ghotr ELSE 0 END, CASE WHEN p_stone THEN b.tedad::double precision ELSE 0 END,
               '', '', '', ''
          FROM docs l
          JOIN l_bargf h ON h.codbr = l.n_sanad AND h.codn = p_codkol
          JOIN bargf b ON b.codbr_ = l.n_sanad
          LEFT JOIN kala g ON g.code = b.codekala
          LEFT JOIN vahed u ON u.code = g.v1
         WHERE l.sale_return AND (SELECT k.sales_returns FROM kinds k)
        UNION ALL
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 2, a.num_kol, 0, COALESCE(a.sharh, ''),
               NULL, NULL, a.bed, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN kol a ON a.noa = 'm' AND a.codkol = p_codkol AND a.va = 'Z' AND a.n_sanad = l.n_sanad
                                 AND COALESCE(a.bed, 0) <> 0 AND a.cod_n IS DISTINCT FROM -1006
         WHERE l.sale_return AND (SELECT k.sales_returns FROM kinds k)
        UNION ALL
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 3, 0, 0, ' تخفيف برگشت از فروش شماره  ' || l.n_sanad,
               NULL, NULL, COALESCE(h.mabtakh, 0) + COALESCE(h.takhdar, 0), 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN l_bargf h ON h.codbr = l.n_sanad AND h.codn = p_codkol
         WHERE l.sale_return AND (SELECT k.sales_returns FROM kinds k) AND (COALESCE(h.mabtakh, 0) <> 0 OR COALESCE(h.takhdar, 0) <> 0)
        UNION ALL
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 4, a.num_kol, 0, COALESCE(a.sharh, ''),
               NULL, NULL, 0, COALESCE(a.bed, 0), NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN kol a ON a.va = 'Z' AND a.noa = 'm' AND a.cod_n = -1006 AND a.n_sanad = l.n_sanad
                                 AND (a.ezafat IS NULL OR a.ezafat IN (0, p_codkol))
                                 AND (p_taf = -1 OR a.tafcode = p_taf)
         WHERE l.sale_return AND (SELECT k.sales_returns FROM kinds k)
        UNION ALL
        -- purchase return: its goods, its discount, its additions
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 1, b.num, 0,
               ' برگشت از خريد (' || l.n_sanad || ')' || COALESCE(g.name, '') || ' '
               || CASE WHEN p_abbr THEN COALESCE(g.ekh, '') ELSE '' END || ' ' || COALESCE(b.comment, ''),
               b.meg::double precision, b.gey, COALESCE(b.meg, 0)::numeric * COALESCE(b.gey, 0), 0, u.name,
               CASE WHEN p_stone THEN b.tol ELSE 0 END, CASE WHEN p_stone THEN b.arz::double precision ELSE 0 END,
               CASE WHEN p_stone THEN COALESCE(b.ghotr, g.ghotr) ELSE 0 END,
               CASE WHEN p_stone THEN b.tedad::double precision ELSE 0 END, '', '', '', ''
          FROM docs l
          JOIN bargkh b ON b.codbr_ = l.n_sanad
          LEFT JOIN kala g ON g.code = b.codekala
          LEFT JOIN vahed u ON u.code = g.v1
         WHERE l.purchase_return AND (SELECT k.purchase_returns FROM kinds k)
        UNION ALL
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 2, 0, 0, 'تخفيف برگشت از خريد شماره  ' || l.n_sanad,
               NULL, NULL, 0, COALESCE(h.mabtakh, 0) + COALESCE(h.takhdar, 0), NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN l_bargkh h ON h.codbr = l.n_sanad
         WHERE l.purchase_return AND (SELECT k.purchase_returns FROM kinds k) AND (COALESCE(h.mabtakh, 0) <> 0 OR COALESCE(h.takhdar, 0) <> 0)
        UNION ALL
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 3, a.num_kol, 0, COALESCE(a.sharh, ''),
               NULL, NULL, COALESCE(a.bes, 0), 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN kol a ON a.va = '^' AND a.noa = 'm' AND a.cod_n = -1003 AND a.n_sanad = l.n_sanad
                                 AND (a.ezafat IS NULL OR a.ezafat IN (0, p_codkol))
                                 AND (p_taf = -1 OR a.tafcode = p_taf)
         WHERE l.purchase_return AND (SELECT k.purchase_returns FROM kinds k)
        UNION ALL
        -- objects taken in or given out
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 1, o.id, 0, l.sharh,
               CASE WHEN l.kind = 7 THEN o.entervalue ELSE o.exitvalue END, o.price, l.bed, l.bes, NULL,
               0, 0, 0, CASE WHEN l.kind = 7 THEN o.entervalue ELSE o.exitvalue END, '', '', '', ''
          FROM docs l JOIN oldobject o ON o.id = l.n_sanad AND o.status = CASE WHEN l.kind = 7 THEN 2 ELSE 3 END
         WHERE l.object AND (SELECT k.objects FROM kinds k)
$$;

-- The detailed statement: a sales invoice, purchase or return line of the account is replaced by
-- the document's lines and its discount, addition and charge rows; every row carries the date and
-- num_kol of its ledger line and is ordered by date, num_kol, then as produced. Trade codes 3
-- (stone) and the general one are expanded; the balance brought forward (before date_start) is
-- the account's own lines of that detail code.
CREATE OR REPLACE FUNCTION fnkarkardtarafhesab(noa character varying, codkol integer, date_start character varying,
                                               tafcode integer, datetasvieh character varying DEFAULT NULL)
RETURNS TABLE(va character, num_kol integer, radif integer, tarikh character varying, sharh character varying,
              meghdar double precision, gheymat numeric, bed numeric, bes numeric, mandeh numeric,
              tashkhis character varying, vahed character varying, tol double precision, arz double precision,
              ghotr double precision, tedad double precision, carid character varying, barnameid character varying,
              statuscheckdaryafti character varying, statuscheckpardakhti character varying)
-- One SELECT, STABLE, without SET or STRICT: the caller's query takes it in as a subquery, planned
-- with the caller's values (constants fold, absent branches drop) and read without a copy of its rows.
LANGUAGE sql STABLE
AS $$
    -- The settings the rows are written by.
    WITH opts AS (
        SELECT setting_text(412) = '3' AS stone, setting_text(406) = '1' AS driver, setting_text(616) = '1' AS code,
               setting_text(330) = '1' AS abbr, setting_text(323) AS discount
    ),
    -- The balance brought forward: the account's own lines of the detail code before the start
    -- date; none without a start date or with the connection's tmp_mandehtemptable.
    opening AS (
        SELECT COALESCE(sum(COALESCE(k.bed, 0) - COALESCE(k.bes, 0)), 0) AS balance
          FROM kol k
         WHERE k.noa = fnkarkardtarafhesab.noa
           AND (fnkarkardtarafhesab.codkol = -1111 OR k.codkol = fnkarkardtarafhesab.codkol)
           AND (fnkarkardtarafhesab.tafcode = -1 OR k.tafcode = fnkarkardtarafhesab.tafcode
                OR (fnkarkardtarafhesab.tafcode = 0 AND k.tafcode IS NULL))
           AND k.date1 < COALESCE(NULLIF(btrim(fnkarkardtarafhesab.date_start), ''), '-1111')
    ),
    -- The account's lines, each with what it expands into; a sales invoice's freight (-12345) and
    -- pumping (-33333) lines are read here once, not looked up per invoice. kind: 0 a plain line,
    -- 1 an expense line, 2 freight or pumping, 3 a sales invoice, 4 a purchase, 5 a sales return,
    -- 6 a purchase return, 7 an object taken in, 8 an object given out; it leads the row, since
    -- every branch below filters on it. The letter is tested by its first byte ("char", read
    -- without the text copy that ascii() or a trim makes of each line), an Arabic letter's first
    -- byte then by the whole letter.
    lines AS MATERIALIZED (
        SELECT (CASE WHEN k.cod_n = -12345 OR k.cod_n = -33333 THEN 2
                     ELSE CASE k.va::"char"
                              WHEN 'f' THEN CASE WHEN COALESCE(k.bes, 0) = 0 AND k.cod_n IS DISTINCT FROM -1002 THEN 3 ELSE 0 END
                              WHEN 'F' THEN CASE WHEN COALESCE(k.bes, 0) = 0 AND k.cod_n IS DISTINCT FROM -1002 THEN 3 ELSE 0 END
                              WHEN 'r' THEN CASE WHEN COALESCE(k.bed, 0) = 0 AND k.cod_n > 0 THEN 4 ELSE 0 END
                              WHEN 'R' THEN CASE WHEN COALESCE(k.bed, 0) = 0 AND k.cod_n > 0 THEN 4 ELSE 0 END
                              WHEN 'Z' THEN CASE WHEN k.cod_n IS DISTINCT FROM -1006 THEN 5 ELSE 0 END
                              WHEN '^' THEN CASE WHEN k.cod_n IS DISTINCT FROM -1003 THEN 6 ELSE 0 END
                              WHEN 'h' THEN CASE WHEN COALESCE(k.bed, 0) = 0 AND k.cod_n > 0 THEN 1 ELSE 0 END
                              WHEN 'H' THEN CASE WHEN COALESCE(k.bed, 0) = 0 AND k.cod_n > 0 THEN 1 ELSE 0 END
                              WHEN 'غ'::"char" THEN CASE WHEN k.va <> 'غ' THEN 0 WHEN k.cod_n > 0 AND COALESCE(k.bed, 0) = 0 THEN 7
                                                  WHEN k.cod_n > 0 AND COALESCE(k.bes, 0) = 0 THEN 8 ELSE 0 END
                              ELSE 0 END END)::smallint AS kind,
               k.num_kol, k.va, k.n_sanad, k.cod_n, k.date1, k.percent, COALESCE(k.bed, 0) AS bed, COALESCE(k.bes, 0) AS bes,
               CASE WHEN (SELECT o.driver FROM opts o) THEN COALESCE(k.sharh, '') || COALESCE(NULLIF(' ' || gardesh_driver_text(k.va, k.n_sanad, k.cod_n), ' '), '')
                    ELSE COALESCE(k.sharh, '') END AS sharh
          FROM statement_lines(fnkarkardtarafhesab.noa, fnkarkardtarafhesab.codkol, fnkarkardtarafhesab.tafcode, COALESCE(NULLIF(btrim(fnkarkardtarafhesab.date_start), ''), '-1111')) k
    ),
    -- The lines that expand into a document's rows (and the freight they take): the branches below
    -- each read only these, picked by a flag of their kind: the planner reckons a flag true for half
    -- the rows and a kind's number for very few, and for very few it probes the goods row by row.
    docs AS MATERIALIZED (
        SELECT l.kind, l.kind = 3 AS sale, l.num_kol, l.va, l.date1, l.n_sanad, l.cod_n, l.sharh, l.bed, l.bes FROM lines l WHERE l.kind >= 2
    ),
    -- The kinds of document (and freight) present: the branches of an absent kind are skipped without
    -- reading docs.
    kinds AS (
        SELECT bool_or(d.kind = 2) AS freights, bool_or(d.kind = 3) AS sales, bool_or(d.kind BETWEEN 4 AND 8) AS others
          FROM docs d
    ),
    freight AS (
        SELECT k.n_sanad, CASE k.cod_n WHEN -12345 THEN 4 ELSE 5 END AS part, sum(k.bed) AS bed
          FROM docs k
         WHERE fnkarkardtarafhesab.codkol <> -1111 AND k.kind = 2 AND k.va IN ('f', 'F') AND k.bes = 0
         GROUP BY 1, 2
    ),
    -- The account's charge lines (kind exactly "M") by invoice and charge, in one read.
    charges AS (
        SELECT a.n_sanad, a.cod_n, sum(COALESCE(a.bes, 0)) AS bes
          FROM kol a
         WHERE a.noa = 'M' AND a.codkol = fnkarkardtarafhesab.codkol AND a.va IN ('f', 'F') AND COALESCE(a.bed, 0) = 0
           AND (fnkarkardtarafhesab.tafcode = -1 OR a.tafcode = fnkarkardtarafhesab.tafcode)
         GROUP BY a.n_sanad, a.cod_n
    ),
    -- Produced rows: (ledger line, part, order within the part, texts and amounts). The branches
    -- that carry most rows give their columns in the union's own types (ord bigint, the texts
    -- text): the union is then read as one append, without a projection level per group of branches.
    produced AS (
        -- sales invoice lines, goods and services by radif
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 1 AS part, f.radif::bigint AS ord, f.num AS ord2,
               CASE WHEN f.codekala > 0 THEN
                        ' ف(' || l.n_sanad || ')'
                        || CASE WHEN (SELECT o.code FROM opts o) THEN ' کد کالا ' || f.codekala || ' :' ELSE '' END
                        || COALESCE(g.name, '') || ' ' || CASE WHEN (SELECT o.abbr FROM opts o) THEN COALESCE(g.ekh, '') ELSE '' END
                        || ' ' || COALESCE(f.sharh, '')
                        || CASE WHEN (SELECT o.stone FROM opts o) AND COALESCE(f.tedad, 0) <> 0 THEN ' تعداد: ' || f.tedad ELSE '' END
                        || CASE WHEN NULLIF(f.carid, '') IS NOT NULL
                                THEN ' شماره ماشين: ' || f.carid || ' ' || COALESCE(f.barnameid, '') || ' '
                                     || COALESCE(f.mashin, '') || ' ' || COALESCE(f.pate, '') ELSE '' END
                    ELSE 'ف' || l.n_sanad || ')' || COALESCE(ld.sharh, '') || ' ' || COALESCE(f.sharh, '')
                        || CASE WHEN (SELECT o.stone FROM opts o) AND COALESCE(f.tedad, 0) <> 0 THEN ' تعداد: ' || f.tedad ELSE '' END
               END AS sharh,
               f.meg::double precision AS meghdar, f.gey AS gheymat,
               -- a whole quantity reaches numeric without the float's text form
               round(CASE WHEN f.meg = trunc(f.meg) AND abs(f.meg) < 1e15 THEN f.meg::bigint::numeric
                          ELSE COALESCE(f.meg, 0)::numeric END * COALESCE(f.gey, 0)) AS bed, 0::numeric AS bes,
               CASE WHEN f.codekala > 0 THEN u.name END AS vahed,
               CASE WHEN (SELECT o.stone FROM opts o) THEN f.tol END AS tol, CASE WHEN (SELECT o.stone FROM opts o) THEN f.arz END AS arz,
               CASE WHEN (SELECT o.stone FROM opts o) AND f.codekala > 0 THEN g.ghotr END AS ghotr,
               CASE WHEN (SELECT o.stone FROM opts o) AND f.codekala > 0 THEN f.tedad END AS tedad,
               f.carid::text AS carid, f.barnameid::text AS barnameid, NULL::text AS st_in, NULL::text AS st_out
          FROM docs l
          JOIN facto f ON f.numfact = l.n_sanad AND f.codekala <> 0
          LEFT JOIN kala g ON f.codekala > 0 AND g.code = f.codekala
          LEFT JOIN vahed u ON u.code = g.v1
          -- a service line's income kind, looked up for service lines only
          LEFT JOIN LATERAL (SELECT x.sharh FROM dara d JOIN l_dar x ON x.code = d.hasel
                              WHERE f.codekala < 0 AND d.code = -f.codekala) ld ON true
         WHERE l.sale AND (SELECT k.sales FROM kinds k)
        UNION ALL
        -- the invoice's discount
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 2, 0, 0, ' تخفيف فاکتور  فروش شماره  ' || l.n_sanad,
               NULL, NULL, 0, h.takh, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN fact h ON h.numfact = l.n_sanad
         WHERE l.sale AND (SELECT k.sales FROM kinds k) AND COALESCE(h.takh, 0) <> 0
        UNION ALL
        -- its additions and levies, the buyer's or everyone's
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 3, a.num_kol, 0, COALESCE(a.sharh, ''),
               NULL, NULL, COALESCE(a.bes, 0), 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN kol a ON a.n_sanad = l.n_sanad AND a.va IN ('f', 'F') AND a.cod_n IN (-1003, -1005)
         WHERE l.sale AND (SELECT k.sales FROM kinds k)
           AND (CASE WHEN fnkarkardtarafhesab.tafcode = -1 THEN a.ezafat = fnkarkardtarafhesab.codkol OR a.ezafat IS NULL
                     ELSE a.tafcode = fnkarkardtarafhesab.tafcode AND a.ezafat = fnkarkardtarafhesab.codkol END)
        UNION ALL
        -- its freight (4) and pumping (5), the account's own lines
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, c.part, 0, 0,
               CASE c.part WHEN 4 THEN ' کرايه حمل فاکتور فروش شماره ' ELSE ' هزينه پمپاژ فاکتور فروش شماره  ' END || l.n_sanad,
               NULL, NULL, c.bed, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN freight c ON c.n_sanad = l.n_sanad
         WHERE l.sale AND (SELECT k.sales AND k.freights FROM kinds k)
        UNION ALL
        -- its charges: the account's lines of kind exactly "M" against the invoice's first charge
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 6, 0, 0,
               CASE WHEN fnkarkardtarafhesab.tafcode = -1 THEN ' هزينه فاکتور فروش' || l.n_sanad ELSE ' هزينه فاکتور فروش ' || l.n_sanad END,
               NULL, NULL, 0, c.bes, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
          FROM docs l JOIN charges c ON c.n_sanad = l.n_sanad
         WHERE l.sale AND (SELECT k.sales FROM kinds k)
           AND c.cod_n = -(SELECT min(d.code) FROM dara d JOIN facto s ON d.hasel = -s.codekala
                            WHERE s.numfact = l.n_sanad AND s.codekala < 0 AND btrim(d.va::text) = l.n_sanad::text)
        UNION ALL
        -- purchases, returns and objects: planned and read only when the account has them
        SELECT x.* FROM statement_other_documents(
                   ARRAY(SELECT d.num_kol FROM docs d WHERE d.kind BETWEEN 4 AND 8 ORDER BY d.num_kol),
                   ARRAY(SELECT d.kind FROM docs d WHERE d.kind BETWEEN 4 AND 8 ORDER BY d.num_kol),
                   ARRAY(SELECT d.sharh FROM docs d WHERE d.kind BETWEEN 4 AND 8 ORDER BY d.num_kol),
                   fnkarkardtarafhesab.codkol, fnkarkardtarafhesab.tafcode, (SELECT o.stone FROM opts o),
                   (SELECT o.code FROM opts o), (SELECT o.abbr FROM opts o), (SELECT o.discount FROM opts o)) x
         WHERE (SELECT k.others FROM kinds k)
        UNION ALL
        -- everything else as it stands; an expense line with its quantity, cheques with their state
        -- (the text as the union's own type: no projection level over these rows)
        SELECT l.num_kol, l.va, l.date1, l.n_sanad, 1, 0::bigint, 0, l.sharh::text,
               CASE WHEN l.kind = 1 THEN l.percent END,
               CASE WHEN l.kind = 1 AND l.percent <> 0 THEN l.bes / l.percent::numeric END,
               l.bed, l.bes, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
               CASE WHEN l.va::"char" = 'س'::"char" AND l.va = 'س' THEN (SELECT c.statuscurrentstring FROM checkque_daryafti c WHERE c.idcheck = l.cod_n)::text END,
               CASE WHEN l.va::"char" = 'ش'::"char" AND l.va = 'ش' THEN (SELECT c.statuscurrentcheckquestring FROM checkque_pardakhti c WHERE c.id = l.cod_n)::text END
          FROM lines l
         WHERE l.kind <= 1
    )
    ,
    -- Each date's place in text order, so that the rows sort by integers (texts of one date tie on
    -- their first bytes and are compared whole, a costly sort).
    dates AS (
        SELECT d.date1, (row_number() OVER (ORDER BY d.date1 COLLATE "C"))::integer AS place
          FROM (SELECT DISTINCT l.date1 FROM lines l WHERE l.date1 IS NOT NULL) d
    )
    -- Numbered in date, num_kol and produced order, with the running balance, in one window pass
    -- that also gives the output columns (no level above it); the text and figure columns a branch
    -- leaves empty travel as nulls through the sort and are filled here. The date's place and
    -- num_kol make one integer (line_key), so that rows of different lines are told apart by their
    -- first sort key alone. The rows leave in radif order (the window's own order: no second sort),
    -- which the callers read as it comes. Without a start date (the common case) the balance
    -- brought forward is planned away.
    SELECT k.va, k.num_kol, (row_number() OVER w)::integer, k.date1::varchar, k.sharh::varchar, k.meghdar, k.gheymat, k.bed, k.bes,
           abs(CASE WHEN COALESCE(NULLIF(btrim(fnkarkardtarafhesab.date_start), ''), '-1111') = '-1111' OR to_regclass('pg_temp.tmp_mandehtemptable') IS NOT NULL
                THEN sum(k.bed - k.bes) OVER w ELSE (SELECT o.balance FROM opening o) + sum(k.bed - k.bes) OVER w END),
           statement_detail_nature(CASE WHEN COALESCE(NULLIF(btrim(fnkarkardtarafhesab.date_start), ''), '-1111') = '-1111' OR to_regclass('pg_temp.tmp_mandehtemptable') IS NOT NULL
                THEN sum(k.bed - k.bes) OVER w ELSE (SELECT o.balance FROM opening o) + sum(k.bed - k.bes) OVER w END),
           k.vahed::varchar, COALESCE(k.tol, 0)::double precision,
           COALESCE(k.arz, 0)::double precision, COALESCE(k.ghotr, 0)::double precision, COALESCE(k.tedad, 0)::double precision,
           COALESCE(k.carid, '')::varchar, COALESCE(k.barnameid, '')::varchar, COALESCE(k.st_in, '')::varchar,
           COALESCE(k.st_out, '')::varchar
      FROM (SELECT p.*, (COALESCE(d.place, 2147483647)::bigint << 32) | (p.num_kol::bigint + 2147483648) AS line_key
              FROM produced p
              LEFT JOIN dates d ON d.date1 = p.date1
             WHERE NULLIF(fnkarkardtarafhesab.datetasvieh, '123') IS NULL
                OR NOT ((p.va IN ('f', 'F') AND settled_after(true, p.n_sanad, NULLIF(fnkarkardtarafhesab.datetasvieh, '123')))
                        OR (p.va IN ('r', 'R') AND settled_after(false, p.n_sanad, NULLIF(fnkarkardtarafhesab.datetasvieh, '123'))))) k
    WINDOW w AS (ORDER BY k.line_key, k.part, k.ord, k.ord2 ROWS UNBOUNDED PRECEDING)
     ORDER BY k.line_key, k.part, k.ord, k.ord2;
$$;

-- Every person's balance columns (code above 0) from the ledger by the rule of
-- spname_mo_update_one_person (person_balances). Only rows that differ are written: they are
-- found without a lock, then locked in code order (as savers lock persons at their commit, so
-- neither waits on the other in a cycle). A row a saver changed meanwhile (its xmin moved: the
-- saver committed rows the first reading did not see) is counted again after the lock; the others
-- take the first reading. A saver still open adds its own change to what is written when it
-- commits.
CREATE OR REPLACE FUNCTION spname_mo_update() RETURNS void
LANGUAGE plpgsql
-- Every person against every person's sums: hash joins whatever the statistics of name_mo say
-- (a fresh or much updated table is taken for a few rows, and a nested loop over the sums then
-- runs for every person); the last-debit probe stays a nested loop, the only plan it has.
SET enable_nestloop = off
AS $$
DECLARE
    found_rows bigint;
    moved integer[];
BEGIN
    -- Filled and read whole, joined by hash or merge: no key to keep up and no statistics to
    -- gather (the planner takes its size from its pages).
    IF to_regclass('pg_temp.person_balances_seen') IS NULL THEN
        CREATE TEMP TABLE person_balances_seen (
            code integer, seen xid, sumbed numeric, sumbes numeric, man_n numeric, mah_n varchar,
            datebedehe varchar, mabbedehe numeric);
    END IF;
    TRUNCATE pg_temp.person_balances_seen;
    -- The rows that differ, with the version of each that was read.
    INSERT INTO pg_temp.person_balances_seen
    SELECT b.code, b.seen, b.sumbed, b.sumbes, b.man_n, b.mah_n, b.datebedehe, b.mabbedehe
      FROM person_balances(NULL) b
     WHERE b.stale;
    GET DIAGNOSTICS found_rows = ROW_COUNT;
    IF found_rows = 0 THEN
        RETURN;
    END IF;
    -- Locked in code order; a row locked after a saver's commit is its newest version: its xmin
    -- tells that it moved.
    SELECT array_agg(l.code) FILTER (WHERE NOT (l.xmin = l.seen)) INTO moved
      FROM (SELECT n.code, n.xmin, r.seen FROM name_mo n JOIN pg_temp.person_balances_seen r ON r.code = n.code
             ORDER BY n.code FOR UPDATE OF n) l;
    IF to_regclass('pg_temp.stored_balance_pending') IS NOT NULL THEN
        DELETE FROM pg_temp.stored_balance_pending p
         WHERE p.kind = 'm' AND p.code IN (SELECT r.code FROM pg_temp.person_balances_seen r);
    END IF;
    IF moved IS NOT NULL THEN
        UPDATE pg_temp.person_balances_seen r
           SET sumbed = b.sumbed, sumbes = b.sumbes, man_n = b.man_n, mah_n = b.mah_n,
               datebedehe = b.datebedehe, mabbedehe = b.mabbedehe
          FROM person_balances(moved) b
         WHERE r.code = b.code;
    END IF;
    UPDATE name_mo n
       SET sumbed = r.sumbed, sumbes = r.sumbes, man_n = r.man_n, mah_n = r.mah_n,
           datebedehe = r.datebedehe, mabbedehe = r.mabbedehe
      FROM pg_temp.person_balances_seen r
     WHERE n.code = r.code
       AND (n.sumbed, n.sumbes, n.man_n, n.mah_n, n.datebedehe, n.mabbedehe)
           IS DISTINCT FROM (r.sumbed, r.sumbes, r.man_n, r.mah_n, r.datebedehe, r.mabbedehe);
    TRUNCATE pg_temp.person_balances_seen;
END $$;

-- Each person's debit and credit turnover and remainder over a period (show_before 1: from
-- date_start on; 0: everything up to date_end); a person appears only with a counted posting.
-- tmp_gardesh_ashakhas_tmpshowjustasnadhesabdari / tmp_gardesh_ashakhas_nottmpshowjustasnadhesabdari
-- of the connection keep only, or leave out, accounting voucher rows.
CREATE OR REPLACE FUNCTION fnkarkard_all_name_mo(date_start character varying, date_end character varying,
                                                 show_before integer)
RETURNS TABLE(sumbed numeric, sumbes numeric, mandehbed numeric, mandehbes numeric, codkol integer)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_from varchar := fnkarkard_all_name_mo.date_start;
    v_to varchar := fnkarkard_all_name_mo.date_end;
    v_all boolean := fnkarkard_all_name_mo.show_before = 0;
    v_only_s boolean := to_regclass('pg_temp.tmp_gardesh_ashakhas_tmpshowjustasnadhesabdari') IS NOT NULL;
    v_no_s boolean := to_regclass('pg_temp.tmp_gardesh_ashakhas_nottmpshowjustasnadhesabdari') IS NOT NULL;
BEGIN
    RETURN QUERY
    SELECT s.bed, s.bes, greatest(s.bed - s.bes, 0), greatest(s.bes - s.bed, 0), s.codkol
      FROM (SELECT k.codkol, sum(COALESCE(k.bed, 0)) AS bed, sum(COALESCE(k.bes, 0)) AS bes
              FROM kol k
             WHERE k.noa = 'm' AND k.date1 <= v_to AND (v_all OR k.date1 >= v_from)
               AND (COALESCE(k.bed, 0) <> 0 OR COALESCE(k.bes, 0) <> 0
                    OR (COALESCE(k.codearz, 0) = 0 AND k.va IS DISTINCT FROM 'a' AND k.va IS DISTINCT FROM 'A'))
               AND NOT COALESCE(k.va = 'غ' AND k.cod_n IN (-1003, -1005), false)
               AND (NOT v_only_s OR k.va IN ('s', 'S'))
               AND (v_only_s OR NOT v_no_s OR k.va IS NULL OR k.va NOT IN ('s', 'S'))
             GROUP BY k.codkol) s;
END $$;

-- A person's open instalments and outstanding cheques on a day, in one row.
CREATE OR REPLACE FUNCTION remain_person(codp integer, datch character varying)
RETURNS TABLE(gest_mab numeric, gest_tedad integer, gestp_mab numeric, gestp_tedad integer,
              chek_mab numeric, chek_tedad integer, chekp_mab numeric, chekp_tedad integer)
LANGUAGE sql STABLE AS $$
    SELECT g.mab, g.n, gp.mab, gp.n, c1.mab + c2.mab, c1.n + c2.n, p1.mab + p2.mab, p1.n + p2.n
      FROM (SELECT COALESCE(sum(x.mab), 0) AS mab, count(*)::integer AS n FROM gest x
             WHERE x.va = '1' AND x.codp = remain_person.codp) g,
           (SELECT COALESCE(sum(x.mab), 0) AS mab, count(*)::integer AS n FROM gestp x
             WHERE x.va = '1' AND x.codp = remain_person.codp) gp,
           (SELECT COALESCE(sum(x.mab), 0) AS mab, count(*)::integer AS n FROM chek x
             WHERE x.code_p = remain_person.codp
               AND (x.pas IN ('v', 'V', 'm', 'M') OR (x.pas IN ('k', 'K') AND x.datch > remain_person.datch))
               AND NOT EXISTS (SELECT 1 FROM kol k WHERE k.codkol = remain_person.codp AND k.noa = 'm'
                                                     AND k.va = '4' AND k.cod_n = x.num_ch)) c1,
           (SELECT COALESCE(sum(x.mabcheck), 0) AS mab, count(*)::integer AS n FROM checkque_daryafti x
             WHERE x.codepayingperson = remain_person.codp AND x.duedate >= remain_person.datch) c2,
           (SELECT COALESCE(sum(x.mab), 0) AS mab, count(*)::integer AS n FROM chek_p x
             WHERE x.pas IN ('d', 'D') AND x.codname = remain_person.codp) p1,
           (SELECT COALESCE(sum(x.mabcheck), 0) AS mab, count(*)::integer AS n FROM checkque_pardakhti x
             WHERE x.coderecipientperson = remain_person.codp AND x.duedate >= remain_person.datch) p2
$$;

-- Every person's phones text (fn_tell) rewritten.
CREATE OR REPLACE FUNCTION updatephonsperson() RETURNS void
LANGUAGE sql AS $$
    UPDATE name_mo n SET telephons = fn_tell(n.code)
     WHERE n.code > 0 AND n.telephons IS DISTINCT FROM fn_tell(n.code);
$$;
