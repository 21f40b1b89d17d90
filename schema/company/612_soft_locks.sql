-- Soft locks: one holder per locked object, and the holder's session, so that a lock left by a
-- session that has ended counts as free.
ALTER TABLE current_transaction_user
    ADD COLUMN IF NOT EXISTS holder_pid integer,
    ADD COLUMN IF NOT EXISTS holder_start timestamp with time zone;
-- Older tables may hold one lock several times (a holder's repeated takes): keep the first row.
DELETE FROM current_transaction_user a USING current_transaction_user b
    WHERE a.code_transaction = b.code_transaction AND a.type_obj = b.type_obj AND a.id > b.id;
CREATE UNIQUE INDEX IF NOT EXISTS current_transaction_user_object
    ON current_transaction_user (code_transaction, type_obj);
