-- Amounts in Persian words and the rounding of amounts to multiples of 5,000.

-- The amount, rounded to a whole number, in Persian words followed by " ريال"; zero is "صفر".
-- Groups of three digits are named up to the fifth (" تليارد"); higher groups get no scale word.
CREATE OR REPLACE FUNCTION farsi_ad(aa numeric) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE
AS $$
DECLARE
    units constant text[] := ARRAY['يک', 'دو', 'سه', 'چهار', 'پنج', 'شش', 'هفت', 'هشت', 'نه'];
    tens constant text[] := ARRAY['', 'بيست', 'سي', 'چهل', 'پنجاه', 'شصت', 'هفتاد', 'هشتاد', 'نود'];
    teens constant text[] := ARRAY['ده', 'يازده', 'دوازده', 'سيزده', 'چهارده', 'پانزده', 'شانزده', 'هفده', 'هجده', 'نوزده'];
    hundreds constant text[] := ARRAY['يکصد', 'دويست', 'سيصد', 'چهارصد', 'پانصد', 'ششصد', 'هفتصد', 'هشتصد', 'نهصد'];
    scales constant text[] := ARRAY['', ' هزار', ' ميليون', ' ميليارد', ' تليارد'];
    digits text := abs(round(aa))::text;
    built text := '';
    grp integer := 0;
    c integer;
    part text;
BEGIN
    IF round(aa) = 0 THEN
        RETURN 'صفر';
    END IF;
    -- From the lowest group of three upwards, each group's words go in front.
    WHILE digits <> '' LOOP
        grp := grp + 1;
        c := right(digits, 3)::integer;
        digits := ltrim(left(digits, greatest(length(digits) - 3, 0)), '0');
        IF c <> 0 AND grp <= 5 THEN
            built := scales[grp] || built;
        END IF;
        part := CASE WHEN c % 10 > 0 THEN units[c % 10] ELSE '' END;
        IF (c % 100) / 10 = 1 THEN
            part := teens[c % 10 + 1];
        ELSIF (c % 100) / 10 >= 2 THEN
            part := tens[(c % 100) / 10] || CASE WHEN part <> '' THEN ' و ' || part ELSE '' END;
        END IF;
        IF c / 100 > 0 THEN
            part := hundreds[c / 100] || CASE WHEN part <> '' THEN ' و ' || part ELSE '' END;
        END IF;
        built := part || built;
        IF c <> 0 AND digits <> '' THEN
            built := ' و ' || built;
        END IF;
    END LOOP;
    RETURN CASE WHEN aa < 0 THEN 'منفی ' ELSE '' END || btrim(built) || ' ريال';
END $$;

-- The amount, as a whole number, rounded to a multiple of 5,000: below 2,500 of the ten
-- thousands down, below 7,500 to the 5,000, else up. Negative amounts round as their size does.
CREATE OR REPLACE FUNCTION fn_get_rounded_ghey(mm numeric) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
    n bigint := round(mm);
    size bigint := abs(n);
    base bigint := size / 10000 * 10000;
BEGIN
    RETURN sign(n) * CASE WHEN size - base < 2500 THEN base WHEN size - base < 7500 THEN base + 5000
                          ELSE base + 10000 END;
END $$;
