// Currencies: the rate pair in exact decimals, the one sales default, holdings of cash boxes only,
// the delete refused while ledger rows carry a currency, numbering from 1 again, the turnover of
// the cash boxes and the picker.
#include "ChartFixture.h"
#include "accounts/chart/Arz_List_FRM.h"
#include "accounts/chart/CurrencyRates.h"
#include "accounts/statements/kol.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"

#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

// Tests currencies from the plain decimal functions up to the list controller, the statement
// window and the picker. Most of the later tests write definearz and kol rows directly through
// currency() and ledger(), then call FormShow() so that the list loads them before a row is
// selected. An entry runs from New() or edit() through the fields to save(), and a refused one is
// ended with closePanel(). The read-only year, the modal hook and the global `kol` window outlive
// a single call, so the tests that use them clean them up.
TEST(CurrencyRates, ReciprocalToTenDecimalsHalfToEven)
{
    struct Case {
        const char *rate, *inverse;
    };
    // Results drop trailing zeros and never use an exponent. 1/2048 is 0.00048828125, exactly half
    // way at ten decimals, so the even 2 stays. 1/30000000000 is too small for ten decimals and
    // becomes "0", while a zero or unreadable rate gives an empty text instead of an error.
    for (const Case c : {Case{"4", "0.25"}, Case{"3", "0.3333333333"}, Case{"0.25", "4"}, Case{"7", "0.1428571429"},
                         Case{"2048", "0.0004882812"},   // a half: the even digit stays
                         Case{"500000", "0.000002"}, Case{"۴", "0.25"}, Case{"0.0000000001", "10000000000"},
                         Case{"30000000000", "0"}, Case{"0", ""}, Case{"abc", ""}, Case{"1.2.3", ""}}) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(currency::reciprocal(QString::fromUtf8(c.rate)), QString::fromUtf8(c.inverse));
    }
    // The first argument is the text on entering the edit, the second the text on leaving it. No
    // pairing happens for one in any spelling, for zero, for a number still ending in its point,
    // or for an unchanged text.
    EXPECT_FALSE(currency::pairsOnLeave("", "1"));
    EXPECT_FALSE(currency::pairsOnLeave("", "1.00"));
    EXPECT_FALSE(currency::pairsOnLeave("", "0"));
    EXPECT_FALSE(currency::pairsOnLeave("", "4."));
    EXPECT_FALSE(currency::pairsOnLeave("4", "4"));
    EXPECT_TRUE(currency::pairsOnLeave("", "4"));
}

namespace {

class Currencies : public ChartTest {
protected:
    int currency(const QString &name, const QString &rate, int level = -1)
    {
        // The inverse is computed from the rate, so a row made here holds a matching pair without
        // going through the editor. The returned id is what ledger() takes as codearz.
        return insertRowReturning(mainConnection(), "definearz",
                                  {{"namearz", name}, {"gheymat", rate}, {"relative_price", currency::reciprocal(rate)}, {"level_price", level}}, "id");
    }
    // `noa` tells whose row it is: "s" is a cash box and "m" a person. `bedarz` and `besarz` are
    // the debit and credit in the foreign currency.
    void ledger(const QString &noa, int codearz, double bedarz, double besarz, const QString &date = "1403/01/10")
    {
        // Ledger rows by hand, exactly the columns the case sets.
        sql("INSERT INTO kol (noa, codkol, codearz, bedarz, besarz, date1, sharh, va, tafcode) VALUES (?, 1, ?, ?, ?, ?, 'ارز', 'z', 0)",
            {noa, codearz, bedarz, besarz, date});
    }
};

}

TEST_F(Currencies, RatePairingOnLeavingAnEdit)
{
    TArz_List_FRM list;
    list.FormShow();
    list.New();
    struct Step {
        const char *typed;
        const char *inverseAfter;
    };
    // A value that no step would compute, so the first step can show that typing 1 leaves the
    // inverse alone. The steps share one list, and each enterRate() takes the previous step's rate
    // as its starting text.
    list.inverse = "7";
    for (const Step s : {Step{"1", "7"}, Step{"4", "0.25"}, Step{"3", "0.3333333333"}}) {
        SCOPED_TRACE(s.typed);
        list.enterRate();
        list.rate = s.typed;
        list.leaveRate();
        EXPECT_EQ(list.inverse, s.inverseAfter);
    }
    // Leaving without a change leaves the pair alone.
    list.inverse = "9";
    // The rate is still "3" on entry and on leaving, so the 9 survives although 1/3 would give
    // 0.3333333333.
    list.enterRate();
    list.leaveRate();
    EXPECT_EQ(list.inverse, "9");
    // The inverse edit pairs the rate the same way; emptying one empties the other.
    list.enterInverse();
    list.inverse = "0.25";
    list.leaveInverse();
    EXPECT_EQ(list.rate, "4");
    // setRate() empties the inverse at once, with no enter and leave around it.
    list.setRate("");
    EXPECT_EQ(list.inverse, "");
}

