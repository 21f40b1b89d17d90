-- Columns of tables whose other columns belong to the subsystems that own them (ledger, vouchers,
-- treasury, cheques). A subsystem's own script, numbered below 800, may create the table first;
-- these statements then only add what it lacks.

-- Ledger lines.
CREATE TABLE IF NOT EXISTS kol ();
ALTER TABLE kol ADD COLUMN IF NOT EXISTS currencyprice varchar(50);
ALTER TABLE kol ADD COLUMN IF NOT EXISTS tik smallint;
ALTER TABLE kol ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE kol ADD COLUMN IF NOT EXISTS tafcode integer;
ALTER TABLE kol ADD COLUMN IF NOT EXISTS percent double precision;
ALTER TABLE kol ADD COLUMN IF NOT EXISTS besarz double precision;
ALTER TABLE kol ADD COLUMN IF NOT EXISTS bedarz double precision;
ALTER TABLE kol ADD COLUMN IF NOT EXISTS codearz integer;
ALTER TABLE kol ADD COLUMN IF NOT EXISTS sharh varchar(500);
SELECT set_column_type('kol', 'sharh', 'character varying(500)');
ALTER TABLE kol ADD COLUMN IF NOT EXISTS ezafat integer;

-- Accounting voucher headers.
CREATE TABLE IF NOT EXISTS sa ();
ALTER TABLE sa ADD COLUMN IF NOT EXISTS sharh varchar(150);
SELECT set_column_type('sa', 'sharh', 'character varying(150)');
ALTER TABLE sa ADD COLUMN IF NOT EXISTS numberatf integer DEFAULT 0;
ALTER TABLE sa ADD COLUMN IF NOT EXISTS stepsabt integer NOT NULL DEFAULT 0;

-- Accounting voucher lines.
CREATE TABLE IF NOT EXISTS mo ();
ALTER TABLE mo ADD COLUMN IF NOT EXISTS number varchar(10);
ALTER TABLE mo ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE mo ADD COLUMN IF NOT EXISTS besdollar numeric(19,4);
ALTER TABLE mo ADD COLUMN IF NOT EXISTS beddollar numeric(19,4);
ALTER TABLE mo ADD COLUMN IF NOT EXISTS personcode integer;
ALTER TABLE mo ADD COLUMN IF NOT EXISTS numberatf integer DEFAULT 0;
ALTER TABLE mo ADD COLUMN IF NOT EXISTS excepted_id integer NOT NULL DEFAULT 0;

-- Detail accounts.
CREATE TABLE IF NOT EXISTS taf ();
ALTER TABLE taf ADD COLUMN IF NOT EXISTS va integer;
ALTER TABLE taf ADD COLUMN IF NOT EXISTS codgtaf integer;
ALTER TABLE taf ADD COLUMN IF NOT EXISTS codtaf integer;
ALTER TABLE taf ADD COLUMN IF NOT EXISTS sharh varchar(200);
SELECT set_column_type('taf', 'sharh', 'character varying(200)');

-- Lines of a voucher being built.
CREATE TABLE IF NOT EXISTS tempsanad ();
ALTER TABLE tempsanad ADD COLUMN IF NOT EXISTS number varchar(10);
ALTER TABLE tempsanad ADD COLUMN IF NOT EXISTS codetafzele2 integer;

-- Bank accounts.
CREATE TABLE IF NOT EXISTS bank ();
ALTER TABLE bank ADD COLUMN IF NOT EXISTS shobecode varchar(20);
ALTER TABLE bank ADD COLUMN IF NOT EXISTS closeaccount smallint DEFAULT 0;
ALTER TABLE bank ADD COLUMN IF NOT EXISTS shabanumber varchar(20);
ALTER TABLE bank ADD COLUMN IF NOT EXISTS bankaddress varchar(50);
ALTER TABLE bank ADD COLUMN IF NOT EXISTS kardnumber varchar(20);
ALTER TABLE bank ADD COLUMN IF NOT EXISTS codtaf integer;
ALTER TABLE bank ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE bank ADD COLUMN IF NOT EXISTS dateaval varchar(10);

-- Received cheques (older model).
CREATE TABLE IF NOT EXISTS chek ();
ALTER TABLE chek ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE chek ADD COLUMN IF NOT EXISTS darsad double precision;
ALTER TABLE chek ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE chek ADD COLUMN IF NOT EXISTS num_chek varchar(100);
SELECT set_column_type('chek', 'num_chek', 'character varying(100)');
ALTER TABLE chek ADD COLUMN IF NOT EXISTS num_he varchar(100);
SELECT set_column_type('chek', 'num_he', 'character varying(100)');
ALTER TABLE chek ADD COLUMN IF NOT EXISTS saiad_number varchar(50) NOT NULL DEFAULT '';
ALTER TABLE chek ADD COLUMN IF NOT EXISTS keeping_storage varchar(200) NOT NULL DEFAULT '';

