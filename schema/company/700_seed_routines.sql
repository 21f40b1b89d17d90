-- The routines that seed code tables, each run the moment it exists. Running one again adds only
-- what is missing and fills only captions that are still empty.

-- Audit event kinds 165 to 312; a code already stored keeps its text.
CREATE OR REPLACE FUNCTION spdefinevent() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO definevent (code, sharh)
    SELECT k.code, k.sharh FROM (VALUES
    (165, 'ثبت پشتيباني'),
    (166, 'اصلاح پشتيباني'),
    (167, 'حذف پشتيباني'),
    (168, 'تمديد پشتيباني'),
    (169, 'تبديل بلقوه به دائم'),
    (170, 'سريال'),
    (171, 'ثبت رويداد دفتر پيگيري'),
    (172, 'ثبت تماس'),
    (173, 'اصلاح تماس'),
    (174, 'تکميل تماس'),
    (175, 'حذف تماس'),
    (176, 'ثبت خدمات تماس'),
    (177, 'ارجاع خدمات تماس'),
    (178, 'اصلاح خدمات تماس'),
    (179, 'انجام حضوري'),
    (180, 'انجام غير حضوري'),
    (181, 'حذف خدمات تماس'),
    (182, 'نمايش گزارش گردش اشخاص'),
    (183, 'نمايش گزارش گردش بانکها'),
    (184, 'نمايش گزارش گردش صندوق'),
    (185, 'حسابداري ويژه سند اتومات'),
    (186, 'نمايش کارتکس انبار ريالي'),
    (187, 'نمايش موجودي انبار ريالي'),
    (188, 'تغيير موجودي اول دوره کالا'),
    (189, 'بازيابي اطلاعات'),
    (190, 'تنظيمات کاربران'),
    (191, 'ثبت سند اختتاميه'),
    (192, 'ثبت سند افتتاحيه'),
    (193, ''),
    (194, 'ايجاد سريال کالا'),
    (195, 'اصلاح سريال کالا'),
    (196, 'قطعي کردن سند حسابداري'),
    (197, 'اصلاح سند قطعي شده'),
    (198, 'کپي سند حسابداري'),
    (199, 'مرتب سازي اسناد حسابداري'),
    (200, 'ادغام اسناد حسابداري'),
    (201, 'ايجاد گروه تفضيلي'),
    (202, 'اصلاح گروه تفضيلي'),
    (203, 'حذف گروه تفضيلي'),
    (204, 'حذف کد تفضيلي 2'),
    (205, 'ايجاد انبارگرداني'),
    (206, 'ويرايش انبارگرداني'),
    (207, 'حذف انبارگرداني'),
    (208, 'ايجاد سفارش خريد کالا'),
    (209, 'اصلاح سفارش خريد کالا'),
    (210, 'حذف سفارش خريد کالا'),
    (211, 'ايجاد سفارش فروش کالا'),
    (212, 'اصلاح سفارش فروش کالا'),
    (213, 'حذف سفارش فروش کالا'),
    (214, 'ايجاد بن کارمندي'),
    (215, 'اصلاح بن کارمندي'),
    (216, 'حذف بن کارمندي'),
    (217, 'ايجاد بيمه نامه'),
    (218, 'اصلاح بيمه نامه'),
    (219, 'حذف بيمه نامه'),
    (220, 'ايجاد کد صدور بيمه'),
    (221, 'اصلاح کد صدور بيمه'),
    (222, 'حذف کد صدور بيمه '),
    (223, 'ايجاد کارمزد ويزيتور'),
    (224, 'اصلاح کارمزد ويزيتور'),
    (225, 'حذف کارمزد ويزيتور'),
    (226, 'نمايش سند افتتاحيه'),
    (227, 'نمايش سند اختتاميه'),
    (228, 'برگشت به قبل چک پرداختي'),
    (229, 'تعريف دسته چک'),
    (230, 'اصلاح دسته چک'),
    (231, 'حذف دسته چک'),
    (232, 'ابطال چک'),
    (233, 'تحويل به بانک چک'),
    (234, 'برگشت به قبل'),
    (235, 'حذف چک خام'),
    (236, 'ثبت سريال'),
    (237, 'بازبيني سريال'),
    (238, 'ويرايش سريال'),
    (239, 'حذف سريال'),
    (240, 'چاپ سريال'),
    (241, 'ثبت اعتبار شخص'),
    (242, 'تغيير اعتبار شخص'),
    (243, 'ثبت بارنامه'),
    (244, 'اصلاح بارنامه'),
    (245, 'حذف بارنامه'),
    (246, 'تبديل بارنامه به فروش'),
    (247, 'تبديل بارنامه به خريد'),
    (248, 'برگشت به قبل در بارنامه'),
    (249, 'ثبت هزينه'),
    (250, 'اصلاح هزينه'),
    (251, 'چک دريافتي برگشت از مشتري'),
    (252, 'دريافت قسط'),
    (253, 'پرداخت قسط'),
    (254, 'اصلاح بازديد تالار'),
    (255, 'ايجاد بازديد تالار'),
    (256, 'حذف بازديد تالار'),
    (257, 'ايجاد قرارداد تالار'),
    (258, 'اصلاح قرارداد تالار'),
    (259, 'حذف قرارداد تالار'),
    (260, 'انتقال اطلاعات تبادل'),
    (261, 'مرتب سازي تبادل'),
    (262, 'ايجاد شهر'),
    (263, 'اصلاح شهر'),
    (264, 'حذف شهر'),
    (265, 'ايجاد ماشين'),
    (266, 'اصلاح ماشين'),
    (267, 'حذف ماشين'),
    (268, 'ايجاد کرايه ماشين'),
    (269, 'اصلاح کرايه ماشين'),
    (270, 'حذف کرايه ماشين'),
    (271, 'ايجاد راننده'),
    (272, 'اصلاح راننده'),
    (273, 'حذف راننده'),
    (274, 'ايجاد ثبت کشتار'),
    (275, 'اصلاح ثبت کشتار'),
    (276, 'حذف ثبت کشتار'),
    (277, 'تعريف فرمول تبديل جديد'),
    (278, 'اصلاح فرمول تبديل'),
    (279, 'حذف فرمول تبديل'),
    (280, 'ثبت تبديل يک کالا به چند کالا'),
    (281, 'اصلاح تبديل يک کالا به چند کالا'),
    (282, 'حذف تبديل يک کالا به چند کالا'),
    (283, 'ثبت خريد خودرو'),
    (284, 'اصلاح خريد خودرو'),
    (285, 'حذف خريد خودرو'),
    (286, 'ثبت فروش خودرو'),
    (287, 'اصلاح فروش خودرو'),
    (288, 'حذف فروش خودرو'),
    (289, 'ثبت خريد سفارش خودرو'),
    (290, 'اصلاح خريد سفارش خودرو'),
    (291, 'حذف خريد سفارش خودرو'),
    (292, 'ثبت فروش سفارش خودرو'),
    (293, 'اصلاح فروش سفارش خودرو'),
    (294, 'حذف فروش سفارش خودرو'),
    (295, 'ثبت قولنامه خودرو'),
    (296, 'اصلاح قولنامه خودرو'),
    (297, 'حذف قولنامه خودرو'),
    (298, 'ثبت رسيد انبار'),
    (299, 'اصلاح  رسيد انبار'),
    (300, 'حذف  رسيد انبار'),
    (301, 'ثبت حواله انبار'),
    (302, 'اصلاح  حواله انبار'),
    (303, 'حذف  حواله انبار'),
    (304, 'ثبت سريال فروش '),
    (305, 'ثبت سريال خريد '),
    (306, 'ثبت سريال برگشت از خريد '),
    (307, 'ثبت سريال برگشت ازفروش '),
    (308, 'اصلاح سريال فروش '),
    (309, 'اصلاح سريال خريد '),
    (310, 'اصلاح سريال برگشت از خريد '),
    (311, 'اصلاح سريال برگشت ازفروش '),
    (312, 'انتقال سريال به کالاي ديگر ')
    ) AS k (code, sharh)
    WHERE NOT EXISTS (SELECT 1 FROM definevent d WHERE d.code = k.code)
    ORDER BY k.code;
    PERFORM move_identity_past_largest('definevent', 'code');
