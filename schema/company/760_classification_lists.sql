-- Adding, editing and deleting a classification entry. Returns 0, or -11 / -21 for a text the
-- kind already has, -10 / -20 / -30 for a server error of the add, edit or delete. Kind letters
-- compare with lower() (the lists' letters were case-insensitive). The duplicate test and the
-- write run under a transaction-scoped advisory lock on the kind and text, so two workstations
-- adding one text cannot both pass the test.
CREATE OR REPLACE FUNCTION update_tabaghehbandi(p_code integer, p_va char, p_sharh varchar, p_frm integer,
                                                p_task integer, p_parent integer DEFAULT -1)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    v_parent integer := coalesce(p_parent, -1);
BEGIN
    IF p_task IN (1, 2) THEN
        PERFORM pg_advisory_xact_lock(hashtextextended('kavordusem tabaghehbandi ' || lower(p_va) || ' '
                                                       || lower(p_sharh), 0));
    END IF;
    IF p_task = 1 THEN
        IF EXISTS (SELECT 1 FROM tabaghehbandi WHERE lower(va) = lower(p_va) AND lower(sharh) = lower(p_sharh)) THEN
            RETURN -11;
        END IF;
        BEGIN
            INSERT INTO tabaghehbandi (va, sharh, parent) VALUES (p_va, p_sharh, v_parent);
        EXCEPTION WHEN OTHERS THEN
            RETURN -10;
        END;
    ELSIF p_task = 2 THEN
        IF EXISTS (SELECT 1 FROM tabaghehbandi WHERE code <> p_code AND lower(va) = lower(p_va)
                   AND lower(sharh) = lower(p_sharh)) THEN
            RETURN -21;
        END IF;
        BEGIN
            UPDATE tabaghehbandi SET va = p_va, sharh = p_sharh, parent = v_parent WHERE code = p_code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -20;
        END;
    ELSIF p_task = 3 THEN
        BEGIN
            DELETE FROM tabaghehbandi WHERE code = p_code;
        EXCEPTION WHEN OTHERS THEN
            RETURN -30;
        END;
    END IF;
    RETURN 0;
END
$$;