-- Cheques and notes received on trust.
CREATE TABLE IF NOT EXISTS chek_aman ();
ALTER TABLE chek_aman ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE chek_aman ADD COLUMN IF NOT EXISTS n_sanad integer;
ALTER TABLE chek_aman ADD COLUMN IF NOT EXISTS n_zamen integer;
ALTER TABLE chek_aman ADD COLUMN IF NOT EXISTS saiad_number varchar(50) NOT NULL DEFAULT '';
ALTER TABLE chek_aman ADD COLUMN IF NOT EXISTS numsanad integer;

-- Issued cheques (older model).
CREATE TABLE IF NOT EXISTS chek_p ();
ALTER TABLE chek_p ADD COLUMN IF NOT EXISTS chekid integer;
ALTER TABLE chek_p ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE chek_p ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE chek_p ADD COLUMN IF NOT EXISTS code_repeat integer NOT NULL DEFAULT 0;
ALTER TABLE chek_p ADD COLUMN IF NOT EXISTS saiad_number varchar(50) NOT NULL DEFAULT '';

-- Cheques and notes given on trust.
CREATE TABLE IF NOT EXISTS chekp_aman ();
ALTER TABLE chekp_aman ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE chekp_aman ADD COLUMN IF NOT EXISTS num_ch varchar(15);
SELECT set_column_type('chekp_aman', 'num_ch', 'character varying(15)');
ALTER TABLE chekp_aman ADD COLUMN IF NOT EXISTS codbank integer;
ALTER TABLE chekp_aman ADD COLUMN IF NOT EXISTS saiad_number varchar(50) NOT NULL DEFAULT '';
ALTER TABLE chekp_aman ADD COLUMN IF NOT EXISTS numsanad integer;

-- Print buffer of cheques.
CREATE TABLE IF NOT EXISTS p_ch ();
ALTER TABLE p_ch ADD COLUMN IF NOT EXISTS shobe varchar(50);
ALTER TABLE p_ch ADD COLUMN IF NOT EXISTS n_h varchar(25);
SELECT set_column_type('p_ch', 'n_h', 'character varying(25)');

-- Receipt voucher headers.
CREATE TABLE IF NOT EXISTS dar ();
ALTER TABLE dar ADD COLUMN IF NOT EXISTS visitortaf2 integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS arz double precision;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS codearz integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS arztorial varchar(53);
SELECT set_column_type('dar', 'arztorial', 'character varying(53)');
ALTER TABLE dar ADD COLUMN IF NOT EXISTS usercode integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS num integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS va varchar(1);
ALTER TABLE dar ADD COLUMN IF NOT EXISTS n_sanad integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS vizitor integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS time1 varchar(20);
ALTER TABLE dar ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE dar ADD COLUMN IF NOT EXISTS codemd integer;

-- Income kinds.
CREATE TABLE IF NOT EXISTS l_dar ();
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS time integer;
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS ektesar varchar(20);
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS gey1 numeric(19,4);
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS gey2 numeric(19,4);
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS maliat smallint;
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS codtaf integer;
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS sharh varchar(100);
SELECT set_column_type('l_dar', 'sharh', 'character varying(100)');
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS sstid_moadain varchar(500);
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS sstt_moadain varchar(500);
ALTER TABLE l_dar ADD COLUMN IF NOT EXISTS mu_moadain varchar(500);

-- Payment voucher headers.
CREATE TABLE IF NOT EXISTS par ();
ALTER TABLE par ADD COLUMN IF NOT EXISTS taf2p integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS arz double precision;
ALTER TABLE par ADD COLUMN IF NOT EXISTS codearz integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS arztorial varchar(53);
SELECT set_column_type('par', 'arztorial', 'character varying(53)');
ALTER TABLE par ADD COLUMN IF NOT EXISTS usercode integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS num integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS va varchar(1);
ALTER TABLE par ADD COLUMN IF NOT EXISTS n_sanad integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS markazhazinecode integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS time1 varchar(20);
ALTER TABLE par ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE par ADD COLUMN IF NOT EXISTS codemp integer;

-- Bank transfers received.
CREATE TABLE IF NOT EXISTS hav_d ();
ALTER TABLE hav_d ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE hav_d ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE hav_d ADD COLUMN IF NOT EXISTS percent double precision;
ALTER TABLE hav_d ADD COLUMN IF NOT EXISTS num varchar(50);
SELECT set_column_type('hav_d', 'num', 'character varying(50)');
ALTER TABLE hav_d ADD COLUMN IF NOT EXISTS usercode integer;
ALTER TABLE hav_d ADD COLUMN IF NOT EXISTS sharh varchar(200);
SELECT set_column_type('hav_d', 'sharh', 'character varying(200)');

-- Bank transfers paid.
CREATE TABLE IF NOT EXISTS hav_p ();
ALTER TABLE hav_p ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE hav_p ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE hav_p ADD COLUMN IF NOT EXISTS sharh varchar(500);
SELECT set_column_type('hav_p', 'sharh', 'character varying(500)');
ALTER TABLE hav_p ADD COLUMN IF NOT EXISTS num varchar(50);
SELECT set_column_type('hav_p', 'num', 'character varying(50)');
ALTER TABLE hav_p ADD COLUMN IF NOT EXISTS usercode integer;

