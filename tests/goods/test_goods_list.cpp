// The goods list: searching and filtering the loaded rows, the server-side group restriction,
// the group tree's permission, the columns by flag and trade line, and a failing query.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "core/db/Globals.h"
#include "goods/Form3.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Four goods laid out so that the filters pick different subsets: 3 and 12 sit in group 1, 7 and
// 120 in group 2, and 120 alone is both inactive and marked as a motorcycle. Codes 12 and 120
// share a prefix and a first word, so an exact code search and a word search give different
// answers on them. The expected lists below are written against these rows, so a changed or added
// row here shifts them.
class GoodsList : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        goods({.code = 3, .name = "چای سبز", .gcod = 1});
        // The short name is spelled with a plain alef while the name begins with alef madda, so a
        // search for the plain spelling finds this row through the short name.
        goods({.code = 7, .name = "آب معدنی", .gcod = 2, .ekh = "اب"});
        goods({.code = 12, .name = "سیب قرمز", .gcod = 1});
        // Inactive and motorcycle on one row serve two cases: the active box drops 120 from a word
        // search that otherwise gives 12 and 120, and the motorcycle box leaves 120 alone.
        goods({.code = 120, .name = "سیب زرد", .gcod = 2, .active = 0, .ismotor = 1});
        sql("INSERT INTO barcodketab (barcod, codkala) VALUES ('6260000000017', 7)");   // the list reads only these two columns
    }
    // Reads the codes from sql1, the filtered and sorted side, but takes the column's position
    // from rows, so the two must keep the same column order. Codes come back in display order,
    // which makes the comparisons check order as well as membership.
    QList<int> shown(TForm3 &f)
    {
        QList<int> codes;
        const int col = f.rows.column("code");
        for (int r = 0; r < f.sql1.rowCount(); ++r)
            codes << f.sql1.index(r, col).data().toInt();
        return codes;
    }
};

}

