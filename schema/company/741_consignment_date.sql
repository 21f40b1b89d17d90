-- The date of an older consignment, which its commission line in kol carries.
ALTER TABLE amanat ADD COLUMN IF NOT EXISTS date1 varchar(10);
