-- Conversions of older releases that run once, while their setting flag is "0": 478 (credit
-- limits and phone numbers into the person details, follow-up users from names to codes) and
-- 483 (saved form and grid layouts reset). A missing flag row counts as done.

-- Credit limits into person details: the limit of a cash credit in darfn, of a cheque credit in
-- the comment (as ten right-aligned digits).
INSERT INTO detailtbl (idmaster, tabaghehbandiid, va, darfn, comment, darfm)
SELECT n.code, 0, 4,
       CASE WHEN COALESCE(n.ch_etebar_chek, 0) = 1 THEN 0 ELSE round(n.etebar) END,
       CASE WHEN COALESCE(n.ch_etebar_chek, 0) = 1 THEN lpad(round(n.etebar)::text, 10) ELSE '0' END,
       0
FROM name_mo n
WHERE n.code > 0 AND n.etebar > 0
  AND (SELECT trim(name) FROM setting WHERE code = 478) = '0';

-- Phone numbers of the older contact table (va 8) and of the persons (va 0) as detail rows of the
-- kinds "تلفن", "فکس" and "موبايل", each kind made when missing; empty numbers and numbers
-- already stored are skipped.
DO $$
DECLARE
    kind text;
BEGIN
    IF (SELECT trim(name) FROM setting WHERE code = 478) IS DISTINCT FROM '0' THEN
        RETURN;
    END IF;
    FOREACH kind IN ARRAY ARRAY['تلفن', 'فکس', 'موبايل'] LOOP
        INSERT INTO tabaghehbandi (va, sharh)
        SELECT '!', kind WHERE NOT EXISTS (SELECT 1 FROM tabaghehbandi WHERE va = '!' AND sharh = kind);
    END LOOP;
    INSERT INTO detailtbl (idmaster, tabaghehbandiid, comment, va)
    SELECT DISTINCT ON (p.number) p.code, (SELECT min(t.code) FROM tabaghehbandi t WHERE t.va = '!' AND t.sharh = p.kind),
           p.number, p.va
    FROM (SELECT c.code, x.kind, trim(x.number) AS number, 8 AS va, x.o, 1 AS src
          FROM tel c CROSS JOIN LATERAL (VALUES (c.t1, 'تلفن', 1), (c.t2, 'تلفن', 2), (c.t3, 'فکس', 3), (c.t4, 'موبايل', 4))
               AS x (number, kind, o)
          WHERE c.code > 0
          UNION ALL
          SELECT n.code, x.kind, trim(x.number), 0, x.o, 2
          FROM name_mo n CROSS JOIN LATERAL (VALUES (n.tel1, 'تلفن', 1), (n.tel2, 'تلفن', 2), (n.tel3, 'فکس', 3),
                                                    (n.mobile, 'موبايل', 4)) AS x (number, kind, o)
          WHERE n.code > 0) p
    WHERE COALESCE(p.number, '') <> ''
      AND NOT EXISTS (SELECT 1 FROM detailtbl d WHERE d.comment = p.number)
    ORDER BY p.number, p.src, p.code, p.o;
END
$$;

-- Follow-up steps whose users are still names (the column kept as text): each step row, by its
-- own id, gets the code of the user of that name (either kaf letter matches); a name no user has
-- gets 0 and is logged. The column then becomes a number.
DO $$
DECLARE
    col text;
    unmatched text;
BEGIN
    IF (SELECT trim(name) FROM setting WHERE code = 478) IS DISTINCT FROM '0' THEN
        RETURN;
    END IF;
    FOREACH col IN ARRAY ARRAY['usercode', 'send_usercode'] LOOP
        IF (SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a
            WHERE a.attrelid = 'paygere_detial'::regclass AND a.attname = col AND NOT a.attisdropped) = 'integer' THEN
            CONTINUE;
        END IF;
        EXECUTE format('SELECT string_agg(DISTINCT trim(p.%1$I::text), '', '') FROM paygere_detial p '
                       'WHERE trim(COALESCE(p.%1$I::text, '''')) !~ ''^-?[0-9]*$'' AND NOT EXISTS (SELECT 1 FROM userk u '
                       'WHERE translate(trim(u.nameuser), ''ک'', ''ك'') = translate(trim(p.%1$I::text), ''ک'', ''ك''))', col)
            INTO unmatched;
        IF unmatched IS NOT NULL THEN
            PERFORM schema_misfit_note('paygere_detial', col, 'user code of a name', unmatched);
        END IF;
        EXECUTE format('UPDATE paygere_detial p SET %1$I = COALESCE((SELECT min(u.codeuser)::text FROM userk u '
                       'WHERE translate(trim(u.nameuser), ''ک'', ''ك'') = translate(trim(p.%1$I::text), ''ک'', ''ك'')), ''0'') '
                       'WHERE trim(COALESCE(p.%1$I::text, '''')) !~ ''^-?[0-9]*$''', col);
        PERFORM set_column_type('paygere_detial', col, 'integer');
    END LOOP;
END
$$;

UPDATE setting SET name = '1' WHERE code = 478;

-- Saved layouts of every user, reset once.
DO $$
BEGIN
    IF (SELECT trim(name) FROM setting WHERE code = 483) IS DISTINCT FROM '0' THEN
        RETURN;
    END IF;
    DELETE FROM tbl_form_user;
    DELETE FROM tbl_grid_col_user;
    DELETE FROM tbl_grid_user;
    UPDATE setting SET name = '1' WHERE code = 483;
END
$$;
