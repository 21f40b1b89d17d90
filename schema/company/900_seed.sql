-- Rows a runnable company needs. Codes are explicit; identities are moved past them.
INSERT INTO fo (code, sharh, sal, act, temp02, startdate, enddate)
SELECT 1, 'شرکت 1', '1392', '1', 0, '1392/01/01', '1393/01/01'
WHERE NOT EXISTS (SELECT 1 FROM fo);
SELECT setval(pg_get_serial_sequence('fo', 'code'), GREATEST((SELECT max(code) FROM fo), 1));

INSERT INTO setting (code, name, share) VALUES (54, '0', 'نسخه بانک اطلاعاتی') ON CONFLICT (code) DO NOTHING;
SELECT setval(pg_get_serial_sequence('setting', 'code'), GREATEST((SELECT max(code) FROM setting), 1));

-- The first user, with the first thousand permission flags; its password is set at the first login.
INSERT INTO userk (codeuser, nameuser, semat, pass, vauser, days, found, enable)
SELECT 1, 'کاربر 1', 'کاربر ', NULL, repeat('1', 1000), 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM userk);
SELECT setval(pg_get_serial_sequence('userk', 'codeuser'), GREATEST((SELECT max(codeuser) FROM userk), 1));
