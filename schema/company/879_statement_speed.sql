-- Indexes the persons' statements read through.

-- A sales invoice's additions and levies (kind "f", cod_n -1003 or -1005) by invoice, with what
-- the detailed statement shows of them: one probe per invoice of the statement, read from the
-- index alone.
CREATE INDEX IF NOT EXISTS kol_invoice_additions ON kol (n_sanad) INCLUDE (cod_n, ezafat, tafcode, bes, num_kol, sharh)
    WHERE va IN ('f', 'F') AND cod_n IN (-1003, -1005);
