-- The first line of a kind within a document (the expense list's payer of a transfer's or a
-- purchase invoice's expense line): one index probe in num_kol order, the codes read from it.
CREATE INDEX IF NOT EXISTS kol_document_kind ON kol (va, n_sanad, noa, num_kol) INCLUDE (codkol, tafcode);
