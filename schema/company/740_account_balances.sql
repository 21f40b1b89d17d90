-- Balances of persons and banks from the ledger, and the subsidiary accounts a person may use.

-- The persons' balance columns from their ledger rows (noa "m"), for the codes given: debit and
-- credit sums, the balance and its nature, the last dated debit. Rows of kind "غ" with cod_n -1003
-- or -1005 stay out of the sums; rows of kind "غ" stay out of the last debit. A person without
-- rows gets 0, 0, 0, "بي حساب", no date and 0. The sums are those of every row, read from the
-- narrow kol_account alone, less those of the rows left out (the small kol_person_outside_sums);
-- the last debit is read backwards along kol_person_last_debit and stops at the first row that
-- qualifies. Null codes: every person (code above 0), the sums read in one pass over the
-- persons' rows instead of testing each row's code against every code. With each row the
-- version read (seen, its xmin) and whether its stored columns differ (stale), so a writer of
-- every person reads name_mo once.
DROP FUNCTION IF EXISTS person_balances(integer[]);
CREATE FUNCTION person_balances(codes integer[])
RETURNS TABLE (code integer, sumbed numeric, sumbes numeric, man_n numeric, mah_n character varying,
               datebedehe character varying, mabbedehe numeric, seen xid, stale boolean)
LANGUAGE sql STABLE AS $$
    SELECT n.code, v.bed, v.bes, abs(v.bes - v.bed), t.mah_n, d.date1::varchar, COALESCE(d.bed, 0), n.xmin,
           (n.sumbed, n.sumbes, n.man_n, n.mah_n, n.datebedehe, n.mabbedehe)
           IS DISTINCT FROM (v.bed, v.bes, abs(v.bes - v.bed), t.mah_n, d.date1::varchar, COALESCE(d.bed, 0))
      FROM name_mo n
      LEFT JOIN (SELECT k.codkol, sum(k.bed) AS bed, sum(k.bes) AS bes
                   FROM kol k
                  WHERE k.noa = 'm' AND (codes IS NULL OR k.codkol = ANY (codes))
                  GROUP BY k.codkol) s ON s.codkol = n.code
      LEFT JOIN (SELECT k.codkol, sum(k.bed) AS bed, sum(k.bes) AS bes
                   FROM kol k
                  WHERE k.noa = 'm' AND k.va = 'غ' AND k.cod_n IN (-1003, -1005)
                    AND (codes IS NULL OR k.codkol = ANY (codes))
                  GROUP BY k.codkol) x ON x.codkol = n.code
      CROSS JOIN LATERAL (SELECT COALESCE(s.bed, 0) - COALESCE(x.bed, 0) AS bed, COALESCE(s.bes, 0) - COALESCE(x.bes, 0) AS bes) v
      CROSS JOIN LATERAL (SELECT (CASE WHEN v.bes - v.bed < 0 THEN 'بدهكار' WHEN v.bes - v.bed > 0 THEN 'بستانكار'
                                       ELSE 'بي حساب' END)::varchar AS mah_n) t
      LEFT JOIN LATERAL (
            SELECT k.date1, k.bed
              FROM kol k
             WHERE k.noa = 'm' AND k.codkol = n.code AND k.date1 IS NOT NULL AND k.bed <> 0
               AND k.va IS DISTINCT FROM 'غ'
             ORDER BY k.date1 DESC, k.num_kol DESC
             LIMIT 1) d ON true
     WHERE CASE WHEN codes IS NULL THEN n.code > 0 ELSE n.code = ANY (codes) END
$$;

-- One person's balance columns (person_balances). The person's row is locked first, so the sums
-- (a statement of their own) see every row a committed saver added; what this transaction posted
-- for him is in them, so its pending change is dropped (739_stored_balances).
CREATE OR REPLACE FUNCTION spname_mo_update_one_person(codeperson integer) RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM 1 FROM name_mo n WHERE n.code = codeperson FOR UPDATE;
    PERFORM stored_balances_forget('m', codeperson);
    UPDATE name_mo n
       SET sumbed = b.sumbed, sumbes = b.sumbes, man_n = b.man_n, mah_n = b.mah_n,
           datebedehe = b.datebedehe, mabbedehe = b.mabbedehe
      FROM person_balances(ARRAY[codeperson]) b
     WHERE n.code = codeperson AND b.code = n.code;
