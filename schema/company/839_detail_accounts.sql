-- Detail groups, detail and second-level accounts, the links of detail groups to subsidiary
-- accounts, and the chart lookups the account tree and its editors read.
--
-- The writers take `task` 1 (insert), 2 (change the row of the key) or 3 (remove it) and answer
-- `result`: 0 on success, -100 a number or name already taken on insert, -110 on change, and -10,
-- -33 or -35 when the insert, change or removal failed and was undone. `new_key` is the inserted
-- row's key. They run inside the caller's transaction and never commit; each write is a
-- subtransaction, so a failure undoes only itself.

-- Numbers of the accounts these routines write (no owner kind) repeat neither within a detail
-- group nor under one detail account (second-level accounts standing free count as under 0). A
-- second workstation's insert of the same number waits for the first and then fails on the key,
-- whatever its own test saw. Accounts an owner writes (persons, banks, cash boxes, ...) keep the
-- numbers their modules give them. Stored rows that repeat leave the table without its key; the
-- first repeat is recorded in schema_misfit.
CREATE OR REPLACE FUNCTION add_plain_number_key(p_table text, p_name text, p_parent text, p_number text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    offending text;
BEGIN
    IF to_regclass(p_table) IS NULL OR to_regclass(p_name) IS NOT NULL THEN
        RETURN;
    END IF;
    EXECUTE format('SELECT concat_ws(''/'', coalesce(%2$I, 0), %3$I) FROM %1$I WHERE %3$I IS NOT NULL AND coalesce(va, 0) = 0 '
                   'GROUP BY coalesce(%2$I, 0), %3$I HAVING count(*) > 1 LIMIT 1', p_table, p_parent, p_number)
        INTO offending;
    IF offending IS NOT NULL THEN
        PERFORM schema_misfit_note(p_table, p_parent || ',' || p_number, 'unique ' || p_name, offending);
        RETURN;
    END IF;
    EXECUTE format('CREATE UNIQUE INDEX %1$I ON %2$I ((coalesce(%3$I, 0)), %4$I) WHERE coalesce(va, 0) = 0',
                   p_name, p_table, p_parent, p_number);
END
$$;

SELECT add_plain_number_key('taf', 'taf_codgtaf_cota_key', 'codgtaf', 'cota');
SELECT add_plain_number_key('taf2', 'taf2_codtaf_cotaf2_key', 'codtaf', 'cotaf2');

-- Group names are tested, not keyed: a renamed group may take a name another group has. New
-- groups' name tests follow one another under this company's lock, held to the caller's commit.
CREATE OR REPLACE FUNCTION update_gtaf(id_gtaf integer, nam_gtaf varchar, task integer,
                                       OUT result integer, OUT new_key integer)
LANGUAGE plpgsql AS $$
#variable_conflict use_variable
BEGIN
    result := 0;
    IF task = 1 THEN
        PERFORM pg_advisory_xact_lock(hashtext('g_taf names'), hashtext(current_schema()));
        IF EXISTS (SELECT 1 FROM g_taf g WHERE lower(trim(g.nam_gtaf)) = lower(trim(nam_gtaf))) THEN
            result := -100;
            RETURN;
        END IF;
        BEGIN
            INSERT INTO g_taf (nam_gtaf, va) VALUES (nam_gtaf, 0) RETURNING g_taf.id_gtaf INTO new_key;
        EXCEPTION WHEN OTHERS THEN
            result := -10;
        END;
    ELSIF task = 2 THEN
        BEGIN
            UPDATE g_taf AS g SET nam_gtaf = nam_gtaf WHERE g.id_gtaf = id_gtaf;
        EXCEPTION WHEN OTHERS THEN
            result := -33;
        END;
    ELSIF task = 3 THEN
        BEGIN
            DELETE FROM g_taf AS g WHERE g.id_gtaf = id_gtaf;
        EXCEPTION WHEN OTHERS THEN
            result := -35;
        END;
    END IF;
END
$$;

-- `kodedit` 1: the number was changed, so the pair is tested against the other rows first.
CREATE OR REPLACE FUNCTION update_taf(kodedit integer, code integer, cota integer, sharh varchar, como integer,
                                      codgtaf integer, task integer, OUT result integer, OUT new_key integer)
LANGUAGE plpgsql AS $$
#variable_conflict use_variable
BEGIN
    result := 0;
    IF task = 1 THEN
        IF EXISTS (SELECT 1 FROM taf t WHERE t.codgtaf = codgtaf AND t.cota = cota) THEN
            result := -100;
            RETURN;
        END IF;
        BEGIN
            INSERT INTO taf (cota, sharh, codgtaf, como) VALUES (cota, sharh, codgtaf, 0) RETURNING taf.code INTO new_key;
        EXCEPTION
            WHEN unique_violation THEN result := -100;
            WHEN OTHERS THEN result := -10;
        END;
    ELSIF task = 2 THEN
        IF kodedit = 1 AND EXISTS (SELECT 1 FROM taf t WHERE t.codgtaf = codgtaf AND t.cota = cota AND t.code <> code) THEN
            result := -110;
            RETURN;
        END IF;
        BEGIN
            UPDATE taf AS t SET cota = cota, sharh = sharh, como = 0, codgtaf = codgtaf WHERE t.code = code;
        EXCEPTION
            WHEN unique_violation THEN result := -110;
            WHEN OTHERS THEN result := -33;
        END;
    ELSIF task = 3 THEN
        BEGIN
            DELETE FROM taf AS t WHERE t.code = code;
        EXCEPTION WHEN OTHERS THEN
            result := -35;
        END;
    END IF;
END
$$;

-- The same on second-level accounts; a null parent counts as 0.
CREATE OR REPLACE FUNCTION update_taf2(kodedit integer, codetaf2 integer, cotaf2 integer, sharh varchar, codtaf integer,
                                       task integer, OUT result integer, OUT new_key integer)
LANGUAGE plpgsql AS $$
#variable_conflict use_variable
BEGIN
    result := 0;
    IF task = 1 THEN
        IF EXISTS (SELECT 1 FROM taf2 t WHERE coalesce(t.codtaf, 0) = coalesce(codtaf, 0) AND t.cotaf2 = cotaf2) THEN
            result := -100;
            RETURN;
        END IF;
        BEGIN
            INSERT INTO taf2 (cotaf2, sharh, codtaf) VALUES (cotaf2, sharh, codtaf) RETURNING taf2.codetaf2 INTO new_key;
        EXCEPTION
            WHEN unique_violation THEN result := -100;
            WHEN OTHERS THEN result := -10;
        END;
    ELSIF task = 2 THEN
        IF kodedit = 1 AND EXISTS (SELECT 1 FROM taf2 t WHERE coalesce(t.codtaf, 0) = coalesce(codtaf, 0)
                                                          AND t.cotaf2 = cotaf2 AND t.codetaf2 <> codetaf2) THEN
            result := -110;
            RETURN;
        END IF;
        BEGIN
            UPDATE taf2 AS t SET cotaf2 = cotaf2, sharh = sharh, codtaf = codtaf WHERE t.codetaf2 = codetaf2;
        EXCEPTION
            WHEN unique_violation THEN result := -110;
            WHEN OTHERS THEN result := -33;
        END;
    ELSIF task = 3 THEN
        BEGIN
            DELETE FROM taf2 AS t WHERE t.codetaf2 = codetaf2;
        EXCEPTION WHEN OTHERS THEN
            result := -35;
        END;
    END IF;
END
$$;

-- The links editor stages a subsidiary account's detail groups in the connection's
-- tmp_tmprelatinship, then writes them in place of the stored ones. `id_in` is not read.
CREATE OR REPLACE FUNCTION add_to_temptable_relation(id_in bigint, id_moin integer, id_gtaf integer)
RETURNS integer LANGUAGE plpgsql AS $$
#variable_conflict use_variable
BEGIN
    BEGIN
        CREATE TEMP TABLE IF NOT EXISTS tmp_tmprelatinship (id_moin integer, id_gtaf integer);
        INSERT INTO pg_temp.tmp_tmprelatinship (id_moin, id_gtaf) VALUES (id_moin, id_gtaf);
    EXCEPTION WHEN OTHERS THEN
        RETURN -10;
    END;
    RETURN 0;
END
$$;

-- -10 when the removal of the stored links failed, -15 when the insert did; both undo everything.
-- The subsidiary account is locked, so two workstations' writes of its links follow one another.
CREATE OR REPLACE FUNCTION sabt_temptable_rtiontomaintable(id_moin integer)
RETURNS integer LANGUAGE plpgsql AS $$
#variable_conflict use_variable
DECLARE
    step integer := 1;
BEGIN
    BEGIN
        PERFORM 1 FROM moe m WHERE m.code = id_moin FOR UPDATE;
        DELETE FROM rtion_gtaf_moe AS r WHERE r.id_moin = id_moin;
        step := 2;
        INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf)
            SELECT DISTINCT t.id_moin, t.id_gtaf FROM pg_temp.tmp_tmprelatinship t
             WHERE NOT EXISTS (SELECT 1 FROM rtion_gtaf_moe r WHERE r.id_moin = t.id_moin AND r.id_gtaf = t.id_gtaf);
    EXCEPTION WHEN OTHERS THEN
        RETURN CASE step WHEN 1 THEN -10 ELSE -15 END;
    END;
    RETURN 0;
