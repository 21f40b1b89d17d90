-- Stored balances kept by what each transaction posts: a person's debit, credit and balance in
-- name_mo, and a goods item's stock-card balance in kala.kardex_balance. Statement triggers on kol
-- and kardex_an add each statement's change per owner into a table of the connection, which no
-- other connection sees or waits on; at the commit the owners' rows are locked in key order (goods
-- before persons, as the invoice's stock recount takes them) and the changes are added in one
-- statement per owner kind. So the locks are held only for the commit, and no stored figure is
-- ever a sum read in a snapshot that lacks another saver's rows: two savers of one buyer queue on
-- his row and each adds its own change to what the other left.

-- The card's balance (in minus out over every row), unrounded: mogod is this rounded as its
-- writer rounds it. Filled from the card when the column is new.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = 'kala'::regclass AND attname = 'kardex_balance'
               AND NOT attisdropped) THEN
        RETURN;
    END IF;
    ALTER TABLE kala ADD COLUMN kardex_balance numeric;
    UPDATE kala k SET kardex_balance = COALESCE(s.q, 0)
    FROM kala g LEFT JOIN (SELECT a.codekala, sum(COALESCE(a.megv, 0)::numeric) - sum(COALESCE(a.megs, 0)::numeric) AS q
                           FROM kardex_an a GROUP BY a.codekala) s ON s.codekala = g.code
    WHERE k.code = g.code;
END
$$;

-- Persons' sums from the ledger once, before their changes start to be added.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = 'kol'::regclass AND tgname = 'kol_stored_balances_insert') THEN
        RETURN;
    END IF;
    UPDATE name_mo n
       SET sumbed = COALESCE(s.bed, 0), sumbes = COALESCE(s.bes, 0), man_n = abs(COALESCE(s.bes, 0) - COALESCE(s.bed, 0)),
           mah_n = CASE WHEN COALESCE(s.bes, 0) - COALESCE(s.bed, 0) < 0 THEN 'بدهكار'
                        WHEN COALESCE(s.bes, 0) - COALESCE(s.bed, 0) > 0 THEN 'بستانكار' ELSE 'بي حساب' END
      FROM name_mo m
      LEFT JOIN (SELECT k.codkol, sum(k.bed) AS bed, sum(k.bes) AS bes FROM kol k
                 WHERE k.noa = 'm' AND NOT COALESCE(k.va = 'غ' AND k.cod_n IN (-1003, -1005), false)
                 GROUP BY k.codkol) s ON s.codkol = m.code
     WHERE n.code = m.code;
END
$$;

-- The connection's pending changes, made on its first posting: per person (kind 'm') the debit
-- and credit to add and whether a dated debit row came or went (the last debit is then read
-- again); per goods item (kind 'g') the quantity to add. One row in stored_balance_commit per
-- transaction fires stored_balances_at_commit when it commits.
CREATE OR REPLACE FUNCTION stored_balances_pending() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass('pg_temp.stored_balance_pending') IS NOT NULL THEN
        RETURN;
    END IF;
    CREATE TEMP TABLE stored_balance_pending (
        kind char(1) NOT NULL,
        code integer NOT NULL,
        bed numeric NOT NULL DEFAULT 0,
        bes numeric NOT NULL DEFAULT 0,
        debit boolean NOT NULL DEFAULT false,
        PRIMARY KEY (kind, code));
    CREATE TEMP TABLE stored_balance_commit (one integer PRIMARY KEY);
    CREATE CONSTRAINT TRIGGER stored_balances_at_commit AFTER INSERT ON pg_temp.stored_balance_commit
        DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION stored_balances_at_commit();
END
$$;