END
$$;
SELECT spdefinevent();

-- Row 0 of the follow-up groups, of the incomes and of the expenses (the rows of "all"). Each
-- insert stands alone: a table that is missing leaves the others done.
CREATE OR REPLACE FUNCTION spinsertgroup() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    BEGIN
        INSERT INTO grouppeygiri (id, groupname, checkgroup)
        SELECT 0, 'پيگيري', 0 WHERE NOT EXISTS (SELECT 1 FROM grouppeygiri WHERE id = 0);
    EXCEPTION WHEN undefined_table OR undefined_column THEN NULL;
    END;
    BEGIN
        INSERT INTO l_dar (code, sharh, mab, moe)
        SELECT 0, 'کليه درآمدها', 0, 0 WHERE NOT EXISTS (SELECT 1 FROM l_dar WHERE code = 0);
    EXCEPTION WHEN undefined_table OR undefined_column THEN NULL;
    END;
    BEGIN
        INSERT INTO hazen (code, sharh, mab, moe, codtaf)
        SELECT 0, 'کليه هزينه ها', 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM hazen WHERE code = 0);
    EXCEPTION WHEN undefined_table OR undefined_column THEN NULL;
    END;
END
$$;
SELECT spinsertgroup();

-- Captions of the sales invoice's labels (settings 355-367): an empty caption gets its default,
-- and so does a missing row (a schema built from nothing has none).
CREATE OR REPLACE FUNCTION spfilllabelcaption() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO setting (code, name)
    SELECT k.code, k.name FROM (VALUES
        (355, '&خريدار'), (356, '&شماره'), (357, 'ش&ماره2'), (358, 'توس&ط '), (359, '&تاريخ '),
        (360, 'کرايه &حمل '), (361, 'را&ننده '), (362, 'دريافت ن&قدي '), (363, 'تو&ضيحات'),
        (364, 'ف&روشنده '), (365, 'فيلد &1'), (366, 'فيلد &2'), (367, 'فيلد &3')
    ) AS k (code, name)
    ORDER BY k.code
    ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name WHERE COALESCE(setting.name, '') = '';
    PERFORM move_identity_past_largest('setting', 'code');