// One form runs through the whole table, so each case also shows that a new search replaces the
// one before it.
TEST_F(GoodsList, SearchesAsATableOfCases)
{
    TForm3 f;
    // The mode is set between construction and FormShow, because FormShow is what loads the rows.
    // With no filter the inactive 120 is listed as well.
    f.GoodsPickMode = 1;
    f.FormShow();
    ASSERT_EQ(shown(f), (QList<int>{3, 7, 12, 120}));
    // A case gives the search field's number, the typed text and an optional function that sets
    // boxes or ranges on the form. An empty function means no boxes; calling an empty
    // std::function throws, hence the test before the call in the loop.
    struct Case {
        const char *what;
        int field;
        QString text;
        std::function<void(TForm3 &)> boxes;
        QList<int> expected;
    };
    // One slash separates words that may stand in either order, so the reversed words still find
    // 12. With two slashes only the first word counts, so 120 comes back too. An unknown barcode
    // leaves the four rows in place, while a code range with both ends blank is read as 0 to 0 and
    // matches no row. The range 5 to 100 keeps 7 and 12.
    const QList<Case> cases{
        {"code exact", 0, "12", {}, {12}},
        {"two words by a slash", 1, "قرمز/سیب", {}, {12}},
        {"two slashes keep the first word", 1, "سیب//قرمز", {}, {12, 120}},
        {"Arabic yeh finds Persian yeh", 1, QStringLiteral("س") + QChar(0x064A) + QChar(0x0628), {}, {12, 120}},
        {"short name contains", 2, "اب", {}, {7}},
        {"unknown barcode does not narrow", 6, "999", {}, {3, 7, 12, 120}},
        {"known barcode", 6, "6260000000017", {}, {7}},
        {"combined field", 5, "سیب", {}, {12, 120}},
        {"combined field finds the code text", 5, "120", {}, {120}},
        {"combined with barcode, a barcode", 7, "6260000000017", {}, {7}},
        {"combined with barcode, words", 7, "چای", {}, {3}},
        {"active box", 1, "سیب", [](TForm3 &g) { g.ch_active_kala_filter = true; }, {12}},
        {"motorcycle box", 0, "", [](TForm3 &g) { g.ch_just_motor_filter = true; }, {120}},
        {"empty code range is 0 to 0", 0, "", [](TForm3 &g) { g.chkala = true; }, {}},
        {"code range", 0, "", [](TForm3 &g) { g.chkala = true; g.cod_k = "5"; g.cod_k2 = "100"; }, {7, 12}},
        {"a group", 0, "", [](TForm3 &g) { g.group = 2; }, {7, 120}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The form outlives the case, so boxes, range and group go back to neutral first; a group
        // left at 2 would hide 3 and 12 from the next case. This has to come before the case's own
        // function, or it would wipe what that function sets.
        f.ch_active_kala_filter = f.ch_just_motor_filter = f.chkala = false;
        f.cod_k.clear();
        f.cod_k2.clear();
        f.group = 0;
        if (c.boxes)
            c.boxes(f);
        f.nserach = c.field;
        f.listbox = c.text;
        f.setserachqry();
        EXPECT_EQ(shown(f), c.expected);
    }
    // Code search leaves the cursor on the item.
    f.group = 0;
    // The last case left the group at 2, and 12 belongs to group 1, so the group is cleared before
    // this search; otherwise there would be no row for the cursor to land on.
    f.nserach = 0;
    f.listbox = "12";
    f.setserachqry();
    EXPECT_EQ(f.field("code").toInt(), 12);
}

// Enter in the barcode field has three outcomes: a barcode nobody has, one whose item lies outside
// the chosen group, and one found in the list. The first two have separate messages, so the user
// can tell a missing barcode from a wrong group.
TEST_F(GoodsList, BarcodeEnterJumpsOrSaysItIsUnknown)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    f.nserach = 6;
    f.listbox = "999";
    f.setserachqry();
    {
        // One answer is prepared for the one message expected. Comparing the whole list of texts
        // means a second message would fail the test as well.
        MessageAnswers answers({1});
        f.listboxEnter();
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("کاربر گرامي بارکد مورد نظر شما موجود نمي باشد")});
    }
    f.listbox = "6260000000017";
    // The barcode belongs to 7 in group 2, so with group 1 chosen it exists but cannot be shown.
    // The search is not run again here; Enter has to judge by the new text and group itself.
    f.group = 1;
    {
        MessageAnswers answers({1});
        f.listboxEnter();
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("کاربر گرامي بارکد مورد نظر شما در اين گروه کالا موجود نمي باشد")});
    }
    f.group = 0;
    // With the group lifted the list is filtered again, so the item is among the rows when Enter
    // moves the cursor to it.
    f.setserachqry();
    f.listboxEnter();
    EXPECT_EQ(f.field("code").toInt(), 7);
}

// With setting 617 on, typing alone must leave the list as it is and Enter applies the text. The
// setting is written before the form is built and shown.
TEST_F(GoodsList, EnterOnlySearchWaitsForEnter)
{
    setting(617, "1");
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    f.nserach = 0;
    f.listbox = "12";
    f.listboxChange();
    EXPECT_EQ(shown(f).size(), 4);
    f.listboxEnter();
    EXPECT_EQ(shown(f), QList<int>{12});
    f.listbox.clear();
    // Clearing the text is the exception to waiting for Enter: the change alone brings the four
    // rows back.
    f.listboxChange();
    EXPECT_EQ(shown(f).size(), 4);
}

// Checks both ways of restricting by group on one form, so that switching from the server's way to
// the client's is covered along with each result.
TEST_F(GoodsList, ManySubGroupsRestrictOnTheServerAndAFewOnTheClient)
{
    // Group 1 with twelve sub-groups: "1,100,...,111" is longer than 30 characters.
    for (int g = 100; g < 112; ++g)
        ASSERT_TRUE(add(GoodsGroup{.code = g, .name = "زیر گروه", .g_kala = 1}));
    // This item hangs on sub-group 105, not on group 1 itself, so it appears only if the
    // restriction reaches down to the sub-groups.
    goods({.code = 50, .name = "نبات", .gcod = 105});
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    f.chxGroupFilter = true;
    f.group = 1;
    f.setserachqry();
    EXPECT_TRUE(f.server.inGroupFilterSql);
    EXPECT_EQ(f.server.speed, 1);
    // Thirteen codes: group 1 itself and its twelve sub-groups. Joined with commas they take 49
    // characters, well over the limit of 30.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_gkalacode").toInt(), 13);
    EXPECT_EQ(shown(f), (QList<int>{3, 12, 50}));
    // Group 2 has no sub-groups: the restriction is cleared and the client filters.
    f.group = 2;
    // The same form now has to drop the earlier restriction. Were the server still limited to
    // group 1, filtering its rows for group 2 would leave an empty list instead of 7 and 120.
    f.setserachqry();
    EXPECT_FALSE(f.server.inGroupFilterSql);
    EXPECT_EQ(f.server.speed, 0);
    EXPECT_EQ(shown(f), (QList<int>{7, 120}));
}

