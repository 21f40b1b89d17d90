-- Production formulas, runs and one-to-one conversions keyed by their codes; the runs an
-- invoice produced at sale found by its number.
SELECT add_primary_key('tol', 'code', 'pk_tol');
SELECT add_primary_key('tole', 'code', 'pk_tole');
SELECT add_primary_key('tabdilkala', 'codetabdil', 'pk_tabdilkala');
CREATE INDEX IF NOT EXISTS tole_va ON tole (va);
CREATE INDEX IF NOT EXISTS ktol_codt ON ktol (codt);
CREATE INDEX IF NOT EXISTS ktol_sh_codt ON ktol_sh (codt);
CREATE INDEX IF NOT EXISTS kartex_numsanad ON kartex (numsanad, noesanad);
