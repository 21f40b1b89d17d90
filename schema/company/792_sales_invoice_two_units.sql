-- Stock columns of the goods an invoice touched. The two-unit vertical keeps its second unit
-- from every movement of the goods: purchases, consignments in, returns, the opening second
-- unit, sales, conversions in and out and the second stock card.
CREATE OR REPLACE FUNCTION savesellfactor_recount(p_noe integer, p_numfact integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    goods integer[];
BEGIN
    SELECT array_agg(DISTINCT g) INTO goods FROM (
        SELECT d.num AS g FROM tmp_delkey d WHERE d.status = 3
        UNION SELECT f.kalacode FROM tmp_factordtl f WHERE f.iskala = 1 AND f.kalacode > 0
        UNION SELECT f.kalacodem FROM tmp_factordtl f WHERE f.iskala = 1 AND f.kalacodem > 0) s
    WHERE g IS NOT NULL;
    IF goods IS NULL THEN
        RETURN;
    END IF;
    PERFORM 1 FROM kala k WHERE k.code = ANY(goods) ORDER BY k.code FOR UPDATE;
    UPDATE kala k
    SET mogod = b.balance,
        mogod1 = CASE WHEN p_noe = 1 THEN round((
                          COALESCE((SELECT sum(x.tedad) FROM kharid_f x WHERE x.codekala = k.code), 0)
                        + COALESCE((SELECT sum(x.tedad) FROM amanat x WHERE x.codk = k.code), 0)
                        + COALESCE((SELECT sum(x.tedad) FROM bargf x WHERE x.codekala = k.code), 0)
                        + COALESCE(k.mogodf1, 0)
                        - COALESCE((SELECT sum(x.tedad) FROM facto x WHERE x.codekala = k.code), 0)
                        + COALESCE((SELECT sum(x.tedadt) FROM tabdilkala x WHERE x.codkalat = k.code), 0)
                        - COALESCE((SELECT sum(x.tedadm) FROM tabdilkala x WHERE x.codkalam = k.code), 0)
                        + COALESCE((SELECT sum(COALESCE(x.megv, 0)) - sum(COALESCE(x.megs, 0)) FROM kartex x
                                    WHERE x.codekala = k.code), 0))::numeric, 3)
                      WHEN k.joz > 0 THEN round((b.balance / k.joz)::numeric, 3)
                      WHEN b.balance = 0 AND k.mogod1 < 0 THEN 0 ELSE k.mogod1 END
    FROM (SELECT g.code, round(COALESCE(sum(COALESCE(a.megv, 0)) - sum(COALESCE(a.megs, 0)), 0)::numeric,
                               CASE WHEN p_noe = 1 THEN 3 ELSE 0 END) AS balance
          FROM unnest(goods) AS g(code) LEFT JOIN kardex_an a ON a.codekala = g.code GROUP BY g.code) b
    WHERE k.code = b.code;
END;
$$;
