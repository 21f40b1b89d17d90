-- The login role that runs the text of user reports: no superuser, read-only transactions and a
-- time-out by default, USAGE on the company schema and SELECT on the data dictionary's tables
-- (reports/dictionary/tables.tsv, kept equal to this list by a test). Where the building login may
-- not make roles, nothing is made and user reports refuse to run.
DO $$
DECLARE
    t text;
BEGIN
    -- Roles belong to the whole server: another company's build may make it at the same moment.
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kavordusem_report_reader') THEN
        BEGIN
            CREATE ROLE kavordusem_report_reader LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION;
        EXCEPTION WHEN insufficient_privilege OR duplicate_object OR unique_violation THEN
            NULL;
        END;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kavordusem_report_reader') THEN
        RETURN;
    END IF;
    -- The role's defaults; each run sets both again for its own transaction, so a build that may
    -- not change them, or meets another build changing them, goes on without.
    IF NOT EXISTS (SELECT 1 FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole
                    WHERE r.rolname = 'kavordusem_report_reader' AND s.setdatabase = 0
                      AND 'default_transaction_read_only=on' = ANY (s.setconfig) AND 'statement_timeout=30s' = ANY (s.setconfig)) THEN
        BEGIN
            ALTER ROLE kavordusem_report_reader SET default_transaction_read_only = on;
            ALTER ROLE kavordusem_report_reader SET statement_timeout = '30s';
        EXCEPTION WHEN OTHERS THEN
            NULL;
        END;
    END IF;
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO kavordusem_report_reader', current_schema());
    FOR t IN
        SELECT c.relname FROM pg_class c
         WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'v', 'p', 'm')
           AND c.relname = ANY (ARRAY[
        'am', 'anbar', 'anbargardani', 'anbarreceipt', 'anbarreceiptdetail', 'anbarreceiptdetailsell', 'anbarreceiptsell', 'bank',
        'barcodketab', 'bargf', 'bargkh', 'barname', 'bime_kind', 'bime_n', 'bime_sabt', 'bime_sodoor',
        'bimegar', 'bondetail', 'bongkah_car', 'bonmaster', 'chek', 'chek_aman', 'chek_p', 'chekp_aman',
        'coding', 'comisionkho', 'contractmajles', 'dar', 'dara', 'darkhast_hotel', 'definearz', 'del_fac',
        'del_facto', 'del_kh', 'del_kharid_f', 'detail_morgh', 'entegalanbar', 'fact', 'facto', 'factoramani',
        'family', 'familydetail', 'fishn', 'fmo', 'g_hesab', 'g_kala', 'g_taf', 'gest',
        'gestp', 'gkala', 'grouppeygiri', 'gsh', 'hav_d', 'hav_p', 'havale', 'hazen',
        'hazine_registery', 'hazineproject', 'hotel_registery', 'hoteldarkhastdetail', 'insurancegroup', 'insurancegroupdetail', 'insurancemember', 'kala',
        'kalaamani', 'kalaorder', 'kalaorderdetail', 'kardex_an', 'karmoz', 'karmozdkargozari', 'kartex', 'kasr',
        'kharid_f', 'khodroinfo', 'kmo', 'ko', 'kol', 'ktol', 'ktol_sh', 'l_bargf',
        'l_bargkh', 'l_dar', 'l_k', 'l_pishf', 'letters', 'list_anbargardani', 'list_kharid', 'majles',
        'markazhazine', 'master_morgh', 'mo', 'mobile', 'moe', 'motor', 'name_mo', 'order',
        'orderpic', 'p_ch', 'p_f', 'p_list', 'p_sanad', 'par', 'paygere', 'paygere_detial',
        'permission', 'personnel', 'personneladdress', 'personnelgroup', 'pictuers', 'pishf', 'poorsantvizitor', 'pposh',
        'presenceandabsence', 'project', 'rang', 'registery', 'releaseobject', 'releaseobjectdetail', 'reportslist', 'reshte',
        'rtion_gtaf_moe', 'sa', 'sabtasnad', 'sabtenamkhodro', 'samanmoamele', 'san', 'sanad', 'saveprint',
        'sellproject', 'sellprojectdetail', 'serial', 'sete', 'sharh', 'smsreport', 'smstext', 'sotwaresupport',
        'supportdate', 'tabaghehbandi', 'tabdilkala', 'taf', 'taf2', 'tala', 'tamir', 'tb_karkhane',
        'tb_mah', 'tb_ruz', 'tb_sal', 'tb_taghvim', 'tblreleaseobjectdetail2', 'teachersalon', 'tel', 'ticket_anbar',
        'ticket_darkhast', 'ticket_registery', 'ticket_registery_detail', 'ticketdarkhastdetail', 'tmpente', 'tol', 'tole', 'toliddetail',
        'tolidmaster', 'vahed', 'visa_registery', 'visitors', 'workhistory'])
    LOOP
        EXECUTE format('GRANT SELECT ON %I.%I TO kavordusem_report_reader', current_schema(), t);
    END LOOP;
EXCEPTION WHEN insufficient_privilege THEN
    NULL;
END
$$;
