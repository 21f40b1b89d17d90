// The line's focus order by trade, Enter confirming when nothing is left to type, decimals in a
// whole-number unit, the proposed warehouse and the regrouping of typed amounts.
#include "LineFixture.h"
#include "core/db/Globals.h"

#include <gtest/gtest.h>

using namespace kdtest;

// Checks what the line editor does as the user moves through it: where NextFocus() goes, when it
// confirms the line instead, and what cod_kExit() does to a quantity already typed. Opening the
// editor has effects of its own, such as proposing a warehouse from the stock at that moment, so
// the order of stock() and editor() matters. The regrouping check needs no editor, as regrouped()
// is static.
class LineKeys : public LineControllerTest {
protected:
    void TearDown() override
    {
        session().SoftwareType = 0;
        LineControllerTest::TearDown();
    }
};

TEST_F(LineKeys, NextFocusByTrade)
{
    // Each row names the inputs to force visible and the one that must get the focus after cod_k.
    // Where several are shown, expected also fixes their order: meg_edt comes before cnt_edt, and
    // tol_edt before arzs_edt and cnt_edt.
    struct Case {
        const char *name;
        int trade;
        QStringList shownInputs;
        const char *expected;
    } cases[] = {
        {"general", 0, {}, "meg"},
        {"two units", 1, {"meg_edt", "cnt_edt"}, "meg_edt"},
        {"two units, second form", 2, {"meg_edt"}, "meg_edt"},
        {"glass without stored length", 4, {"tol_edt", "arzs_edt", "cnt_edt"}, "tol_edt"},
        {"concrete", 7, {"empty_edt"}, "empty_edt"},
        {"curtain", 8, {"arzs_edt"}, "arzs_edt"},
        {"poultry", 16, {"WeightKol"}, "WeightKol"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().SoftwareType = c.trade;
        Tlist_kala &e = editor();
        for (const QString &input : c.shownInputs) {
            // NextFocus() needs an input both shown and enabled; forcing both keeps the case
            // independent of the layout rules for the trade.
            e.setShown(input, true);
            e.setEnabled(input, true);
        }
        e.focused = "cod_k";
        e.NextFocus();
        EXPECT_EQ(e.focused, QString::fromLatin1(c.expected));
    }
}

TEST_F(LineKeys, EnterConfirmsWhenQuantityPriceAndWarehouseAreDisabled)
{
    Tlist_kala &e = editor();
    // With these three disabled there is no stop left, so NextFocus() confirms: ModalResult
    // becomes 1 and the line is written to tmp_factordtl.
    for (const char *input : {"meg", "gey_", "edtcodanbar"})
        e.setEnabled(QString::fromLatin1(input), false);
    e.meg = "1";
    e.NextFocus();
    EXPECT_EQ(e.ModalResult, 1);
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl WHERE kalacode = 10").toInt(), 1);
}

TEST_F(LineKeys, ADecimalInAWholeNumberUnitBecomesZero)
{
    Tlist_kala &e = editor();
    // The goods code is emptied and left first, so that 10 is entered afresh with 2.5 already in
    // the quantity. The check runs on leaving cod_k, and the quantity is set to 0, not rounded to
    // 2 or 3.
    e.cod_k.clear();
    e.cod_kExit();
    e.meg = "2.5";
    MessageAnswers box({1});
    e.cod_k = "10";
    e.cod_kExit();
    EXPECT_EQ(e.meg, "0");
    EXPECT_EQ(box.texts(),
              QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي! شما مجاز به ثبت مقدار اعشاري براي اين کالا نمي باشيد"))});
}

TEST_F(LineKeys, TheWarehouseHoldingMostIsProposed)
{
    setSetting(31, "1");
    setSetting(33, "0");
    Tlist_kala &none = editor();
    EXPECT_EQ(none.edtcodanbar, QString());   // never moved: nothing proposed
    // Stock is added only after the first editor was checked. Warehouse 2 holds 8 against 3 in
    // warehouse 1, so the next opening proposes 2 and fills in its name.
    stock(10, 1, 3);
    stock(10, 2, 8);
    Tlist_kala &e = editor();
    EXPECT_EQ(e.edtcodanbar, "2");
    EXPECT_EQ(e.nameanbar, QStringLiteral("انبار دوم"));
}

TEST_F(LineKeys, TypedAmountsAreRegrouped)
{
    EXPECT_EQ(Tlist_kala::regrouped("1200000"), "1,200,000");
    // Old separators are discarded before grouping: 1,2000 is what typing a zero after 1,200
    // leaves, and it becomes 12,000. A fraction is kept, and empty text stays empty instead of
    // turning into 0.
    EXPECT_EQ(Tlist_kala::regrouped("1,2000"), "12,000");
    EXPECT_EQ(Tlist_kala::regrouped("12.5"), "12.5");
    EXPECT_EQ(Tlist_kala::regrouped(""), "");
}
