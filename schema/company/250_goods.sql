-- Goods, goods groups, units, barcodes and label queues, and goods identifiers.

-- Goods. The code is the key of the stock card (kardex_an.codekala) and of every document line.
-- The stone and gold columns (typeboresh to ayar) are added one by one, so a table that has some of
-- them receives the rest.
CREATE TABLE IF NOT EXISTS kala (
    code integer NOT NULL
);
SELECT set_column_type('kala', 'darfn', 'double precision');
SELECT set_column_type('kala', 'sal', 'character varying(50)');
SELECT set_column_type('kala', 'nobat', 'character varying(50)');
SELECT set_column_type('kala', 'mojudi_amani', 'double precision');
ALTER TABLE kala
    ADD COLUMN IF NOT EXISTS code integer NOT NULL;
ALTER TABLE kala
    ADD COLUMN IF NOT EXISTS gcod integer,
    ADD COLUMN IF NOT EXISTS name varchar(100),
    ADD COLUMN IF NOT EXISTS gey numeric(19,4),
    ADD COLUMN IF NOT EXISTS geyk numeric(19,4),
    ADD COLUMN IF NOT EXISTS mogod double precision,
    ADD COLUMN IF NOT EXISTS mogod_f double precision,
    ADD COLUMN IF NOT EXISTS geya numeric(19,4),
    ADD COLUMN IF NOT EXISTS mogod1 double precision,
    ADD COLUMN IF NOT EXISTS mogodf1 double precision,
    ADD COLUMN IF NOT EXISTS v1 integer,
    ADD COLUMN IF NOT EXISTS geycf numeric(19,4),
    ADD COLUMN IF NOT EXISTS geyck numeric(19,4),
    ADD COLUMN IF NOT EXISTS v2 integer,
    ADD COLUMN IF NOT EXISTS ekh varchar(50),
    ADD COLUMN IF NOT EXISTS geym numeric(19,4),
    ADD COLUMN IF NOT EXISTS makan varchar(20),
    ADD COLUMN IF NOT EXISTS hadeaghalmogodi double precision,
    ADD COLUMN IF NOT EXISTS ser smallint,
    ADD COLUMN IF NOT EXISTS darfn double precision,
    ADD COLUMN IF NOT EXISTS darfm double precision,
    ADD COLUMN IF NOT EXISTS darkh double precision,
    ADD COLUMN IF NOT EXISTS pic varchar(100),
    ADD COLUMN IF NOT EXISTS modattas double precision,
    ADD COLUMN IF NOT EXISTS darvizit double precision,
    ADD COLUMN IF NOT EXISTS dartakh double precision,
    ADD COLUMN IF NOT EXISTS dartakhk double precision,
    ADD COLUMN IF NOT EXISTS joz double precision,
    ADD COLUMN IF NOT EXISTS gey3 numeric(19,4),
    ADD COLUMN IF NOT EXISTS gey4 numeric(19,4),
    ADD COLUMN IF NOT EXISTS gey5 numeric(19,4),
    ADD COLUMN IF NOT EXISTS codesh integer,
    ADD COLUMN IF NOT EXISTS darsad1 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad2 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad3 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad4 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad5 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS codtaf2 integer,
    ADD COLUMN IF NOT EXISTS tozihat varchar(500),
    ADD COLUMN IF NOT EXISTS codezirgroh integer,
    ADD COLUMN IF NOT EXISTS ghotr double precision,
    ADD COLUMN IF NOT EXISTS sal varchar(50),
    ADD COLUMN IF NOT EXISTS nobat varchar(50),
    ADD COLUMN IF NOT EXISTS nevisande varchar(50),
    ADD COLUMN IF NOT EXISTS motarjem varchar(50),
    ADD COLUMN IF NOT EXISTS nasher varchar(50),
    ADD COLUMN IF NOT EXISTS tol double precision,
    ADD COLUMN IF NOT EXISTS arz double precision,
    ADD COLUMN IF NOT EXISTS saghf double precision,
    ADD COLUMN IF NOT EXISTS maliat smallint,
    ADD COLUMN IF NOT EXISTS taxrtno double precision DEFAULT 0,
    ADD COLUMN IF NOT EXISTS similarobject integer,
    ADD COLUMN IF NOT EXISTS typeboresh varchar(50),
    ADD COLUMN IF NOT EXISTS widthstone double precision,
    ADD COLUMN IF NOT EXISTS heightstone double precision,
    ADD COLUMN IF NOT EXISTS depthstone double precision,
    ADD COLUMN IF NOT EXISTS degreestone double precision,
    ADD COLUMN IF NOT EXISTS countstone integer,
    ADD COLUMN IF NOT EXISTS weightstone double precision,
    ADD COLUMN IF NOT EXISTS weightgold double precision,
    ADD COLUMN IF NOT EXISTS pricestone numeric(19,4),
    ADD COLUMN IF NOT EXISTS feegoldgeram numeric(19,4),
    ADD COLUMN IF NOT EXISTS feegoldtype smallint,
    ADD COLUMN IF NOT EXISTS feegoldprec real,
    ADD COLUMN IF NOT EXISTS feegold real,
    ADD COLUMN IF NOT EXISTS ayar real,
    ADD COLUMN IF NOT EXISTS score integer,
    ADD COLUMN IF NOT EXISTS isoldobject smallint,
    ADD COLUMN IF NOT EXISTS oldobject integer,
    ADD COLUMN IF NOT EXISTS detailedinfo smallint,
    ADD COLUMN IF NOT EXISTS compulsory smallint,
    ADD COLUMN IF NOT EXISTS secondunit smallint,
    ADD COLUMN IF NOT EXISTS asswsunit double precision,
    ADD COLUMN IF NOT EXISTS thirdunit smallint,
    ADD COLUMN IF NOT EXISTS vazn double precision,
    ADD COLUMN IF NOT EXISTS v3 integer,
    ADD COLUMN IF NOT EXISTS amani smallint,
    ADD COLUMN IF NOT EXISTS numsanad integer,
    ADD COLUMN IF NOT EXISTS mojudi_amani double precision,
    ADD COLUMN IF NOT EXISTS prc_sood1 double precision,
    ADD COLUMN IF NOT EXISTS prc_sood2 double precision,
    ADD COLUMN IF NOT EXISTS prc_sood3 double precision,
    ADD COLUMN IF NOT EXISTS prc_sood4 double precision,
    ADD COLUMN IF NOT EXISTS prc_sood5 double precision,
    ADD COLUMN IF NOT EXISTS has_round1 integer,
    ADD COLUMN IF NOT EXISTS has_round2 integer,
    ADD COLUMN IF NOT EXISTS has_round3 integer,
    ADD COLUMN IF NOT EXISTS has_round4 integer,
    ADD COLUMN IF NOT EXISTS has_round5 integer,
    ADD COLUMN IF NOT EXISTS rang integer,
    ADD COLUMN IF NOT EXISTS isshenasekala smallint DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS ismotor smallint DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS sstid_moadain varchar(500),
    ADD COLUMN IF NOT EXISTS sstt_moadain varchar(500),
    ADD COLUMN IF NOT EXISTS iskalasite smallint DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS idproductinsite varchar(500),
    ADD COLUMN IF NOT EXISTS idvariantinsite varchar(500),
    ADD COLUMN IF NOT EXISTS active smallint DEFAULT 1 NOT NULL;
