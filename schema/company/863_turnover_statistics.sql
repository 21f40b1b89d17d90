-- The account turnover groups the voucher lines by their four account codes: the planner takes
-- the codes' combinations from these statistics (a few thousand) instead of the product of each
-- code's count, and so reads the lines with its parallel workers.
CREATE STATISTICS IF NOT EXISTS mo_account_keys (ndistinct) ON codk, codm, cod, taf2 FROM mo;
