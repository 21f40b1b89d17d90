-- The events of the issued-cheque editor, each added only while its code is missing, so that the
-- activity report names them.
INSERT INTO definevent (code, sharh)
SELECT k.code, k.sharh FROM (VALUES
    (442, 'ثبت چک پرداختی'),
    (443, 'اصلاح چک پرداختی')
) AS k (code, sharh)
WHERE NOT EXISTS (SELECT 1 FROM definevent d WHERE d.code = k.code);
SELECT move_identity_past_largest('definevent', 'code');
