-- Poultry transport and slaughter. Keys are given by the procedures that write the rows.

-- Drivers.
CREATE TABLE IF NOT EXISTS driver (
    srl_driver integer NOT NULL
);
ALTER TABLE driver
    ADD COLUMN IF NOT EXISTS srl_driver integer NOT NULL,
    ADD COLUMN IF NOT EXISTS c_driver integer NOT NULL,
    ADD COLUMN IF NOT EXISTS codn integer NOT NULL;
ALTER TABLE driver
    ADD COLUMN IF NOT EXISTS car_owner varchar(50),
    ADD COLUMN IF NOT EXISTS car_number varchar(50);
ALTER TABLE driver
    ADD COLUMN IF NOT EXISTS srl_car integer NOT NULL;

-- Vehicles.
CREATE TABLE IF NOT EXISTS car (
    srl_car integer NOT NULL
);
ALTER TABLE car
    ADD COLUMN IF NOT EXISTS srl_car integer NOT NULL,
    ADD COLUMN IF NOT EXISTS c_car integer NOT NULL,
    ADD COLUMN IF NOT EXISTS n_car varchar(50) NOT NULL,
    ADD COLUMN IF NOT EXISTS prc_fuel double precision NOT NULL;

-- Cities and their distance.
CREATE TABLE IF NOT EXISTS city (
    srl_city integer NOT NULL
);
ALTER TABLE city
    ADD COLUMN IF NOT EXISTS srl_city integer NOT NULL,
    ADD COLUMN IF NOT EXISTS c_city integer NOT NULL,
    ADD COLUMN IF NOT EXISTS n_city varchar(50) NOT NULL,
    ADD COLUMN IF NOT EXISTS distance integer NOT NULL;

-- Fares per vehicle and city.
CREATE TABLE IF NOT EXISTS fare (
    srl_fare integer NOT NULL
);
ALTER TABLE fare
    ADD COLUMN IF NOT EXISTS srl_fare integer NOT NULL,
    ADD COLUMN IF NOT EXISTS c_fare integer NOT NULL,
    ADD COLUMN IF NOT EXISTS srl_car integer NOT NULL,
    ADD COLUMN IF NOT EXISTS srl_city integer NOT NULL,
    ADD COLUMN IF NOT EXISTS ril_fare numeric(19,4) NOT NULL;

-- One poultry slaughter document with its purchase.
CREATE TABLE IF NOT EXISTS butchery (
    srl_butchery integer NOT NULL
);
ALTER TABLE butchery
    ADD COLUMN IF NOT EXISTS srl_butchery integer NOT NULL;
ALTER TABLE butchery
    ADD COLUMN IF NOT EXISTS srl_sale integer;
ALTER TABLE butchery
    ADD COLUMN IF NOT EXISTS date_butchery varchar(10) NOT NULL,
    ADD COLUMN IF NOT EXISTS codekala integer NOT NULL,
    ADD COLUMN IF NOT EXISTS codeanbar integer NOT NULL,
    ADD COLUMN IF NOT EXISTS code_name integer NOT NULL;
ALTER TABLE butchery
    ADD COLUMN IF NOT EXISTS n_morghdar varchar(50);
ALTER TABLE butchery
    ADD COLUMN IF NOT EXISTS srl_driver integer NOT NULL,
    ADD COLUMN IF NOT EXISTS srl_fare integer NOT NULL,
    ADD COLUMN IF NOT EXISTS distance integer NOT NULL,
    ADD COLUMN IF NOT EXISTS ril_fare numeric(19,4) NOT NULL,
    ADD COLUMN IF NOT EXISTS w_tip double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS ril_tip numeric(19,4) NOT NULL,
    ADD COLUMN IF NOT EXISTS w_full double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_empty double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_fuel double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_pure double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS count_cage integer NOT NULL,
    ADD COLUMN IF NOT EXISTS count_in_cage integer NOT NULL,
    ADD COLUMN IF NOT EXISTS count_sum integer NOT NULL,
    ADD COLUMN IF NOT EXISTS w_extinct double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_losses double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_crop double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS sum_w_crop double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_drop double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_full_b double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_empty_b double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_pure_b double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_diffrence double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_final_pure double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_avg double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS price numeric(19,4) NOT NULL,
    ADD COLUMN IF NOT EXISTS sum_price numeric(19,4) NOT NULL,
    ADD COLUMN IF NOT EXISTS w_meat double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS w_drop_meat double precision NOT NULL,
    ADD COLUMN IF NOT EXISTS prc_drop double precision NOT NULL;
ALTER TABLE butchery
    ADD COLUMN IF NOT EXISTS des varchar(200),
    ADD COLUMN IF NOT EXISTS w_tahvili double precision DEFAULT 0,
    ADD COLUMN IF NOT EXISTS idmoein integer DEFAULT 0;
