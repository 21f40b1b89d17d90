// The buyer's exit and balance: the balance without this invoice's own lines, the box that hides
// it, credit texts, the personnel-number markers, the club mark and a buyer outside the user's groups.
#include "InvoiceFixture.h"
#include "support/Builders.h"

#include <gtest/gtest.h>

using namespace kdtest;

class InvoiceBuyer : public InvoiceTest {
protected:
    void enter(Tfactor &f, const QString &code)
    {
        f.cod_n = code;
        f.cod_nChange();
        f.cod_nExit();
    }
};

TEST_F(InvoiceBuyer, BalanceLeavesOutThisInvoicesOwnLines)
{
    person(5, QStringLiteral("رضايي"));
    Tfactor &f = invoice();
    const int shown = f.numfactor.toInt();   // 1
    struct Case {
        const char *name;
        Kol row;
        const char *side;
        const char *amount;
    };
    // The receipts of type 16 of this invoice: every one of them is left out.
    sql("INSERT INTO checkque_daryafti_resid (idresid, typeresid, idsanadforeignkey) VALUES (41, 16, ?), (42, 16, ?), "
        "(43, 16, 99)",
        {shown, shown});
    const Case cases[] = {
        {"this invoice's posting", Kol{.noa = "m", .codkol = 5, .bed = "700", .va = "f", .n_sanad = shown}, "بي حساب", "0"},
        {"its old-model cheque", Kol{.noa = "m", .codkol = 5, .bes = "100", .va = "c", .n_sanad = shown}, "بي حساب", "0"},
        {"its coupon", Kol{.noa = "m", .codkol = 5, .bes = "100", .va = "ب", .n_sanad = shown}, "بي حساب", "0"},
        {"its transfer", Kol{.noa = "m", .codkol = 5, .bes = "50", .cod_n = shown, .va = "w", .n_sanad = 3}, "بي حساب", "0"},
        {"its first receipt", Kol{.noa = "m", .codkol = 5, .bes = "30", .va = "س", .n_sanad = 41}, "بي حساب", "0"},
        {"its second receipt", Kol{.noa = "m", .codkol = 5, .bes = "30", .va = "س", .n_sanad = 42}, "بي حساب", "0"},
        {"another invoice", Kol{.noa = "m", .codkol = 5, .bed = "1200.5", .va = "f", .n_sanad = 99}, "بدهكار", "1,201"},
        {"another receipt", Kol{.noa = "m", .codkol = 5, .bes = "2000", .va = "س", .n_sanad = 43}, "بستانكار", "800"},
        {"a row without kind or number", Kol{.noa = "m", .codkol = 5, .bes = "0.4"}, "بستانكار", "800"},
        // Rows the person's stored sums leave out still count in the balance.
        {"an addition to the person", Kol{.noa = "m", .codkol = 5, .bes = "100", .cod_n = -1003, .va = "غ", .n_sanad = 7},
         "بستانكار", "900"},
        {"an addition income", Kol{.noa = "m", .codkol = 5, .bed = "50", .cod_n = -1005, .va = "غ", .n_sanad = 7},
         "بستانكار", "850"},
        {"another row of that kind", Kol{.noa = "m", .codkol = 5, .bed = "300", .cod_n = 4, .va = "غ", .n_sanad = 7},
         "بستانكار", "550"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(add(c.row));
        // A row whose kind and number are null still counts.
        sql("UPDATE kol SET va = NULL, n_sanad = NULL WHERE bes = 0.4");
        enter(f, QStringLiteral("5"));
        EXPECT_EQ(f.mah, QString::fromUtf8(c.side));
        EXPECT_EQ(f.man, QString::fromLatin1(c.amount));
    }
    // Unticked, the balance is settled whatever the ledger holds.
    f.CH1 = false;
    f.CH1Click();
    EXPECT_EQ(f.mah, "بي حساب");
    EXPECT_EQ(f.man, "0");
    EXPECT_FALSE(f.shown("mah"));
}

TEST_F(InvoiceBuyer, OpenChequesWithoutThisInvoices)
{
    person(5, QStringLiteral("رضايي"));
    Tfactor &f = invoice();
    // The cheque rows by hand, in the state the case starts from.
    sql("INSERT INTO chek (code_p, mab, pas, datch, noa_sa, n_sa) VALUES (5, 100, 'v', '1403/01/01', 'x', 0), "
        "(5, 200, 'm', '1403/01/01', 'f', 2), (5, 400, 'K', '1499/01/01', 'x', 0), (5, 800, 'K', '1300/01/01', 'x', 0), "
        "(5, 1600, 'v', '1403/01/01', 'f', 1), (6, 3200, 'v', '1403/01/01', 'x', 0)");
    enter(f, QStringLiteral("5"));
    EXPECT_EQ(f.ManCHECK_lbl, "700");
}

TEST_F(InvoiceBuyer, CreditTexts)
{
    setFlag(720);
    person(5, QStringLiteral("رضايي"));
    Tfactor &f = invoice();
    struct Case {
        const char *comment;
        QVariant cash, cheque;
        const char *text;
    };
    const Case cases[] = {
        {"", 500000, QVariant(), "اعتبار نقدي: 500,000"},
        {"1000000", 500000, 200000, "اعتبار کلي:1,000,000  ,  اعتبار نقدي: 500,000  ,  اعتبار چکي : 200,000"},
        {"1000000", QVariant(), QVariant(), "اعتبار کلي:1,000,000"},
        {"0", QVariant(), 3000, "اعتبار چکي : 3,000"},
        {"", QVariant(), QVariant(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        sql("DELETE FROM detailtbl");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO detailtbl (idmaster, va, tabaghehbandiid, comment, darfn, darfm) VALUES (5, 4, 0, ?, ?, ?)",
            {QString::fromLatin1(c.comment), c.cash, c.cheque});
        enter(f, QStringLiteral("5"));
        EXPECT_EQ(f.etebar, QString::fromUtf8(c.text));
    }
}

TEST_F(InvoiceBuyer, MarkersClubAndUnknownBuyers)
{
    for (int n : {1, 2, 4})
        stored(n);
    person(5, QStringLiteral("رضايي"), 1, {{"zamin", "***12"}, {"clubmember", 1}, {"l_gey", 3}});
    person(6, QStringLiteral("کريمي"), 2);
    Tfactor &f = invoice();
    EXPECT_EQ(f.numfactor, "5");
    enter(f, QStringLiteral("5"));
    // An empty invoice of a "***" buyer takes the lowest free number.
    EXPECT_EQ(f.numfactor, "3");
    EXPECT_TRUE(f.BuyerIsClubMember);
    EXPECT_EQ(f.clubMember_lbl, "عضو باشگاه");
    EXPECT_EQ(f.sath_lbl, "سطح مشتري 3");
    EXPECT_EQ(f.BuyerPriceLevel, 3);
    // With lines the number stays.
    f.numfactor = QStringLiteral("5");
    line({.id = 1, .kalacode = 1, .meg = 1, .gey = "10"});
    enter(f, QStringLiteral("5"));
    EXPECT_EQ(f.numfactor, "5");
    // The next invoice without a buyer carries no club mark.
    {
        MessageAnswers answers({7});
        f.test_save = false;
        f.BitBtn1Click();
    }
    EXPECT_FALSE(f.BuyerIsClubMember);
    EXPECT_TRUE(f.clubMember_lbl.isEmpty());
    EXPECT_EQ(f.BuyerPriceLevel, 0);

    // Unknown and out-of-group buyers are refused; the driver of caller 40 keeps its focus.
    sql("DELETE FROM permission WHERE usercode = 1 AND operationtype = 1");
    EXPECT_TRUE(add(UserRight{.usercode = 1, .operationtype = 1, .operationcode = 1, .status = 1}));
    CurrentUserFlags[314 - 1] = '1';   // the raw flag restricts person groups
    for (const char *code : {"77", "6"}) {
        SCOPED_TRACE(code);
        MessageAnswers answers({1});
        f.focused.clear();
        enter(f, QString::fromLatin1(code));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("شخصي با اين كد وجود ندارد"))});
        EXPECT_TRUE(f.cod_n.isEmpty());
        EXPECT_TRUE(f.n_dar.isEmpty());
        EXPECT_EQ(f.mah, "بي حساب");
        EXPECT_EQ(f.focused, "cod_n");
    }
    f.FactorCallerCode = 40;
    {
        MessageAnswers answers({1});
        f.focused.clear();
        enter(f, QStringLiteral("77"));
        EXPECT_TRUE(f.focused.isEmpty());
    }
}
