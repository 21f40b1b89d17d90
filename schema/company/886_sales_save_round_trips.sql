-- What the sales saves did in several round trips after or around their transaction, each in one
-- call: the cash box's stored balance moved by a new invoice's own cash rows inside the save's
-- transaction, the tidying after the commit, and the invoice's serials read back into the
-- working table.

-- A new sales invoice p_n (p_fresh: none of its rows was stored before this transaction) moves
-- bank row 0 by its cash rows without a detail-2 account, under that row's lock: every other
-- writer of the row either added its own rows the same way or recounted after locking it, so the
-- sum stays the ledger's. False when that is not exact (a re-save, transfer rows of the cash box,
-- a box never counted): the caller recounts after the commit. A company without row 0 has nothing
-- to recount.
CREATE OR REPLACE FUNCTION sales_save_cash_box(p_n integer, p_fresh boolean) RETURNS boolean
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    delta numeric;
    found_rows integer;
BEGIN
    IF NOT COALESCE(p_fresh, false) OR COALESCE(p_n, 0) = 0
       OR EXISTS (SELECT 1 FROM kol k WHERE k.va = 'w' AND k.cod_n = p_n AND k.noa = 's') THEN
        RETURN false;
    END IF;
    SELECT count(*), COALESCE(sum(COALESCE(k.bed, 0) - COALESCE(k.bes, 0)), 0) INTO found_rows, delta
      FROM kol k
     WHERE k.n_sanad = p_n AND k.va IN ('f', 'c', 'ب', 'پ') AND k.noa = 's' AND (k.tafcode IS NULL OR k.tafcode = 0);
    IF found_rows = 0 THEN
        RETURN NOT EXISTS (SELECT 1 FROM bank b WHERE b.closeaccount IS NULL);
    END IF;
    UPDATE bank b SET mog_n = b.mog_n + delta WHERE b.code = 0 AND b.mog_n IS NOT NULL;
    IF NOT FOUND THEN
        -- Without a row 0 the recount would write nothing either.
        RETURN NOT EXISTS (SELECT 1 FROM bank b WHERE b.code = 0 OR b.closeaccount IS NULL);
    END IF;
    UPDATE bank SET closeaccount = 0 WHERE closeaccount IS NULL;
    RETURN true;
END
$$;

-- After a sales save's commit, in one statement of its own transaction: the lines take their ids
-- as stored (idradif_in_db), the stock rows of transfers ('T', 't') whose transfer is gone are
-- deleted, and dara's counter goes back to its largest code + 1 as Identity::moveBackToMaximum
-- does, unless another connection is writing dara (the table then keeps its counter). Its plans
-- are made once per connection and kept.
CREATE OR REPLACE FUNCTION sales_invoice_saved_tidy() RETURNS void LANGUAGE plpgsql
    SET plan_cache_mode = force_generic_plan AS $$
BEGIN
    UPDATE pg_temp.tmp_factordtl SET idradif_in_db = id WHERE idradif_in_db IS DISTINCT FROM id;
    PERFORM kardex_orphaned_run_rows_delete();
    BEGIN
        LOCK TABLE dara IN SHARE ROW EXCLUSIVE MODE NOWAIT;
        PERFORM setval(pg_get_serial_sequence('dara', 'code'), COALESCE((SELECT max(d.code) FROM dara d), 0) + 1, false);
    EXCEPTION WHEN lock_not_available THEN
        NULL;
    END;
END
$$;

-- The serials of sales invoice p_n into the working table tmp_tmpserial, in place of what it
-- held: the invoice's own, then those its returns brought back, each in id order.
CREATE OR REPLACE FUNCTION sales_invoice_serials_load(p_n bigint) RETURNS void LANGUAGE plpgsql
    SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    master integer;
BEGIN
    DELETE FROM pg_temp.tmp_tmpserial;
    IF p_n IS NULL THEN
        RETURN;
    END IF;
    SELECT COALESCE(min(m.id), 0) INTO master FROM serial_master m WHERE m.va_fact = 'f' AND m.numfact = p_n;
    INSERT INTO pg_temp.tmp_tmpserial (kalacode, anbarcode, ser, sharh, selected, code, tag)
    SELECT d.codk, d.anbarcode, d.ser, d.sharh, 1, COALESCE(d.id, 0), 0 FROM serial_detail d
     WHERE d.status = 0 AND trim(d.va_detail) = 'f' AND d.fact_detail = p_n
       AND d.id IN (SELECT e.idser FROM serial_event e WHERE e.idmaster = master AND COALESCE(e.statusevent, 0) <> 2)
     ORDER BY d.id;
    INSERT INTO pg_temp.tmp_tmpserial (kalacode, anbarcode, ser, sharh, selected, code, tag)
    SELECT d.codk, d.anbarcode, 'ب - ' || d.ser, 'برگشتی', 1, d.id, 0 FROM serial_detail d
     WHERE d.id IN (SELECT e.idser FROM serial_event e JOIN serial_master m ON m.id = e.idmaster
                     WHERE m.va_fact = 'c' AND m.numfact IN (SELECT b.codbr_ FROM bargf b WHERE b.numfact = p_n))
     ORDER BY d.id;
END
$$;
