-- General and subsidiary accounts: p_task 1 inserts, 2 changes the row p_code, 3 removes it.
-- 0 on success; a failed insert, change or removal is undone and gives -10, -33 or -35. They run
-- inside the caller's transaction and never commit.

CREATE OR REPLACE FUNCTION updatekofromg_hesabrelationship(p_code integer, p_cod integer, p_name varchar,
                                                           p_gko integer, p_noa varchar, p_mah integer, p_task integer)
RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
    IF p_task = 1 THEN
        BEGIN
            INSERT INTO ko (cod, name, gko, noa, mah) VALUES (p_cod, p_name, p_gko, p_noa, p_mah);
        EXCEPTION WHEN OTHERS THEN
            RETURN -10;
        END;
    ELSIF p_task = 2 THEN
        BEGIN
            UPDATE ko SET cod = p_cod, name = p_name, gko = p_gko, noa = p_noa, mah = p_mah WHERE code = p_code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -33;
        END;
    ELSIF p_task = 3 THEN
        BEGIN
            DELETE FROM ko WHERE code = p_code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -35;
        END;
    END IF;
    RETURN 0;
END
$$;

CREATE OR REPLACE FUNCTION updatemoefromkorelationship(p_code integer, p_coko integer, p_como integer,
                                                       p_sharh varchar, p_task integer)
RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
    IF p_task = 1 THEN
        BEGIN
            INSERT INTO moe (coko, como, sharh) VALUES (p_coko, p_como, p_sharh);
        EXCEPTION WHEN OTHERS THEN
            RETURN -10;
        END;
    ELSIF p_task = 2 THEN
        BEGIN
            UPDATE moe SET coko = p_coko, como = p_como, sharh = p_sharh WHERE code = p_code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -33;
        END;
    ELSIF p_task = 3 THEN
        BEGIN
            DELETE FROM moe WHERE code = p_code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -35;
        END;
    END IF;
    RETURN 0;
END
$$;
