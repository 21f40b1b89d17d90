-- Issued cheques of the class model: exact amounts, 64-bit keys on the receipt rows, and one row
-- per cheque and receipt.
SELECT set_column_type('checkque_pardakhti', 'mabcheck', 'numeric(19,4)');
ALTER TABLE checkque_pardakhti ALTER COLUMN mabcheck SET DEFAULT 0;
ALTER TABLE checkque_pardakhti ALTER COLUMN idcheckagian SET DEFAULT 0;
ALTER TABLE checkque_pardakhti ALTER COLUMN coderecipienthazen SET DEFAULT 0;
ALTER TABLE checkque_pardakhti ALTER COLUMN isinformal SET DEFAULT 0;
ALTER TABLE checkque_pardakhti ALTER COLUMN idkolrecipientperson SET DEFAULT 0;
ALTER TABLE checkque_pardakhti ALTER COLUMN idmoeinrecipientperson SET DEFAULT 0;
ALTER TABLE checkque_pardakhti_resid ALTER COLUMN idsanadforeignkey SET DEFAULT 0;
SELECT set_column_type('checkque_pardakhti_action', 'idresid', 'bigint');
SELECT set_column_type('checkque_pardakhti_action', 'idcheck', 'bigint');
CREATE UNIQUE INDEX IF NOT EXISTS checkque_pardakhti_action_resid_check
    ON checkque_pardakhti_action (idresid, idcheck);
CREATE INDEX IF NOT EXISTS checkque_pardakhti_action_check ON checkque_pardakhti_action (idcheck);
CREATE INDEX IF NOT EXISTS checkque_pardakhti_bank_number ON checkque_pardakhti (idbank, checknumber);
