-- Soft locks: the holder's session on each row, so that a lock left by a session that has ended
-- counts as free. A user holding one object on two workstations has a row on each (takes of one
-- object are serialised by the program), so the key of the rows is not unique.
ALTER TABLE current_transaction_user
    ADD COLUMN IF NOT EXISTS holder_pid integer,
    ADD COLUMN IF NOT EXISTS holder_start timestamp with time zone;
DROP INDEX IF EXISTS current_transaction_user_object;
CREATE INDEX IF NOT EXISTS current_transaction_user_key
    ON current_transaction_user (code_transaction, type_obj);