// The permission is granted before the form is shown, and no group is assigned to the user, so the
// tree has nothing to offer.
TEST_F(GoodsList, Flag1299WithoutGroupsGivesAnEmptyTree)
{
    allow(1299, true);
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    EXPECT_TRUE(f.treeEmpty);
}

TEST_F(GoodsList, ColumnsByFlagAndTradeLine)
{
    // Columns are named by their index. A case lists only those it cares about; a column in
    // neither list is not checked. The function in flags captures the test object because allow()
    // belongs to it.
    struct Case {
        const char *what;
        int softwareType;
        std::function<void()> flags;
        QList<int> shownColumns, hiddenColumns;
    };
    // The second case keeps the trade line of the first and changes only permissions: five are
    // withdrawn and 1372 is granted. Columns 0, 1, 3, 4, 8, 11 and 22 then disappear, while 2, 9
    // and 10 stay.
    const QList<Case> cases{
        {"general trade", 0, {}, {0, 1, 2, 3, 4, 8, 9, 10, 11, 22}, {5, 6, 7, 12, 13, 17}},
        {"flags off", 0, [this] { for (int n : {79, 80, 85, 81, 84}) allow(n, false); allow(1372, true); },
         {2, 9, 10}, {0, 1, 3, 4, 8, 11, 22}},
        {"two units", 1, {}, {6, 7}, {5, 12}},
        {"stone and glass", 3, {}, {5}, {6, 7, 13}},
        {"books", 6, {}, {13, 14, 15, 16, 17}, {5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The trade line and the permissions must be in place before the form is shown, as the
        // columns are settled then. A new form is built for each case, so it starts with its
        // first-show mark still set.
        session().SoftwareType = c.softwareType;
        if (c.flags)
            c.flags();
        TForm3 f;
        f.GoodsPickMode = 1;
        EXPECT_TRUE(f.GoodsListFirstShow);
        f.FormShow();
        for (int col : c.shownColumns)
            EXPECT_TRUE(f.columnsShown.value(col)) << col;
        for (int col : c.hiddenColumns)
            EXPECT_FALSE(f.columnsShown.value(col)) << col;
        // Puts the permissions back to what the other cases assume; without this the withdrawn
        // ones would carry over into the cases that follow.
        for (int n : {79, 80, 85, 81, 84})
            allow(n, true);
        allow(1372, false);
    }
}

// Renaming the function behind the list makes its query fail on the server while the goods rows
// stay untouched. PostgreSQL tells overloads apart by argument types, so the full signature is
// given.
TEST_F(GoodsList, AFailingQueryIsReportedNotShownAsAnEmptyList)
{
    sql("ALTER FUNCTION sptotalobject(integer, integer, integer, integer, integer) RENAME TO sptotalobject_gone");
    TForm3 f;
    f.GoodsPickMode = 1;
    // Prepared before FormShow, because the message comes up while the form is loading.
    MessageAnswers answers({1});
    f.FormShow();
    // An assertion rather than an expectation, since the lines below read the first message and
    // must not run without one.
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_FALSE(answers.seen()[0].text.isEmpty());
    // A closed row set is what separates a failed query from a search that found nothing.
    EXPECT_FALSE(f.rows.isOpen());
    EXPECT_EQ(answers.seen()[0].kind, 1);
}

// A word in the combined field 5 is refused and the panel stays hidden; a barcode in field 7 opens
// it. The second click has no answer prepared because no message is expected there.
TEST_F(GoodsList, TheBulkPanelRefusesAWordSearchOverTheCombinedField)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormShow();
    f.nserach = 5;
    f.listbox = "سیب";
    f.setserachqry();
    {
        MessageAnswers answers({1});
        f.BitBtn7Click();
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("کاربر گرامي براي استفاده از اين امکان عنوان جستجو را تغيير دهيد")});
        EXPECT_FALSE(f.bulkPanelShown);
    }
    f.nserach = 7;
    f.listbox = "6260000000017";
    f.setserachqry();
    f.BitBtn7Click();
    EXPECT_TRUE(f.bulkPanelShown);
}