-- Transfers between accounts.
CREATE TABLE IF NOT EXISTS havale ();
ALTER TABLE havale ADD COLUMN IF NOT EXISTS numcontract integer;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS usercode integer DEFAULT 0;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS va varchar(2);
ALTER TABLE havale ADD COLUMN IF NOT EXISTS n_sanad integer;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS dolar double precision;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS taf2d integer;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS taf2p integer;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS arztorial varchar(53);
SELECT set_column_type('havale', 'arztorial', 'character varying(53)');
ALTER TABLE havale ADD COLUMN IF NOT EXISTS codearz integer;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS sharh varchar(500);
SELECT set_column_type('havale', 'sharh', 'character varying(500)');
ALTER TABLE havale ADD COLUMN IF NOT EXISTS codemh integer;
ALTER TABLE havale ADD COLUMN IF NOT EXISTS codemhbed integer;

-- Cash slips.
CREATE TABLE IF NOT EXISTS fishn ();
ALTER TABLE fishn ADD COLUMN IF NOT EXISTS numsanad integer;

-- Bank fee slips.
CREATE TABLE IF NOT EXISTS karmoz ();
ALTER TABLE karmoz ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE karmoz ADD COLUMN IF NOT EXISTS va char(1);
ALTER TABLE karmoz ADD COLUMN IF NOT EXISTS n_sanad integer;
ALTER TABLE karmoz ADD COLUMN IF NOT EXISTS sharh varchar(100);
SELECT set_column_type('karmoz', 'sharh', 'character varying(100)');

-- Other income documents.
CREATE TABLE IF NOT EXISTS dara ();
ALTER TABLE dara ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE dara ADD COLUMN IF NOT EXISTS n_sanad integer;
ALTER TABLE dara ADD COLUMN IF NOT EXISTS type char(1);
ALTER TABLE dara ADD COLUMN IF NOT EXISTS arz double precision;
ALTER TABLE dara ADD COLUMN IF NOT EXISTS arztorial double precision;
ALTER TABLE dara ADD COLUMN IF NOT EXISTS codearz integer;
ALTER TABLE dara ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE dara ADD COLUMN IF NOT EXISTS sharh varchar(500);
SELECT set_column_type('dara', 'sharh', 'character varying(500)');
ALTER TABLE dara ADD COLUMN IF NOT EXISTS taf2dara integer;

-- Receivable instalments.
CREATE TABLE IF NOT EXISTS gest ();
ALTER TABLE gest ADD COLUMN IF NOT EXISTS tik smallint;
ALTER TABLE gest ADD COLUMN IF NOT EXISTS n_sanad bigint;
ALTER TABLE gest ADD COLUMN IF NOT EXISTS id_dar integer;
ALTER TABLE gest ADD COLUMN IF NOT EXISTS status char(1);
ALTER TABLE gest ADD COLUMN IF NOT EXISTS grouppas integer;
ALTER TABLE gest ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE gest ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE gest ADD COLUMN IF NOT EXISTS sharh varchar(500);
SELECT set_column_type('gest', 'sharh', 'character varying(500)');

-- Payable instalments.
CREATE TABLE IF NOT EXISTS gestp ();
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS id_par integer;
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS tik smallint;
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS grouppas integer;
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS n_sanad bigint;
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS status char(1);
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS numsanad integer;
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS taf2 integer;
ALTER TABLE gestp ADD COLUMN IF NOT EXISTS sharh varchar(500);
SELECT set_column_type('gestp', 'sharh', 'character varying(500)');

-- Loan kinds.
CREATE TABLE IF NOT EXISTS kind_debt ();
ALTER TABLE kind_debt ADD COLUMN IF NOT EXISTS kind_percent_debt smallint;

-- The text printed on the back of cheques.
CREATE TABLE IF NOT EXISTS pposh (
    code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS num varchar(20);
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS name varchar(50);
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS pedar varchar(50);
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS sh varchar(50);
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS adres varchar(500);
SELECT set_column_type('pposh', 'adres', 'character varying(500)');
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS bank varchar(30);
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS mota varchar(50);
ALTER TABLE pposh ADD COLUMN IF NOT EXISTS tel varchar(20);

-- Expense codes: a plain code, given by the form that saves one.
CREATE TABLE IF NOT EXISTS hazen (
    code integer NOT NULL
);
ALTER TABLE hazen ALTER COLUMN code DROP IDENTITY IF EXISTS;
ALTER TABLE hazen ADD COLUMN IF NOT EXISTS sharh varchar(50);
ALTER TABLE hazen ADD COLUMN IF NOT EXISTS mab numeric(19,4);
ALTER TABLE hazen ADD COLUMN IF NOT EXISTS moe integer;
ALTER TABLE hazen ADD COLUMN IF NOT EXISTS codtaf integer;
ALTER TABLE hazen ADD COLUMN IF NOT EXISTS maliat smallint NOT NULL DEFAULT 0;
