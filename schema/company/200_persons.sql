-- Persons and their groups, the phone book and the customer club.

-- Persons: customers, suppliers, staff and every other party. The code is the key that the
-- ledger (kol.codkol with noa "m"), documents and the hotel tables refer to.
CREATE TABLE IF NOT EXISTS name_mo (
    code integer NOT NULL
);
SELECT set_column_type('name_mo', 'fname', 'character varying(50)');
SELECT set_column_type('name_mo', 'cherk', 'character varying(100)');
SELECT set_column_type('name_mo', 'addres', 'character varying(200)');
SELECT set_column_type('name_mo', 'addres2', 'character varying(200)');
SELECT set_column_type('name_mo', 'zamin', 'character varying(200)');
SELECT set_column_type('name_mo', 'mobile', 'character varying(20)');
SELECT set_column_type('name_mo', 'gozprint', 'character varying(80)');
SELECT set_column_type('name_mo', 'email', 'character varying(200)');
SELECT set_column_type('name_mo', 'pic', 'character varying(200)');
ALTER TABLE name_mo
    ADD COLUMN IF NOT EXISTS code integer NOT NULL;
ALTER TABLE name_mo
    ADD COLUMN IF NOT EXISTS gcod integer,
    ADD COLUMN IF NOT EXISTS fname varchar(50),
    ADD COLUMN IF NOT EXISTS name varchar(100),
    ADD COLUMN IF NOT EXISTS cherk varchar(100),
    ADD COLUMN IF NOT EXISTS addres varchar(200),
    ADD COLUMN IF NOT EXISTS addres2 varchar(200),
    ADD COLUMN IF NOT EXISTS zamin varchar(200),
    ADD COLUMN IF NOT EXISTS tel1 varchar(20),
    ADD COLUMN IF NOT EXISTS tel2 varchar(20),
    ADD COLUMN IF NOT EXISTS tel3 varchar(20),
    ADD COLUMN IF NOT EXISTS mobile varchar(20),
    ADD COLUMN IF NOT EXISTS mah_f varchar(10),
    ADD COLUMN IF NOT EXISTS man_f numeric(19,4),
    ADD COLUMN IF NOT EXISTS mah_n varchar(10),
    ADD COLUMN IF NOT EXISTS man_n numeric(19,4),
    ADD COLUMN IF NOT EXISTS datebedehe varchar(10),
    ADD COLUMN IF NOT EXISTS mabbedehe numeric(19,4),
    ADD COLUMN IF NOT EXISTS etebar numeric(19,4),
    ADD COLUMN IF NOT EXISTS gozprint varchar(80),
    ADD COLUMN IF NOT EXISTS memo1 text,
    ADD COLUMN IF NOT EXISTS tartavalod varchar(10),
    ADD COLUMN IF NOT EXISTS clubmember smallint,
    ADD COLUMN IF NOT EXISTS clubflag smallint,
    ADD COLUMN IF NOT EXISTS clubintroducer integer,
    ADD COLUMN IF NOT EXISTS clubscore integer,
    ADD COLUMN IF NOT EXISTS serinumber integer,
    ADD COLUMN IF NOT EXISTS ostan integer,
    ADD COLUMN IF NOT EXISTS mary_date varchar(10),
    ADD COLUMN IF NOT EXISTS codetafvizitor integer,
    ADD COLUMN IF NOT EXISTS t_city integer,
    ADD COLUMN IF NOT EXISTS t_vizitor integer,
    ADD COLUMN IF NOT EXISTS email varchar(200),
    ADD COLUMN IF NOT EXISTS dateetmam varchar(10),
    ADD COLUMN IF NOT EXISTS mahtala varchar(10),
    ADD COLUMN IF NOT EXISTS mantala numeric(19,4),
    ADD COLUMN IF NOT EXISTS visitorpercent double precision,
    ADD COLUMN IF NOT EXISTS etebar2 numeric(19,4),
    ADD COLUMN IF NOT EXISTS etebar3 numeric(19,4),
    ADD COLUMN IF NOT EXISTS ch_etebar_chek smallint DEFAULT 0,
    ADD COLUMN IF NOT EXISTS codetaf integer,
    ADD COLUMN IF NOT EXISTS l_gey integer,
    ADD COLUMN IF NOT EXISTS codeeghtesadi integer,
    ADD COLUMN IF NOT EXISTS pic varchar(200),
    ADD COLUMN IF NOT EXISTS sumbed numeric(19,4),
    ADD COLUMN IF NOT EXISTS sumbes numeric(19,4),
    ADD COLUMN IF NOT EXISTS web varchar(200),
    ADD COLUMN IF NOT EXISTS t_etebar_shkhs integer,
    ADD COLUMN IF NOT EXISTS t_etebar_mosh integer,
    ADD COLUMN IF NOT EXISTS t_keshvari integer,
    ADD COLUMN IF NOT EXISTS mandeh double precision,
    ADD COLUMN IF NOT EXISTS miangin double precision,
    ADD COLUMN IF NOT EXISTS codeposti varchar(50),
    ADD COLUMN IF NOT EXISTS codemelli varchar(20),
    ADD COLUMN IF NOT EXISTS numbershenasname varchar(20),
    ADD COLUMN IF NOT EXISTS mahalsodoor integer,
    ADD COLUMN IF NOT EXISTS shoghl integer,
    ADD COLUMN IF NOT EXISTS moaref varchar(100),
    ADD COLUMN IF NOT EXISTS numsanad integer,
    ADD COLUMN IF NOT EXISTS shomareeghtesadi varchar(50),
    ADD COLUMN IF NOT EXISTS namepedar varchar(30),
    ADD COLUMN IF NOT EXISTS accountingnumber varchar(200),
    ADD COLUMN IF NOT EXISTS datestart varchar(100),
    ADD COLUMN IF NOT EXISTS secondcode bigint,
    ADD COLUMN IF NOT EXISTS shenasemeli varchar(25),
    ADD COLUMN IF NOT EXISTS shomaresabt varchar(25),
    ADD COLUMN IF NOT EXISTS telephons varchar(100),
    ADD COLUMN IF NOT EXISTS code_shoghl varchar(50),
    ADD COLUMN IF NOT EXISTS meliat varchar(50),
    ADD COLUMN IF NOT EXISTS date_sodor_shensname varchar(50),
    ADD COLUMN IF NOT EXISTS start_salary_work varchar(11),
    ADD COLUMN IF NOT EXISTS code_personley_salary varchar(255),
    ADD COLUMN IF NOT EXISTS end_salary_work varchar(11),
    ADD COLUMN IF NOT EXISTS isend_salary_work smallint DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS number_children integer DEFAULT 0 NOT NULL,
    ADD COLUMN IF NOT EXISTS is_salary smallint DEFAULT 0,
    ADD COLUMN IF NOT EXISTS degree_salary varchar(255),
    ADD COLUMN IF NOT EXISTS bankename_salary varchar(255),
    ADD COLUMN IF NOT EXISTS field_salary varchar(255),
    ADD COLUMN IF NOT EXISTS shobename_salary varchar(255),
    ADD COLUMN IF NOT EXISTS servicetype_salary smallint,
    ADD COLUMN IF NOT EXISTS servicetitle_salary varchar(255),
    ADD COLUMN IF NOT EXISTS servicedate_salary varchar(255),
    ADD COLUMN IF NOT EXISTS underwrite_salary varchar(255),
    ADD COLUMN IF NOT EXISTS thumbprint_salary varchar(255),
    ADD COLUMN IF NOT EXISTS typebime_salary integer,
    ADD COLUMN IF NOT EXISTS shoamrebime_salary varchar(255),
    ADD COLUMN IF NOT EXISTS ismarried_salary smallint,
    ADD COLUMN IF NOT EXISTS jensiat_salary varchar(255);