-- Goods with empty or repeated codes keep their rows and go without the key (logged).
SELECT add_primary_key('kala', 'code', 'pk_kala');

-- Scratch rows in the layout of the goods table (shared by the workstations).
CREATE TABLE IF NOT EXISTS tmpkala (
    code integer NOT NULL
);
ALTER TABLE tmpkala
    ADD COLUMN IF NOT EXISTS code integer NOT NULL;
ALTER TABLE tmpkala
    ADD COLUMN IF NOT EXISTS gcod integer,
    ADD COLUMN IF NOT EXISTS name varchar(100),
    ADD COLUMN IF NOT EXISTS gey numeric(19,4),
    ADD COLUMN IF NOT EXISTS geyk numeric(19,4),
    ADD COLUMN IF NOT EXISTS mogod double precision,
    ADD COLUMN IF NOT EXISTS mogod_f double precision,
    ADD COLUMN IF NOT EXISTS geya numeric(19,4),
    ADD COLUMN IF NOT EXISTS mogod1 double precision,
    ADD COLUMN IF NOT EXISTS mogodf1 double precision,
    ADD COLUMN IF NOT EXISTS v1 integer,
    ADD COLUMN IF NOT EXISTS geycf numeric(19,4),
    ADD COLUMN IF NOT EXISTS geyck numeric(19,4),
    ADD COLUMN IF NOT EXISTS v2 integer,
    ADD COLUMN IF NOT EXISTS ekh varchar(50),
    ADD COLUMN IF NOT EXISTS geym numeric(19,4),
    ADD COLUMN IF NOT EXISTS makan varchar(20),
    ADD COLUMN IF NOT EXISTS hadeaghalmogodi double precision,
    ADD COLUMN IF NOT EXISTS ser smallint,
    ADD COLUMN IF NOT EXISTS darfn double precision,
    ADD COLUMN IF NOT EXISTS darfm double precision,
    ADD COLUMN IF NOT EXISTS darkh double precision,
    ADD COLUMN IF NOT EXISTS pic varchar(100),
    ADD COLUMN IF NOT EXISTS modattas double precision,
    ADD COLUMN IF NOT EXISTS darvizit double precision,
    ADD COLUMN IF NOT EXISTS dartakh double precision,
    ADD COLUMN IF NOT EXISTS dartakhk double precision,
    ADD COLUMN IF NOT EXISTS joz double precision,
    ADD COLUMN IF NOT EXISTS gey3 numeric(19,4),
    ADD COLUMN IF NOT EXISTS gey4 numeric(19,4),
    ADD COLUMN IF NOT EXISTS gey5 numeric(19,4),
    ADD COLUMN IF NOT EXISTS codesh integer DEFAULT 0,
    ADD COLUMN IF NOT EXISTS darsad1 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad2 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad3 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad4 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS darsad5 double precision DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS codtaf2 integer,
    ADD COLUMN IF NOT EXISTS tozihat varchar(500),
    ADD COLUMN IF NOT EXISTS codezirgroh integer,
    ADD COLUMN IF NOT EXISTS ghotr double precision,
    ADD COLUMN IF NOT EXISTS sal varchar(50),
    ADD COLUMN IF NOT EXISTS nobat varchar(50),
    ADD COLUMN IF NOT EXISTS nevisande varchar(50),
    ADD COLUMN IF NOT EXISTS motarjem varchar(50),
    ADD COLUMN IF NOT EXISTS nasher varchar(50),
    ADD COLUMN IF NOT EXISTS tol double precision,
    ADD COLUMN IF NOT EXISTS arz double precision,
    ADD COLUMN IF NOT EXISTS saghf double precision,
    ADD COLUMN IF NOT EXISTS maliat smallint,
    ADD COLUMN IF NOT EXISTS similarobject integer;

