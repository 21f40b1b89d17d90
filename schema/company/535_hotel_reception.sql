-- The hotel reception: room groups, rooms and their default lines, facilities, receptions with
-- their rooms, priced lines, guests and companions, and the service lists. Each row's serial (the
-- first column) is the largest plus one, taken by the writing routine; a key on it keeps two
-- workstations from storing one serial twice.

-- A facility group.
CREATE TABLE IF NOT EXISTS h_emkanat (
    srl_emkanat integer NOT NULL
);
ALTER TABLE h_emkanat
    ADD COLUMN IF NOT EXISTS srl_emkanat integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_emkanat integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS n_emkanat varchar(50),
    ADD COLUMN IF NOT EXISTS des_emkanat varchar(100);
ALTER TABLE h_emkanat ALTER COLUMN srl_emkanat DROP DEFAULT, ALTER COLUMN c_emkanat DROP DEFAULT;
SELECT add_primary_key('h_emkanat', 'srl_emkanat', 'pk_h_emkanat');

-- A priced facility of a group.
CREATE TABLE IF NOT EXISTS h_emkanat_det (
    srl_emkanat_det integer NOT NULL
);
ALTER TABLE h_emkanat_det
    ADD COLUMN IF NOT EXISTS srl_emkanat_det integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_emkanat integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_emkanat_det integer,
    ADD COLUMN IF NOT EXISTS n_emkanat_det varchar(50) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS mab_emkanat_det numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS prc_takh double precision,
    ADD COLUMN IF NOT EXISTS mab_takh numeric(19,4),
    ADD COLUMN IF NOT EXISTS des_emkanat_det varchar(200),
    ADD COLUMN IF NOT EXISTS code_daramad integer;
ALTER TABLE h_emkanat_det ALTER COLUMN srl_emkanat_det DROP DEFAULT, ALTER COLUMN srl_emkanat DROP DEFAULT, ALTER COLUMN n_emkanat_det DROP DEFAULT, ALTER COLUMN mab_emkanat_det DROP DEFAULT;
SELECT add_primary_key('h_emkanat_det', 'srl_emkanat_det', 'pk_h_emkanat_det');

-- A room group.
CREATE TABLE IF NOT EXISTS h_group_room (
    srl_group_room integer NOT NULL
);
ALTER TABLE h_group_room
    ADD COLUMN IF NOT EXISTS srl_group_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_group_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS n_group_room varchar(50) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS des_group_room varchar(100);
ALTER TABLE h_group_room ALTER COLUMN srl_group_room DROP DEFAULT, ALTER COLUMN c_group_room DROP DEFAULT, ALTER COLUMN n_group_room DROP DEFAULT;
SELECT add_primary_key('h_group_room', 'srl_group_room', 'pk_h_group_room');

-- An extra-service group.
CREATE TABLE IF NOT EXISTS h_khadamat (
    srl_khadamat integer NOT NULL
);
ALTER TABLE h_khadamat
    ADD COLUMN IF NOT EXISTS srl_khadamat integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_khadamat integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS n_khadamat varchar(50),
    ADD COLUMN IF NOT EXISTS des_khadamat varchar(100);
ALTER TABLE h_khadamat ALTER COLUMN srl_khadamat DROP DEFAULT, ALTER COLUMN c_khadamat DROP DEFAULT;
SELECT add_primary_key('h_khadamat', 'srl_khadamat', 'pk_h_khadamat');

-- An extra service.
CREATE TABLE IF NOT EXISTS h_khadamat_det (
    srl_khadamat_det integer NOT NULL
);
ALTER TABLE h_khadamat_det
    ADD COLUMN IF NOT EXISTS srl_khadamat_det integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_khadamat integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_khadamat_det integer,
    ADD COLUMN IF NOT EXISTS n_khadamat_det varchar(50) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS mab_khadamat_det numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS prc_takh double precision,
    ADD COLUMN IF NOT EXISTS mab_takh numeric(19,4),
    ADD COLUMN IF NOT EXISTS des_khadamat_det varchar(200);
ALTER TABLE h_khadamat_det ALTER COLUMN srl_khadamat_det DROP DEFAULT, ALTER COLUMN srl_khadamat DROP DEFAULT, ALTER COLUMN n_khadamat_det DROP DEFAULT, ALTER COLUMN mab_khadamat_det DROP DEFAULT;
SELECT add_primary_key('h_khadamat_det', 'srl_khadamat_det', 'pk_h_khadamat_det');

