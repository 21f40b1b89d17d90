-- Serial counts of a document's goods. Mode 1: the distinct serials of purchase invoice numfact
-- ('k' serial documents) for goods codk that are not in state 2. Mode 0: the serials sold on sales
-- invoice numfact.
CREATE OR REPLACE FUNCTION fn_serialcheck(sw smallint, numfact integer, codk integer DEFAULT 0)
RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN sw = 1 THEN
            (SELECT count(DISTINCT d.ser)::integer
             FROM serial_master m
             JOIN serial_event e ON e.idmaster = m.id
             JOIN serial_detail d ON d.id = e.idser
             WHERE m.numfact = fn_serialcheck.numfact AND m.va_fact = 'k' AND d.codk = fn_serialcheck.codk
               AND COALESCE(d.status, 0) <> 2)
        WHEN sw = 0 THEN
            (SELECT count(*)::integer FROM serial_detail d
             WHERE d.status = 0 AND left(trim(d.va_detail), 1) = 'f' AND d.fact_detail = fn_serialcheck.numfact)
    END
$$;