-- A person table whose codes are empty or repeated keeps its rows and goes without the key (logged).
SELECT add_primary_key('name_mo', 'code', 'pk_name_mo');

-- Person groups; moe is the subsidiary account of the group, parent the main group (-1 at the top).
CREATE TABLE IF NOT EXISTS gsh (
    code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
SELECT set_identity('gsh', 'code');
ALTER TABLE gsh
    ADD COLUMN IF NOT EXISTS code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS name varchar(50),
    ADD COLUMN IF NOT EXISTS moe integer,
    ADD COLUMN IF NOT EXISTS moebes integer,
    ADD COLUMN IF NOT EXISTS codegtaf integer,
    ADD COLUMN IF NOT EXISTS pic varchar(50),
    ADD COLUMN IF NOT EXISTS has smallint,
    ADD COLUMN IF NOT EXISTS parent integer DEFAULT -1 NOT NULL;
-- Group codes do not repeat, whichever workstation adds a group (stored repeats leave the table
-- without the key and are recorded in schema_misfit).
SELECT add_primary_key('gsh', 'code', 'pk_gsh');

-- Phone-book contacts that are not persons; their numbers are DetailTBL rows.
CREATE TABLE IF NOT EXISTS tel (
    code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
SELECT set_column_type('tel', 'famil', 'character varying(50)');
SELECT set_column_type('tel', 'sherkat', 'character varying(50)');
SELECT set_column_type('tel', 'adresweb', 'character varying(200)');
SELECT set_column_type('tel', 'shoghl', 'character varying(500)');
SELECT set_identity('tel', 'code');
ALTER TABLE tel
    ADD COLUMN IF NOT EXISTS code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS name varchar(50),
    ADD COLUMN IF NOT EXISTS famil varchar(50),
    ADD COLUMN IF NOT EXISTS t1 varchar(20),
    ADD COLUMN IF NOT EXISTS t2 varchar(20),
    ADD COLUMN IF NOT EXISTS t3 varchar(20),
    ADD COLUMN IF NOT EXISTS t4 varchar(20),
    ADD COLUMN IF NOT EXISTS ad1 varchar(100),
    ADD COLUMN IF NOT EXISTS ad2 varchar(100),
    ADD COLUMN IF NOT EXISTS sherkat varchar(50),
    ADD COLUMN IF NOT EXISTS comment varchar(500),
    ADD COLUMN IF NOT EXISTS city varchar(500),
    ADD COLUMN IF NOT EXISTS zamine varchar(500),
    ADD COLUMN IF NOT EXISTS email varchar(200),
    ADD COLUMN IF NOT EXISTS adresweb varchar(200),
    ADD COLUMN IF NOT EXISTS shoghl varchar(500);

-- Registrations of persons; their other columns belong to the travel-agency tables.
CREATE TABLE IF NOT EXISTS registery ();
ALTER TABLE registery
    ADD COLUMN IF NOT EXISTS daramadcode integer,
    ADD COLUMN IF NOT EXISTS ashenaei integer,
    ADD COLUMN IF NOT EXISTS tel varchar(50);

-- One score movement of the customer club.
CREATE TABLE IF NOT EXISTS club (
    id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE club
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS idscore integer,
    ADD COLUMN IF NOT EXISTS iddeduct integer,
    ADD COLUMN IF NOT EXISTS scoreplus integer,
    ADD COLUMN IF NOT EXISTS scoremine integer,
    ADD COLUMN IF NOT EXISTS idperson integer,
    ADD COLUMN IF NOT EXISTS idkala integer,
    ADD COLUMN IF NOT EXISTS datescore char(10),
    ADD COLUMN IF NOT EXISTS idfact integer;

-- A club rule that converts points into a discount.
CREATE TABLE IF NOT EXISTS clubdeduct (
    id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE clubdeduct
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS name varchar(150),
    ADD COLUMN IF NOT EXISTS description varchar(200),
    ADD COLUMN IF NOT EXISTS fdate char(10),
    ADD COLUMN IF NOT EXISTS tdate char(10),
    ADD COLUMN IF NOT EXISTS active smallint,
    ADD COLUMN IF NOT EXISTS type smallint,
    ADD COLUMN IF NOT EXISTS pricededuct numeric(19,4),
    ADD COLUMN IF NOT EXISTS scorededuct integer,
    ADD COLUMN IF NOT EXISTS forscore integer;

-- A club rank band.
CREATE TABLE IF NOT EXISTS clubranking (
    id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE clubranking
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS fscore integer,
    ADD COLUMN IF NOT EXISTS tscore integer,
    ADD COLUMN IF NOT EXISTS rank varchar(50);

-- The rial value of a club score band.
CREATE TABLE IF NOT EXISTS clubdefinerial (
    id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE clubdefinerial
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS fscore integer,
    ADD COLUMN IF NOT EXISTS tscore integer,
    ADD COLUMN IF NOT EXISTS rial numeric(19,4);

-- The club rule that scored a document.
CREATE TABLE IF NOT EXISTS clubfact (
    id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE clubfact
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS idfactor integer,
    ADD COLUMN IF NOT EXISTS idscore integer,
    ADD COLUMN IF NOT EXISTS type smallint;

-- A club scoring rule per period and kind.
CREATE TABLE IF NOT EXISTS clubscore (
    id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL
);
ALTER TABLE clubscore
    ADD COLUMN IF NOT EXISTS id integer GENERATED BY DEFAULT AS IDENTITY NOT NULL,
    ADD COLUMN IF NOT EXISTS name varchar(150),
    ADD COLUMN IF NOT EXISTS descreption varchar(200),
    ADD COLUMN IF NOT EXISTS fdate char(10),
    ADD COLUMN IF NOT EXISTS tdate char(10),
    ADD COLUMN IF NOT EXISTS type smallint,
    ADD COLUMN IF NOT EXISTS fpricebuy numeric(19,4),
    ADD COLUMN IF NOT EXISTS fcountbuy integer,
    ADD COLUMN IF NOT EXISTS scorevalue integer,
    ADD COLUMN IF NOT EXISTS active smallint,
    ADD COLUMN IF NOT EXISTS tpricebuy integer,
    ADD COLUMN IF NOT EXISTS tcountbuy integer,
    ADD COLUMN IF NOT EXISTS scoreprice numeric(19,4),
    ADD COLUMN IF NOT EXISTS typedetail smallint,
    ADD COLUMN IF NOT EXISTS typeremin smallint,
    ADD COLUMN IF NOT EXISTS perc double precision,
    ADD COLUMN IF NOT EXISTS gkala integer;
