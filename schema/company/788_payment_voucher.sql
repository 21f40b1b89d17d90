-- Payment vouchers: the header's key, and the save that writes a voucher from the editor's
-- working table pg_temp.tmp_tmppardakhati in the caller's transaction.
SELECT add_primary_key('par', 'code', 'pk_par');
CREATE INDEX IF NOT EXISTS hav_p_document ON hav_p (n_sanad);
CREATE INDEX IF NOT EXISTS karmoz_document ON karmoz (n_sanad);

-- A person's credit row (detailtbl va 4) with his balance and his outstanding received cheques.
DO $do$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_type t JOIN pg_namespace s ON s.oid = t.typnamespace
                    WHERE t.typname = 'infoetebarshakhs_row' AND s.nspname = current_schema()) THEN
        CREATE TYPE infoetebarshakhs_row AS (code integer, mande_now numeric, man_n numeric, mah_n character varying,
                                             comment character varying, darfn double precision,
                                             darfm double precision, mcvn numeric, sumcheckbar numeric);
    END IF;
END
$do$;
CREATE OR REPLACE FUNCTION sp_infoetebarshakhs(code integer, date character, contractcost real)
RETURNS SETOF infoetebarshakhs_row
LANGUAGE sql STABLE AS $fn$
    SELECT d.idmaster,
           CASE WHEN $3 > 0 AND strpos(COALESCE(n.mah_n, ''), 'بد') > 0 THEN -$3::numeric - COALESCE(n.man_n, 0)
                WHEN $3 > 0 AND strpos(COALESCE(n.mah_n, ''), 'بس') > 0 THEN -$3::numeric + COALESCE(n.man_n, 0)
                ELSE 0 END,
           COALESCE(n.man_n, 0)::numeric, n.mah_n::varchar, COALESCE(NULLIF(d.comment, ''), '0')::varchar, d.darfn, d.darfm,
           (SELECT COALESCE(sum(c.mab), 0) FROM chek c
             WHERE c.code_p = $1 AND (lower(c.pas) IN ('v', 'm') OR (lower(c.pas) = 'k' AND c.datch > $2))),
           (SELECT COALESCE(sum(c.mab), 0) FROM chek c WHERE c.code_p = $1 AND lower(c.pas) = 'g')
      FROM (SELECT * FROM detailtbl WHERE idmaster = $1 AND va = 4 ORDER BY id LIMIT 1) d
      LEFT JOIN name_mo n ON n.code = d.idmaster
$fn$;

CREATE OR REPLACE FUNCTION savesanadpardakht(
    p_code integer, p_code_name integer, p_date1 character varying, p_babat character varying, p_num integer,
    p_arz double precision, p_taf2 integer, p_mab numeric, p_codemp integer, p_usercode integer, p_n_sanad integer,
    p_va character varying, p_markazhazinecode integer, p_codearz integer, p_arztorial character varying,
    p_saha integer, p_namedaryaftkonnadeh character varying, p_besarz double precision, p_sharh_x1 character varying,
    p_sharh_x2 character varying, p_typepardakht integer, p_coffertaf2 integer, p_objtaf2p integer, p_edit1 integer,
    p_karmozdmab numeric, p_typedayaft integer, OUT returncode integer)
LANGUAGE plpgsql AS $fn$
DECLARE
    n integer;
    total numeric(19,4);
    pk integer;          -- the payee's codkol
    pn char(1);          -- and noa
    x1 varchar;
    x2 varchar;
    fee integer;
    keep_leaves boolean;
    karg_of integer;
    booked integer;
    moved integer;