// Builds sales and purchase documents for goods 3, asks the database function for its totals, then
// checks the figures the list derives from them.
TEST_F(GoodsList, DispatchAndReceiptQuantitiesComeFromTheirDocuments)
{
    // Sales: invoice 5 took 4 without stock-out rows, invoice 6 took 9 with its own; 2 opening.
    // The documents' rows by hand: the totals read only these columns, and an invoice saved without
    // its stock-out rows is a state no save leaves.
    sql("INSERT INTO facto (numfact, codekala, meg, codanbar) VALUES (5, 3, 4, 1), (6, 3, 9, 1), (5, 12, 1, 1)");
    // This stock row carries invoice number 6, which takes that invoice's 9 out of the amount
    // still counted. What remains for goods 3 is 4 from invoice 5 and the opening 2.
    ASSERT_TRUE(add(Stock{.va = "s", .codekala = 3, .megs = 9, .numfk = 6}));
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO havaleazforosh_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh) VALUES (1, 3, 1, 2)");
    // A confirmed dispatch note delivered 1.5 against an invoice line; a draft note and a line
    // without an invoice line do not count.
    sql("INSERT INTO anbarreceiptsell (id, sanadstatus, sanadcode) VALUES (1, 3, 5), (2, 0, 5)");
    // Of the three lines only the first counts, giving 1.5. The 7 belongs to note 2, whose status
    // is 0, and the 8 has no invoice line.
    sql("INSERT INTO anbarreceiptdetailsell (kalacode, meg1, anbarcode, anbarreceiptcode, idradiffactor) "
        "VALUES (3, 1.5, 1, 1, 40), (3, 7, 1, 2, 40), (3, 8, 1, 1, 0)");
    // Purchases: purchase 11 brought 6 without receipt rows, purchase 12 with its own; 1 opening;
    // a confirmed receipt note took in 2.5 against a purchase line.
    sql("INSERT INTO kharid_f (numkh, codekala, meg) VALUES (11, 3, 6), (12, 3, 5)");
    // Covers purchase 12 in the same way, so its 5 is left out.
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 3, .megv = 5, .numfk = 12}));
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO residazkharid_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh) VALUES (1, 3, 1, 1)");
    sql("INSERT INTO anbarreceipt (id, sanadstatus) VALUES (1, 3)");
    sql("INSERT INTO anbarreceiptdetail (kalacode, meg1, anbarcode, anbarreceiptcode, radifkharidid) VALUES (3, 2.5, 1, 1, 8)");
    const auto rows = rowsOf("SELECT code, megforoshhavale, meghavaleshode, megkharidresid, megresidshode "
                             "FROM sptotalobject(0, 0, 0, 0, 0) WHERE code IN (3, 7, 12) ORDER BY code");
    ASSERT_EQ(rows.size(), 3);
    // For goods 3 the sales side is 4 + 2 = 6 with 1.5 delivered, and the purchase side is 6 + 1 =
    // 7 with 2.5 taken in. Goods 7 has no documents and still gets a row, with zeros; goods 12 has
    // just the 1 from invoice 5.
    const QList<QList<double>> expected{{3, 6, 1.5, 7, 2.5}, {7, 0, 0, 0, 0}, {12, 1, 0, 0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(rows[r][c].toDouble(), expected[r][c]) << r << "," << c;
    // The list computes what is left to dispatch and what may be sold.
    TForm3 f;
    f.GoodsPickMode = 1;
    f.FormCreate();
    f.FormShow();
    for (int r = 0; r < f.rows.rowCount(); ++r)
        if (f.rows.value(r, "code").toInt() == 3) {
            // 6 - 1.5 leaves 4.5 on the sales side and 7 - 2.5 leaves 4.5 on the purchase side.
            EXPECT_DOUBLE_EQ(f.rows.value(r, "megmandehhavale").toDouble(), 4.5);
            EXPECT_DOUBLE_EQ(f.rows.value(r, "megmandehresid").toDouble(), 4.5);
        }
}

// Settings 421 and 81 name the order status that counts as reserved and as consigned. The orders
// stay the same while the settings change, so a difference between cases comes from the settings
// alone.
TEST_F(GoodsList, ReservedConsignedAndOpenOrderQuantitiesComeFromTheOrders)
{
    // Customer orders 1 (status 4) and 2 (status 5) of goods 3; purchase order 3 (status 6), by hand:
    // the orders' own save is not built, and the totals read only these columns.
    sql("INSERT INTO kalaorder (codlp, va, status) VALUES (1, 0, 4), (2, 0, 5), (3, 1, 6)");
    sql("INSERT INTO kalaorderdetail (codlp_, codekala, meg) VALUES (1, 3, 5), (2, 3, 2), (3, 3, 7), (3, 12, 1)");
    // Invoice lines took 1.5 against order 1 and 4 with no order.
    sql("INSERT INTO facto (numfact, codekala, meg, codanbar, ordercode) VALUES (8, 3, 1.5, 1, 1), (9, 3, 4, 1, 0)");
    // Status 4 picks order 1 with 5 and status 5 picks order 2 with 2; status 6 picks purchase
    // order 3 with 7. Values no order carries, 0 and 9, give 0. The line for goods 12 in order 3
    // must not enter these figures.
    const struct {
        const char *reserved, *purchase;
        double rezerv, amani;
    } cases[] = {{"0", "0", 0, 0}, {"4", "6", 5, 7}, {"5", "9", 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reserved) + " " + c.purchase);
        setting(421, QString::fromLatin1(c.reserved));
        setting(81, QString::fromLatin1(c.purchase));
        const auto rows = rowsOf("SELECT rezerv, amani, mandehorder FROM sptotalobject(0, 0, 6, 0, 0) WHERE code = 3");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), c.rezerv);
        EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), c.amani);
        // 5 + 2 ordered less the 1.5 invoiced against order 1 gives 5.5. The invoice line of 4
        // names no order and is not taken off, and the two status settings have no effect on this
        // figure.
        EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 5.5);
    }
}

