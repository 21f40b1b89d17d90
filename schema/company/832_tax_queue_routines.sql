-- What the e-invoice collection reads of an invoice line, and the sealed form of the taxpayer's key.

-- The comments of a line's additions other than value-added tax ("ماليات", with Arabic yeh, as
-- the invoice stores it), joined by single spaces in the order they were written; empty when none.
CREATE OR REPLACE FUNCTION GetCommentEzafatNotMaliat(id_factor integer, id_radif integer)
RETURNS varchar LANGUAGE sql STABLE AS $$
    SELECT COALESCE(left(string_agg(NULLIF(btrim(e.comment), ''), ' ' ORDER BY e.ctid), 255), '')
    FROM facto_ezafatsatri e
    WHERE e.id_factor = $1 AND e.id_radif = $2 AND e.typ IS DISTINCT FROM 'ماليات'
$$;

-- The key and the token reach the sender sealed to its public key ("sb1:" and a libsodium sealed
-- box in base64); the older protected form "dp1:" stays readable for rows written before.
ALTER TABLE tax_information DROP CONSTRAINT IF EXISTS tax_information_private_key_protected;
ALTER TABLE tax_information DROP CONSTRAINT IF EXISTS tax_information_passtoken_protected;
SELECT add_check('tax_information', 'tax_information_private_key_sealed', 'private_key',
                 $$private_key IS NULL OR private_key = '' OR private_key LIKE 'dp1:%' OR private_key LIKE 'sb1:%'$$);
SELECT add_check('tax_information', 'tax_information_passtoken_sealed', 'passtoken',
                 $$passtoken IS NULL OR passtoken = '' OR passtoken LIKE 'dp1:%' OR passtoken LIKE 'sb1:%'$$);

-- One taker per queue entry: the sender's "status = 0 ... RETURNING" and the program's removal
-- of untaken entries meet on these.
CREATE INDEX IF NOT EXISTS tax_invoiceheader_id_factor ON tax_invoiceheader (id_factor, id);
CREATE INDEX IF NOT EXISTS tax_body_header_id ON tax_body (header_id);
