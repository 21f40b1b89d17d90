-- The routines over the form and grid layouts, and their keys. A new key is the largest stored one
-- plus one, taken under one transaction lock shared by the three tables (the lock the program's
-- own layout writes take), so two workstations inserting at once never take one key; the unique
-- keys back it. Stored repeats leave a key out, noted, rather than change a user's layout.

SELECT add_unique_columns('tbl_form_user', 'tbl_form_user_id_form_key', ARRAY['id_form']);
SELECT add_unique_columns('tbl_grid_user', 'tbl_grid_user_id_grid_key', ARRAY['id_grid']);
SELECT add_unique_columns('tbl_grid_col_user', 'tbl_grid_col_user_id_col_key', ARRAY['id_col']);
CREATE INDEX IF NOT EXISTS tbl_grid_user_id_form ON tbl_grid_user (id_form);
CREATE INDEX IF NOT EXISTS tbl_grid_col_user_id_grid ON tbl_grid_col_user (id_grid);
CREATE INDEX IF NOT EXISTS tbl_grid_col_user_id_form ON tbl_grid_col_user (id_form);

-- A user's form rows whose trimmed name matches the trimmed pattern.
CREATE OR REPLACE FUNCTION tbl_form_user_browse(n_form varchar, id_user integer)
RETURNS SETOF tbl_form_user LANGUAGE sql STABLE AS $$
    SELECT * FROM tbl_form_user t WHERE t.id_user = $2 AND trim(t.n_form) LIKE trim($1) ORDER BY t.id_form
$$;

CREATE OR REPLACE FUNCTION tbl_form_get_id(n_form varchar, id_user integer)
RETURNS TABLE (id_form integer, s_width integer, s_height integer) LANGUAGE sql STABLE AS $$
    SELECT t.id_form, t.s_width, t.s_height FROM tbl_form_user t
     WHERE t.id_user = $2 AND trim(t.n_form) = trim($1) ORDER BY t.id_form
$$;

-- The designed layout's grid row of a form.
CREATE OR REPLACE FUNCTION tbl_form_grid_get_id(n_form varchar, n_grid varchar)
RETURNS SETOF tbl_grid_user LANGUAGE sql STABLE AS $$
    SELECT g.* FROM tbl_grid_user g
     WHERE g.id_user = 0 AND trim(g.n_grid) = trim($2)
       AND g.id_form IN (SELECT f.id_form FROM tbl_form_user f WHERE f.id_user = 0 AND trim(f.n_form) = trim($1))
     ORDER BY g.id_grid
$$;

CREATE OR REPLACE FUNCTION tbl_grid_user_browse(id_form integer)
RETURNS SETOF tbl_grid_user LANGUAGE sql STABLE AS $$
    SELECT * FROM tbl_grid_user g WHERE g.id_form = $1 ORDER BY g.id_grid
$$;

CREATE OR REPLACE FUNCTION tbl_grid_col_user_browse(id_grid integer)
RETURNS SETOF tbl_grid_col_user LANGUAGE sql STABLE AS $$
    SELECT * FROM tbl_grid_col_user c WHERE c.id_grid = $1 ORDER BY c.col_order, c.id_col
$$;

CREATE OR REPLACE FUNCTION tbl_form_user_insert(id_user integer, n_form varchar, left_position integer,
                                                top_position integer, status integer, width integer, height integer,
                                                s_width integer, s_height integer, OUT id_f integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('tbl_form_user'));
    SELECT COALESCE(max(t.id_form), 0) + 1 INTO id_f FROM tbl_form_user t;
    INSERT INTO tbl_form_user (id_user, id_form, n_form, left_position, top_position, status, width, height, s_width,
                               s_height)
    VALUES ($1, id_f, $2, $3, $4, $5, $6, $7, $8, $9);
END
$$;

CREATE OR REPLACE FUNCTION tbl_grid_user_insert(id_user integer, id_form integer, n_grid varchar, n_font_data varchar,
                                                s_font_data integer, is_bold_data integer, n_font_title varchar,
                                                s_font_title integer, is_bold_title integer, is_eh integer,
                                                hint_grid varchar, first_last integer, OUT id_g integer)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('tbl_form_user'));
    SELECT COALESCE(max(t.id_grid), 0) + 1 INTO id_g FROM tbl_grid_user t;
    INSERT INTO tbl_grid_user (id_user, id_grid, id_form, n_grid, n_font_data, s_font_data, is_bold_data, n_font_title,
                               s_font_title, is_bold_title, is_eh, hint_grid, first_last)
    VALUES ($1, id_g, $2, $3, $4, $5, $6, $7, $8, $9, $10, left($11, 50), $12);
END
$$;

-- A second column of one name in a grid row of one user is stored with "_" in front (again for
-- a third).
CREATE OR REPLACE FUNCTION tbl_grid_col_user_insert(id_user integer, id_form integer, id_grid integer, n_col varchar,
                                                    title_col varchar, title_col_d varchar, visible integer,
                                                    align integer, sort_type integer, sort_order integer,
                                                    seperator integer, col_width integer, col_order integer,
                                                    is_calc integer, OUT id_c integer)
LANGUAGE plpgsql AS $$
DECLARE
    name varchar := $4;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('tbl_form_user'));
    WHILE EXISTS (SELECT 1 FROM tbl_grid_col_user c WHERE c.id_grid = $3 AND c.id_user = $1 AND c.n_col = name) LOOP
        name := '_' || name;
    END LOOP;
    SELECT COALESCE(max(t.id_col), 0) + 1 INTO id_c FROM tbl_grid_col_user t;
    INSERT INTO tbl_grid_col_user (id_user, id_form, id_col, id_grid, n_col, title_col, title_col_d, visible, align,
                                   sort_type, sort_order, seperator, col_width, col_order, is_calc)
    VALUES ($1, $2, id_c, $3, left(name, 50), left($5, 50), left($6, 50), $7, $8, $9, $10, $11, $12, $13, $14);
END
$$;

CREATE OR REPLACE FUNCTION tbl_form_user_delete(id_form integer)
RETURNS void LANGUAGE sql AS $$
    DELETE FROM tbl_form_user t WHERE t.id_form = $1
$$;

CREATE OR REPLACE FUNCTION tbl_grid_user_delete(id_form integer)
RETURNS void LANGUAGE sql AS $$
    DELETE FROM tbl_grid_user t WHERE t.id_form = $1
$$;

CREATE OR REPLACE FUNCTION tbl_grid_col_user_delete(id_form integer)
RETURNS void LANGUAGE sql AS $$
    DELETE FROM tbl_grid_col_user t WHERE t.id_form = $1
$$;
