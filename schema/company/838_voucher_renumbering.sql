-- Renumbering the accounting vouchers: deleted vouchers go, the others are numbered 1, 2, 3, ...
-- by date then number, and every table that carries a voucher number follows. The headers are
-- locked against every other writer first; then no other copy of the program may be connected
-- (a copy that connected after the caller's own check would save under numbers being rewritten).
-- The caller owns the transaction and moves the number counter back afterwards.
CREATE OR REPLACE FUNCTION moratabsazi_sanad()
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    others integer;
    link record;
BEGIN
    LOCK TABLE sa IN EXCLUSIVE MODE NOWAIT;
    SELECT count(DISTINCT split_part(a.application_name, '|', 5)) INTO others
    FROM pg_stat_activity a
    WHERE a.application_name LIKE 'kavordusem|%' AND a.datname = current_database()
      AND split_part(a.application_name, '|', 5) <> split_part(current_setting('application_name'), '|', 5);
    IF others > 0 THEN
        RAISE EXCEPTION 'تعداد کاربران بیش از 1 نفر است. ' USING ERRCODE = 'P0001';
    END IF;

    -- Deleted vouchers go with whatever lines of theirs remain, so none joins a renumbered one.
    DELETE FROM mo WHERE num IN (SELECT code FROM sa WHERE va = 'd');
    DELETE FROM kol WHERE va = 'S' AND n_sanad IN (SELECT code FROM sa WHERE va = 'd');
    DELETE FROM sa WHERE va = 'd';
    DROP TABLE IF EXISTS pg_temp.tmp_renumbered;
    CREATE TEMP TABLE tmp_renumbered ON COMMIT DROP AS
        SELECT code AS old, row_number() OVER (ORDER BY date1, code)::integer AS new FROM sa;
    CREATE UNIQUE INDEX ON tmp_renumbered (old);

    -- The old number is kept as the reference where none was set; the primary key takes the new
    -- numbers through their negatives, so no two headers share a number in between.
    UPDATE sa s SET code = -r.new, numberatf = CASE WHEN COALESCE(s.numberatf, 0) = 0 THEN r.old ELSE s.numberatf END
    FROM tmp_renumbered r WHERE s.code = r.old;
    UPDATE sa SET code = -code WHERE code < 0;
    DELETE FROM tmp_renumbered WHERE old = new;

    UPDATE mo m SET num = r.new FROM tmp_renumbered r WHERE m.num = r.old;
    UPDATE kol k SET n_sanad = r.new FROM tmp_renumbered r WHERE k.va = 'S' AND k.n_sanad = r.old;
    UPDATE sabtasnad t SET num = r.new FROM tmp_renumbered r WHERE t.num = r.old;
    UPDATE dara d SET n_sanad = r.new, va = -r.new,
        sharh = replace(d.sharh, 'سند حسابداري (' || r.old || ')', 'سند حسابداري (' || r.new || ')')
    FROM tmp_renumbered r WHERE d.type = 's' AND d.va = -r.old;

    -- Every source document's voucher number, in the tables and columns this schema has.
    FOR link IN
        SELECT c.table_name, c.column_name FROM information_schema.columns c
        JOIN (VALUES ('entegalanbar', 'numsanad'), ('fact', 'numsanad'), ('dara', 'numsanad'), ('havale', 'numsanad'),
                     ('fishn', 'numsanad'), ('karmoz', 'numsanad'), ('hav_d', 'numsanad'), ('hav_p', 'numsanad'),
                     ('l_bargf', 'numsanad'), ('l_bargkh', 'numsanad'), ('par', 'numsanad'), ('dar', 'numsanad'),
                     ('list_kharid', 'numsanad'), ('chek', 'numsanad'), ('chek_p', 'numsanad'), ('kol', 'numsanad'),
                     ('name_mo', 'numsanad'), ('bank', 'numsanad'), ('gest', 'numsanad'), ('gestp', 'numsanad'),
                     ('tole', 'numsanad'), ('kala', 'numsanad'), ('tolidmaster', 'numsanad'), ('tabdilkala', 'numsanad'),
                     ('anbarreceiptsell', 'numsanad'), ('anbarreceipt', 'numsanad'), ('bime_sabt', 'numsanad'),
                     ('hazineproject', 'numsanad'), ('sellproject', 'numsanad'), ('chek_aman', 'numsanad'),
                     ('chekp_aman', 'numsanad'), ('checkque_daryafti_action', 'numsanad'),
                     ('checkque_pardakhti_action', 'numsanad'), ('karshenas_khodro', 'numsanad'),
                     ('fish_salary', 'n_sanad'), ('bank_kardkhan_report', 'n_sanad')) AS l (t, col)
          ON l.t = c.table_name AND l.col = c.column_name
        WHERE c.table_schema = current_schema()
    LOOP
        EXECUTE format('UPDATE %I x SET %I = r.new FROM pg_temp.tmp_renumbered r WHERE x.%I = r.old',
                       link.table_name, link.column_name, link.column_name);
    END LOOP;
END
$$;
