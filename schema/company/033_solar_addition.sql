-- Moving a solar date by a number of days.

CREATE OR REPLACE FUNCTION fnaddtodate(date2 varchar, daycount integer) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT solar_text(solar_daynum(date2) + daycount) $$;

CREATE OR REPLACE FUNCTION increment_date(date_shamsi varchar, add_date integer) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT fnaddtodate(date_shamsi, add_date) $$;

CREATE OR REPLACE FUNCTION fn_adddate(dateshamsi varchar, day integer) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT fnaddtodate(dateshamsi, day) $$;

CREATE OR REPLACE FUNCTION decrement_date(date_shamsi varchar, minus_date integer) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT fnaddtodate(date_shamsi, -minus_date) $$;