-- Top-level goods groups.
CREATE TABLE IF NOT EXISTS g_kala (
    code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE g_kala
    ADD COLUMN IF NOT EXISTS code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS name varchar(50),
    ADD COLUMN IF NOT EXISTS sharh varchar(500);

-- Goods groups, the nodes of the goods-group tree (g_kala is the parent, 0 at the top).
CREATE TABLE IF NOT EXISTS gkala (
    code integer NOT NULL
);
ALTER TABLE gkala
    ADD COLUMN IF NOT EXISTS code integer NOT NULL;
ALTER TABLE gkala
    ADD COLUMN IF NOT EXISTS name varchar(100),
    ADD COLUMN IF NOT EXISTS sharh varchar(50),
    ADD COLUMN IF NOT EXISTS moe integer,
    ADD COLUMN IF NOT EXISTS score integer,
    ADD COLUMN IF NOT EXISTS code_in_site varchar(500),
    ADD COLUMN IF NOT EXISTS g_kala integer,
    ADD COLUMN IF NOT EXISTS codtaf integer,
    ADD COLUMN IF NOT EXISTS sood double precision;
-- Group codes are taken by the group form as the largest plus one: the key turns a second
-- workstation's save of the same code into the form's "repeated code" refusal.
SELECT add_primary_key('gkala', 'code', 'pk_gkala');
-- The root of the tree, under which every group stands.
INSERT INTO gkala (code, name, g_kala) SELECT 0, 'كليه كالاها', -1 WHERE NOT EXISTS (SELECT 1 FROM gkala WHERE code = 0);

-- Units of measure; type 1 means whole quantities.
CREATE TABLE IF NOT EXISTS vahed (
    code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
SELECT set_identity('vahed', 'code');
ALTER TABLE vahed
    ADD COLUMN IF NOT EXISTS code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS name varchar(50),
    ADD COLUMN IF NOT EXISTS type smallint,
    ADD COLUMN IF NOT EXISTS mu_moadain varchar(500);

-- Extra barcodes of a goods item.
CREATE TABLE IF NOT EXISTS barcodketab (
    code bigint GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE barcodketab
    ADD COLUMN IF NOT EXISTS code bigint GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS barcod varchar(50),
    ADD COLUMN IF NOT EXISTS codkala integer,
    ADD COLUMN IF NOT EXISTS codeshakhs integer;

-- The queue of barcode labels to print.
CREATE TABLE IF NOT EXISTS barcode (
    code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
SELECT set_column_type('barcode', 'barcode', 'character varying(50)');
ALTER TABLE barcode
    ADD COLUMN IF NOT EXISTS code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS barcode varchar(50),
    ADD COLUMN IF NOT EXISTS name varchar(100),
    ADD COLUMN IF NOT EXISTS tedad integer;

-- Barcode label sheet settings.
CREATE TABLE IF NOT EXISTS barcode_set (
    num integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
SELECT set_column_type('barcode_set', 'matn_roo', 'character varying(100)');
SELECT set_column_type('barcode_set', 'matn_zir', 'character varying(100)');
SELECT set_column_type('barcode_set', 'is_active', 'smallint');
SELECT set_column_type('barcode_set', 'matn_roo_a', 'character varying(100)');
ALTER TABLE barcode_set
    ADD COLUMN IF NOT EXISTS num integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS name varchar(30),
    ADD COLUMN IF NOT EXISTS fasele_left real,
    ADD COLUMN IF NOT EXISTS fasele_top real,
    ADD COLUMN IF NOT EXISTS ertefa real,
    ADD COLUMN IF NOT EXISTS arz real,
    ADD COLUMN IF NOT EXISTS fasele_amood real,
    ADD COLUMN IF NOT EXISTS fasele_ofogh real,
    ADD COLUMN IF NOT EXISTS kind_barcode varchar(50),
    ADD COLUMN IF NOT EXISTS arz_kaghaz real,
    ADD COLUMN IF NOT EXISTS h_matn_roo smallint,
    ADD COLUMN IF NOT EXISTS h_matn_zir smallint,
    ADD COLUMN IF NOT EXISTS index_roo integer,
    ADD COLUMN IF NOT EXISTS index_zir integer,
    ADD COLUMN IF NOT EXISTS matn_roo varchar(100),
    ADD COLUMN IF NOT EXISTS matn_zir varchar(100),
    ADD COLUMN IF NOT EXISTS is_active smallint,
    ADD COLUMN IF NOT EXISTS tedad integer,
    ADD COLUMN IF NOT EXISTS font_barcode varchar(100),
    ADD COLUMN IF NOT EXISTS font_roo varchar(100),
    ADD COLUMN IF NOT EXISTS font_zir varchar(100),
    ADD COLUMN IF NOT EXISTS fasele_right real,
    ADD COLUMN IF NOT EXISTS h_matn_roo_a smallint,
    ADD COLUMN IF NOT EXISTS index_roo_a integer,
    ADD COLUMN IF NOT EXISTS matn_roo_a varchar(100),
    ADD COLUMN IF NOT EXISTS font_roo_a varchar(40),
    ADD COLUMN IF NOT EXISTS fasele_bottom real,
    ADD COLUMN IF NOT EXISTS ertefa_kaghaz real,
    ADD COLUMN IF NOT EXISTS toptextsize real,
    ADD COLUMN IF NOT EXISTS top_1textsize real,
    ADD COLUMN IF NOT EXISTS buttontextsize real,
    ADD COLUMN IF NOT EXISTS landscape smallint,
    ADD COLUMN IF NOT EXISTS showtext smallint;

-- Goods identifier definitions (expiry dates, texts).
CREATE TABLE IF NOT EXISTS shenasekala_define (
    id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE shenasekala_define
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL;
ALTER TABLE shenasekala_define
    ADD COLUMN IF NOT EXISTS name varchar(50) NOT NULL,
    ADD COLUMN IF NOT EXISTS typeshenase varchar(50) NOT NULL;

-- Goods linked to an identifier kind.
CREATE TABLE IF NOT EXISTS kala_shenase_related (
    codekala integer NOT NULL
);
ALTER TABLE kala_shenase_related
    ADD COLUMN IF NOT EXISTS codekala integer NOT NULL,
    ADD COLUMN IF NOT EXISTS shenaseid integer NOT NULL;

-- Extra information fields of a goods item or document: the system tables make it with its five
-- fields; this completes its layout with a row key, wider codes and the status letter.
CREATE TABLE IF NOT EXISTS tbldetailedinfo ();
SELECT set_column_type('tbldetailedinfo', 'code', 'bigint');
SELECT set_column_type('tbldetailedinfo', 'fcode', 'bigint');
ALTER TABLE tbldetailedinfo
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS code bigint,
    ADD COLUMN IF NOT EXISTS fcode bigint,
    ADD COLUMN IF NOT EXISTS status char(1);

-- Goods groups shown on the touch sales screen.
CREATE TABLE IF NOT EXISTS tbl_lamsi_group_show (
    code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE tbl_lamsi_group_show
    ADD COLUMN IF NOT EXISTS code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS idgroup integer;
