-- Saving a purchase invoice. Numbers are "largest plus one" under a unique key: a number another
-- connection is saving (its advisory lock held) is skipped, never waited for. Stored repeats of a
-- number leave the key off until they are mended; the repeats are reported as a notice.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM list_kharid GROUP BY numkh HAVING count(*) > 1) THEN
        RAISE NOTICE 'list_kharid has repeated numbers: its unique key is left off';
    ELSE
        CREATE UNIQUE INDEX IF NOT EXISTS list_kharid_numkh_key ON list_kharid (numkh);
    END IF;
END
$$;
CREATE INDEX IF NOT EXISTS kharid_f_by_invoice ON kharid_f (numkh);
CREATE INDEX IF NOT EXISTS kharid_avarezsatri_by_invoice ON kharid_avarezsatri (id_factor);

ALTER TABLE kmo
    ADD COLUMN IF NOT EXISTS codn integer,
    ADD COLUMN IF NOT EXISTS date1 varchar(10),
    ADD COLUMN IF NOT EXISTS mab numeric(19,4),
    ADD COLUMN IF NOT EXISTS sharh varchar(200),
    ADD COLUMN IF NOT EXISTS bar integer;
ALTER TABLE motor
    ADD COLUMN IF NOT EXISTS coda integer,
    ADD COLUMN IF NOT EXISTS geyk numeric(19,4);

-- Takes `wanted` for this transaction when it is free and no other connection is saving it.
CREATE OR REPLACE FUNCTION purchase_take_number(p_wanted integer)
RETURNS boolean LANGUAGE sql AS $$
    SELECT COALESCE(p_wanted, 0) > 0
       AND NOT EXISTS (SELECT 1 FROM list_kharid l WHERE l.numkh = p_wanted)
       AND pg_try_advisory_xact_lock(73013, p_wanted)
$$;

-- The largest stored number plus one, or the next one no other connection is saving; locked for
-- this transaction.
CREATE OR REPLACE FUNCTION purchase_free_number()
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    candidate integer;
BEGIN
    SELECT COALESCE(max(l.numkh), 0) + 1 INTO candidate FROM list_kharid l;
    LOOP
        IF purchase_take_number(candidate) THEN
            RETURN candidate;
        END IF;
        candidate := candidate + 1;
    END LOOP;
END;
$$;

-- The motorcycles of a purchase: its kmo mirror of the header and one motor row per unit bought
-- that no waybill holds yet. Without motorcycle lines the mirror and the free units go.
CREATE OR REPLACE FUNCTION insert_motor_kharid(p_code_kharid integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    l record;
    have integer;
BEGIN
    IF EXISTS (SELECT 1 FROM kharid_f f JOIN kala k ON k.code = f.codekala
               WHERE f.numkh = p_code_kharid AND f.codekala > 0 AND k.ismotor = 1) THEN
        IF EXISTS (SELECT 1 FROM kmo WHERE code = p_code_kharid) THEN
            UPDATE kmo m SET codn = h.codename, date1 = h.date1, mab = h.mabkol, sharh = h.sharh
            FROM list_kharid h WHERE h.numkh = p_code_kharid AND m.code = p_code_kharid;
            UPDATE motor m SET geyk = f.gey
            FROM (SELECT DISTINCT f.codekala, f.gey, f.codanbar FROM kharid_f f JOIN kala k ON k.code = f.codekala
                  WHERE f.numkh = p_code_kharid AND k.ismotor = 1) f
            WHERE m.codkh = p_code_kharid AND m.codk = f.codekala;
        ELSE
            INSERT INTO kmo (code, codn, date1, mab, sharh)
            SELECT p_code_kharid, h.codename, h.date1, h.mabkol, h.sharh FROM list_kharid h WHERE h.numkh = p_code_kharid;
        END IF;
        DELETE FROM motor WHERE codkh = p_code_kharid AND bar IS NULL;
        FOR l IN
            SELECT f.codekala, trunc(f.meg)::integer AS meg, f.gey, f.codanbar
            FROM kharid_f f JOIN kala k ON k.code = f.codekala
            WHERE f.numkh = p_code_kharid AND f.codekala > 0 AND k.ismotor = 1 ORDER BY f.radif
        LOOP
            SELECT count(*) INTO have FROM motor
            WHERE codk = l.codekala AND codkh = p_code_kharid AND codavorod = l.codanbar;
            IF l.meg > have THEN
                UPDATE kmo SET bar = NULL WHERE code = p_code_kharid;
                INSERT INTO motor (codk, coda, codavorod, geyk, codkh, va)
                SELECT l.codekala, l.codanbar, l.codanbar, l.gey, p_code_kharid, 'a' FROM generate_series(1, l.meg - have);
            ELSE
                UPDATE kmo SET bar = -1 WHERE code = p_code_kharid;
            END IF;
        END LOOP;
    ELSE
        DELETE FROM kmo WHERE code = p_code_kharid;
        DELETE FROM motor WHERE codkh = p_code_kharid AND bar IS NULL;
    END IF;
END;
$$;