-- One reception (status 0) or reservation (1) of a guest.
CREATE TABLE IF NOT EXISTS h_reception (
    srl_reception integer NOT NULL
);
ALTER TABLE h_reception
    ADD COLUMN IF NOT EXISTS srl_reception integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_reception integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS date_reception varchar(10) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS c_name integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS status integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_reception numeric(19,4),
    ADD COLUMN IF NOT EXISTS takh_reception numeric(19,4),
    ADD COLUMN IF NOT EXISTS mab_khales numeric(19,4),
    ADD COLUMN IF NOT EXISTS visitor integer,
    ADD COLUMN IF NOT EXISTS prc_visitor real,
    ADD COLUMN IF NOT EXISTS mab_visitor numeric(19,4),
    ADD COLUMN IF NOT EXISTS des varchar(200),
    ADD COLUMN IF NOT EXISTS cancel_date varchar(10),
    ADD COLUMN IF NOT EXISTS empty_date varchar(10);
ALTER TABLE h_reception ALTER COLUMN srl_reception DROP DEFAULT, ALTER COLUMN c_reception DROP DEFAULT, ALTER COLUMN date_reception DROP DEFAULT, ALTER COLUMN c_name DROP DEFAULT, ALTER COLUMN status DROP DEFAULT;
SELECT add_primary_key('h_reception', 'srl_reception', 'pk_h_reception');

-- A priced line of a reception room (kind 1 facility, 2 goods, 3 income item).
CREATE TABLE IF NOT EXISTS h_reception_det (
    srl_reception_det integer NOT NULL
);
ALTER TABLE h_reception_det
    ADD COLUMN IF NOT EXISTS srl_reception_det integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_reception_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS kind_det integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_services integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS count_service integer,
    ADD COLUMN IF NOT EXISTS mab_services numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS prc_takh_services char(10),
    ADD COLUMN IF NOT EXISTS takh_services numeric(19,4),
    ADD COLUMN IF NOT EXISTS mab_kol_det numeric(19,4) NOT NULL DEFAULT 0;
ALTER TABLE h_reception_det ALTER COLUMN srl_reception_det DROP DEFAULT, ALTER COLUMN srl_reception_room DROP DEFAULT, ALTER COLUMN kind_det DROP DEFAULT, ALTER COLUMN srl_services DROP DEFAULT, ALTER COLUMN mab_services DROP DEFAULT, ALTER COLUMN mab_kol_det DROP DEFAULT;
SELECT add_primary_key('h_reception_det', 'srl_reception_det', 'pk_h_reception_det');

-- A guest staying in a reception room.
CREATE TABLE IF NOT EXISTS h_reception_guest (
    srl_reception_guest integer NOT NULL
);
ALTER TABLE h_reception_guest
    ADD COLUMN IF NOT EXISTS srl_reception_guest integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS guest_name varchar(50) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS srl_reception_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS date_in varchar(10) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS time_in varchar(5) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS date_out varchar(10) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS time_out varchar(5) NOT NULL DEFAULT '';
ALTER TABLE h_reception_guest ALTER COLUMN srl_reception_guest DROP DEFAULT, ALTER COLUMN guest_name DROP DEFAULT, ALTER COLUMN srl_reception_room DROP DEFAULT, ALTER COLUMN date_in DROP DEFAULT, ALTER COLUMN time_in DROP DEFAULT, ALTER COLUMN date_out DROP DEFAULT, ALTER COLUMN time_out DROP DEFAULT;
SELECT add_primary_key('h_reception_guest', 'srl_reception_guest', 'pk_h_reception_guest');

-- A companion registered with a reception.
CREATE TABLE IF NOT EXISTS h_reception_person (
    srl_reception_person integer NOT NULL
);
ALTER TABLE h_reception_person
    ADD COLUMN IF NOT EXISTS srl_reception_person integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_reception integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS f_name varchar(50) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS l_name varchar(50) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS c_melli varchar(12) NOT NULL DEFAULT '';
ALTER TABLE h_reception_person ALTER COLUMN srl_reception_person DROP DEFAULT, ALTER COLUMN srl_reception DROP DEFAULT, ALTER COLUMN f_name DROP DEFAULT, ALTER COLUMN l_name DROP DEFAULT, ALTER COLUMN c_melli DROP DEFAULT;
SELECT add_primary_key('h_reception_person', 'srl_reception_person', 'pk_h_reception_person');

-- A room of a reception for a period; isreserved copies the reception's status.
CREATE TABLE IF NOT EXISTS h_reception_room (
    srl_reception_room integer NOT NULL
);
ALTER TABLE h_reception_room
    ADD COLUMN IF NOT EXISTS srl_reception_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_reception integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS from_date varchar(10) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS to_date varchar(10) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS duration integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_night numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_takh numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS calc_byperson integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS count_person integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_person numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS count_person_kaf integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_person_kaf numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_room numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS isreserved smallint NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS cancel_date varchar(10),
    ADD COLUMN IF NOT EXISTS empty_date varchar(10),
    ADD COLUMN IF NOT EXISTS time_in varchar(5),
    ADD COLUMN IF NOT EXISTS time_out varchar(5);