END $$;

-- Whether a ledger row of a bank (noa "d") counts in the bank's remainder: the opening row (kind
-- "b", number 0) and the rows of linked documents (cod_n above 0 and kind exactly "p" or "X", or
-- "d" or "v" in either case) do not.
CREATE OR REPLACE FUNCTION fn_bank_row_counts(va character, n_sanad integer, cod_n integer) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT NOT COALESCE(va = 'b' AND n_sanad = 0, false)
       AND NOT COALESCE(cod_n > 0 AND (va = 'p' OR va = 'X' OR lower(va) IN ('d', 'v')), false);
$$;

-- 1 when the person's detail account belongs to a detail group linked to the subsidiary account.
CREATE OR REPLACE FUNCTION fn_checkmoein(idmoein integer, codeperson integer) RETURNS smallint
LANGUAGE sql STABLE
AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM name_mo n
                               JOIN taf t ON t.code = n.codetaf
                               JOIN rtion_gtaf_moe r ON r.id_gtaf = t.codgtaf
                              WHERE n.code = codeperson AND r.id_moin = idmoein)
                THEN 1 ELSE 0 END::smallint;
$$;

-- "(" general number subsidiary number ") " general name " - " subsidiary description.
CREATE OR REPLACE FUNCTION moein_title(cod integer, como integer, koname text, sharh text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT '(' || COALESCE(cod::text, '') || COALESCE(como::text, '') || ') ' || COALESCE(koname, '')
           || ' - ' || COALESCE(sharh, '');
$$;

-- Subsidiary accounts in three modes, every row as (subsidiary number, general number, name,
-- subsidiary id, general id), the name as moein_title writes it:
--   defult 1: the subsidiary of person taf's group (gsh.moe);
--   taf 0: the account of general number codekol and subsidiary number codemoein, or one row of
--          "-" and zeros when there is none;
--   otherwise: every subsidiary linked to the detail group of person taf's detail account.
CREATE OR REPLACE FUNCTION sp_infomoein(codekol integer, codemoein integer, taf integer DEFAULT 0,
                                        defult smallint DEFAULT 0)
RETURNS TABLE (como integer, cod integer, name text, idmoein integer, idkol integer)
LANGUAGE plpgsql STABLE
AS $$
BEGIN
    IF defult = 1 THEN
        RETURN QUERY
        SELECT m.como, k.cod,
               moein_title(k.cod, m.como, k.name, m.sharh),
               m.code, k.code
          FROM name_mo n
          JOIN gsh g ON g.code = n.gcod
          JOIN moe m ON m.code = g.moe
          LEFT JOIN ko k ON k.code = m.coko
         WHERE n.code = sp_infomoein.taf
         LIMIT 1;
    ELSIF sp_infomoein.taf = 0 THEN
        RETURN QUERY
        SELECT m.como, k.cod,
               moein_title(k.cod, m.como, k.name, m.sharh),
               m.code, k.code
          FROM moe m
          JOIN ko k ON k.code = m.coko
         WHERE k.cod = sp_infomoein.codekol AND m.como = sp_infomoein.codemoein
         ORDER BY m.code
         LIMIT 1;
        IF NOT FOUND THEN
            RETURN QUERY SELECT sp_infomoein.codemoein, sp_infomoein.codekol, '-'::text, 0, 0;
        END IF;
    ELSE
        RETURN QUERY
        SELECT m.como, k.cod,
               moein_title(k.cod, m.como, k.name, m.sharh),
               m.code, k.code
          FROM name_mo n
          JOIN taf t ON t.code = n.codetaf
          JOIN rtion_gtaf_moe r ON r.id_gtaf = t.codgtaf
          JOIN moe m ON m.code = r.id_moin
          LEFT JOIN ko k ON k.code = m.coko
         WHERE n.code = sp_infomoein.taf
         ORDER BY k.cod, m.como, m.code;
    END IF;
END $$;
