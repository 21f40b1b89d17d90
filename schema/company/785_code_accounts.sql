-- Expense codes are taken as the largest plus one by the form: the key turns a second
-- workstation's save of the same number into the "already registered" refusal. (The link of a
-- detail group to a subsidiary account, sabt_codemoin_in_nbank, is the bank script's.)
SELECT add_unique_columns('hazen', 'hazen_code_key', ARRAY['code']);
