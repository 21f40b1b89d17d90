-- Events of serial numbers (serial_detail): one serial_event row per serial touched, under the
-- serial document that the session's tmp_identitymaster names (id_master, statusmaster), with the
-- serial's warehouse and, for inserts and updates, its line from the session's tmp_tmpserial
-- (ser, radif). A session without tmp_identitymaster, or with id_master -1, writes no events.

CREATE OR REPLACE FUNCTION serial_event_write() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    event_master integer;
    event_status smallint;
    has_lines boolean := to_regclass('pg_temp.tmp_tmpserial') IS NOT NULL;
BEGIN
    IF to_regclass('pg_temp.tmp_identitymaster') IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT m.id_master, m.statusmaster INTO event_master, event_status FROM pg_temp.tmp_identitymaster m LIMIT 1;
    IF NOT FOUND OR event_master = -1 THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' THEN
        INSERT INTO serial_event (idser, idmaster, statusevent, anbar)
        SELECT d.id, COALESCE(event_master, 0), event_status, d.anbarcode FROM deleted d;
    ELSIF has_lines THEN
        -- The line of a serial is that of its text's first row in tmp_tmpserial, found for all
        -- written serials in one join (exact text, so the bytewise order serves); rows of other
        -- texts find no serial, so the working table is not narrowed to the written texts first.
        EXECUTE 'INSERT INTO serial_event (idser, idmaster, statusevent, anbar, radif)
                 SELECT i.id, $1, $2, i.anbarcode, l.radif
                 FROM inserted i
                 LEFT JOIN (SELECT DISTINCT ON (t.ser COLLATE "C") t.ser, t.radif FROM pg_temp.tmp_tmpserial t
                            ORDER BY t.ser COLLATE "C", t.ctid) l ON l.ser = i.ser'
        USING COALESCE(event_master, 0), event_status;
    ELSE
        INSERT INTO serial_event (idser, idmaster, statusevent, anbar)
        SELECT i.id, COALESCE(event_master, 0), event_status, i.anbarcode FROM inserted i;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER tr_insertserialevent AFTER INSERT ON serial_detail
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION serial_event_write();
CREATE TRIGGER tr_updateserialevent AFTER UPDATE ON serial_detail
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION serial_event_write();
CREATE TRIGGER tr_deleteserialevent AFTER DELETE ON serial_detail
    REFERENCING OLD TABLE AS deleted FOR EACH STATEMENT EXECUTE FUNCTION serial_event_write();
