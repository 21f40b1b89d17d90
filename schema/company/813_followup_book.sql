-- The follow-up groups' key, the follow-up history functions and the index the book's list reads
-- the newest step of each follow-up through.

-- Group 0 is seeded with an explicit id while the identity starts at 0 too: without moving the
-- identity the first group a user creates would be another 0.
SELECT add_primary_key('grouppeygiri', 'id', 'grouppeygiri_pkey');
SELECT move_identity_past_largest('grouppeygiri', 'id');

CREATE INDEX IF NOT EXISTS paygere_detial_follow_up ON paygere_detial (code_pagery, id);

-- A row of the follow-up history: one step with its follow-up, person, group and both users' names.
DO $$
BEGIN
    CREATE TYPE followup_history_row AS (
        name varchar, fname varchar, tel1 varchar, tel2 varchar, tel3 varchar, mobile varchar,
        addres varchar, addres2 varchar, mah_n varchar, man_n numeric, cherk varchar, namekamel varchar,
        codepeygiri integer, gcode integer, namesh varchar, codesh integer, noa_sanad varchar,
        n_sanad integer, va integer, erja_date varchar, erja_time varchar, sabt_date varchar,
        sabt_time varchar, usercode integer, send_usercode integer, sharh varchar, nameuser1 varchar,
        nameuser2 varchar, groupname varchar, calcva varchar);
EXCEPTION WHEN duplicate_object THEN NULL;
END
$$;

-- The steps referred by user p1 (every referring user for 0), the users' names from p_users (a
-- name of program text). Users are matched as text: a database whose steps still name their
-- users keeps those columns as text (recorded as a schema misfit). Bound when it runs: the
-- support desk's staff table is its own.
CREATE OR REPLACE FUNCTION followup_history_rows(p1 integer, p_users text)
RETURNS SETOF followup_history_row LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY EXECUTE format(
        'SELECT m.name::varchar, m.fname::varchar, m.tel1::varchar, m.tel2::varchar, m.tel3::varchar, m.mobile::varchar,
                m.addres::varchar, m.addres2::varchar, m.mah_n::varchar, m.man_n::numeric, m.cherk::varchar,
                (COALESCE(m.name, '''') || '' '' || COALESCE(m.fname, ''''))::varchar,
                p.code, p.gcode, p.namesh::varchar, p.codesh, p.noa_sanad::varchar, p.n_sanad, p.va,
                d.erja_date::varchar, d.erja_time::varchar, d.sabt_date::varchar, d.sabt_time::varchar,
                CASE WHEN d.usercode::text ~ ''^-?[0-9]{1,9}$'' THEN d.usercode::text::integer END,
                CASE WHEN d.send_usercode::text ~ ''^-?[0-9]{1,9}$'' THEN d.send_usercode::text::integer END,
                d.sharh::varchar, u1.nameuser::varchar, u2.nameuser::varchar,
                g.groupname::varchar,
                (CASE p.va WHEN 0 THEN '' انجام شده'' WHEN 1 THEN ''انجام نشده'' WHEN 2 THEN '' لغو شده'' ELSE '''' END)::varchar
         FROM paygere_detial d
         JOIN paygere p ON p.code = d.code_pagery
         LEFT JOIN name_mo m ON m.code = p.codesh
         LEFT JOIN grouppeygiri g ON g.id = p.gcode
         LEFT JOIN %1$I u1 ON u1.codeuser::text = d.send_usercode::text
         LEFT JOIN %1$I u2 ON u2.codeuser::text = d.usercode::text
         WHERE $1 = 0 OR d.send_usercode::text = $1::text
         ORDER BY d.id', p_users)
        USING p1;
END
$$;

CREATE OR REPLACE FUNCTION fnPagiriSabeghe(p1 integer) RETURNS SETOF followup_history_row
LANGUAGE sql STABLE AS $$ SELECT * FROM followup_history_rows(p1, 'userk') $$;

CREATE OR REPLACE FUNCTION fnPagiriSupportSabeghe(p1 integer) RETURNS SETOF followup_history_row
LANGUAGE sql STABLE AS $$ SELECT * FROM followup_history_rows(p1, 'userksupport') $$;