// The panel needs an active scale of type 5 or 6. Type 5 shows the panel but answers the button
// with a message that storing is not possible yet; the other cases report completion, even where
// the panel is hidden.
TEST_F(GoodsList, ScalePanelByTheActiveScaleAndItsType)
{
    const struct {
        const char *active, *type;
        bool panel;
        const char *message;
    } cases[] = {{"0", "5", false, "اتمام عمليات ثبت در حافظه ترازو"},
                 {"1", "5", true, "ثبت کالا در اين ترازو هنوز ممکن نيست"},
                 {"1", "6", true, "اتمام عمليات ثبت در حافظه ترازو"},
                 {"1", "3", false, "اتمام عمليات ثبت در حافظه ترازو"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.active) + " " + k.type);
        setting(371, QString::fromLatin1(k.active));
        setting(685, "0");
        setting(686, "9");
        setting(380, QString::fromLatin1(k.type));
        // Built after the settings are written, so that each case opens a form that has seen only
        // its own values.
        TForm3 f;
        f.GoodsPickMode = 1;
        f.FormCreate();
        f.FormShow();
        EXPECT_EQ(f.scalePanelShown, k.panel);
        EXPECT_EQ(f.scaleNumberShown, k.panel);
        MessageAnswers answers({1});
        f.Tarazo_BtnClick();
        // The expected text goes through asShown so that it is compared in the same form in which
        // the message is recorded.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(k.message))});
    }
}
