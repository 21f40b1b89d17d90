-- Darg: the automatic voucher's collection and posting. A collecting code lists into tmpsabtsanad
-- every unposted document of its kind (the rules of auto_voucher_kinds), under the date limit (d1, d2
-- as typed, compared as text), the number limit (d1, d2 as whole numbers) or none. Code 8 posts the
-- chosen rows as one voucher (darg_post, schema/company/749) and gives its code. A refusal is the
-- text in error; nothing is written then. The caller owns the transaction.
CREATE OR REPLACE FUNCTION darg(typeb integer, d1 character varying, d2 character varying, d3 character varying,
                                no integer, noe integer, typ integer, OUT error character varying,
                                OUT code integer)
LANGUAGE plpgsql AS $$
DECLARE
    k record;
    v_mode text;
    v_n1 bigint;
    v_n2 bigint;
BEGIN
    error := '';
    code := 0;
    IF typeb = 8 THEN
        SELECT p.error, p.code INTO error, code FROM darg_post(d1, d2, d3, noe, typ) p;
        RETURN;
    END IF;
    -- The sales-invoice codes come first in a collection, so incomplete roles still list them.
    IF typeb NOT IN (0, 1, 9) AND NOT coding_complete() THEN
        error := 'کاربر گرامي لطفا تعاريف کدينگ را کامل نماييد';
        RETURN;
    END IF;
    IF typeb IN (0, 1, 9) AND EXISTS (
            SELECT 1 FROM bank_kardkhan b
            WHERE (COALESCE(b.codekol, 0) = 0 OR COALESCE(b.codemoeen, 0) = 0)
              AND EXISTS (SELECT 1 FROM bank_kardkhan_report r WHERE r.idbankkardkhan = b.id)) THEN
        error := 'لطفا کدینگ بانک کارتخوان را مشخص نمایید.';
        RETURN;
    END IF;
    IF typeb IN (130, 131, 132) THEN
        IF EXISTS (SELECT 1 FROM project p WHERE COALESCE(p.selltakhfiftafcode, 0) = 0 AND COALESCE(p.daramadcode, 0) = 0) THEN
            error := 'لطفا تفصیلی تخفیف فروش را در پروژه های باز مشخص کنید';
            RETURN;
        END IF;
        IF EXISTS (SELECT 1 FROM project p
                   WHERE COALESCE(p.selltakhfiftafcode, 0) = 0 AND p.daramadcode > 0
                     AND EXISTS (SELECT 1 FROM sellproject s WHERE s.projectcode = p.id AND COALESCE(s.numsanad, 0) = 0)) THEN
            error := 'لطفا تفصیلی تخفیف فروش را در پروژه های بسته مشخص کنید';
            RETURN;
        END IF;
    END IF;

    v_n1 := CASE WHEN btrim(COALESCE(d1, '')) ~ '^-?[0-9]{1,18}$' THEN btrim(d1)::bigint ELSE 0 END;
    v_n2 := CASE WHEN btrim(COALESCE(d2, '')) ~ '^-?[0-9]{1,18}$' THEN btrim(d2)::bigint ELSE 0 END;
    FOR k IN SELECT * FROM auto_voucher_kinds v
             WHERE typeb IN (v.code_date, v.code_number, v.code_none) ORDER BY v.step, v.ord LOOP
        -- A kind of a trade line whose tables this installation lacks lists nothing.
        CONTINUE WHEN EXISTS (SELECT 1 FROM unnest(k.needs) AS t(name) WHERE to_regclass(t.name) IS NULL);
        v_mode := CASE WHEN typeb = k.code_number THEN 'n' WHEN typeb = k.code_none THEN '-' ELSE 'd' END;
        -- One set-based insert; the listed guard sees the list as it was before it.
        EXECUTE format('INSERT INTO tmpsabtsanad (numsanad, codeshakhs, mablagh, date1, sarhe, codemo, codemoe, noesanad) '
                       'SELECT s.numsanad, s.codeshakhs, s.mablagh, s.date1, s.sarhe, s.codemo, s.codemoe, $3 '
                       'FROM (%s) s WHERE %s%s',
                       k.source,
                       CASE v_mode WHEN 'd' THEN 's.on_date BETWEEN $1 AND $2'
                                   WHEN 'n' THEN 's.on_number BETWEEN $4 AND $5' ELSE 'true' END,
                       CASE WHEN k.guarded = 1
                            THEN ' AND NOT EXISTS (SELECT 1 FROM tmpsabtsanad t WHERE t.numsanad = s.numsanad AND t.noesanad = $3)'
                            ELSE '' END)
        USING COALESCE(d1, '')::varchar, COALESCE(d2, '')::varchar, k.noesanad::varchar, v_n1, v_n2, v_mode;
    END LOOP;
END
$$;
