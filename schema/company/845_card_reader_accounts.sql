-- Card-reader bank accounts: the code users see is unique, and a terminal pays into one account
-- at most. The saving transaction takes the next code under the first key and retries on a clash,
-- so two workstations never store one code; terminals are named by one account at a time.

-- Rows stored twice under one code before the key existed: the later rows take new codes after
-- the largest, so every lookup by code still finds the row it found first (the lowest id).
WITH twice AS (
    SELECT id, row_number() OVER (PARTITION BY code ORDER BY id) AS n FROM bank_kardkhan
), later AS (
    SELECT id, row_number() OVER (ORDER BY id) AS k FROM twice WHERE n > 1
)
UPDATE bank_kardkhan b
SET code = (SELECT COALESCE(max(code), 0) FROM bank_kardkhan) + l.k
FROM later l WHERE b.id = l.id;
CREATE UNIQUE INDEX IF NOT EXISTS bank_kardkhan_code_key ON bank_kardkhan (code);

-- A terminal named by two accounts keeps the first (the one its payments were looked up in).
UPDATE bank_kardkhan b SET codekartkhan = 0
WHERE COALESCE(b.codekartkhan, 0) > 0
  AND EXISTS (SELECT 1 FROM bank_kardkhan o WHERE o.codekartkhan = b.codekartkhan AND o.id < b.id);
CREATE UNIQUE INDEX IF NOT EXISTS bank_kardkhan_terminal_key ON bank_kardkhan (codekartkhan) WHERE codekartkhan > 0;

-- The fee and main-bank codings are 0 when not chosen.
UPDATE bank_kardkhan SET codekolkarmozd = 0 WHERE codekolkarmozd IS NULL;
UPDATE bank_kardkhan SET codemoeenkarmozd = 0 WHERE codemoeenkarmozd IS NULL;
UPDATE bank_kardkhan SET codetafkarmozd = 0 WHERE codetafkarmozd IS NULL;
UPDATE bank_kardkhan SET codetaf2karmozd = 0 WHERE codetaf2karmozd IS NULL;
UPDATE bank_kardkhan SET codekolbankmain = 0 WHERE codekolbankmain IS NULL;
UPDATE bank_kardkhan SET codemoeenbankmain = 0 WHERE codemoeenbankmain IS NULL;
UPDATE bank_kardkhan SET codetafbankmain = 0 WHERE codetafbankmain IS NULL;
UPDATE bank_kardkhan SET codetaf2bankmain = 0 WHERE codetaf2bankmain IS NULL;
ALTER TABLE bank_kardkhan
    ALTER COLUMN codekolkarmozd SET DEFAULT 0, ALTER COLUMN codekolkarmozd SET NOT NULL,
    ALTER COLUMN codemoeenkarmozd SET DEFAULT 0, ALTER COLUMN codemoeenkarmozd SET NOT NULL,
    ALTER COLUMN codetafkarmozd SET DEFAULT 0, ALTER COLUMN codetafkarmozd SET NOT NULL,
    ALTER COLUMN codetaf2karmozd SET DEFAULT 0, ALTER COLUMN codetaf2karmozd SET NOT NULL,
    ALTER COLUMN codekolbankmain SET DEFAULT 0, ALTER COLUMN codekolbankmain SET NOT NULL,
    ALTER COLUMN codemoeenbankmain SET DEFAULT 0, ALTER COLUMN codemoeenbankmain SET NOT NULL,
    ALTER COLUMN codetafbankmain SET DEFAULT 0, ALTER COLUMN codetafbankmain SET NOT NULL,
    ALTER COLUMN codetaf2bankmain SET DEFAULT 0, ALTER COLUMN codetaf2bankmain SET NOT NULL;

-- The receipts of an account are found by it (the delete's reference test).
CREATE INDEX IF NOT EXISTS bank_kardkhan_report_by_account ON bank_kardkhan_report (idbankkardkhan);
