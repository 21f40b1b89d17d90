-- Received cheques of the class model: exact amounts, one action row per cheque and receipt, and
-- the receipts keyed by their number.
SELECT set_column_type('checkque_daryafti', 'mabcheck', 'numeric(19,4)');
SELECT set_column_type('check_daryafti_karmozd', 'mabkarmozd', 'numeric(19,4)');
SELECT add_primary_key('checkque_daryafti_resid', 'idresid', 'checkque_daryafti_resid_pkey');
CREATE UNIQUE INDEX IF NOT EXISTS checkque_daryafti_action_by_receipt
    ON checkque_daryafti_action (idresid, idcheck);
-- A cheque's history in order (first and latest receipt).
CREATE INDEX IF NOT EXISTS checkque_daryafti_action_by_cheque
    ON checkque_daryafti_action (idcheck, dateinsert, timeinsert, idresid);
