-- The previous fiscal year's paid cheques and cheque books, read for the carry-over into a new
-- company schema. p_old is a company schema name ("hesab" and digits); it reaches the statement
-- only through format('%I').

-- Cheque books of the class model that still have a blank or an issued leaf.
CREATE OR REPLACE FUNCTION salmali_checkbooks_from_new(p_old text)
RETURNS TABLE (id integer, getdate varchar, idbank integer, seriesnumber varchar, checknumberstart varchar,
               checknumberend varchar, countnumbercheck integer, description varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF p_old IS NULL OR p_old !~ '^hesab[0-9]+$' THEN
        RAISE EXCEPTION 'not a company schema: %', p_old;
    END IF;
    RETURN QUERY EXECUTE format(
        'SELECT b.id, b.getdate::varchar, b.idbank, b.seriesnumber::varchar, b.checknumberstart::varchar,'
        ' b.checknumberend::varchar, b.countnumbercheck, b.description::varchar'
        ' FROM %1$I.checkque_pardakhti_checkbook b'
        ' WHERE EXISTS (SELECT 1 FROM %1$I.checkque_pardakhti c WHERE c.idcheckbook = b.id'
        '               AND coalesce(c.statuscurrentcheckque, 0) IN (0, 1))'
        ' ORDER BY b.id', p_old);
END
$$;

-- Paid cheques of the class model: issued and returned ones (p_issued), blank leaves (p_blank).
CREATE OR REPLACE FUNCTION salmali_cheques_from_new(p_old text, p_issued boolean, p_blank boolean)
RETURNS TABLE (id bigint, idcheckbook integer, seriesnumber varchar, checknumber varchar, idbank integer,
               statuscurrentcheckque integer, isinformal smallint, issuedate varchar, duedate varchar,
               mabcheck numeric, coderecipientperson integer, saiadnumber varchar, description varchar,
               tafrecipientperson integer, idkolrecipientperson integer, idmoeinrecipientperson integer)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF p_old IS NULL OR p_old !~ '^hesab[0-9]+$' THEN
        RAISE EXCEPTION 'not a company schema: %', p_old;
    END IF;
    RETURN QUERY EXECUTE format(
        'SELECT c.id::bigint, coalesce(c.idcheckbook, 0), c.seriesnumber::varchar, c.checknumber::varchar,'
        ' coalesce(c.idbank, 0), coalesce(c.statuscurrentcheckque, 0), coalesce(c.isinformal, 0)::smallint,'
        ' c.issuedate::varchar, c.duedate::varchar, coalesce(c.mabcheck, 0)::numeric(19,4),'
        ' coalesce(c.coderecipientperson, 0), c.saiadnumber::varchar, c.description::varchar,'
        ' coalesce(c.tafrecipientperson, 0), coalesce(c.idkolrecipientperson, 0), coalesce(c.idmoeinrecipientperson, 0)'
        ' FROM %I.checkque_pardakhti c'
        ' WHERE ($1 AND coalesce(c.statuscurrentcheckque, 0) IN (1, 2))'
        '    OR ($2 AND coalesce(c.statuscurrentcheckque, 0) = 0)'
        ' ORDER BY c.id', p_old) USING p_issued, p_blank;
END
$$;

-- Cheque books of the old tables that still have a blank leaf or an issued cheque.
CREATE OR REPLACE FUNCTION salmali_checkbooks_from_old(p_old text)
RETURNS TABLE (id integer, getdate varchar, idbank integer, checknumberstart varchar, checknumberend varchar,
               countnumbercheck integer, description varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF p_old IS NULL OR p_old !~ '^hesab[0-9]+$' THEN
        RAISE EXCEPTION 'not a company schema: %', p_old;
    END IF;
    RETURN QUERY EXECUTE format(
        'SELECT b.id, b.date::varchar, b.bankcode, b.fnum::varchar, b.lnum::varchar, b.count, b.comment::varchar'
        ' FROM %1$I.chekband b'
        ' WHERE EXISTS (SELECT 1 FROM %1$I.chek_p c WHERE c.chekid = b.id'
        '               AND (c.pas = ''d'' OR (c.date1 IS NULL AND c.noa = ''a'' AND c.pas = ''a'')))'
        ' ORDER BY b.id', p_old);
END
$$;

-- Cheques of the old tables: issued ones (pas "d", p_issued) and blank leaves (p_blank).
CREATE OR REPLACE FUNCTION salmali_cheques_from_old(p_old text, p_issued boolean, p_blank boolean)
RETURNS TABLE (code integer, chekid integer, nchek varchar, codbank integer, pas varchar, date1 varchar,
               date2 varchar, mab numeric, codname integer, saiad_number varchar, sharh varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF p_old IS NULL OR p_old !~ '^hesab[0-9]+$' THEN
        RAISE EXCEPTION 'not a company schema: %', p_old;
    END IF;
    RETURN QUERY EXECUTE format(
        'SELECT c.code, coalesce(c.chekid, 0), c.nchek::varchar, coalesce(c.codbank, 0), c.pas::varchar,'
        ' c.date1::varchar, c.date2::varchar, coalesce(c.mab, 0)::numeric(19,4), coalesce(c.codname, 0),'
        ' c.saiad_number::varchar, c.sharh::varchar'
        ' FROM %I.chek_p c'
        ' WHERE ($1 AND c.pas = ''d'') OR ($2 AND c.date1 IS NULL AND c.noa = ''a'' AND c.pas = ''a'')'
        ' ORDER BY c.code', p_old) USING p_issued, p_blank;
END
$$;

-- The event kinds of the cheque-book forms.
INSERT INTO definevent (code, sharh)
SELECT k.code, k.sharh FROM (VALUES
    (447, 'ثبت دسته چک پرداختی'),
    (448, 'اصلاح دسته چک پرداختی'),
    (449, 'حذف دسته چک پرداختی')
) AS k (code, sharh)
WHERE NOT EXISTS (SELECT 1 FROM definevent d WHERE d.code = k.code);
SELECT move_identity_past_largest('definevent', 'code');