-- Drops this transaction's pending change of one owner, for a writer that sums the owner's rows
-- itself (under the owner's lock, so the sum holds the change).
CREATE OR REPLACE FUNCTION stored_balances_forget(p_kind character, p_code integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass('pg_temp.stored_balance_pending') IS NOT NULL THEN
        DELETE FROM pg_temp.stored_balance_pending p WHERE p.kind = p_kind AND p.code = p_code;
    END IF;
END
$$;

-- Goods: the pending quantities of `p_goods` (NULL: of every pending item) added to the card
-- balance, the rows locked in code order first.
CREATE OR REPLACE FUNCTION stored_goods_balances_apply(p_goods integer[] DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    codes integer[];
BEGIN
    IF to_regclass('pg_temp.stored_balance_pending') IS NULL THEN
        RETURN;
    END IF;
    -- The codes first, so that each statement reaches kala by its key (never a join that the
    -- planner, without statistics of the connection's table, drives from kala).
    SELECT array_agg(p.code ORDER BY p.code) INTO codes FROM pg_temp.stored_balance_pending p
     WHERE p.kind = 'g' AND p.bed <> 0 AND (p_goods IS NULL OR p.code = ANY (p_goods));
    IF codes IS NULL THEN
        RETURN;
    END IF;
    PERFORM 1 FROM kala k WHERE k.code = ANY (codes) ORDER BY k.code FOR UPDATE OF k;
    UPDATE kala k SET kardex_balance = COALESCE(k.kardex_balance, 0) + p.bed
      FROM pg_temp.stored_balance_pending p
     WHERE k.code = ANY (codes) AND p.kind = 'g' AND p.code = k.code;
    UPDATE pg_temp.stored_balance_pending p SET bed = 0 WHERE p.kind = 'g' AND p.code = ANY (codes);
END
$$;

-- Persons: the pending debits and credits added to sumbed and sumbes (balance and its nature
-- following), the rows locked in code order first; the last debit read again, backwards along
-- kol_person_balance, for the persons whose dated debits changed. Each statement after the lock
-- sees every committed row of those persons.
CREATE OR REPLACE FUNCTION stored_person_balances_apply() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    codes integer[];
BEGIN
    IF to_regclass('pg_temp.stored_balance_pending') IS NULL THEN
        RETURN;
    END IF;
    SELECT array_agg(p.code ORDER BY p.code) INTO codes
      FROM pg_temp.stored_balance_pending p
     WHERE p.kind = 'm' AND (p.bed <> 0 OR p.bes <> 0 OR p.debit);
    IF codes IS NULL THEN
        DELETE FROM pg_temp.stored_balance_pending WHERE kind = 'm';
        RETURN;
    END IF;
    PERFORM 1 FROM name_mo n WHERE n.code = ANY (codes) ORDER BY n.code FOR UPDATE OF n;
    -- Sums and last debit in one write of each row (a row updated twice leaves two versions).
    UPDATE name_mo n
       SET sumbed = CASE WHEN c.summed THEN COALESCE(n.sumbed, 0) + p.bed ELSE n.sumbed END,
           sumbes = CASE WHEN c.summed THEN COALESCE(n.sumbes, 0) + p.bes ELSE n.sumbes END,
           man_n = CASE WHEN c.summed THEN abs((COALESCE(n.sumbes, 0) + p.bes) - (COALESCE(n.sumbed, 0) + p.bed))
                        ELSE n.man_n END,
           mah_n = CASE WHEN NOT c.summed THEN n.mah_n
                        WHEN (COALESCE(n.sumbes, 0) + p.bes) - (COALESCE(n.sumbed, 0) + p.bed) < 0 THEN 'بدهكار'
                        WHEN (COALESCE(n.sumbes, 0) + p.bes) - (COALESCE(n.sumbed, 0) + p.bed) > 0 THEN 'بستانكار'
                        ELSE 'بي حساب' END,
           datebedehe = CASE WHEN p.debit THEN d.date1 ELSE n.datebedehe END,
           mabbedehe = CASE WHEN p.debit THEN COALESCE(d.bed, 0) ELSE n.mabbedehe END
      FROM pg_temp.stored_balance_pending p
      CROSS JOIN LATERAL (SELECT p.bed <> 0 OR p.bes <> 0 AS summed) c
      LEFT JOIN LATERAL (
            SELECT k.date1, k.bed FROM kol k
             WHERE p.debit AND k.noa = 'm' AND k.codkol = p.code AND k.date1 IS NOT NULL AND k.bed <> 0
               AND k.va IS DISTINCT FROM 'غ'
             ORDER BY k.date1 DESC, k.num_kol DESC
             LIMIT 1) d ON true
     WHERE n.code = ANY (codes) AND p.kind = 'm' AND p.code = n.code AND (c.summed OR p.debit);
    DELETE FROM pg_temp.stored_balance_pending WHERE kind = 'm';
END
$$;

CREATE OR REPLACE FUNCTION stored_balances_at_commit() RETURNS trigger LANGUAGE plpgsql
    SET plan_cache_mode = force_generic_plan AS $$
BEGIN
    PERFORM stored_goods_balances_apply(NULL);
    PERFORM stored_person_balances_apply();
    DELETE FROM pg_temp.stored_balance_pending;
    DELETE FROM pg_temp.stored_balance_commit;
    RETURN NULL;
END
$$;

-- A person's rows of one statement, added with their sign. Rows of kind "غ" with cod_n -1003 or
-- -1005 stay out of the sums, as in spname_mo_update_one_person.
CREATE OR REPLACE FUNCTION stored_balances_note_persons(p_codes integer[], p_bed numeric[], p_bes numeric[],
                                                        p_debit boolean[]) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pg_temp.stored_balance_pending AS p (kind, code, bed, bes, debit)
    SELECT 'm', u.code, sum(u.bed), sum(u.bes), bool_or(u.debit)
      FROM unnest(p_codes, p_bed, p_bes, p_debit) AS u(code, bed, bes, debit)
     GROUP BY u.code
    ON CONFLICT (kind, code) DO UPDATE
       SET bed = p.bed + EXCLUDED.bed, bes = p.bes + EXCLUDED.bes, debit = p.debit OR EXCLUDED.debit;
    INSERT INTO pg_temp.stored_balance_commit VALUES (1) ON CONFLICT DO NOTHING;
END
$$;

DROP FUNCTION IF EXISTS stored_balances_note_goods(integer[], numeric[], varchar[]);
DROP FUNCTION IF EXISTS stored_balances_note_goods(integer[], numeric[], varchar[], integer[], integer[]);
CREATE OR REPLACE FUNCTION stored_balances_note_goods(p_codes integer[], p_quantity numeric[])
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pg_temp.stored_balance_pending AS p (kind, code, bed)
    SELECT 'g', u.code, sum(u.q) FROM unnest(p_codes, p_quantity) AS u(code, q) GROUP BY u.code
    ON CONFLICT (kind, code) DO UPDATE SET bed = p.bed + EXCLUDED.bed;
    INSERT INTO pg_temp.stored_balance_commit VALUES (1) ON CONFLICT DO NOTHING;
END
$$;

-- kol: the person rows a statement added (sign 1) or removed (-1); an update counts only the rows
-- whose figures changed.
CREATE OR REPLACE FUNCTION kol_stored_balances() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    codes integer[];
    bed numeric[];
    bes numeric[];
    debit boolean[];
BEGIN
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(r.codkol), array_agg(COALESCE(r.bed, 0)), array_agg(COALESCE(r.bes, 0)),
               array_agg(COALESCE(r.date1 IS NOT NULL AND r.bed <> 0 AND r.va IS DISTINCT FROM 'غ', false))
          INTO codes, bed, bes, debit
          FROM newrows r
         WHERE r.noa = 'm' AND r.codkol IS NOT NULL AND NOT COALESCE(r.va = 'غ' AND r.cod_n IN (-1003, -1005), false);
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(r.codkol), array_agg(-COALESCE(r.bed, 0)), array_agg(-COALESCE(r.bes, 0)),
               array_agg(COALESCE(r.date1 IS NOT NULL AND r.bed <> 0 AND r.va IS DISTINCT FROM 'غ', false))
          INTO codes, bed, bes, debit
          FROM oldrows r
         WHERE r.noa = 'm' AND r.codkol IS NOT NULL AND NOT COALESCE(r.va = 'غ' AND r.cod_n IN (-1003, -1005), false);
    ELSE
        SELECT array_agg(r.codkol), array_agg(r.s * COALESCE(r.bed, 0)), array_agg(r.s * COALESCE(r.bes, 0)),
               array_agg(COALESCE(r.date1 IS NOT NULL AND r.bed <> 0 AND r.va IS DISTINCT FROM 'غ', false))
          INTO codes, bed, bes, debit
          FROM ((SELECT 1 AS s, n.codkol, n.bed, n.bes, n.va, n.cod_n, n.date1 FROM newrows n WHERE n.noa = 'm'
                 EXCEPT ALL SELECT 1, o.codkol, o.bed, o.bes, o.va, o.cod_n, o.date1 FROM oldrows o WHERE o.noa = 'm')
                UNION ALL
                (SELECT -1, o.codkol, o.bed, o.bes, o.va, o.cod_n, o.date1 FROM oldrows o WHERE o.noa = 'm'
                 EXCEPT ALL SELECT -1, n.codkol, n.bed, n.bes, n.va, n.cod_n, n.date1 FROM newrows n WHERE n.noa = 'm')) r
         WHERE r.codkol IS NOT NULL AND NOT COALESCE(r.va = 'غ' AND r.cod_n IN (-1003, -1005), false);
    END IF;
    IF codes IS NOT NULL THEN
        PERFORM stored_balances_pending();
        PERFORM stored_balances_note_persons(codes, bed, bes, debit);
    END IF;
    RETURN NULL;
END
$$;

-- kardex_an: the goods rows a statement added or removed; an update counts only rows whose
-- movement changed (not the running columns the recount writes). A sale's stock rows whose
-- procedure adds their change to the goods itself (announced in kd.sale_stock_noted for its one
-- insert) are left out.
CREATE OR REPLACE FUNCTION kardex_an_stored_balances() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    codes integer[];
    quantity numeric[];
BEGIN
    IF TG_OP = 'INSERT' AND current_setting('kd.sale_stock_noted', true) = 'on' THEN
        PERFORM set_config('kd.sale_stock_noted', '', true);
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        SELECT array_agg(r.codekala), array_agg(COALESCE(r.megv, 0)::numeric - COALESCE(r.megs, 0)::numeric)
          INTO codes, quantity
          FROM newrows r WHERE r.codekala IS NOT NULL;
    ELSIF TG_OP = 'DELETE' THEN
        SELECT array_agg(r.codekala), array_agg(COALESCE(r.megs, 0)::numeric - COALESCE(r.megv, 0)::numeric)
          INTO codes, quantity
          FROM oldrows r WHERE r.codekala IS NOT NULL;
    ELSE
        SELECT array_agg(r.codekala), array_agg(r.s * (COALESCE(r.megv, 0)::numeric - COALESCE(r.megs, 0)::numeric))
          INTO codes, quantity
          FROM ((SELECT 1 AS s, n.num, n.va, n.numfk, n.codekala, n.codanbar, n.date1, n.megv, n.megs, n.geyv, n.mabv,
                        n.geys, n.mabs FROM newrows n
                 EXCEPT ALL SELECT 1, o.num, o.va, o.numfk, o.codekala, o.codanbar, o.date1, o.megv, o.megs, o.geyv,
                        o.mabv, o.geys, o.mabs FROM oldrows o)
                UNION ALL
                (SELECT -1, o.num, o.va, o.numfk, o.codekala, o.codanbar, o.date1, o.megv, o.megs, o.geyv, o.mabv,
                        o.geys, o.mabs FROM oldrows o
                 EXCEPT ALL SELECT -1, n.num, n.va, n.numfk, n.codekala, n.codanbar, n.date1, n.megv, n.megs, n.geyv,
                        n.mabv, n.geys, n.mabs FROM newrows n)) r
         WHERE r.codekala IS NOT NULL;
    END IF;
    IF codes IS NOT NULL THEN
        PERFORM stored_balances_pending();
        PERFORM stored_balances_note_goods(codes, quantity);
    END IF;
    RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS kol_stored_balances_insert ON kol;
CREATE TRIGGER kol_stored_balances_insert AFTER INSERT ON kol
    REFERENCING NEW TABLE AS newrows FOR EACH STATEMENT EXECUTE FUNCTION kol_stored_balances();
DROP TRIGGER IF EXISTS kol_stored_balances_update ON kol;
CREATE TRIGGER kol_stored_balances_update AFTER UPDATE ON kol
    REFERENCING OLD TABLE AS oldrows NEW TABLE AS newrows FOR EACH STATEMENT EXECUTE FUNCTION kol_stored_balances();
DROP TRIGGER IF EXISTS kol_stored_balances_delete ON kol;
CREATE TRIGGER kol_stored_balances_delete AFTER DELETE ON kol
    REFERENCING OLD TABLE AS oldrows FOR EACH STATEMENT EXECUTE FUNCTION kol_stored_balances();
DROP TRIGGER IF EXISTS kardex_an_stored_balances_insert ON kardex_an;
CREATE TRIGGER kardex_an_stored_balances_insert AFTER INSERT ON kardex_an
    REFERENCING NEW TABLE AS newrows FOR EACH STATEMENT EXECUTE FUNCTION kardex_an_stored_balances();
DROP TRIGGER IF EXISTS kardex_an_stored_balances_update ON kardex_an;
CREATE TRIGGER kardex_an_stored_balances_update AFTER UPDATE ON kardex_an
    REFERENCING OLD TABLE AS oldrows NEW TABLE AS newrows FOR EACH STATEMENT EXECUTE FUNCTION kardex_an_stored_balances();
DROP TRIGGER IF EXISTS kardex_an_stored_balances_delete ON kardex_an;
CREATE TRIGGER kardex_an_stored_balances_delete AFTER DELETE ON kardex_an
    REFERENCING OLD TABLE AS oldrows FOR EACH STATEMENT EXECUTE FUNCTION kardex_an_stored_balances();

-- A goods item's card rows in the recount's walk order: the walk's start and its rows after it.
DROP INDEX IF EXISTS kardex_an_walk;
CREATE INDEX IF NOT EXISTS kardex_an_walk_order ON kardex_an (codekala, date1, kardex_walk_class(va, megv, megs, 'u'), num);
-- The rows no walk has valued yet (written by a writer that does not recount), in the same order.
CREATE INDEX IF NOT EXISTS kardex_an_unwalked ON kardex_an (codekala, date1, kardex_walk_class(va, megv, megs, 'u'), num)
    WHERE (megb IS NULL OR geyb IS NULL OR mabb IS NULL) AND (va IS NULL OR va NOT IN ('1', '2'));
-- A person's rows the stored sums leave out, added back where his balance is read from them.
CREATE INDEX IF NOT EXISTS kol_person_outside_sums ON kol (codkol) INCLUDE (bed, bes)
    WHERE noa = 'm' AND va = 'غ' AND cod_n IN (-1003, -1005);
-- A bank transfer's or card receipt's rows of one invoice (va 'w', cod_n the invoice).
CREATE INDEX IF NOT EXISTS kol_transfer_invoice ON kol (cod_n) WHERE va = 'w';