END
$$;

-- Lookups, each in key order.
CREATE OR REPLACE FUNCTION get_code_fromko(kod_ integer)
RETURNS SETOF ko LANGUAGE sql STABLE AS $$
    SELECT * FROM ko WHERE cod = kod_ ORDER BY code
$$;

CREATE OR REPLACE FUNCTION get_codemoefrommeincodeinko(kod_ integer)
RETURNS TABLE(nameko varchar, cokomoe integer, codeko integer, codemoe integer, comomoe integer)
LANGUAGE sql STABLE AS $$
    SELECT k.name, m.coko, k.code, m.code, m.como FROM moe m JOIN ko k ON k.code = m.coko WHERE m.code = kod_ ORDER BY m.code
$$;

CREATE OR REPLACE FUNCTION get_codemoefrommeincodeinko_02(kod_ integer)
RETURNS TABLE(nameko varchar, cokomoe integer, codeko integer, codemoe integer, comomoe integer)
LANGUAGE sql STABLE AS $$
    SELECT k.name, m.coko, k.code, m.code, m.como FROM moe m JOIN ko k ON k.code = m.coko WHERE k.code = kod_ ORDER BY m.code
$$;

CREATE OR REPLACE FUNCTION get_ghesabfromko(kod_ integer)
RETURNS TABLE(code_ghesab integer, code integer, cod integer, name varchar, gko integer, noa varchar, mah integer,
              nam_ghesab varchar)
