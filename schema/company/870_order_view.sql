-- The goods orders with their customer, user, detail account 2, status and currency totals, for
-- the order lists.
CREATE OR REPLACE VIEW view_sefaresh AS
SELECT a.codlp, a.codnlp, a.datelp, a.mablp, a.sharhlp, a.codf, a.takhfif, a.tavasot, a.avarez, a.va, a.taf2,
       a.status, a.field1, a.field2, a.field3, a.field4, a.field5, a.ras, a.useuser, a.printcount, a.usercode,
       a.netorder, a.num_hav, a.bank_hav, a.keraye, a.naghd, a.ischeck,
       CASE WHEN COALESCE(a.netorder, 0) = 0 THEN 'حضوري' ELSE 'اينترنتي' END AS netname,
       n.name AS namemo,
       u.nameuser,
       COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '')
           || CASE WHEN COALESCE(a.taf2, 0) <> 0 AND t2.sharh IS NOT NULL THEN '-' || t2.sharh ELSE '' END AS name,
       COALESCE(a.mablp, 0) - COALESCE(a.takhfif, 0) + COALESCE(a.avarez, 0) AS khales,
       n.code AS code_n, n.gcod, n.name AS name_n, n.fname AS fname_n,
       COALESCE((SELECT round(sum(d.meg * d.dolar)::numeric, 4) FROM kalaorderdetail d WHERE d.codlp_ = a.codlp), 0)
           AS mabdolar,
       COALESCE(s.sharh, 'بدون وضعيت') AS statustext,
       n.secondcode, n.shenasemeli, n.shomaresabt, n.numbershenasname, n.codemelli, n.codeposti, n.addres,
       n.addres2,
       city.sharh AS cityname,
       ostan.sharh AS ostanname
FROM kalaorder a
LEFT JOIN name_mo n ON n.code = a.codnlp
LEFT JOIN userk u ON u.codeuser = a.usercode
LEFT JOIN taf2 t2 ON t2.codetaf2 = a.taf2
LEFT JOIN tabaghehbandi s ON s.code = a.status
LEFT JOIN tabaghehbandi city ON city.code = n.mahalsodoor
LEFT JOIN tabaghehbandi ostan ON ostan.code = n.ostan;
