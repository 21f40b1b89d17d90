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