ALTER TABLE h_reception_room ALTER COLUMN srl_reception_room DROP DEFAULT, ALTER COLUMN srl_reception DROP DEFAULT, ALTER COLUMN srl_room DROP DEFAULT, ALTER COLUMN from_date DROP DEFAULT, ALTER COLUMN to_date DROP DEFAULT, ALTER COLUMN duration DROP DEFAULT, ALTER COLUMN mab_night DROP DEFAULT, ALTER COLUMN mab_takh DROP DEFAULT, ALTER COLUMN calc_byperson DROP DEFAULT, ALTER COLUMN count_person DROP DEFAULT, ALTER COLUMN mab_person DROP DEFAULT, ALTER COLUMN count_person_kaf DROP DEFAULT, ALTER COLUMN mab_person_kaf DROP DEFAULT, ALTER COLUMN mab_room DROP DEFAULT;
SELECT add_primary_key('h_reception_room', 'srl_reception_room', 'pk_h_reception_room');

-- A room (state 0 active, 1 out of service).
CREATE TABLE IF NOT EXISTS h_room (
    srl_room integer NOT NULL
);
ALTER TABLE h_room
    ADD COLUMN IF NOT EXISTS srl_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_group_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_name_mo integer,
    ADD COLUMN IF NOT EXISTS n_room varchar(20) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS count_takht integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_night numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS mab_takh numeric(19,4),
    ADD COLUMN IF NOT EXISTS state_room integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS des_room varchar(200);
ALTER TABLE h_room ALTER COLUMN srl_room DROP DEFAULT, ALTER COLUMN srl_group_room DROP DEFAULT, ALTER COLUMN n_room DROP DEFAULT, ALTER COLUMN count_takht DROP DEFAULT, ALTER COLUMN mab_night DROP DEFAULT, ALTER COLUMN state_room DROP DEFAULT;
SELECT add_primary_key('h_room', 'srl_room', 'pk_h_room');

-- A default line of a room that a new reception of it starts with.
CREATE TABLE IF NOT EXISTS h_rooms_det (
    srl_rooms_det integer NOT NULL
);
ALTER TABLE h_rooms_det
    ADD COLUMN IF NOT EXISTS srl_rooms_det integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_rooms integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS kind_det integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_services integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS count_service integer,
    ADD COLUMN IF NOT EXISTS mab_services numeric(19,4),
    ADD COLUMN IF NOT EXISTS prc_takh_services real,
    ADD COLUMN IF NOT EXISTS takh_services numeric(19,4),
    ADD COLUMN IF NOT EXISTS mab_kol_det numeric(19,4),
    ADD COLUMN IF NOT EXISTS des varchar(200);
ALTER TABLE h_rooms_det ALTER COLUMN srl_rooms_det DROP DEFAULT, ALTER COLUMN srl_rooms DROP DEFAULT, ALTER COLUMN kind_det DROP DEFAULT, ALTER COLUMN srl_services DROP DEFAULT;
SELECT add_primary_key('h_rooms_det', 'srl_rooms_det', 'pk_h_rooms_det');

-- A service group.
CREATE TABLE IF NOT EXISTS h_services (
    srl_services integer NOT NULL
);
ALTER TABLE h_services
    ADD COLUMN IF NOT EXISTS srl_services integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_services integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS n_services varchar(50),
    ADD COLUMN IF NOT EXISTS des_services varchar(100);
ALTER TABLE h_services ALTER COLUMN srl_services DROP DEFAULT, ALTER COLUMN c_services DROP DEFAULT;
SELECT add_primary_key('h_services', 'srl_services', 'pk_h_services');

-- A service.
CREATE TABLE IF NOT EXISTS h_services_det (
    srl_services_det integer NOT NULL
);
ALTER TABLE h_services_det
    ADD COLUMN IF NOT EXISTS srl_services_det integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS srl_services integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS c_services_det integer,
    ADD COLUMN IF NOT EXISTS n_services_det varchar(50) NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS mab_services_det numeric(19,4) NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS prc_takh double precision,
    ADD COLUMN IF NOT EXISTS mab_takh numeric(19,4),
    ADD COLUMN IF NOT EXISTS des_services_det varchar(200);
ALTER TABLE h_services_det ALTER COLUMN srl_services_det DROP DEFAULT, ALTER COLUMN srl_services DROP DEFAULT, ALTER COLUMN n_services_det DROP DEFAULT, ALTER COLUMN mab_services_det DROP DEFAULT;
SELECT add_primary_key('h_services_det', 'srl_services_det', 'pk_h_services_det');
