-- Columns that the upgrade gives to tables whose layout belongs to a trade line or module built
-- elsewhere (banquet halls, car orders and their scans, insurance brokers' commissions): each gets a
-- shell here with those columns; the script that owns the table adds the rest.

-- Banquet halls.
CREATE TABLE IF NOT EXISTS majles ();
ALTER TABLE majles
    ADD COLUMN IF NOT EXISTS codedara_room integer;

-- Car orders.
CREATE TABLE IF NOT EXISTS "order" ();
ALTER TABLE "order"
    ADD COLUMN IF NOT EXISTS numbershenasname varchar(50) DEFAULT '',
    ADD COLUMN IF NOT EXISTS sadere varchar(50) DEFAULT '',
    ADD COLUMN IF NOT EXISTS codemelli varchar(50) DEFAULT '',
    ADD COLUMN IF NOT EXISTS namepedar varchar(50) DEFAULT '',
    ADD COLUMN IF NOT EXISTS datetavalod varchar(50) DEFAULT '',
    ADD COLUMN IF NOT EXISTS codepost varchar(50) DEFAULT '',
    ADD COLUMN IF NOT EXISTS number2_section1 integer,
    ADD COLUMN IF NOT EXISTS number2_section2 integer;

-- Scanned pictures of orders.
CREATE TABLE IF NOT EXISTS orderpic ();
ALTER TABLE orderpic
    ADD COLUMN IF NOT EXISTS typesanad integer,
    ADD COLUMN IF NOT EXISTS datescan varchar(10);

-- Insurance brokers' commissions.
CREATE TABLE IF NOT EXISTS karmozdkargozari ();
ALTER TABLE karmozdkargozari
    ADD COLUMN IF NOT EXISTS poosantless double precision DEFAULT 0,
    ADD COLUMN IF NOT EXISTS poosantgreater double precision DEFAULT 0,
    ADD COLUMN IF NOT EXISTS pricebalance double precision DEFAULT 0;

-- Report templates: an older text column report_stream becomes the binary stream, its text kept
-- as UTF-8 bytes.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass('reportslist') AND attname = 'report_stream'
               AND NOT attisdropped AND atttypid IN ('text'::regtype, 'varchar'::regtype)) THEN
        ALTER TABLE reportslist ALTER COLUMN report_stream TYPE bytea USING convert_to(report_stream, 'UTF8');
    END IF;
END
$$;
