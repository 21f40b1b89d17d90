// The line's input handlers: quantities by trade (units, curtains, boxes), the price box's keys
// and exit against the currency, the rate written back to its currency, the conversion goods,
// new descriptions and the goods picker's permission.
#include "LineFixture.h"
#include "core/db/Globals.h"

#include <gtest/gtest.h>

using namespace kdtest;

// Drives the line editor's input handlers directly, without a window: a test prepares goods, flags
// or settings, opens a line through editor(), assigns to its fields the text a user would leave
// there and calls the handler for leaving a box, pressing a key or clicking. The results are then
// read from the editor's fields, the database, or the texts that MessageAnswers collected. Goods
// 10 is the line's goods throughout, so changes to its row have to be made before editor() is
// called. The trade sits in the session rather than in the editor, which is why it is reset after
// every test.
class LineInputs : public LineControllerTest {
protected:
    void TearDown() override
    {
        // Reset before the base teardown; otherwise the last trade of QuantitiesByTrade, 3, could
        // still be in force when a later test opens its editor.
        session().SoftwareType = 0;
        LineControllerTest::TearDown();
    }
};

TEST_F(LineInputs, QuantitiesByTrade)
{
    // Twelve pieces to the larger unit: 25 splits into 2 and 1 (2 x 12 + 1), and 3 with 5 joins to
    // 41 (3 x 12 + 5).
    sql("UPDATE kala SET joz = 12 WHERE code = 10");
    // One row per calculation: type fills the boxes, exit runs the handler that calculates, and
    // the last three are the expected texts. A nullptr in meg_edt or cnt_edt means that box is not
    // compared, while meg is compared in every row. The stone row is a plain product, 2.5 x 0.4 x
    // 3 = 3. The curtain rows are not always one: 1 x 0.5 x 3 x 2 would give 3, yet 6 is expected,
    // and a missing width still gives 2.05 for a height of 2.
    struct Case {
        const char *name;
        int trade;
        std::function<void(Tlist_kala &)> type;
        std::function<void(Tlist_kala &)> exit;
        const char *meg, *meg_edt, *cnt_edt;
    } cases[] = {
        {"two units split", 1, [](Tlist_kala &e) { e.meg = "25"; e.meg_edt = "0"; e.cnt_edt = "0"; },
         [](Tlist_kala &e) { e.megExit(); }, "25", "2", "1"},
        {"two units joined back", 1, [](Tlist_kala &e) { e.meg_edt = "3"; e.cnt_edt = "5"; },
         [](Tlist_kala &e) { e.cnt_edtExit(); }, "41", "3", "5"},
        {"curtain formula 2", 8, [](Tlist_kala &e) { e.tol_edt = "1"; e.arzs_edt = "0.5"; e.cnt_edt = "3"; e.formul_cmb = "فرمول 2"; },
         [](Tlist_kala &e) { e.CalcCurtainArea(); }, "6", nullptr, nullptr},
        {"curtain formula 1.5", 8, [](Tlist_kala &e) { e.tol_edt = "1"; e.arzs_edt = "1"; e.cnt_edt = "2"; e.formul_cmb = "فرمول 1.5"; },
         [](Tlist_kala &e) { e.CalcCurtainArea(); }, "3", nullptr, nullptr},
        {"curtain without width", 8, [](Tlist_kala &e) { e.tol_edt = "2"; e.arzs_edt = "0"; e.cnt_edt = "1"; },
         [](Tlist_kala &e) { e.CalcCurtainArea(); }, "2.05", nullptr, nullptr},
        {"curtain empty", 8, [](Tlist_kala &e) { e.tol_edt = "0"; e.arzs_edt = "0"; e.cnt_edt = "0"; },
         [](Tlist_kala &e) { e.CalcCurtainArea(); }, "0", nullptr, nullptr},
        {"poultry net weight", 16, [](Tlist_kala &e) { e.WeightKol = "100"; e.PaletWeightKol = "10"; e.tol_edt = "2"; e.cnt_edt = "5"; },
         [](Tlist_kala &e) { e.cnt_edtExit(); }, "85", nullptr, nullptr},
        {"stone area", 3, [](Tlist_kala &e) { e.tol_edt = "2.5"; e.arzs_edt = "0.4"; e.cnt_edt = "3"; },
         [](Tlist_kala &e) { e.cnt_edtExit(); }, "3", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede editor(), because the form is laid out for the trade the session holds
        // when the line opens.
        session().SoftwareType = c.trade;
        Tlist_kala &e = editor();
        c.type(e);
        c.exit(e);
        EXPECT_EQ(e.meg, QString::fromLatin1(c.meg));
        if (c.meg_edt)
            EXPECT_EQ(e.meg_edt, QString::fromLatin1(c.meg_edt));
        if (c.cnt_edt)
            EXPECT_EQ(e.cnt_edt, QString::fromLatin1(c.cnt_edt));
    }
}

TEST_F(LineInputs, ThePriceBoxTakesKeysByPermissionAndInvoice)
{
    Tlist_kala &e = editor();
    EXPECT_FALSE(e.gey_KeyPress(QLatin1Char('5')));   // without flag 256 the price is only chosen
    // Set while the editor is already open: the same key is refused before and accepted after, so
    // the permission is looked up at the key press and not remembered from opening.
    setFlag(256);
    EXPECT_TRUE(e.gey_KeyPress(QLatin1Char('5')));
    // A digit now passes but the decimal point does not, since this is not yet a currency invoice.
    EXPECT_FALSE(e.gey_KeyPress(QLatin1Char('.')));
    e.invoice.currencyInvoice = true;
    // The box already holds a point, so a second one is refused even on a currency invoice.
    e.gey_ = "1.5";
    EXPECT_FALSE(e.gey_KeyPress(QLatin1Char('.')));
    EXPECT_TRUE(e.gey_KeyPress(QLatin1Char('a')));
    // In the DropDown style this key appends three zeros and regroups the text, so 12 becomes
    // 12,000.
    e.gey_Style = Tlist_kala::PriceBox::DropDown;
    e.gey_ = "12";
    e.gey_NumpadKey(true);
    EXPECT_EQ(e.gey_, "12,000");
}

TEST_F(LineInputs, APriceAgainstTheRateGivesTheCurrencyPrice)
{
    Tlist_kala &e = editor([](LineInvoice &i) { i.currencyInvoice = true; });
    e.ArzToRial = "2.5";
    e.Dolar_Gey_EDT = "1000";
    // The fraction is dropped before the division: 3,000 / 2.5 = 1200, whereas 3,000.4 / 2.5 would
    // give 1200.16. The result replaces the 1000 typed in the currency price and is written with
    // seven decimals.
    e.gey_ = "3,000.4";
    e.gey_Exit();
    EXPECT_EQ(e.gey_, "3,000");
    EXPECT_EQ(e.Dolar_Gey_EDT, "1200.0000000");
}

TEST_F(LineInputs, ANewRateIsStoredWithItsCurrencyAfterTheQuestion)
{
    // The table is emptied first so that currency 3 is the only one when the editor opens; the
    // test itself does not choose a currency.
    sql("DELETE FROM definearz");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO definearz (id, namearz, gheymat) VALUES (3, 'دلار', '40000')");
    Tlist_kala &e = editor([](LineInvoice &i) { i.currencyInvoice = true; });
    {
        // This box lives in its own block so that the one below starts with an empty list of
        // texts. A rate of zero must leave the stored 40000 alone, even with an accepting answer
        // waiting.
        MessageAnswers box({1});
        e.ArzToRial = "0";
        e.ArzToRialExit();
        EXPECT_EQ(value("SELECT gheymat FROM definearz WHERE id = 3").toString(), "40000");
    }
    MessageAnswers box({1});
    // Typed with a thousands separator, which must be gone from the stored value.
    e.ArzToRial = "50,000";
    e.ArzToRialExit();
    EXPECT_EQ(box.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("آيا ميخواهيد مبلغ ارز به ريال تغيير کند؟"))});
    // Both columns are joined into one text so that their written form is checked too: the rate
    // without grouping, and its inverse, 1 / 50000 = 0.00002, with ten decimals.
    EXPECT_EQ(value("SELECT gheymat || ' ' || relative_price FROM definearz WHERE id = 3").toString(), "50000 0.0000200000");
}

