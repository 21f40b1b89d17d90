-- Routines the classic and fast sales saves share.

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

-- The card change of each goods item of p_goods in this transaction: its pending change
-- (739_stored_balances) and the change p_own_change[i] of item p_own_goods[i] a save's own stock
-- rows made, 0 without either. Summed in one pass over one union: a join of the lists, in a plan
-- kept from a save of 50 lines, summed the list of a 2,000-line save again for every item.
CREATE OR REPLACE FUNCTION stored_goods_changes(p_goods integer[], p_own_goods integer[], p_own_change numeric[])
RETURNS TABLE (item integer, quantity numeric) LANGUAGE plpgsql AS $$
BEGIN
    RETURN QUERY
    SELECT x.code, sum(x.change)
    FROM (SELECT g.code, 0::numeric AS change FROM unnest(p_goods) AS g(code)
          UNION ALL
          SELECT p.code, p.bed FROM pg_temp.stored_balance_pending p WHERE p.kind = 'g' AND p.code = ANY (p_goods)
          UNION ALL
          SELECT u.code, u.q FROM unnest(p_own_goods, p_own_change) AS u(code, q)) x
    GROUP BY x.code;
END
$$;
