-- Account roles of the automatic voucher: the completeness check, the cash-box detail and the
-- accounts (general codk, subsidiary codm, detail cod) of each kind of party a voucher line names.
-- A party whose master record lacks its subsidiary, or names one that is gone from moe, gives no
-- row, so a rule joining it writes no line.

-- Every role the posting reads has a default row whose subsidiary still exists (index 1, its
-- general account, is non-zero as well as index 2: a subsidiary deleted from moe keeps a stale
-- code in the role row and would give lines with general account 0).
CREATE OR REPLACE FUNCTION coding_complete()
RETURNS boolean LANGUAGE sql STABLE AS $$
    SELECT NOT EXISTS (
        SELECT 1
        FROM unnest(ARRAY[1, 2, 3, 4, 21, 11, 13, 16, 14, 28, 19, 23, 15, 17, 44, 12, 18, 29, 35, 36, 37,
                          38, 40, 41, 42]) AS r(role)
        WHERE setcodingnew(2, r.role) = 0 OR setcodingnew(1, r.role) = 0)
$$;

-- @CofferTaf: the detail account of the first cash box.
CREATE OR REPLACE FUNCTION coffer_taf()
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT t.code FROM taf t WHERE t.va = 7 AND t.codgtaf = 6 AND t.cota = 1 AND t.como = 0 ORDER BY t.code LIMIT 1
$$;

-- A role's accounts, with the detail the rule gives.
CREATE OR REPLACE FUNCTION auto_acc_role(p_role integer, p_detail integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, p_detail FROM moe m WHERE m.code = setcodingnew(2, p_role) AND m.code <> 0
$$;

-- A person: the subsidiary given (a document's or the work list's) when above 0, otherwise the
-- subsidiary of the person's group; the detail is the person's own.
CREATE OR REPLACE FUNCTION auto_acc_person(p_person integer, p_moe integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, n.codetaf
    FROM name_mo n
    LEFT JOIN gsh g ON g.code = n.gcod
    JOIN moe m ON m.code = CASE WHEN COALESCE(p_moe, 0) > 0 THEN p_moe ELSE g.moe END
    WHERE n.code = p_person
$$;

CREATE OR REPLACE FUNCTION auto_acc_bank(p_bank integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, b.codtaf FROM bank b JOIN moe m ON m.code = b.moe WHERE b.code = p_bank
$$;

CREATE OR REPLACE FUNCTION auto_acc_expense(p_expense integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, h.codtaf FROM hazen h JOIN moe m ON m.code = h.moe WHERE h.code = p_expense
$$;

CREATE OR REPLACE FUNCTION auto_acc_income(p_income integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, d.codtaf FROM l_dar d JOIN moe m ON m.code = d.moe WHERE d.code = p_income
$$;

-- A card reader carries its general account itself.
CREATE OR REPLACE FUNCTION auto_acc_card_reader(p_reader integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT k.codekol, k.codemoeen, k.codetaf FROM bank_kardkhan k
    WHERE k.id = p_reader AND COALESCE(k.codekol, 0) <> 0 AND COALESCE(k.codemoeen, 0) <> 0
$$;

-- A warehouse and a goods group (through the goods) have a subsidiary and no detail.
CREATE OR REPLACE FUNCTION auto_acc_warehouse(p_warehouse integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, NULL::integer FROM anbar a JOIN moe m ON m.code = a.codema WHERE a.code = p_warehouse
$$;

CREATE OR REPLACE FUNCTION auto_acc_goods_group(p_goods integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, NULL::integer
    FROM kala k JOIN gkala g ON g.code = k.gcod JOIN moe m ON m.code = g.moe WHERE k.code = p_goods
$$;

-- A project: its subsidiary, with the detail stored on the project document.
CREATE OR REPLACE FUNCTION auto_acc_project(p_project integer, p_detail integer)
RETURNS TABLE (codk integer, codm integer, cod integer) LANGUAGE sql STABLE AS $$
    SELECT m.coko, m.code, p_detail FROM project p JOIN moe m ON m.code = p.moencode WHERE p.id = p_project
$$;