TEST_F(LineInputs, TheConversionGoodsMayNotBeTheSoldOne)
{
    Tlist_kala &e = editor();
    MessageAnswers box({1});
    // The line already sells goods 10, so entering 10 as the conversion goods empties the box and
    // shows one message.
    e.codk_1 = "10";
    e.codk_1Exit();
    EXPECT_EQ(e.codk_1, QString());
    EXPECT_EQ(box.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي کد کالاي تبديلي نميتواند يکسان باشد"))});
}

TEST_F(LineInputs, ANewDescriptionJoinsTheListAfterTheQuestion)
{
    Tlist_kala &e = editor();
    // Must exist before Edit6Exit() is called, as it supplies the answer to the question and keeps
    // its text. It stays in place for the second exit, so its count covers both calls.
    MessageAnswers box({1});
    e.Edit6 = QStringLiteral("تحويل فوري");
    e.Edit6Exit();
    EXPECT_TRUE(e.Edit6Items.contains(QStringLiteral("تحويل فوري")));
    e.Edit6Exit();   // already listed: no question
    EXPECT_EQ(box.texts().size(), 1);
}

TEST_F(LineInputs, TheGoodsListNeedsItsPermission)
{
    // No flag is set here, so the click must end in the refusal message.
    Tlist_kala &e = editor();
    MessageAnswers box({1});
    e.l_kClick();
    EXPECT_EQ(box.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("شما دسترسی به اطلاعات کالا را ندارید."))});
}

TEST_F(LineInputs, TheRealStockLeavesOutWhatSavedInvoicesHoldAndThePurchaseLabel)
{
    // 986 brings up the stock figure and 457 the purchase label; both are set before the editor
    // opens, because Label2 is checked straight after opening.
    setFlags({986, 457});
    setSetting(31, "1");
    // Warehouse 1 receives 100 of goods 10. Saved invoice 800 holds 30 of them, so the plain stock
    // stays at 100 while the second figure is 100 - 30 = 70.
    stock(10, 1, 100);
    stored(800, 5);
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO facto (numfact, radif, codekala, codanbar, meg) VALUES (800, 1, 10, 1, 30)");
    sql("UPDATE kala SET geyk = 700, geyck = 8400, darkh = 2 WHERE code = 10");
    // Flag 986 alone leaves the second stock figure hidden; the invoice must also have this switch
    // on.
    Tlist_kala &e = editor([](LineInvoice &i) { i.exitByDispatchShown = true; });
    EXPECT_EQ(e.Label2, QStringLiteral("خ جزئي: 700 خ كلي: 8,400(2 % )"));
    // Leaving the warehouse box is what fills both stock figures, for the warehouse typed in it.
    e.edtcodanbar = "1";
    e.edtcodanbarExit();
    EXPECT_EQ(e.LBLMOGODI, "100");
    EXPECT_EQ(e.LBLMOGODIHavaleAzForosh, "70");
}
