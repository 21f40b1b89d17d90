-- Indexes the balance statements read through (core/db/Balances.cpp).

-- A person's sums and his last debit (spname_mo_update_one_person) without reading the table.
CREATE INDEX IF NOT EXISTS kol_person_balance ON kol (noa, codkol, date1, num_kol) INCLUDE (bed, bes, va, cod_n);
-- Cash remainders by detail-2 account (noa "s", tafcode) and the single cash box (no tafcode).
CREATE INDEX IF NOT EXISTS kol_detail2 ON kol (noa, tafcode) INCLUDE (bed, bes);
