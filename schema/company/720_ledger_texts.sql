-- The goods of the invoice behind each credit line of a person: for a sales invoice (kind "f",
-- cod_n -1001) its lines, for a purchase (kind "r", negative cod_n) the lines of that purchase,
-- each ", name - مقدار: quantity"; one row per ledger line.
CREATE OR REPLACE FUNCTION gardeshdriver_()
RETURNS TABLE (id integer, sharh_t character varying, num_kol_t integer)
LANGUAGE sql STABLE AS $$
    SELECT (row_number() OVER (ORDER BY k.num_kol))::integer,
           COALESCE(CASE WHEN k.va = 'f' THEN
                        (SELECT string_agg(', ' || COALESCE(g.name, '') || ' - مقدار: ' || COALESCE(f.meg, 0)::text, '' ORDER BY f.num)
                         FROM facto f LEFT JOIN kala g ON g.code = f.codekala
                         WHERE f.numfact = k.n_sanad AND f.codekala > 0)
                    ELSE
                        (SELECT string_agg(', ' || COALESCE(g.name, '') || ' - مقدار: ' || COALESCE(f.meg, 0)::text, '' ORDER BY f.num)
                         FROM kharid_f f LEFT JOIN kala g ON g.code = f.codekala
                         WHERE f.numkh = abs(k.cod_n))
                    END, '')::varchar(4000),
           k.num_kol
    FROM kol k
    WHERE k.noa = 'm' AND k.bes > 0
      AND ((k.va = 'f' AND k.cod_n = -1001) OR (k.va = 'r' AND k.cod_n < 0))
$$;
