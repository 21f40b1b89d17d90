-- The account turnover and trial balance select voucher lines by date, and look up whether a
-- detail or second-level detail account is used by any line (the detail and second-level pages'
-- account lists).
CREATE INDEX IF NOT EXISTS mo_date ON mo (date1);
CREATE INDEX IF NOT EXISTS mo_detail ON mo (cod, codk);
CREATE INDEX IF NOT EXISTS mo_second_detail ON mo (taf2, codk);
