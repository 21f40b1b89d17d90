-- The owners a sales invoice p_n posted to (kind and code of each ledger row of the invoice, its
-- cheques, coupons, cash paid out and bank transfers), after the cash box's step of a new invoice
-- (sales_save_cash_box, 886): each with whether that step settled the cash box; one row with no
-- owner when there is none. Its plans are made once per connection and kept.
CREATE OR REPLACE FUNCTION sales_invoice_owners(p_fresh boolean, p_n integer)
RETURNS TABLE (settled boolean, owner_kind text, owner_code integer)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
BEGIN
    settled := sales_save_cash_box(p_n, COALESCE(p_fresh, false));
    RETURN QUERY
    SELECT settled, o.noa::text, o.codkol
    FROM (SELECT DISTINCT k.noa, k.codkol FROM kol k
          WHERE (k.va IN ('f', 'c', 'ب', 'پ') AND k.n_sanad = p_n) OR (k.va = 'w' AND k.cod_n = p_n)) o;
    IF NOT FOUND THEN
        owner_kind := NULL;
        owner_code := NULL;
        RETURN NEXT;
    END IF;
END
$$;
