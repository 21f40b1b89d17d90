-- Ribbon menu tables (rewritten by the program at each version change) and the users' desktop
-- pages and buttons with the two functions that write them.
CREATE TABLE IF NOT EXISTS main_menu (
    srl_main_menu integer NOT NULL,
    index_main_menu integer NOT NULL,
    caption_main_menu varchar(50) NOT NULL
);
CREATE TABLE IF NOT EXISTS group_menu (
    srl_group_menu integer NOT NULL,
    srl_main_menu integer NOT NULL,
    index_group_menu integer NOT NULL,
    compact_caption varchar(50),
    compact_image_index integer,
    auto_position integer
);
CREATE TABLE IF NOT EXISTS btn_menu (
    srl_btn_menu integer NOT NULL,
    srl_group_menu integer NOT NULL,
    index_btn_menu integer NOT NULL,
    action_index integer NOT NULL,
    image_index integer NOT NULL
);

-- Keys are the largest stored plus one; the primary keys make two workstations that take the
-- same number fail rather than store it twice.
CREATE TABLE IF NOT EXISTS desktop_page (
    srl_page integer NOT NULL,
    page_name varchar(50) NOT NULL,
    page_caption varchar(50) NOT NULL,
    scrollbox_name varchar(50),
    page_index integer NOT NULL,
    is_def integer NOT NULL,
    srl_user integer NOT NULL,
    CONSTRAINT pk_desktop_page PRIMARY KEY (srl_page)
);
CREATE TABLE IF NOT EXISTS desktop_btn (
    srl_btn_desktop integer NOT NULL,
    btn_name varchar(50) NOT NULL,
    image_index integer NOT NULL,
    page_name varchar(50) NOT NULL,
    action_name varchar(50) NOT NULL,
    srl_user integer NOT NULL,
    sub_system integer NOT NULL,
    x integer,
    y integer,
    CONSTRAINT pk_desktop_btn PRIMARY KEY (srl_btn_desktop)
);

-- p_index 1 inserts a page, 3 deletes all pages of the user, 4 deletes one page with its buttons.
CREATE OR REPLACE FUNCTION insert_desktop_page(p_page_name varchar, p_page_caption varchar,
    p_scrollbox_name varchar, p_page_index integer, p_is_def integer, p_index integer, p_srl_user integer)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    IF p_index = 1 THEN
        INSERT INTO desktop_page (srl_page, page_name, page_caption, scrollbox_name, page_index, is_def, srl_user)
        SELECT COALESCE(max(srl_page), 0) + 1, p_page_name, p_page_caption, p_scrollbox_name, p_page_index, p_is_def, p_srl_user
        FROM desktop_page;
    ELSIF p_index = 3 THEN
        DELETE FROM desktop_page WHERE srl_user = p_srl_user;
    ELSIF p_index = 4 THEN
        DELETE FROM desktop_btn WHERE page_name = p_scrollbox_name AND srl_user = p_srl_user;
        DELETE FROM desktop_page WHERE scrollbox_name = p_scrollbox_name AND srl_user = p_srl_user;
    END IF;
END
$$;

-- p_index 1 inserts a button, 2 deletes all buttons of the user.
CREATE OR REPLACE FUNCTION insert_desktop_btn(p_btn_name varchar, p_page_name varchar, p_action_name varchar,
    p_image_index integer, p_srl_user integer, p_sub_system integer, p_x integer, p_y integer, p_index integer,
    OUT error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    error := NULL;
    IF p_index = 1 THEN
        INSERT INTO desktop_btn (srl_btn_desktop, btn_name, image_index, page_name, action_name, srl_user, sub_system, x, y)
        SELECT COALESCE(max(srl_btn_desktop), 0) + 1, p_btn_name, p_image_index, p_page_name, p_action_name,
               p_srl_user, p_sub_system, p_x, p_y
        FROM desktop_btn;
    ELSIF p_index = 2 THEN
        DELETE FROM desktop_btn WHERE srl_user = p_srl_user;
    END IF;
END
$$;
