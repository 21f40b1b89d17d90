-- The letters of party postings in kol, with how the automatic voucher tests each one: by its code
-- (either_case 0) or matching both cases of a Latin letter (either_case 1, written va IN ('p', 'P')).
-- The program's own catalogue (core/db/PartyPostings) holds the same rows; a test keeps them equal.
CREATE TABLE IF NOT EXISTS kol_letters (
    va varchar(1) PRIMARY KEY,
    either_case smallint NOT NULL,
    document varchar(100)
);

INSERT INTO kol_letters (va, either_case, document) VALUES
    ('f', 1, 'sales invoice'),
    ('پ', 0, 'payment on a sales invoice; ticket request'),
    ('ب', 1, 'staff coupon spent on a sales invoice'),
    ('r', 0, 'purchase invoice'),
    ('k', 1, 'purchase additions, levies and cheques spent'),
    ('y', 1, 'bank transfer paid on a purchase invoice'),
    ('Z', 1, 'sales return'),
    ('^', 1, 'purchase return levies'),
    ('t', 0, 'payment voucher'),
    ('x', 0, 'received cheque spent in a payment voucher'),
    ('u', 0, 'bank transfer paid from a payment voucher'),
    ('n', 0, 'receipt voucher'),
    ('o', 1, 'bank transfer received in a receipt voucher'),
    ('l', 0, 'stand-alone paid transfer'),
    ('e', 0, 'other income document'),
    ('i', 1, 'cash deposit into a bank'),
    ('j', 1, 'bank fee paid from the cash box'),
    ('8', 1, 'accounting transfer'),
    ('h', 0, 'expense document'),
    ('b', 0, 'old-model received cheque cashed, collected, spent'),
    ('4', 1, 'old-model received cheque bounced'),
    ('z', 1, 'old-model received cheque returned'),
    ('p', 1, 'old-model paid cheque'),
    ('P', 0, 'old-model paid cheque to a bank'),
    ('v', 1, 'cashing row of a paid cheque'),
    ('d', 1, 'cashing row of a paid cheque'),
    ('9', 0, 'repair document; old-model paid cheque bounced'),
    ('a', 1, 'opening balance'),
    ('6', 0, 'received instalment'),
    ('*', 0, 'paid instalment'),
    ('T', 1, 'production run'),
    ('ح', 1, 'warehouse dispatch note charged to an expense'),
    (';', 1, 'insurance policy and endorsements'),
    ('7', 1, 'marketer''s commission on an insurance policy'),
    ('#', 1, 'agency commission on an insurance policy'),
    ('%', 1, 'car purchase, sale and additions'),
    ('@', 1, 'commission on a car purchase'),
    ('!', 1, 'commission and additions on a car sale'),
    ('ژ', 1, 'hotel request and registry'),
    ('ه', 1, 'project cost'),
    ('ي', 1, 'project sale additions')
ON CONFLICT (va) DO UPDATE SET either_case = EXCLUDED.either_case, document = EXCLUDED.document;

-- A kol row is a posting when it has an account kind and a date: the rows of the default additions
-- sets (va ض, خ, ! and % without noa or date) belong to no document and are left out.
CREATE OR REPLACE FUNCTION kol_is_posting(p_noa character, p_date1 character varying)
RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
    SELECT p_noa IS NOT NULL AND btrim(p_noa) <> '' AND p_date1 IS NOT NULL AND btrim(p_date1) <> ''
$$;
