-- Parts of solar texts, differences between solar dates and the validity check.

-- Year ('Y'), month ('M') or day ('D') of a solar text; null when the text is empty, has no "/",
-- has its first "/" anywhere but at position 3 or 5, or has no second "/".
CREATE OR REPLACE FUNCTION fn_shamsidatestrpart(adatestr varchar, adatepart varchar) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
SELECT CASE
    WHEN coalesce(adatestr, '') = '' OR strpos(adatestr, '/') NOT IN (3, 5)
         OR strpos(substr(adatestr, strpos(adatestr, '/') + 1), '/') = 0 THEN NULL
    WHEN upper(adatepart) = 'Y' THEN split_part(adatestr, '/', 1)::integer
    WHEN upper(adatepart) = 'M' THEN split_part(adatestr, '/', 2)::integer
    WHEN upper(adatepart) = 'D' THEN split_part(adatestr, '/', 3)::integer
END $$;

-- Days from fdate to ldate on the 30-day-month convention (every month 30 days, every year 360).
CREATE OR REPLACE FUNCTION fn_shamsidatestrdiffday(fdate varchar, ldate varchar) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
SELECT ((12 - fn_shamsidatestrpart(fdate, 'M')) * 30 + (30 - fn_shamsidatestrpart(fdate, 'D')))
     + ((fn_shamsidatestrpart(ldate, 'M') - 1) * 30 + (fn_shamsidatestrpart(ldate, 'D') - 1) + 1)
     + (fn_shamsidatestrpart(ldate, 'Y') - (fn_shamsidatestrpart(fdate, 'Y') + 1)) * 360
$$;

-- The same; null when either text does not parse.
CREATE OR REPLACE FUNCTION fn_shamsidatestrdiffdayx(fdate varchar, ldate varchar) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT fn_shamsidatestrdiffday(fdate, ldate) $$;

-- Number of days between two solar dates, whichever comes first.
CREATE OR REPLACE FUNCTION subtractdate(date1 varchar, date2 varchar) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT abs(solar_daynum(date2) - solar_daynum(date1)) $$;

-- Days from date1 to date2 (negative when date2 comes first).
CREATE OR REPLACE FUNCTION f_subdate(date1 varchar, date2 varchar) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT solar_daynum(date2) - solar_daynum(date1) $$;

-- 1 for a real solar day of the years 1390 to 1420, else 0 (also for a text that does not parse).
CREATE OR REPLACE FUNCTION f_datevalidate(p_date varchar) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    y integer;
    m integer;
    d integer;
BEGIN
    IF NOT (substr(p_date, 1, 4) ~ '^[0-9]{4}$' AND substr(p_date, 6, 2) ~ '^[0-9]{2}$'
            AND substr(p_date, 9, 2) ~ '^[0-9]{2}$') THEN
        RETURN 0;
    END IF;
    y := substr(p_date, 1, 4)::integer;
    m := substr(p_date, 6, 2)::integer;
    d := substr(p_date, 9, 2)::integer;
    RETURN CASE WHEN y BETWEEN 1390 AND 1420 AND d BETWEEN 1 AND solar_month_length(y, m) THEN 1 ELSE 0 END;
END $$;
