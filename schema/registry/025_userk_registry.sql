-- Columns only the registry's users table has: the F10 quick actions of the sales invoice.
-- (Registry scripts run merged with the company scripts by number.)
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_bank integer;
SELECT set_column_type('userk', 'f10_bank', 'integer');
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_cnt1 smallint;
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_cnt2 smallint;
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_cnt3 smallint;
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_noe1 varchar(100);
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_noe2 varchar(100);
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_noe3 varchar(100);
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_printer1 varchar(100);
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_printer2 varchar(100);
ALTER TABLE userk ADD COLUMN IF NOT EXISTS f10_printer3 varchar(100);
