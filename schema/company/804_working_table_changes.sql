-- The changes to a connection's watched working tables (WorkingTable::watch): a statement trigger
-- on each such table takes a number from the connection's own sequence, so a computation over them
-- can tell, by one read, that nothing changed since it ran. A sequence never goes back, also when
-- the change is rolled back: such a change only makes the computation run again.
CREATE OR REPLACE FUNCTION working_table_changed() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM nextval('pg_temp.kd_working_table_changes');
    RETURN NULL;
END
$$;
