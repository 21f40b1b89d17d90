-- Rows a runnable registry and company need. Codes are explicit; each identity is then moved past
-- the largest code, so the next row a form adds takes the following number. Nothing here changes
-- a row that exists, except captions that are still empty.

-- The first company, in the current solar year (from its first day to the next year's first day),
-- so that a new installation can enter today's documents. The program's clock gives today
-- (kavordusem.today, set by the schema builder); the server's date stands in without it.
INSERT INTO fo (code, sharh, sal, act, temp02, startdate, enddate)
SELECT 1, 'شرکت 1', y::text, '1', 0, y || '/01/01', (y + 1) || '/01/01'
FROM (SELECT left(COALESCE(NULLIF(current_setting('kavordusem.today', true), ''), miladitoshamsi(localtimestamp)), 4)::integer AS y) today
WHERE NOT EXISTS (SELECT 1 FROM fo);
SELECT setval(pg_get_serial_sequence('fo', 'code'), COALESCE((SELECT max(code) FROM fo), 0) + 1, false);

-- The first user: the first thousand permission flags, active, and the company register's own
-- (new 1253, edit 1254, delete 1255, new year 1256, activate 1257, update 1258, select 1259):
-- every first login of a new installation is sent to that register to set the fiscal year, and
-- he is the only user who could grant them. "Go to company" (1465) is held by one chosen user at
-- most and stays for the administrator to grant. No password is stored: the login decides
-- how the first password is set.
INSERT INTO userk (codeuser, nameuser, semat, pass, vauser, days, found, enable)
SELECT 1, 'کاربر 1', 'کاربر ', NULL,
       repeat('1', 1000) || string_agg(CASE WHEN n BETWEEN 1253 AND 1259 THEN '1' ELSE '0' END, '' ORDER BY n),
       0, 0, 0
FROM generate_series(1001, 1259) n
HAVING NOT EXISTS (SELECT 1 FROM userk);
SELECT setval(pg_get_serial_sequence('userk', 'codeuser'), COALESCE((SELECT max(codeuser) FROM userk), 0) + 1, false);

-- The schema version; the run writes the program's version here once it had no failure.
INSERT INTO setting (code, name) VALUES (54, '0') ON CONFLICT (code) DO NOTHING;

-- Settings with their defaults, written while the row's description is still empty.
INSERT INTO setting (code, name, share) VALUES
    (321, '2', 'نوع جستجو در اشخاص'),
    (323, '1', 'تخفيف سطر به سطر کالا'),
    (324, '0', 'تعداد ويزيتورهاي فاکتور'),
    (328, '0', 'کالاي مشابه در اطلاعات کالا')
ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share
WHERE COALESCE(setting.share, '') = '';
UPDATE setting SET name = name || ';1' WHERE code = 18 AND strpos(name, ';') = 0;
UPDATE setting SET name = '0' WHERE code = 330 AND name = '';
SELECT setval(pg_get_serial_sequence('setting', 'code'), COALESCE((SELECT max(code) FROM setting), 0) + 1, false);

-- The event kinds the program writes, each added only while its code is missing: the users
-- (152-154), logging in and out (159, 160), a password change (383) and the schema upgrade (450);
-- 165-312 come from spdefinevent. Without its row an event does not appear in the activity report.
INSERT INTO definevent (code, sharh)
SELECT k.code, k.sharh FROM (VALUES
    (152, 'ايجاد کاربر'),
    (153, 'اصلاح کاربر'),
    (154, 'حذف کاربر'),
    (159, 'ورود به نرم افزار'),
    (160, 'خروج از نرم افزار'),
    (383, 'تغییر رمز کاربر'),
    (450, 'تغییر ورژن')
) AS k (code, sharh)
WHERE NOT EXISTS (SELECT 1 FROM definevent d WHERE d.code = k.code);
SELECT setval(pg_get_serial_sequence('definevent', 'code'), COALESCE((SELECT max(code) FROM definevent), 0) + 1, false);

-- Setting 473 as an older release left it, holding a caption instead of its value: off again.
UPDATE setting SET name = '0', share = NULL WHERE code = 473 AND trim(share) = 'عنوان جستجو در کالاه';