LANGUAGE sql STABLE AS $$
    SELECT g.code_ghesab, k.code, k.cod, k.name, k.gko, k.noa, k.mah, g.nam_ghesab
      FROM ko k JOIN g_hesab g ON g.id_ghesab = k.gko WHERE k.gko = kod_ ORDER BY k.code
$$;

CREATE OR REPLACE FUNCTION get_ghesabfromkoforedit(kod_ integer)
RETURNS TABLE(code_ghesab integer, code integer, cod integer, name varchar, gko integer, noa varchar, mah integer,
              nam_ghesab varchar)
LANGUAGE sql STABLE AS $$
    SELECT * FROM get_ghesabfromko(kod_)
$$;

CREATE OR REPLACE FUNCTION get_sharhfromko(kod_ integer)
RETURNS SETOF ko LANGUAGE sql STABLE AS $$
    SELECT * FROM ko WHERE code = kod_
$$;

CREATE OR REPLACE FUNCTION get_sharhfrommeinko(kod_ integer)
RETURNS TABLE(sharh varchar, coko integer, code integer, como integer)
LANGUAGE sql STABLE AS $$
    SELECT m.sharh, m.coko, m.code, m.como FROM moe m WHERE m.coko = kod_ ORDER BY m.code
$$;

CREATE OR REPLACE FUNCTION get_taffromg_taf_id(kod_ integer)
RETURNS TABLE(code integer, cota integer, sharh varchar, como integer, codgtaf integer, id_gtaf integer, nam_gtaf varchar)
LANGUAGE sql STABLE AS $$
    SELECT t.code, t.cota, t.sharh, t.como, t.codgtaf, g.id_gtaf, g.nam_gtaf
      FROM taf t JOIN g_taf g ON g.id_gtaf = t.codgtaf WHERE t.codgtaf = kod_ ORDER BY t.code
$$;

-- A row for each general account of account group `kod_`: a group with rows is not removed.
CREATE OR REPLACE FUNCTION get_countfromghesab_id(kod_ integer)
RETURNS TABLE(code integer) LANGUAGE sql STABLE AS $$
    SELECT k.code FROM ko k WHERE k.gko = kod_ ORDER BY k.code
$$;
