-- The accounting transfer's save on the server: a side's name text for the lines' descriptions,
-- the fee row of a bank payer, and a new voucher's record with what goes with it in one call.

-- A side's name text, never NULL (kinds: 0 person, 1 bank, 2 cash box by its detail id, 3 income
-- or expense): the person's first name and name ("-" second code), the bank's name, branch and
-- account number, " صندوق " and the cash box's name, "درآمد" for a payer and "هزينه" for a receiver.
CREATE OR REPLACE FUNCTION transfer_side_name(p_kind integer, p_code integer, p_detail integer, p_payer boolean)
RETURNS varchar LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF p_kind = 0 THEN
        RETURN COALESCE((SELECT trim(COALESCE(n.fname, '')) || ' ' || trim(COALESCE(n.name, ''))
                                || CASE WHEN COALESCE(n.secondcode, 0) <> 0 THEN '-' || n.secondcode::text ELSE '' END
                         FROM name_mo n WHERE n.code = p_code), '');
    ELSIF p_kind = 1 THEN
        RETURN COALESCE((SELECT trim(COALESCE(b.name, '')) || ' ' || trim(COALESCE(b.shobe, '')) || ' ش حساب ' || trim(COALESCE(b.num_h, ''))
                         FROM bank b WHERE b.code = p_code), '');
    ELSIF p_kind = 2 THEN
        RETURN ' صندوق ' || COALESCE((SELECT trim(COALESCE(s.sharh, '')) FROM sandogh s WHERE COALESCE(s.tafcode, 0) = p_detail
                                      ORDER BY s.code LIMIT 1), '');
    END IF;
    RETURN CASE WHEN p_payer THEN 'درآمد' ELSE 'هزينه' END;
END $$;

-- The fee row (karmoz Va "8") of transfer p_transfer on its payer bank; its code.
CREATE OR REPLACE FUNCTION transfer_fee_row(p_transfer integer, p_bank integer, p_date1 varchar, p_fee numeric)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    v_code integer;
BEGIN
    INSERT INTO karmoz (date1, mab, codbank, sharh, n_sanad, va)
    VALUES (p_date1, p_fee, p_bank, ' کارمزد بانکي طبق حواله حسابداری ' || p_transfer::text, p_transfer, '8')
    RETURNING karmoz.code INTO v_code;
    RETURN v_code;
END $$;

-- A new voucher's record, both sides' name texts, its fee row (p_fee not NULL), the moves of the
-- stored balances its rows change and its audit row (p_eventcode not NULL). The balances: the banks
-- and the default cash box (bank row 0) by their rows' debit less credit (p_codes, p_deltas), the
-- fee's expense and the expenses' total (hazen row 0) by p_expense when not NULL. A balance never
-- computed (NULL) is left alone and counted, so that the caller leaves it to the recompute; a
-- missing row is left alone by both. The audit row takes the server's clock as the program's
-- audit writer does. Its plans are kept from the first call: the session's plans are otherwise
-- made again for each run, which costs more than these statements take to run.
CREATE OR REPLACE FUNCTION transfer_new(
    p_date1 varchar, p_codp integer, p_codd integer, p_taf2p integer, p_taf2d integer, p_sharh varchar, p_mab numeric,
    p_codemh integer, p_codemhbed integer, p_numcontract integer, p_va varchar, p_n_sanad integer, p_usercode integer,
    p_payer_kind integer, p_payer_code integer, p_payer_detail integer,
    p_receiver_kind integer, p_receiver_code integer, p_receiver_detail integer,
    p_fee_bank integer, p_fee numeric,
    p_codes integer[], p_deltas numeric[], p_expense numeric, p_fee_expense integer,
    p_event_user integer, p_eventcode integer, p_version varchar,
    OUT code integer, OUT receiver_name varchar, OUT payer_name varchar, OUT fee_code integer,
    OUT unset_banks integer, OUT unset_expenses integer)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    v_now timestamp := localtimestamp(0);
BEGIN
    INSERT INTO havale (date1, codp, codd, taf2p, taf2d, sharh, mab, codemh, codemhbed, numcontract, va, n_sanad, usercode)
    VALUES (p_date1, p_codp, p_codd, p_taf2p, p_taf2d, p_sharh, p_mab, p_codemh, p_codemhbed, p_numcontract, p_va, p_n_sanad,
            p_usercode)
    RETURNING havale.code INTO code;
    receiver_name := transfer_side_name(p_receiver_kind, p_receiver_code, p_receiver_detail, false);
    payer_name := transfer_side_name(p_payer_kind, p_payer_code, p_payer_detail, true);
    IF p_fee IS NOT NULL THEN
        fee_code := transfer_fee_row(code, p_fee_bank, p_date1, p_fee);
    END IF;
    -- Banks first, then the expenses, as every writer locks them.
    UPDATE bank k SET mog_n = k.mog_n + d.delta
    FROM unnest(p_codes, p_deltas) AS d(code, delta)
    WHERE k.code = d.code AND k.mog_n IS NOT NULL;
    SELECT count(*) INTO unset_banks FROM bank k WHERE k.code = ANY (p_codes) AND k.mog_n IS NULL;
    unset_expenses := 0;
    IF p_expense IS NOT NULL THEN
        UPDATE hazen z SET mab = z.mab + p_expense WHERE z.code IN (p_fee_expense, 0) AND z.mab IS NOT NULL;
        SELECT count(*) INTO unset_expenses FROM hazen z WHERE z.code IN (p_fee_expense, 0) AND z.mab IS NULL;
    END IF;
    IF p_eventcode IS NOT NULL THEN
        INSERT INTO event (usercode, eventcode, datemiladi, dateevent, timeevent, numsanad, sharh, versionsoft)
        VALUES (p_event_user, p_eventcode, to_char(v_now, 'YYYY/MM/DD'), miladitoshamsi(v_now), to_char(v_now, 'HH24:MI:SS'),
                code, NULL, p_version);
    END IF;
END $$;
