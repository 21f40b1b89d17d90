-- The key that keeps two workstations from saving the same expense code.

-- The link function sabt_codemoin_in_nbank is the bank script's (780).

-- Expense codes are taken as the largest plus one by the form: the key turns a second
-- workstation's save of the same number into the "already registered" refusal.
SELECT add_unique_columns('hazen', 'hazen_code_key', ARRAY['code']);
