-- Purchase invoice: the supplier's balance without the invoice shown reads kol_buyer_balance and
-- finds the issued-cheque receipts of the invoice, which it leaves out, by the invoice.
CREATE INDEX IF NOT EXISTS checkque_pardakhti_resid_by_document
    ON checkque_pardakhti_resid (idsanadforeignkey, typeresid) INCLUDE (idresid);