BEGIN
    pk := CASE WHEN p_typedayaft = 1 THEN -p_code_name ELSE p_code_name END;
    pn := CASE WHEN p_typedayaft = 1 THEN 'h' ELSE 'm' END;
    karg_of := CASE WHEN p_typedayaft = 1 THEN -1 ELSE p_code_name END;
    SELECT COALESCE(sum(price), 0) + COALESCE(p_mab, 0) INTO total FROM pg_temp.tmp_tmppardakhati;
    keep_leaves := EXISTS (SELECT 1 FROM setting WHERE code = 480 AND COALESCE(trim(name), '') NOT IN ('', '0'));

    -- 1. Header. A number another session wrote past the counter is skipped.
    IF p_code IS NULL OR p_code <= 0 THEN
        LOOP
            BEGIN
                INSERT INTO par (date1, cod_name, babat, mab, saha, va, n_sanad, markazhazinecode, taf2, arz, codearz,
                                 arztorial, num, usercode, codemp)
                VALUES (p_date1, p_code_name, p_babat, total, p_saha, COALESCE(p_va, 'a'), COALESCE(p_n_sanad, 0),
                        p_markazhazinecode, p_taf2, p_arz, p_codearz, p_arztorial, p_num, p_usercode, p_codemp)
                RETURNING code INTO n;
                EXIT;
            EXCEPTION WHEN unique_violation THEN
                NULL;
            END;
        END LOOP;
    ELSE
        n := p_code;
        -- A voucher already taken into an accounting voucher keeps its lines, whoever saves it.
        SELECT COALESCE(numsanad, 0) INTO booked FROM par WHERE code = n FOR UPDATE;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'سند پرداخت % وجود ندارد', n;
        END IF;
        IF booked > 0 THEN
            RAISE EXCEPTION '%', booked USING ERRCODE = 'P0K03';
        END IF;
        UPDATE par SET date1 = p_date1, cod_name = p_code_name, babat = p_babat, mab = total, saha = p_saha,
                       va = COALESCE(p_va, 'a'), n_sanad = COALESCE(p_n_sanad, 0), markazhazinecode = p_markazhazinecode,
                       taf2 = p_taf2, arz = p_arz, codearz = p_codearz, arztorial = p_arztorial, num = p_num,
                       codemp = p_codemp
         WHERE code = n;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'سند پرداخت % وجود ندارد', n;
        END IF;
    END IF;
    returncode := n;
    x1 := 'سندپرداخت(' || n || ') ' || COALESCE(p_sharh_x1, '');
    x2 := 'سندپرداخت(' || n || ') ' || COALESCE(p_sharh_x2, '');

    -- 2. Shareholder's withdrawal.
    DELETE FROM kol WHERE va = '1' AND n_sanad = n;
    IF p_saha = 1 THEN
        INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, besarz, codearz, tafcode, mah)
        VALUES (p_code_name, 'm', '1', n, p_code_name, p_date1,
                'برداشت سهام دار سند پرداختي ' || n || ' ' || COALESCE(p_namedaryaftkonnadeh, ''), 0, total, p_besarz,
                p_codearz, p_taf2, '~');
    END IF;

    -- 3. Cash part.
    DELETE FROM kol WHERE va = 't' AND n_sanad = n;
    IF COALESCE(p_mab, 0) > 0 THEN
        INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, bedarz, besarz, codearz, tafcode, mah)
        VALUES (CASE p_typepardakht WHEN 0 THEN NULL ELSE p_edit1 END,
                CASE p_typepardakht WHEN 0 THEN 's' WHEN 1 THEN 'm' ELSE 'd' END, 't', n,
                CASE p_typepardakht WHEN 0 THEN p_code_name WHEN 1 THEN -100 ELSE 1 END, p_date1, x1, 0, p_mab, NULL,
                p_besarz, p_codearz, CASE p_typepardakht WHEN 0 THEN COALESCE(p_coffertaf2, 0) ELSE p_objtaf2p END, '~'),
               (pk, pn, 't', n, p_code_name, p_date1, x2, p_mab, 0, p_besarz, NULL, p_codearz, p_taf2, '~');
    END IF;

    -- 4. The voucher's own bank fee.
    DELETE FROM kol k WHERE k.va = 'j' AND k.cod_n = n AND k.bag = n
       AND k.n_sanad IN (SELECT f.code FROM karmoz f WHERE f.va = 'p' AND f.n_sanad = n);
    DELETE FROM karmoz WHERE va = 'p' AND n_sanad = n;
    IF COALESCE(p_karmozdmab, 0) > 0 THEN
        INSERT INTO karmoz (date1, mab, codbank, sharh, n_sanad, va)
        VALUES (p_date1, p_karmozdmab, p_edit1, 'کارمزد بانکی طبق سند پرداخت شماره ' || n, n, 'p')
        RETURNING code INTO fee;
        INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bag, date1, sharh, bed, bes, mah)
        SELECT r.codkol, r.noa, 'j', fee, n, n, p_date1,
               'کارمزد بانکی شماره سند ' || fee || ' طبق سند پرداخت ' || n, r.bed, r.bes, '~'
          FROM (VALUES (-3, 'h', p_karmozdmab, 0::numeric), (p_edit1, 'd', 0::numeric, p_karmozdmab)) r(codkol, noa, bed, bes);
    END IF;

    -- 5. Transfers. New lines take their codes first, so that each line knows its row.
    DELETE FROM kol k WHERE k.va = 'j' AND COALESCE(k.bag, 0) <= 0
       AND k.n_sanad IN (SELECT f.code FROM karmoz f
                          WHERE f.va = 'h' AND f.n_sanad IN (SELECT h.code FROM hav_p h WHERE h.noa = 'u' AND h.n_sanad = n));
    DELETE FROM karmoz f WHERE f.va = 'h' AND f.n_sanad IN (SELECT h.code FROM hav_p h WHERE h.noa = 'u' AND h.n_sanad = n);
    DELETE FROM kol WHERE va = 'u' AND cod_n = n;
    DELETE FROM hav_p h WHERE h.noa = 'u' AND h.n_sanad = n
       AND h.code::text NOT IN (SELECT t.codesanad FROM pg_temp.tmp_tmppardakhati t WHERE t.noesanad = 'حواله');
    UPDATE pg_temp.tmp_tmppardakhati SET codesanad = nextval(pg_get_serial_sequence('hav_p', 'code'))::text
     WHERE noesanad = 'حواله' AND codesanad = 'ثبت نشده';
    UPDATE hav_p h SET date1 = p_date1, cod_p = p_code_name, bank = t.namebank2, bank2 = t.lbankname, num = t.codechorhav,
                       mab = t.price, noa = 'u', n_sanad = n, taf2 = p_taf2,
                       sharh = 'سندپرداخت( ' || n || ')*' || COALESCE(t.sharhav, '')
      FROM pg_temp.tmp_tmppardakhati t
     WHERE t.noesanad = 'حواله' AND h.code::text = t.codesanad;
    INSERT INTO hav_p (code, date1, cod_p, bank, bank2, num, mab, noa, n_sanad, taf2, sharh, usercode)
    SELECT t.codesanad::integer, p_date1, p_code_name, t.namebank2, t.lbankname, t.codechorhav, t.price, 'u', n, p_taf2,
           'سندپرداخت( ' || n || ')*' || COALESCE(t.sharhav, ''), p_usercode
      FROM pg_temp.tmp_tmppardakhati t
     WHERE t.noesanad = 'حواله' AND NOT EXISTS (SELECT 1 FROM hav_p h WHERE h.code::text = t.codesanad);
    INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode, mah)
    SELECT r.codkol, r.noa, 'u', t.codesanad::integer, n, p_date1,
           'پرداخت حواله بانكي شماره  ' || t.codesanad || '_' || COALESCE(p_babat, '') || ' ' || 'سندپرداخت( ' || n
               || ')*' || COALESCE(t.sharhav, ''),
           r.bed, r.bes, r.tafcode, '~'
      FROM pg_temp.tmp_tmppardakhati t
     CROSS JOIN LATERAL (VALUES
           (t.codebank, COALESCE(t.noa, 'd')::char(1), 0::numeric, t.price::numeric,
            CASE WHEN t.sharhsanad ~ '^\s*-?\d+\s*$' THEN trim(t.sharhsanad)::integer ELSE 0 END),
           (pk, pn, t.price::numeric, 0::numeric, p_taf2)) r(codkol, noa, bed, bes, tafcode)
     WHERE t.noesanad = 'حواله'
     ORDER BY t.id, r.bed;
    WITH fees AS (
        INSERT INTO karmoz (date1, mab, codbank, sharh, n_sanad, va)
        SELECT p_date1, t.karmozdbank, t.codebank,
               ' کارمزد بانکي طبق سند پرداخت شماره' || n || ' حواله بانکي شماره' || t.codesanad, t.codesanad::integer, 'h'
          FROM pg_temp.tmp_tmppardakhati t
         WHERE t.noesanad = 'حواله' AND COALESCE(t.karmozdbank, 0) > 0
         ORDER BY t.id
        RETURNING code, n_sanad, mab, codbank, sharh)
    INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, mah)
    SELECT r.codkol, r.noa, 'j', f.code, f.n_sanad, p_date1, f.sharh, r.bed, r.bes, '~'
      FROM fees f
     CROSS JOIN LATERAL (VALUES (-3, 'h'::char(1), f.mab, 0::numeric), (f.codbank, 'd'::char(1), 0::numeric, f.mab))
           r(codkol, noa, bed, bes);

    -- 6. Received cheques of the older model passed on. Their rows are locked first; a cheque
    -- this voucher did not pass on yet must still be in hand (and still exist).
    PERFORM 1 FROM chek c
     WHERE c.num_ch::text IN (SELECT t.codesanad FROM pg_temp.tmp_tmppardakhati t WHERE t.noesanad = 'وارده')
     ORDER BY c.num_ch FOR UPDATE;
    SELECT t.codesanad::integer INTO moved FROM pg_temp.tmp_tmppardakhati t
      LEFT JOIN chek c ON c.num_ch::text = t.codesanad
     WHERE t.noesanad = 'وارده'
       AND NOT EXISTS (SELECT 1 FROM kol x WHERE x.va = 'x' AND x.n_sanad = n AND x.cod_n::text = t.codesanad)
       AND (c.num_ch IS NULL OR lower(COALESCE(c.pas, '')) <> 'm')
     ORDER BY t.id LIMIT 1;
    IF FOUND THEN
        RAISE EXCEPTION '%', moved USING ERRCODE = 'P0K02';
    END IF;
    CREATE TEMP TABLE IF NOT EXISTS tmp_par_gone (num_ch integer) ON COMMIT DROP;
    TRUNCATE tmp_par_gone;
    INSERT INTO tmp_par_gone
    SELECT DISTINCT k.cod_n FROM kol k
     WHERE k.va = 'x' AND k.n_sanad = n
       AND k.cod_n::text NOT IN (SELECT t.codesanad FROM pg_temp.tmp_tmppardakhati t WHERE t.noesanad = 'وارده');
    UPDATE chek c SET pas = 'm', karg = NULL
     WHERE c.num_ch IN (SELECT num_ch FROM tmp_par_gone) AND lower(c.pas) = 'k' AND c.karg IS NOT NULL
       AND (SELECT b.n_sanad FROM kol b WHERE b.noa = 'b' AND b.cod_n = c.num_ch ORDER BY b.num_kol DESC LIMIT 1) = n;
    DELETE FROM kol z WHERE z.va = 'z'
       AND z.bag IN (SELECT x.num_kol FROM kol x WHERE x.va = 'x' AND x.n_sanad = n AND x.cod_n IN (SELECT num_ch FROM tmp_par_gone));
    DELETE FROM kol x WHERE x.va = 'x' AND x.n_sanad = n AND x.cod_n IN (SELECT num_ch FROM tmp_par_gone);
    UPDATE kol k SET codkol = pk, noa = pn, date1 = p_date1
     WHERE k.va = 'x' AND k.n_sanad = n AND k.noa IN ('m', 'h');
    UPDATE kol k SET tafcode = p_taf2, date1 = p_date1 WHERE k.va = 'x' AND k.n_sanad = n AND k.noa = 'b';
    UPDATE kol z SET codkol = x.codkol, noa = x.noa
      FROM kol x
     WHERE z.va = 'z' AND z.n_sanad = -1 AND z.bag = x.num_kol AND x.va = 'x' AND x.n_sanad = n;
    UPDATE chek c SET karg = karg_of
      FROM pg_temp.tmp_tmppardakhati t
     WHERE t.noesanad = 'وارده' AND c.num_ch::text = t.codesanad AND lower(c.pas) = 'k'
       AND (SELECT b.n_sanad FROM kol b WHERE b.noa = 'b' AND b.cod_n = c.num_ch ORDER BY b.num_kol DESC LIMIT 1) = n;
    INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode, mah)
    SELECT r.codkol, r.noa, 'x', n, c.num_ch, p_date1, r.sharh, r.bed, r.bes, p_taf2, '~'
      FROM pg_temp.tmp_tmppardakhati t
      JOIN chek c ON c.num_ch::text = t.codesanad
     CROSS JOIN LATERAL (VALUES
           (2, 'b'::char(1), 0::numeric, c.mab, 'خرج چک دریافتی شماره' || c.num_ch),
           (pk, pn, c.mab, 0::numeric,
            'پرداخت (' || n || ')' || 'خرج چك وارده(' || c.num_ch || ') ' || COALESCE(c.datch, '') || ' ش '
                || COALESCE(c.num_chek, ''))) r(codkol, noa, bed, bes, sharh)
     WHERE t.noesanad = 'وارده'
       AND NOT EXISTS (SELECT 1 FROM kol x WHERE x.va = 'x' AND x.n_sanad = n AND x.cod_n = c.num_ch)
     ORDER BY t.id, r.bed;
    UPDATE chek c SET pas = 'k', karg = karg_of
      FROM pg_temp.tmp_tmppardakhati t
     WHERE t.noesanad = 'وارده' AND c.num_ch::text = t.codesanad AND lower(c.pas) = 'm';
    DELETE FROM kol k WHERE k.noa = 'm' AND k.va = '9' AND k.n_sanad = 0
       AND (k.cod_n IN (SELECT a.cod_n FROM kol a WHERE a.date1 = 'a')
            OR NOT EXISTS (SELECT 1 FROM chek_p p WHERE p.code = k.cod_n));

    -- 7. Cheques issued in the older model. Lines whose cheque is new or still only issued are
    -- written again; those that moved on keep their rows.
    CREATE TEMP TABLE IF NOT EXISTS tmp_par_issued (code integer, pas char(1)) ON COMMIT DROP;
    TRUNCATE tmp_par_issued;
    INSERT INTO tmp_par_issued
    SELECT p.code, p.pas FROM chek_p p
     WHERE p.noa = 'v' AND p.nsanad = n
       AND p.nchek NOT IN (SELECT t.codechorhav FROM pg_temp.tmp_tmppardakhati t WHERE t.noesanad = 'صادره');
    DELETE FROM kol k WHERE k.n_sanad = 0 AND (
           (k.va = '9' AND k.codkol = pk AND k.cod_n IN (SELECT code FROM tmp_par_issued WHERE lower(pas) = 'z'))
        OR (k.codkol = pk AND k.cod_n IN (SELECT code FROM tmp_par_issued WHERE lower(pas) = 'g'))
        OR (abs(k.cod_n) IN (SELECT code FROM tmp_par_issued WHERE lower(pas) = 'e')));
    CREATE TEMP TABLE IF NOT EXISTS tmp_par_write (id integer) ON COMMIT DROP;
    TRUNCATE tmp_par_write;
    INSERT INTO tmp_par_write
    SELECT t.id FROM pg_temp.tmp_tmppardakhati t
      LEFT JOIN chek_p p ON p.code::text = t.codesanad
     WHERE t.noesanad = 'صادره'
       AND ((p.code IS NULL AND NOT keep_leaves) OR lower(p.pas) IN ('d', 'a'));
    DELETE FROM kol k WHERE k.va = 'v' AND k.n_sanad = n
       AND (abs(k.cod_n) IN (SELECT code FROM tmp_par_issued)
            OR abs(k.cod_n) IN (SELECT p.code FROM chek_p p WHERE p.noa = 'v' AND p.nsanad = n AND lower(p.pas) = 'd'));
    IF keep_leaves THEN
        UPDATE chek_p p SET sharh = NULL, codname = NULL, nsanad = NULL, date1 = NULL, date2 = NULL, mab = NULL,
                            pas = 'a', noa = 'a', saiad_number = ''
         WHERE p.code IN (SELECT code FROM tmp_par_issued)
            OR (p.noa = 'v' AND p.nsanad = n AND lower(p.pas) = 'd');
    ELSE
        DELETE FROM chek_p WHERE code IN (SELECT code FROM tmp_par_issued);
        UPDATE pg_temp.tmp_tmppardakhati t SET codesanad = 'ثبت نشده'
         WHERE t.noesanad = 'صادره' AND t.codesanad <> 'ثبت نشده'
           AND NOT EXISTS (SELECT 1 FROM chek_p p WHERE p.code::text = t.codesanad AND p.nsanad = n AND p.noa = 'v');
        UPDATE pg_temp.tmp_tmppardakhati SET codesanad = nextval(pg_get_serial_sequence('chek_p', 'code'))::text
         WHERE noesanad = 'صادره' AND codesanad = 'ثبت نشده';
        INSERT INTO tmp_par_write
        SELECT t.id FROM pg_temp.tmp_tmppardakhati t
         WHERE t.noesanad = 'صادره' AND NOT EXISTS (SELECT 1 FROM chek_p p WHERE p.code::text = t.codesanad)
           AND t.id NOT IN (SELECT id FROM tmp_par_write);
        INSERT INTO chek_p (code) SELECT t.codesanad::integer FROM pg_temp.tmp_tmppardakhati t
         WHERE t.noesanad = 'صادره' AND NOT EXISTS (SELECT 1 FROM chek_p p WHERE p.code::text = t.codesanad);
    END IF;
    UPDATE chek_p p SET noa = 'v', nsanad = n, date1 = t.date1, codbank = t.codebank, nchek = t.codechorhav, mab = t.price,
                        date2 = p_date1, codname = CASE WHEN p_typedayaft = 1 THEN -1 ELSE p_code_name END,
                        sharh = 'سندپرداخت( ' || n || ')*' || COALESCE(t.sharhsanad, ''), taf2 = p_taf2, pas = 'd',
                        saiad_number = COALESCE(t.saiad_number, '')
      FROM pg_temp.tmp_tmppardakhati t
     WHERE t.noesanad = 'صادره' AND p.code::text = t.codesanad AND t.id IN (SELECT id FROM tmp_par_write);
    INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode, mah)
    SELECT r.codkol, r.noa, 'v', n, t.codesanad::integer, r.date1,
           'چك صادره(' || t.codesanad || ') ' || t.date1 || ' ش ' || t.codechorhav || ' سند پرداخت(' || n || ') '
               || COALESCE(t.sharhsanad, ''),
           r.bed, r.bes, p_taf2, '~'
      FROM pg_temp.tmp_tmppardakhati t
     CROSS JOIN LATERAL (VALUES (t.codebank, 'd'::char(1), 0::numeric, t.price::numeric, t.date1::varchar),
                                (pk, pn, t.price::numeric, 0::numeric, p_date1)) r(codkol, noa, bed, bes, date1)
     WHERE t.noesanad = 'صادره' AND t.id IN (SELECT id FROM tmp_par_write)
     ORDER BY t.id, r.bed;
END
$fn$;
