-- Indexes the persons' balances and statements read through.

-- A person's last dated debit (person_balances): the rows that can be it, newest last, so that
-- the lookup reads one entry, also for a person with no debit at all (a supplier), whose probe
-- of kol_person_balance read every row of his.
CREATE INDEX IF NOT EXISTS kol_person_last_debit ON kol (codkol, date1, num_kol) INCLUDE (bed)
    WHERE noa = 'm' AND date1 IS NOT NULL AND bed <> 0 AND va IS DISTINCT FROM 'غ';
