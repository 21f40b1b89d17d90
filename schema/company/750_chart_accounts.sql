-- General and subsidiary accounts: task 1 inserts, 2 changes the row `code`, 3 removes it.
-- 0 on success; a failed insert, change or removal is undone and gives -10, -33 or -35. They run
-- inside the caller's transaction and never commit.

CREATE OR REPLACE FUNCTION updatekofromg_hesabrelationship(code integer, cod integer, name varchar, gko integer,
                                                           noa varchar, mah integer, task integer)
RETURNS integer LANGUAGE plpgsql AS $$
#variable_conflict use_variable
BEGIN
    IF task = 1 THEN
        BEGIN
            INSERT INTO ko (cod, name, gko, noa, mah) VALUES (cod, name, gko, noa, mah);
        EXCEPTION WHEN OTHERS THEN
            RETURN -10;
        END;
    ELSIF task = 2 THEN
        BEGIN
            UPDATE ko AS k SET cod = cod, name = name, gko = gko, noa = noa, mah = mah WHERE k.code = code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -33;
        END;
    ELSIF task = 3 THEN
        BEGIN
            DELETE FROM ko AS k WHERE k.code = code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -35;
        END;
    END IF;
    RETURN 0;
END
$$;

CREATE OR REPLACE FUNCTION updatemoefromkorelationship(code integer, coko integer, como integer, sharh varchar,
                                                       task integer)
RETURNS integer LANGUAGE plpgsql AS $$
#variable_conflict use_variable
BEGIN
    IF task = 1 THEN
        BEGIN
            INSERT INTO moe (coko, como, sharh) VALUES (coko, como, sharh);
        EXCEPTION WHEN OTHERS THEN
            RETURN -10;
        END;
    ELSIF task = 2 THEN
        BEGIN
            UPDATE moe AS m SET coko = coko, como = como, sharh = sharh WHERE m.code = code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -33;
        END;
    ELSIF task = 3 THEN
        BEGIN
            DELETE FROM moe AS m WHERE m.code = code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -35;
        END;
    END IF;
    RETURN 0;
END
$$;

-- The next free account-group number; 0 while there is no group. `task` is not read.
CREATE OR REPLACE FUNCTION getmaxnum_ghesab(task integer DEFAULT 0)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT coalesce(max(code_ghesab) + 1, 0) FROM g_hesab
$$;

-- One subsidiary account by its key.
CREATE OR REPLACE FUNCTION get_moenfromcode_id(kod_ integer)
RETURNS SETOF moe LANGUAGE sql STABLE AS $$
    SELECT * FROM moe WHERE code = kod_
$$;

-- Voucher lines hold their general and subsidiary accounts as a foreign key would: the lines'
-- accounts are locked FOR KEY SHARE until the writing transaction ends. A removal locks its
-- account FOR UPDATE before testing for lines, so a line written meanwhile waits for the removal
-- and is refused when its account went; a removal that comes second sees the line. Accounts that
-- did not exist when the statement ran (old rows, lines typed without an account) are let be.
CREATE OR REPLACE FUNCTION mo_hold_accounts()
RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    kos integer[];
    moes integer[];
    missing boolean;
BEGIN
    -- The accounts of the lines' own company, whatever the writer's search path.
    EXECUTE format('SELECT array_agg(k.code) FROM %1$I.ko k WHERE k.code IN (SELECT i.codk FROM inserted i)', TG_TABLE_SCHEMA)
        INTO kos;
    EXECUTE format('SELECT array_agg(m.code) FROM %1$I.moe m WHERE m.code IN (SELECT i.codm FROM inserted i)', TG_TABLE_SCHEMA)
        INTO moes;
    EXECUTE format('SELECT 1 FROM %1$I.ko k WHERE k.code = ANY ($1) ORDER BY k.code FOR KEY SHARE', TG_TABLE_SCHEMA) USING kos;
    EXECUTE format('SELECT 1 FROM %1$I.moe m WHERE m.code = ANY ($1) ORDER BY m.code FOR KEY SHARE', TG_TABLE_SCHEMA) USING moes;
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM unnest($1) AS c WHERE NOT EXISTS (SELECT 1 FROM %1$I.ko k WHERE k.code = c)) '
                   'OR EXISTS (SELECT 1 FROM unnest($2) AS c WHERE NOT EXISTS (SELECT 1 FROM %1$I.moe m WHERE m.code = c))',
                   TG_TABLE_SCHEMA)
        INTO missing USING kos, moes;
    IF missing THEN
        RAISE EXCEPTION USING ERRCODE = 'foreign_key_violation',
            MESSAGE = 'حساب اين سند در همين حال از کدهاي حسابداري حذف شد؛ حساب را دوباره انتخاب کنيد';
    END IF;
    RETURN NULL;
END
$$;

CREATE OR REPLACE TRIGGER mo_hold_accounts_insert AFTER INSERT ON mo
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION mo_hold_accounts();
CREATE OR REPLACE TRIGGER mo_hold_accounts_update AFTER UPDATE ON mo
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION mo_hold_accounts();
