-- Solar calendar on day numbers: the 33-year leap cycle (a year is leap when (year - 22) mod 33
-- is 0, 4, 8, ..., 28) and Julian day numbers, the same arithmetic as core/SolarCalendar.cpp.
-- Every conversion, addition, difference and check of the solar functions goes through here.
-- Years from 22 on (the cycle arithmetic divides non-negative numbers only).

-- 1 when solar year y is leap, else 0.
CREATE OR REPLACE FUNCTION skabis(y integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN (y - 22) % 33 % 4 = 0 AND (y - 22) % 33 < 29 THEN 1 ELSE 0 END $$;

-- 1 when Gregorian year y is leap, else 0.
CREATE OR REPLACE FUNCTION mkabis(y integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN (y % 4 = 0 AND y % 100 <> 0) OR y % 400 = 0 THEN 1 ELSE 0 END $$;

-- Julian day number of a solar date. Parts outside their ranges are counted on: month 13 is
-- month 1 of the next year, day 32 of month 1 is day 1 of month 2, and so on.
CREATE OR REPLACE FUNCTION solar_daynum(y integer, m integer, d integer) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    mm integer := ((m - 1) % 12 + 12) % 12 + 1;
    a integer := y + (m - mm) / 12 - 22;
    r integer := a % 33;
BEGIN
    -- 1955990 is 1/1 of year 22, so that 1403/01/01 is 2024-03-20; a cycle has 12053 days.
    RETURN 1955990 + (a / 33) * 12053 + 365 * r + (r + 3) / 4
         + CASE WHEN mm <= 6 THEN 31 * (mm - 1) ELSE 186 + 30 * (mm - 7) END + d - 1;
END $$;

-- The same for a "yyyy/mm/dd" text (year at characters 1-4, month 6-7, day 9-10).
-- PL/pgSQL rather than SQL: an SQL body reading its argument three times is not inlined.
CREATE OR REPLACE FUNCTION solar_daynum(solar varchar) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
BEGIN
    RETURN solar_daynum(substr(solar, 1, 4)::integer, substr(solar, 6, 2)::integer, substr(solar, 9, 2)::integer);
END $$;

-- "yyyy/mm/dd" of a Julian day number.
CREATE OR REPLACE FUNCTION solar_text(n integer) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    days integer := n - 1955990;
    rest integer := days % 12053;
    r integer := rest / 365;   -- at most one year too far
    doy integer;
    m integer;
    d integer;
BEGIN
    IF 365 * r + (r + 3) / 4 > rest THEN
        r := r - 1;
    END IF;
    doy := rest - 365 * r - (r + 3) / 4;
    IF doy < 186 THEN
        m := doy / 31 + 1;
        d := doy % 31 + 1;
    ELSE
        m := (doy - 186) / 30 + 7;
        d := (doy - 186) % 30 + 1;
    END IF;
    RETURN to_char(22 + 33 * (days / 12053) + r, 'FM0000') || '/' || to_char(m, 'FM00') || '/' || to_char(d, 'FM00');
END $$;

-- Julian day number of a Gregorian date and back (2451545 is 2000-01-01).
CREATE OR REPLACE FUNCTION gregorian_daynum(g date) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT g - date '2000-01-01' + 2451545 $$;

CREATE OR REPLACE FUNCTION gregorian_of_daynum(n integer) RETURNS date
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT date '2000-01-01' + (n - 2451545) $$;

-- Days of solar month m of year y (0 outside 1..12).
CREATE OR REPLACE FUNCTION solar_month_length(y integer, m integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN m BETWEEN 1 AND 6 THEN 31 WHEN m BETWEEN 7 AND 11 THEN 30
                  WHEN m = 12 THEN 29 + skabis(y) ELSE 0 END $$;
