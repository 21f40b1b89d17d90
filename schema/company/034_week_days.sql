-- One row per solar day from datef to datet, both included, with the Persian weekday name.
CREATE OR REPLACE FUNCTION f_getnameday(datef varchar, datet varchar)
RETURNS TABLE (y integer, m integer, d integer, numroz varchar(20))
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
SELECT substr(t, 1, 4)::integer, substr(t, 6, 2)::integer, substr(t, 9, 2)::integer,
       -- Julian day number + 1, mod 7: 0 is Sunday.
       (ARRAY['يک شنبه', 'دوشنبه', 'سه شنبه', 'چهار شنبه', 'پنج شنبه', 'جمعه', 'شنبه'])[(n + 1) % 7 + 1]::varchar(20)
FROM generate_series(solar_daynum(datef), solar_daynum(datet)) AS n, solar_text(n) AS t
ORDER BY n
$$;
