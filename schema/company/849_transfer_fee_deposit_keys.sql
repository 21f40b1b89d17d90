-- Keys of the accounting transfers, the bank fees and the cash deposits. Their numbers come from
-- identities that a delete may move back to the largest stored one (set_ide); the key makes a
-- number handed out twice fail instead of giving two documents one number. The lines of a
-- transfer's fee are found by the transfer's number in cod_n.
SELECT add_primary_key('havale', 'code', 'pk_havale');
SELECT add_primary_key('karmoz', 'code', 'pk_karmoz');
SELECT add_primary_key('fishn', 'code', 'pk_fishn');
CREATE INDEX IF NOT EXISTS karmoz_source ON karmoz (va, n_sanad);
