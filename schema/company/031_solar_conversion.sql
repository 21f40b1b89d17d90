-- Conversions between solar texts and Gregorian dates, all through the day numbers of 030.

-- Solar date of a Gregorian date-time.
CREATE OR REPLACE FUNCTION miladitoshamsi(miladidate timestamp) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT solar_text(gregorian_daynum(miladidate::date)) $$;

-- Solar date of a Gregorian text "yyyy/mm/dd" (year at characters 1-4, month 6-7, day 9-10).
CREATE OR REPLACE FUNCTION fdate(dat varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT solar_text(gregorian_daynum(make_date(substr(dat, 1, 4)::integer, substr(dat, 6, 2)::integer,
                                                   substr(dat, 9, 2)::integer))) $$;

-- Solar date of a Gregorian text "yyyy/mm/dd"; the parts are read between the slashes.
CREATE OR REPLACE FUNCTION change_date_to_shamsi(s varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT solar_text(gregorian_daynum(make_date(split_part(s, '/', 1)::integer, split_part(s, '/', 2)::integer,
                                                   split_part(s, '/', 3)::integer))) $$;

-- Gregorian "yyyy/mm/dd" of a solar text; a text whose year, month or day is not a number
-- counts as 1279/01/01.
CREATE OR REPLACE FUNCTION shamsitomiladi(fd varchar) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    number_part constant text := '^\s*[+-]?[0-9]+\s*$';
    n integer := solar_daynum(1279, 1, 1);
BEGIN
    IF substr(fd, 1, 4) ~ number_part AND substr(fd, 6, 2) ~ number_part AND substr(fd, 9, 2) ~ number_part THEN
        n := solar_daynum(fd);
    END IF;
    RETURN to_char(gregorian_of_daynum(n), 'YYYY/MM/DD');
END $$;

-- As shamsitomiladi; null or empty gives the empty text, and "yyyymmdd" gets its slashes.
CREATE OR REPLACE FUNCTION shamsitomiladi_new(datestr varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
SELECT CASE
    WHEN coalesce(datestr, '') = '' THEN ''
    WHEN strpos(datestr, '/') = 0 AND length(datestr) = 8
        THEN shamsitomiladi(substr(datestr, 1, 4) || '/' || substr(datestr, 5, 2) || '/' || substr(datestr, 7, 2))
    ELSE shamsitomiladi(datestr)
END $$;

-- 1 when the Gregorian year of the solar date's conversion is leap; null for an empty text.
CREATE OR REPLACE FUNCTION issal_kabise(mdate varchar) RETURNS smallint
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT mkabis(substr(nullif(shamsitomiladi_new(mdate), ''), 1, 4)::integer)::smallint $$;
