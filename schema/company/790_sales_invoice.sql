-- Sales invoice: the buyer's balance without the invoice shown reads only this index (the kinds,
-- numbers and markers it leaves out are covered), and the stock card rows of one goods item live
-- per connection in tmp_kardex_result instead of a table all workstations shared.
CREATE INDEX IF NOT EXISTS kol_buyer_balance ON kol (noa, codkol) INCLUDE (bed, bes, va, n_sanad, cod_n);
DROP TABLE IF EXISTS result;
-- The cheque receipts of one invoice, which that balance leaves out, found by the invoice.
CREATE INDEX IF NOT EXISTS checkque_daryafti_resid_by_document
    ON checkque_daryafti_resid (idsanadforeignkey, typeresid) INCLUDE (idresid);
