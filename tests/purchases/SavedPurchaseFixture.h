// The fixture purchase for the save and the opening: every kind of line, discount, addition, levy
// and payment document, and readers of what the save stored.
#pragma once

#include "PurchaseFixture.h"
#include "core/db/Globals.h"
#include "purchases/opening/open_kh.h"
#include "support/IssuedCheques.h"

namespace kdtest {

class PurchaseSave : public PurchaseTest {
public:
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        for (const char *table : {"oldobject", "kharid_avarezsatri", "anbarreceipt", "kmo", "motor", "chek_p", "hav_p", "karmoz",
                                  "checkque_pardakhti", "checkque_pardakhti_action", "bank"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        supplier(5, QStringLiteral("رضايي"));
        supplier(9, QStringLiteral("باربر"));
        goods({.code = 7, .name = QStringLiteral("پيچ"), .geyk = 100, .more = {{"maliat", 1}}});
        goods({.code = 8, .name = QStringLiteral("مهره"), .geyk = 600});
        ASSERT_TRUE(add(Bank{.code = 2, .name = QStringLiteral("ملت"), .sharh = QStringLiteral("ملت")}));
        ASSERT_TRUE(insertRow(mainConnection(), QStringLiteral("bank"), {{"code", 0}, {"name", QStringLiteral("صندوق")}}));
        // Cash in the cash box, and the default line levy of taxable lines: 5 percent to person 11.
        ASSERT_TRUE(add(Kol{.noa = "s", .bed = 100000, .va = "a", .n_sanad = 0, .date1 = "1403/01/01"}));
        ASSERT_TRUE(add(Kol{.codkol = 11, .bes = 5, .sharh = QStringLiteral("ماليات"), .cod_n = 1, .tafcode = 0, .va = QStringLiteral("خ"),
                            .n_sanad = 4, .more = {{"bag", 1}}}));
        setSetting(668, "1");
        ASSERT_TRUE(insertRow(mainConnection(), QStringLiteral("chek"),
                              {{"num_ch", 70}, {"code_p", 9}, {"mab", "200"}, {"pas", "m"}, {"datch", "1403/04/01"}, {"num_chek", "901"},
                               {"bank_n", QStringLiteral("ملي")}}));
    }
    void TearDown() override
    {
        session().UseNewChequeModel = false;
        PurchaseTest::TearDown();
    }
    // The stored invoice n loaded unseen into a new invoice, by a user who may change it: the
    // loader's error (false when it loaded).
    bool reopened(int n, Tkharid_f *&into)
    {
        setFlag(527);
        into = &invoice(40);
        Topen_kh loader;
        loader.status = 40;
        loader.invoice = into;
        MessageAnswers none;
        return loader.gotokh1(n) && !loader.error;
    }
    // A new invoice of supplier 5 with its totals computed as the form computes them.
    Tkharid_f &fresh()
    {
        Tkharid_f &f = invoice();
        f.cod_n = QStringLiteral("5");
        f.cod_nExit();
        return f;
    }
    static void totals(Tkharid_f &f)
    {
        f.SetSeprator();
        f.mohasebetakhfif();
        f.man_mah();
        f.man_man();
    }
    // The fixture purchase: goods on two warehouses with a line discount and freight to a person
    // and to the cash box, an expense, a final discount, an addition of each kind, a levy, a line
    // levy from the defaults, cash, and every kind of payment document.
    void fixture(Tkharid_f &f)
    {
        line({.id = 1, .kalacode = 7, .comment = QStringLiteral("قرمز"), .meg = 10, .gey = "100", .takhdar = 10, .takhmab = "100"});
        line({.id = 2, .kalacode = 8, .meg = 5, .gey = "600", .anbar = 2});
        line({.id = 3, .kalacode = 3, .goods = false, .comment = QStringLiteral("حمل"), .meg = 1, .gey = "400"});
        sql("UPDATE tmp_khariddtl SET hamlcost = 50, hamltyp = 1, hamlid = 9, hamltaf2 = 0, barnameid = 'B1', comment = 'قرمز' "
            "WHERE id = 1");
        sql("UPDATE tmp_khariddtl SET hamlcost = 30, hamltyp = 0, hamlid = 0, hamltaf2 = 0 WHERE id = 2");
        sql("INSERT INTO tmp_tmpezafat1 (comment, cost, hesabtype, hesabcode, taf2) VALUES "
            "('باربري', 60, 'شخص', 9, 0), ('صندوق', 20, 'صندوق', 0, 0), ('بانک', 30, 'بانک', 2, 0)");
        sql("INSERT INTO tmp_tmpavarez (comment, cost, hesabcode, taf2) VALUES ('عوارض', 90, 11, 0)");
        f.ch_avarez_satri = true;
        f.takh = QStringLiteral("200");
        f.Panel12 = QStringLiteral("110");
        f.Panel15 = QStringLiteral("90");
        totals(f);
        f.dar_n = QStringLiteral("500");
        f.sharh = QStringLiteral("خريد اول");
        // Paid besides: an issued cheque and a spent received cheque of the old model, a transfer
        // with its bank fee, a transfer from the cash box, and an issued cheque of the cheque classes.
        ASSERT_TRUE(purchasePayment({.va = 0, .nchek = "501", .mab = 300, .bank = 2}));
        ASSERT_TRUE(purchasePayment({.va = 1, .code = 70, .date = "1403/04/01", .nchek = "901", .mab = 200}));
        ASSERT_TRUE(purchasePayment({.va = 2, .date = "1403/02/01", .nchek = "T1", .mab = 400, .bank = 2, .fee = 15}));
        ASSERT_TRUE(purchasePayment({.va = 2, .date = "1403/02/02", .nchek = "T2", .mab = 100, .coffer = 0}));
        session().UseNewChequeModel = true;
        f.Checkque_PardakhtiObjectList.push_back(issuedCheque({.bank = 2, .number = "601", .amount = 250, .payee = 0}));
    }
    // Every stored row of the invoice's tables, to compare before and after.
    QString everything()
    {
        return value("SELECT (SELECT COALESCE(string_agg(numkh || ':' || codename || ':' || mabkol, ',' ORDER BY numkh), '') FROM list_kharid) "
                     "|| '|' || (SELECT count(*) FROM kharid_f) || '|' || (SELECT count(*) FROM kardex_an) || '|' || "
                     "(SELECT COALESCE(sum(bed - bes), 0) || '/' || count(*) FROM kol WHERE va IN ('r', 'k', 'd', 'y', 'j')) || '|' || "
                     "(SELECT count(*) FROM kharid_avarezsatri) || '|' || "
                     "(SELECT count(*) || ':' || COALESCE(string_agg(nsanad::text, ','), '') FROM chek_p) || '|' || "
                     "(SELECT count(*) || ':' || COALESCE(string_agg(n_sanad::text, ','), '') FROM hav_p) || '|' || "
                     "(SELECT count(*) FROM karmoz) || '|' || (SELECT pas FROM chek WHERE num_ch = 70) || '|' || "
                     "(SELECT count(*) || ':' || COALESCE(string_agg(idsanadforeignkey::text, ','), '') FROM checkque_pardakhti_resid)")
            .toString();
    }
    // "noa:codkol:cod_n:bed:bes" of the rows, in order.
    QString ledger(const QString &where)
    {
        return value("SELECT string_agg(noa || ':' || codkol || ':' || cod_n || ':' || bed::numeric(19,0) || ':' || bes::numeric(19,0), ',' "
                     "ORDER BY num_kol) FROM kol WHERE " + where)
            .toString();
    }
};

}
