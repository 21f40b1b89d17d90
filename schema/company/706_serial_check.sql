-- Serial counts of a document's goods. Mode 1: the distinct serials of purchase invoice numfact
-- ('k' serial documents) for goods codk that are not in state 2.
CREATE OR REPLACE FUNCTION fn_serialcheck(sw smallint, numfact integer, codk integer DEFAULT 0)
RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN sw = 1 THEN
        (SELECT count(DISTINCT d.ser)::integer
         FROM serial_master m
         JOIN serial_event e ON e.idmaster = m.id
         JOIN serial_detail d ON d.id = e.idser
         WHERE m.numfact = fn_serialcheck.numfact AND m.va_fact = 'k' AND d.codk = fn_serialcheck.codk
           AND COALESCE(d.status, 0) <> 2)
    END
$$;
