-- The role table of the automatic voucher: a role's general account (index 1) or subsidiary
-- account (index 2); null for a missing role, another index or an empty account.
CREATE OR REPLACE FUNCTION setcoding(p_index integer, p_code integer)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT CASE p_index WHEN 1 THEN c.cod WHEN 2 THEN c.cod_m END FROM coding c WHERE c.code = p_code
$$;

-- Commercial coding: one default row per type. A schema that holds several keeps the lowest id's.
UPDATE coding_bazagani c SET isdefault = 0
WHERE c.isdefault = 1
  AND EXISTS (SELECT 1 FROM coding_bazagani o WHERE o.type = c.type AND o.isdefault = 1 AND o.id < c.id);
CREATE UNIQUE INDEX IF NOT EXISTS coding_bazagani_one_default ON coding_bazagani (type) WHERE isdefault = 1;

-- A fixed role of the commercial coding, when its type has no row: default, the subsidiary the
-- role table gives the older role (0 when none), no details, not deletable.
CREATE OR REPLACE FUNCTION add_coding_new(p_old integer, p_new integer, p_description character varying)
RETURNS void LANGUAGE sql AS $$
    INSERT INTO coding_bazagani (type, isdefault, description, moien, taf1, taf2, cannotdelete)
    SELECT p_new, 1, p_description, COALESCE(setcoding(2, p_old), 0), 0, 0, 1
    WHERE NOT EXISTS (SELECT 1 FROM coding_bazagani c WHERE c.type = p_new)
$$;

-- The fixed rows of the commercial coding; each type only when it has none, so a second run adds
-- nothing and rows users pointed elsewhere keep their accounts.
CREATE OR REPLACE FUNCTION set_coding_new()
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT * FROM (VALUES
        (1, 11, 21, 'اضافات فاکتور خرید'), (2, 13, 13, 'تخفیفات فاکتور فروش'), (3, 1, 11, 'صندوق'),
        (4, 6, 16, 'اسناد دریافتی'), (5, 12, 14, 'هزینه ویزیتوری فاکتور فروش'), (6, 8, 28, 'هزینه کرایه حمل فاکتور فروش'),
        (7, 9, 19, 'بهای تمام شده کالا (حسابداری دائمی)'), (8, 3, 23, 'موجودی کالا طی دوره (حسابداری دائمی)'),
        (9, 15, 15, 'تخفیفات فاکتور خرید'), (10, 7, 17, 'اسناد پرداختی'),
        (11, 3, 39, ' بهای تمام شده کالا (معین کرایه حمل فاکتور خرید)'), (12, 4, 44, 'هزینه کارمزد بانکی'),
        (13, 2, 12, 'بانک'), (14, 18, 18, 'حساب های اول دوره'), (15, 9, 29, 'موجودی کالای اول دوره'),
        (16, 19, 35, 'تولید کالا (حسابداری دائمی)')) AS s(ord, old, new, description) ORDER BY s.ord LOOP
        PERFORM add_coding_new(r.old, r.new, r.description);
    END LOOP;
    INSERT INTO coding_bazagani (type, isdefault, description, moien, taf1, taf2, cannotdelete)
    SELECT s.type, 1, s.description, 0, 0, 0, 1
    FROM (VALUES (36, 'حساب های انتظامی به نفع شرکت'), (37, 'طرف حساب های انتظامی'), (38, 'اسناد دریافتنی نزد صندوق'),
                 (40, 'اسناد دریافتنی نزد بانک'), (41, 'اسناد دریافتنی برگشتی'), (42, 'حساب انتظامی بر عهده شرکت'))
         AS s(type, description)
    WHERE NOT EXISTS (SELECT 1 FROM coding_bazagani c WHERE c.type = s.type)
    ORDER BY s.type;
END
$$;

-- Makes a NOT NULL column of this schema nullable with the given type; names are checked against
-- the catalogue and quoted, the type read as a type; nothing when the column allows null already.
CREATE OR REPLACE FUNCTION set_null_column(p_table character varying, p_column character varying, p_type character varying)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM information_schema.columns c
               WHERE c.table_schema = current_schema() AND c.table_name = lower(p_table)
                 AND c.column_name = lower(p_column) AND c.is_nullable = 'NO') THEN
        EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE %s, ALTER COLUMN %I DROP NOT NULL',
                       lower(p_table), lower(p_column), p_type::regtype::text, lower(p_column));
    END IF;
END
$$;