TEST_F(Currencies, SaveChecksAndOneSalesDefault)
{
    TArz_List_FRM list;
    list.FormShow();
    struct Case {
        const char *name, *rate, *inverse;
        bool ticked;
        int level;
        const char *message;
    };
    // A name of "0" counts as missing, just like an empty one, and an inverse of "0" is refused
    // with the same message as a missing rate. In the last case the default is ticked but level -1
    // means that none was picked.
    for (const Case c : {Case{"", "4", "0.25", false, -1, "کاربرگرامي لطفا نام ارز را وارد کنيد"},
                         Case{"0", "4", "0.25", false, -1, "کاربرگرامي لطفا نام ارز را وارد کنيد"},
                         Case{"دلار", "", "", false, -1, "کاربرگرامي لطفا قيمت ارز را وارد کنيد"},
                         Case{"دلار", "4", "0", false, -1, "کاربرگرامي لطفا قيمت ارز را وارد کنيد"},
                         Case{"دلار", "4", "0.25", true, -1, "سطح را انتخاب کنید"}}) {
        SCOPED_TRACE(c.message);
        list.New();
        list.name = c.name;
        list.rate = c.rate;
        list.inverse = c.inverse;
        list.levelTicked = c.ticked;
        list.level = c.level;
        MessageAnswers answers({1});
        EXPECT_FALSE(list.save());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        list.closePanel();
    }
    EXPECT_EQ(value("SELECT count(*) FROM definearz").toInt(), 0);

    list.New();
    list.name = "دلار";
    list.rate = "4";
    list.inverse = "0.25";
    list.levelTicked = true;
    list.level = 0;
    ASSERT_TRUE(list.save());
    // The column does not hold the list index: index 0 is stored as 3, and edit() has to map it
    // back to 0 further down.
    EXPECT_EQ(value("SELECT level_price FROM definearz").toInt(), 3);
    EXPECT_EQ(events(321), 1);
    // A second currency asking for another level is refused, nothing saved.
    list.New();
    list.name = "یورو";
    list.rate = "5";
    list.inverse = "0.2";
    list.levelTicked = true;
    // The dollar holds index 0, so this asks for a free level. The refusal shows that the default
    // is single across all currencies, not one per level.
    list.level = 2;
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(list.save());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("پیش فرض در فروش قبلا تعیین شده است")});
    }
    EXPECT_EQ(value("SELECT count(*) FROM definearz").toInt(), 1);
    list.closePanel();
    // The currency holding the default keeps it on edit.
    list.setCurrentRow(0);
    list.edit();
    EXPECT_TRUE(list.levelTicked);
    EXPECT_EQ(list.level, 0);
    list.rate = "4.5";
    ASSERT_TRUE(list.save());
    EXPECT_EQ(value("SELECT gheymat || '/' || level_price FROM definearz").toString(), "4.5/3");
    EXPECT_EQ(events(322), 1);
}

TEST_F(Currencies, HoldingsCountCashBoxesOnly)
{
    const int dollar = currency("دلار", "500000");
    const int euro = currency("یورو", "600000");
    // Only the "s" rows count: 100 - 30.5 = 69.5 for the dollar, while the person's 1000 is left
    // out. The euro has rows of other kinds only, so its holdings are "0" and not empty.
    ledger("s", dollar, 100, 0);
    ledger("s", dollar, 0, 30.5);
    ledger("m", dollar, 1000, 0);
    ledger("m", euro, 50, 0);
    ledger("d", euro, 20, 0);
    TArz_List_FRM list;
    list.FormShow();
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0].holdings, "69.5");
    EXPECT_EQ(list.rows()[1].holdings, "0");
    EXPECT_EQ(list.currentRow(), 1);   // the last row
    EXPECT_EQ(list.rateTitle(), " نرخ ارز به ريال");
    // Setting 418 names the home currency in the titles. It is read in FormShow(), so the list
    // must be shown again to pick up the change.
    setting(418, "تومان");
    list.FormShow();
    EXPECT_EQ(list.inverseTitle(), " نسبت تومان به ارز");
}

