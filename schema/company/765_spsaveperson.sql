-- Stores one person row. Mode 0 inserts under p_code, or under the first free code above it when
-- that code is taken or 0; a clash with a row another session inserts meanwhile moves on to the
-- next free code (the primary key decides), so two workstations never share a code. Mode 1
-- updates the row p_code. The caller owns the transaction.
CREATE OR REPLACE FUNCTION spsaveperson(
    oldcode integer, p_code integer, p_gcod integer, p_man_f numeric, p_mah_f varchar,
    p_fname varchar, p_name varchar, p_cherk varchar, p_zamin varchar, p_addres varchar,
    p_addres2 varchar, p_mah_n varchar, p_man_n numeric, p_pic varchar, p_datestart varchar,
    p_l_gey integer, p_memo1 text, p_t_vizitor integer, p_serinumber integer,
    p_codetafvizitor integer, p_codeeghtesadi integer, p_codemelli varchar,
    p_numbershenasname varchar, p_mahalsodoor integer, p_ostan integer, p_shoghl integer,
    p_moaref varchar, p_shomareeghtesadi varchar, p_codeposti varchar, p_namepedar varchar,
    p_etebar numeric, p_etebar2 numeric, p_etebar3 numeric, p_tartavalod varchar,
    p_mary_date varchar, p_accountingnumber varchar, mode integer, p_clubmember integer,
    p_clubintroducer integer, p_clubscore integer, noa integer, p_visitorpercent double precision,
    OUT codevalue integer)
LANGUAGE plpgsql AS $$
DECLARE
    c integer := coalesce(p_code, 0);
BEGIN
    IF mode = 1 THEN
        UPDATE name_mo SET
            gcod = p_gcod, man_f = p_man_f, mah_f = p_mah_f, fname = p_fname, name = p_name,
            cherk = p_cherk, zamin = p_zamin, addres = p_addres, addres2 = p_addres2,
            mah_n = p_mah_n, man_n = p_man_n, pic = p_pic, datestart = p_datestart,
            l_gey = p_l_gey, memo1 = p_memo1, t_vizitor = p_t_vizitor, serinumber = p_serinumber,
            codetafvizitor = p_codetafvizitor, codeeghtesadi = p_codeeghtesadi,
            codemelli = p_codemelli, numbershenasname = p_numbershenasname,
            mahalsodoor = p_mahalsodoor, ostan = p_ostan, shoghl = p_shoghl, moaref = p_moaref,
            shomareeghtesadi = p_shomareeghtesadi, codeposti = p_codeposti,
            namepedar = p_namepedar, etebar = p_etebar, etebar2 = p_etebar2, etebar3 = p_etebar3,
            tartavalod = p_tartavalod, mary_date = p_mary_date,
            accountingnumber = p_accountingnumber, clubmember = p_clubmember,
            clubintroducer = p_clubintroducer, clubscore = p_clubscore,
            visitorpercent = p_visitorpercent,
            tel1 = NULL, tel2 = NULL, tel3 = NULL, mobile = NULL, ch_etebar_chek = NULL
        WHERE code = c;
        codevalue := c;
    ELSE
        LOOP
            IF c <= 0 OR EXISTS (SELECT 1 FROM name_mo WHERE code = c) THEN
                c := greatest(c, 0) + 1;
                IF EXISTS (SELECT 1 FROM name_mo WHERE code = c) THEN
                    SELECT min(n.code) + 1 INTO c FROM name_mo n
                    WHERE n.code >= c AND NOT EXISTS (SELECT 1 FROM name_mo m WHERE m.code = n.code + 1);
                END IF;
            END IF;
            BEGIN
                INSERT INTO name_mo (code, gcod, man_f, mah_f, fname, name, cherk, zamin, addres,
                    addres2, mah_n, man_n, pic, datestart, l_gey, memo1, t_vizitor, serinumber,
                    codetafvizitor, codeeghtesadi, codemelli, numbershenasname, mahalsodoor, ostan,
                    shoghl, moaref, shomareeghtesadi, codeposti, namepedar, etebar, etebar2, etebar3,
                    tartavalod, mary_date, accountingnumber, clubmember, clubintroducer, clubscore,
                    visitorpercent, tel1, tel2, tel3, mobile, ch_etebar_chek)
                VALUES (c, p_gcod, p_man_f, p_mah_f, p_fname, p_name, p_cherk, p_zamin, p_addres,
                    p_addres2, p_mah_n, p_man_n, p_pic, p_datestart, p_l_gey, p_memo1, p_t_vizitor,
                    p_serinumber, p_codetafvizitor, p_codeeghtesadi, p_codemelli, p_numbershenasname,
                    p_mahalsodoor, p_ostan, p_shoghl, p_moaref, p_shomareeghtesadi, p_codeposti,
                    p_namepedar, p_etebar, p_etebar2, p_etebar3, p_tartavalod, p_mary_date,
                    p_accountingnumber, p_clubmember, p_clubintroducer, p_clubscore,
                    p_visitorpercent, NULL, NULL, NULL, NULL, NULL);
                EXIT;
            EXCEPTION WHEN unique_violation THEN
                -- Another session stored this code after the look above: take the next free one.
                NULL;
            END;
        END LOOP;
        codevalue := c;
    END IF;

    -- The payroll program's own schema mirrors the employee's names when it is installed.
    IF noa = 1 AND to_regclass('pay.personnel_hdastmozd') IS NOT NULL THEN
        EXECUTE 'UPDATE pay.personnel_hdastmozd SET fname = $2, name = $3 WHERE code = $1'
            USING codevalue, p_fname, p_name;
        IF NOT FOUND THEN
            EXECUTE 'INSERT INTO pay.personnel_hdastmozd (code, fname, name) VALUES ($1, $2, $3)'
                USING codevalue, p_fname, p_name;
        END IF;
    END IF;
END;
$$;
