-- Rows a runnable company needs. Codes are explicit; identities are moved past them.
INSERT INTO fo (code, sharh, sal, act, temp02, startdate, enddate)
SELECT 1, 'شرکت 1', '1392', '1', 0, '1392/01/01', '1393/01/01'
WHERE NOT EXISTS (SELECT 1 FROM fo);
SELECT setval(pg_get_serial_sequence('fo', 'code'), GREATEST((SELECT max(code) FROM fo), 1));

INSERT INTO setting (code, name, share) VALUES (54, '0', 'نسخه بانک اطلاعاتی') ON CONFLICT (code) DO NOTHING;
SELECT setval(pg_get_serial_sequence('setting', 'code'), GREATEST((SELECT max(code) FROM setting), 1));
