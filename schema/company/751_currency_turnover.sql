-- DollarFunction_new: the movement of one currency of a cash box or of a person, with a running
-- balance in that currency, from a first date on (an empty or blank date takes every row).
-- Voucher lines of the person's detail account come first in date order with arz 0; ledger rows
-- carry their currency counts bedarz and besarz. Only the rows of the asked currency are balanced.
CREATE OR REPLACE FUNCTION dollarfunction_new(codkol integer, codearz integer, noa varchar, p_va varchar,
                                              p_tafcode integer, p_date varchar)
RETURNS TABLE (code integer, arz integer, sharh varchar, date1 varchar, bed numeric, bes numeric,
               mandeh numeric, tashkhis varchar, va char(1), cod_n integer, n_sanad integer,
               num_kol integer, tik smallint, tafcode integer)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_variable
DECLARE
    from_date varchar := nullif(btrim(coalesce(p_date, '')), '');
BEGIN
    RETURN QUERY
    WITH picked AS (
        SELECT 0 AS r_arz, m.sharh::varchar AS r_sharh, m.date1::varchar AS r_date1,
               coalesce(m.beddollar, 0)::numeric(19,4) AS r_bed, coalesce(m.besdollar, 0)::numeric(19,4) AS r_bes,
               0 AS r_num_kol, 0::smallint AS r_tik,
               CASE WHEN noa = 's' THEN m.taf2 END AS r_tafcode
        FROM mo m
        JOIN name_mo n ON n.codetaf = m.cod
        WHERE n.code = codkol
          AND (coalesce(m.besdollar, 0) > 0 OR coalesce(m.beddollar, 0) > 0)
          AND (from_date IS NULL OR m.date1 >= from_date)
        UNION ALL
        SELECT k.codearz, k.sharh::varchar, k.date1::varchar,
               coalesce(k.bedarz, 0)::numeric(19,4), coalesce(k.besarz, 0)::numeric(19,4),
               k.num_kol, coalesce(k.tik, 0)::smallint,
               CASE WHEN noa = 's' THEN k.tafcode END
        FROM kol k
        WHERE k.noa = noa AND k.codearz = codearz
          AND (from_date IS NULL OR k.date1 >= from_date)
          AND CASE WHEN noa = 's' THEN p_tafcode IS NULL OR p_tafcode = -1 OR k.tafcode = p_tafcode
                   ELSE k.codkol = codkol END
    ), numbered AS (
        SELECT p.*, (row_number() OVER (ORDER BY p.r_date1, p.r_num_kol))::integer AS r_code
        FROM picked p
    ), balanced AS (
        SELECT n.*,
               CASE WHEN n.r_arz = codearz
                    THEN sum(n.r_bed - n.r_bes) OVER (PARTITION BY n.r_arz = codearz
                                                      ORDER BY n.r_date1, n.r_num_kol, n.r_code
                                                      ROWS UNBOUNDED PRECEDING) END AS m
        FROM numbered n
    )
    SELECT b.r_code, b.r_arz, b.r_sharh, b.r_date1, b.r_bed, b.r_bes,
           abs(b.m)::numeric(19,4),
           (CASE WHEN b.m IS NULL THEN NULL WHEN b.m > 0 THEN 'بدهکار' WHEN b.m < 0 THEN 'بستانکار'
                 ELSE 'بي حساب' END)::varchar,
           NULL::char(1), NULL::integer, NULL::integer, b.r_num_kol, b.r_tik, b.r_tafcode
    FROM balanced b
    ORDER BY b.r_code;
END
$$;
