-- Goods identifiers that follow the stock rows (kardex_an) into kardex_an_shenasekala. A saving
-- session leaves its identifier rows in one of its own work tables; the trigger copies them for
-- the rows the statement inserted (matched by warehouse for the opening stock, else by the line
-- number radifkardex), each identifier column from the first work column whose name contains
-- it (shenase_work_columns, 820), and drops the work table. Deleted stock rows lose their
-- identifier rows. Nothing happens while no identifier is defined.

CREATE OR REPLACE FUNCTION updatekardexshenasetigger() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    -- work table, how its rows meet a stock row, its quantity column
    works text[] := CASE WHEN TG_OP = 'UPDATE' THEN
        ARRAY[['tmp_savetmpenteghalebeinanbarsheansekala', 'line', 'megdar']]
    ELSE ARRAY[['tmp_savetmpmogoodisheanse', 'warehouse', 'megv'],
               ['tmp_saveshenasekalakharid', 'line', 'meg'],
               ['tmp_saveshenasekalaforosh', 'line', 'meg'],
               ['tmp_saveshenasebargkalaforoshcreate', 'line', 'meg'],
               ['tmp_saveshenasebargkalakharidcreate', 'line', 'meg'],
               ['tmp_savetmpenteghalebeinanbarsheansekala', 'line', 'megdar']] END;
    k integer;
    work regclass;
    shared text;
    taken text;
    has_comment boolean;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM shenasekala_define) THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' THEN
        DELETE FROM kardex_an_shenasekala s USING deleted d WHERE s.numkardex_an = d.num;
        RETURN NULL;
    END IF;
    FOR k IN 1 .. array_length(works, 1) LOOP
        work := to_regclass('pg_temp.' || works[k][1]);
        CONTINUE WHEN work IS NULL;
        IF TG_OP = 'UPDATE' THEN
            DELETE FROM kardex_an_shenasekala s USING inserted i WHERE s.numkardex_an = i.num;
        END IF;
        SELECT c.stored, c.taken INTO shared, taken FROM shenase_work_columns(work) c;
        has_comment := EXISTS (SELECT 1 FROM pg_attribute b WHERE b.attrelid = work AND b.attname = 'comment'
                               AND b.attnum > 0 AND NOT b.attisdropped);
        EXECUTE format('INSERT INTO kardex_an_shenasekala (numkardex_an, meg, comment%s) '
                       'SELECT i.num, w.%I, %s%s FROM inserted i JOIN %s w ON %s',
                       CASE WHEN shared IS NULL THEN '' ELSE ',' || shared END,
                       works[k][3],
                       CASE WHEN has_comment THEN 'w.comment' ELSE 'NULL' END,
                       CASE WHEN taken IS NULL THEN '' ELSE ',' || taken END,
                       work,
                       CASE works[k][2] WHEN 'warehouse' THEN 'w.codanbar = i.codanbar'
                                        ELSE 'w.id_radif = i.radifkardex' END);
        EXECUTE format('DROP TABLE %s', work);
    END LOOP;
    RETURN NULL;
END
$$;
CREATE TRIGGER updatekardexshenasetigger AFTER INSERT ON kardex_an
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION updatekardexshenasetigger();
CREATE TRIGGER updatekardexshenasetigger_delete AFTER DELETE ON kardex_an
    REFERENCING OLD TABLE AS deleted FOR EACH STATEMENT EXECUTE FUNCTION updatekardexshenasetigger();
CREATE TRIGGER updatekardexshenasetigger_afterupdate AFTER UPDATE ON kardex_an
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION updatekardexshenasetigger();
