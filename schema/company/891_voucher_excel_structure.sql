-- The structure the voucher editor's stored Excel formulas are written in (process group 1): its
-- eight values are the line's general and subsidiary account codes (a number or a column
-- letter), the detail and second-level detail codes, the number, the description, the debit and
-- the credit. A company that has a structure of group 1 keeps its own.
INSERT INTO excel_rule (srl_excel_rule, kind, group_proces, sharh, count_field,
                        field1, field2, field3, field4, field5, field6, field7, field8)
SELECT COALESCE((SELECT max(srl_excel_rule) FROM excel_rule), 0) + 1, 1, 1, 'سطر سند حسابداری', 8,
       'کد حساب کل', 'کد حساب معین', 'کد حساب تفصیلی', 'کد حساب تفصیلی 2', 'شماره', 'شرح', 'مبلغ بدهکار', 'مبلغ بستانکار'
WHERE NOT EXISTS (SELECT 1 FROM excel_rule WHERE group_proces = 1);
