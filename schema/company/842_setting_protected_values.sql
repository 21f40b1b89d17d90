-- A setting's value holds a connection text or a password in its protected form, longer than
-- the clear text it replaces.
SELECT set_column_type('setting', 'name', 'character varying(500)');