END
$$;
SELECT spfilllabelcaption();

-- The accounts the automatic vouchers take for each document role (older mapping).
CREATE OR REPLACE FUNCTION codinginsert() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO coding (code, cod, sharh, sharh_m)
    SELECT r.code, r.code, r.sharh, r.sharh_m FROM (VALUES
        (1, 'نقدوبانک', 'صندوق'),
        (2, 'بدهکاران', 'بانک'),
        (3, 'موجودي کالا', ' معين درآمد فروش'),
        (4, 'هزينه', 'هزينه کارمزد بانکي'),
        (5, 'درآمد فروش', 'کرايه حمل در خريد کالا'),
        (6, 'اسناد دريافتي', 'اسناد دريافتي'),
        (7, 'اسناد پرداختي', 'اسناد پرداختي'),
        (8, 'ساير درامدها', 'تخفيفات فاکتور فروش'),
        (9, 'بهاي تمام شده کالا', 'تخفيفات فاکتور خريد'),
        (10, 'برگشت از فروش', 'برگشت از فروش'),
        (11, 'بستانکاران', 'معين اضافات خريد'),
        (12, 'دارايي ثابت', 'هزينه ويزيتور فروش'),
        (13, 'تخفيف فروش', 'معين تخفيف فروش'),
        (14, 'خريد کالا', 'معين خريدکالا'),
        (15, 'تخفيفات خريد', 'معين تخفيف خريد'),
        (16, 'برگشت از خريد', 'برگشت از خريد'),
        (17, 'عوارض فاکتور فروش', 'عوارض فاکتور فروش'),
        (18, 'حسابهاي اول دوره', 'معين حسابهاي اول دوره'),
        (19, 'توليد کالا', 'معين توليد')
    ) AS r (code, sharh, sharh_m)
    WHERE NOT EXISTS (SELECT 1 FROM coding c WHERE c.code = r.code)
    ORDER BY r.code;
    PERFORM move_identity_past_largest('coding', 'code');
END
$$;
SELECT codinginsert();

-- The five free fields (settings 374-378): caption and type while the caption is empty; a missing
-- row is added the same way.
CREATE OR REPLACE FUNCTION spsetting() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO setting (code, name, share, status)
    SELECT c, 'فيلد' || (c - 373)::text, 'nvarchar', 0 FROM generate_series(374, 378) AS c
    ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share, status = EXCLUDED.status
    WHERE COALESCE(setting.name, '') = '';
    PERFORM move_identity_past_largest('setting', 'code');
END
$$;
SELECT spsetting();

-- Settings 401-424 with "0"; 412, the installation's trade line, empty until chosen.
CREATE OR REPLACE FUNCTION spinsertsetting() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO setting (code, name, share)
    SELECT c, CASE WHEN c = 412 THEN '' ELSE '0' END, '' FROM generate_series(401, 424) AS c
    ON CONFLICT (code) DO NOTHING;
    PERFORM move_identity_past_largest('setting', 'code');
END
$$;
SELECT spinsertsetting();

-- Sets one permission flag: the first fnum characters, "1", then the text from position lnum.
-- A text shorter than fnum is first padded with "0", so the "1" lands on its own position.
CREATE OR REPLACE FUNCTION setvauserk(usercode integer, fnum integer, lnum integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE userk u
    SET vauser = left(rpad(COALESCE(u.vauser, ''), greatest(fnum, length(COALESCE(u.vauser, ''))), '0'), fnum)
                 || '1' || substr(COALESCE(u.vauser, ''), lnum)
    WHERE u.codeuser = setvauserk.usercode;
END
$$;

-- One person's balance fields from the ledger: side, size and the two sums; a person without
-- ledger rows gets nulls.
CREATE OR REPLACE FUNCTION set_mah(p_code integer) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    UPDATE name_mo n
    SET mah_n = CASE WHEN s.balance > 0 THEN 'بستانكار' WHEN s.balance < 0 THEN 'بدهكار'
                     WHEN s.balance = 0 THEN 'بي حساب' END,
        man_n = abs(s.balance),
        sumbes = s.bes,
        sumbed = s.bed
    FROM (SELECT sum(k.bes) - sum(k.bed) AS balance, sum(k.bes) AS bes, sum(k.bed) AS bed
          FROM kol k WHERE k.noa = 'm' AND k.codkol = p_code) s
    WHERE n.code = p_code;
END
$$;
