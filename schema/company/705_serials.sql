-- Serial numbers of a purchase invoice for its print: one row per goods line, the line's serials
-- (of the invoice's purchase serial documents, still in stock) and their descriptions, each list
-- joined with " - "; a line without serials gets empty texts.
CREATE OR REPLACE FUNCTION serialkharid(innumfact integer)
RETURNS TABLE (id integer, codk integer, numfact integer, ser character varying, sharhser character varying)
LANGUAGE sql STABLE AS $$
    SELECT (row_number() OVER (ORDER BY f.num))::integer,
           f.codekala,
           innumfact,
           COALESCE(trim(s.sers), '')::varchar(500),
           COALESCE(trim(s.sharhs), '')::varchar(500)
    FROM kharid_f f
    LEFT JOIN LATERAL (
        SELECT string_agg(d.ser, ' - ' ORDER BY d.ser) AS sers,
               string_agg(COALESCE(d.sharh, ''), ' - ' ORDER BY d.ser) AS sharhs
        FROM (SELECT DISTINCT ON (left(sd.ser, 50)) left(sd.ser, 50) AS ser, sd.sharh
              FROM serial_detail sd
              JOIN serial_event se ON se.idser = sd.id
              JOIN serial_master sm ON sm.id = se.idmaster
              WHERE sd.codk = f.codekala AND sd.status = 1
                AND sm.numfact = innumfact AND sm.va_fact = 'k'
              ORDER BY left(sd.ser, 50), sd.id) d
    ) s ON true
    WHERE f.numkh = innumfact
    ORDER BY f.num
$$;