TEST_F(Currencies, DeleteRefusedWhileLedgerRowsCarryIt)
{
    const int dollar = currency("دلار", "4");
    const int euro = currency("یورو", "5");
    ledger("m", dollar, 10, 0);   // a person's row: the currency must stay
    TArz_List_FRM list;
    list.FormShow();
    list.setCurrentRow(0);
    {
        // The single answer closes the refusal message; no confirmation is asked when the currency
        // has ledger rows.
        MessageAnswers answers({1});
        EXPECT_FALSE(list.deleteCurrency());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي اين ارز گردش دارد نميتوانيد آنرا حذف کنيد")});
    }
    // "No" keeps it.
    list.setCurrentRow(1);
    {
        MessageAnswers answers({2});
        EXPECT_FALSE(list.deleteCurrency());
    }
    EXPECT_EQ(value("SELECT count(*) FROM definearz").toInt(), 2);
    // Both gone, the next currency is number 1 again.
    sql("DELETE FROM kol");
    // The last row goes first, so index 0 is still valid for the second delete.
    for (int row : {1, 0}) {
        list.setCurrentRow(row);
        MessageAnswers answers({1});
        EXPECT_TRUE(list.deleteCurrency());
    }
    EXPECT_EQ(events(323), 2);
    EXPECT_EQ(value("SELECT count(*) FROM definearz").toInt(), 0);
    list.New();
    list.name = "درهم";
    list.rate = "3";
    list.inverse = "0.3333333333";
    ASSERT_TRUE(list.save());
    EXPECT_EQ(value("SELECT id FROM definearz").toInt(), 1);
    (void)euro;
}

TEST_F(Currencies, ReadOnlyYearSavesAndDeletesNothingSilently)
{
    currency("دلار", "4");
    TArz_List_FRM list;
    list.FormShow();
    // Raised only after the row is in place and loaded. With no answers prepared, the delete, the
    // edit and the save all have to end without a message.
    session().FiscalYearReadOnly = true;
    MessageAnswers none;
    EXPECT_FALSE(list.deleteCurrency());
    list.edit();
    list.name = "تغيير";
    EXPECT_FALSE(list.save());
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(value("SELECT namearz FROM definearz").toString(), "دلار");
}

TEST_F(Currencies, TurnoverOfTheCashBoxesInTheStatementWindow)
{
    const int dollar = currency("دلار", "4");
    TArz_List_FRM list;
    list.FormShow();
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(list.turnover());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي اين واحد گردش ارزي ندارد")});
    }
    // In date order the balance runs -700, then +300.5, then -2199.5. That is why the middle line
    // is a debit and the closing balance a credit. The two rows of 01/10 must keep their entry
    // order, or the middle line would be a credit.
    ledger("s", dollar, 1000.5, 0, "1403/01/10");
    ledger("s", dollar, 0, 2500, "1403/01/10");   // same day: balanced in line order
    ledger("s", dollar, 0, 700, "1403/01/05");
    int kind = 0;
    QString nature, balance;
    bool detailHidden = false;
    // Runs in place of showing the statement and copies what the checks need while the window is
    // at hand.
    list.showStatement = [&](Tkol &k) {
        kind = k.GardeshCaller;
        nature = k.mah_f;
        balance = k.Edit1;
        detailHidden = !k.shown("DBGrid1");
    };
    ASSERT_TRUE(list.turnover());
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(nature, "بستانکار");
    EXPECT_EQ(balance, "2,200");   // 2,199.5 rounded half to even
    EXPECT_TRUE(detailHidden);
    ASSERT_TRUE(kol);
    ASSERT_EQ(kol->sql1.size(), 3);
    EXPECT_EQ(kol->sql1[0].date1, "1403/01/05");
    EXPECT_EQ(kol->sql1[1].tashkhis, "بدهکار");
    // Two of the three rows are dated 01/10 and one 01/05, so a count of 2 shows the date working
    // as a lower bound.
    EXPECT_EQ(value("SELECT count(*) FROM dollarfunction_new(1, ?, 's', NULL, -1, '1403/01/06')", {dollar}).toInt(), 2);
    // The statement window stays alive after turnover() returns, so the test has to delete it.
    delete kol.data();
}

TEST_F(Currencies, PickerChoosesTheCurrentCurrency)
{
    currency("دلار", "4");
    const int euro = currency("یورو", "5");
    setModalHook([](QDialog &d) {
        // The cast relies on the picker opening this window for PickKind::Currency.
        // ReturnAfterEnter is checked because the picker, not this test, has to set it.
        auto &view = static_cast<TArz_List_FRMForm &>(d);
        d.show();
        EXPECT_TRUE(view.controller.ReturnAfterEnter);
        grab(d, "currencies");
        view.controller.setCurrentRow(1);
        view.controller.choose();
        const int r = d.result();
        d.hide();
        return r;
    });
    const PickedRow row = Pickers::choose({.kind = PickKind::Currency});
    clearModalHook();
    EXPECT_TRUE(row.chosen);
    EXPECT_EQ(row.code, QString::number(euro));
    EXPECT_EQ(row.name, "یورو");
    // An empty list chooses nothing.
    sql("DELETE FROM definearz");
    TArz_List_FRM empty;
    empty.FormShow();
    // choose() returns a number here, and 2 is its result when there is no row to take.
    EXPECT_EQ(empty.choose(), 2);
}
