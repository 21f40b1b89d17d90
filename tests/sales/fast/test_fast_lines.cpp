// The fast invoice's goods lines: the line writer as a table of calls, the record that keeps a
// caller's unset inputs, the quick line's and the line editor's refusals, the keypad, the goods
// search and the price written back to the goods.
#include "FastFixture.h"
#include "core/db/Connections.h"
#include "sales/fast/FastTables.h"

using namespace kdtest;

namespace {

using FastLines = FastTest;

// The lines as "radif:codekala:meg:mab:n_kala", in line order.
QStringList linesOf(InvoiceTest &t)
{
    // The amount is cast to a whole number so that the texts compare without decimals. An empty
    // table gives a null, which becomes an empty text and, with empty parts skipped, an empty
    // list.
    return t.value("SELECT string_agg(radif || ':' || codekala || ':' || meg || ':' || mab::numeric(19,0) || ':' || COALESCE(n_kala, ''), "
                   "'|' ORDER BY radif) FROM tmp_fast_fact_dtl")
        .toString()
        .split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

}

// Calls the line writer directly, without the form's checks. The steps build on each other in one
// table, so their order matters.
TEST_F(FastLines, InsertFastFactAsATable)
{
    fast();
    // 90 letters, the separator of 3 and a description of 20 make 113, so the stored name ends
    // after 7 letters of the description.
    const QString longName = QString(90, QChar(0x0628));   // ب × 90
    sql("INSERT INTO kala (code, name, v1, gey, active, gcod) VALUES (9, ?, 1, 1333.5, 1, 1)", {longName});
    struct Step {
        const char *name;
        // Kind 1 adds a line, or rewrites one when idkey is given; kind 2 removes a line; kind 3
        // changes the quantity.
        FastTables::LineCall call;
        QStringList lines;   // after the call
    };
    const Step steps[] = {
        {"a new line", {.kind = 1, .meg = 2, .codekala = 1, .gey = Money::fromWhole(1500), .codanbar = 1},
         {QStringLiteral("1:1:2:3000:کالا یک")}},
        {"a second line with a description",
         {.kind = 1, .meg = 1, .codekala = 2, .gey = Money::fromWhole(400), .codanbar = 2, .sharh = QStringLiteral("قرمز")},
         {QStringLiteral("1:1:2:3000:کالا یک"), QStringLiteral("2:2:1:400:کالا دو - قرمز")}},
        {"the first rewritten, its line number kept",
         {.kind = 1, .idkey = 1, .meg = 3, .codekala = 1, .gey = Money::fromWhole(1500), .codanbar = 1},
         {QStringLiteral("1:1:3:4500:کالا یک"), QStringLiteral("2:2:1:400:کالا دو - قرمز")}},
        {"3 × 1,333.5 is 4,001, the exact product rounded",
         {.kind = 1, .meg = 3, .codekala = 9, .gey = *Money::parse(u"1333.5"), .codanbar = 1, .sharh = QString(20, QChar(0x067E))},
         {QStringLiteral("1:1:3:4500:کالا یک"), QStringLiteral("2:2:1:400:کالا دو - قرمز"),
          QStringLiteral("3:9:3:4001:") + (longName + QStringLiteral(" - ") + QString(20, QChar(0x067E))).left(100)}},
        {"kind 3: the quantity and its amount", {.kind = 3, .idkey = 2, .meg = 4},
         {QStringLiteral("1:1:3:4500:کالا یک"), QStringLiteral("2:2:4:1600:کالا دو - قرمز"),
          QStringLiteral("3:9:3:4001:") + (longName + QStringLiteral(" - ") + QString(20, QChar(0x067E))).left(100)}},
        {"kind 2: the first removed, the others move up", {.kind = 2, .idkey = 1},
         {QStringLiteral("1:2:4:1600:کالا دو - قرمز"),
          QStringLiteral("2:9:3:4001:") + (longName + QStringLiteral(" - ") + QString(20, QChar(0x067E))).left(100)}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        QString error;
        // A negative result is a failure. It ends the test, because the later steps expect the
        // lines of this one.
        ASSERT_GE(FastTables::write(mainConnection(), s.call, &error), 0) << error.toStdString();
        EXPECT_EQ(linesOf(*this), s.lines);
    }
    // The warehouse's and the unit's names; the long name is cut at 100.
    EXPECT_EQ(value("SELECT n_anbar || '/' || n_vahed FROM tmp_fast_fact_dtl WHERE codekala = 2").toString(), "انبار دوم/عدد");
    EXPECT_EQ(value("SELECT length(n_kala) FROM tmp_fast_fact_dtl WHERE codekala = 9").toInt(), 100);
}

// Values that a call does not set are taken from the call before it on the same form, so the line
// editor's description and period reach the quick line's goods.
TEST_F(FastLines, UnsetInputsKeepThePreviousCallsValues)
{
    setFlag(139, true);
    Tfactor_fast &f = withBuyer();
    // The editor's line carries a description and a period...
    f.openLineEditor(0);
    f.cod_k = QStringLiteral("1");
    f.cod_kExit();
    f.meg = QStringLiteral("1");
    f.Edit13 = QStringLiteral("هديه");
    f.setShown(QStringLiteral("edtmodat"), true);
    f.edtmodat = QStringLiteral("30");
    {
        MessageAnswers none;
        f.taeedClick();
    }
    // ... which the quick line, setting neither, passes on.
    quickLine(f, 2, QStringLiteral("2"));
    // The second line has goods 2 at 2 × 400 = 800, yet it carries the description typed for goods
    // 1.
    EXPECT_EQ(linesOf(*this), (QStringList{QStringLiteral("1:1:1:1500:کالا یک - هديه"), QStringLiteral("2:2:2:800:کالا دو - هديه")}));
    // The period of 30 ends up in arz, on both lines.
    EXPECT_EQ(value("SELECT string_agg(arz::text, ',' ORDER BY radif) FROM tmp_fast_fact_dtl").toString(), "30,30");
    EXPECT_EQ(f.lastLineCall.sharh, "هديه");
    // A first call's description "0" is none.
    Tfactor_fast &g = withBuyer();
    // On the new form no earlier call has left a description behind, so the name stands alone.
    quickLine(g, 1, QStringLiteral("1"));
    EXPECT_EQ(linesOf(*this), QStringList{QStringLiteral("1:1:1:1500:کالا یک")});
}

TEST_F(FastLines, QuickLineRefusalsAndWrites)
{
    struct Case {
        const char *name;
        // 0 means that no goods code is entered at all.
        int goods;
        // A null price leaves the one offered for the goods in place; "0" is a price typed by the
        // user.
        QString quantity, price;
        QList<int> flagsOn, flagsOff;
        QString message;   // empty: none
        // Kept apart from the message, because a message does not always stop the line: price 0
        // without flag 735 and short stock with flag 144 both warn and still write it.
        int lines;         // after the register
    };
    const Case cases[] = {
        {"no goods", 0, QStringLiteral("1"), {}, {}, {}, QStringLiteral("كالايي مشخص نشده است"), 0},
        {"no quantity", 1, QString(), {}, {}, {}, QStringLiteral("مقدار مشخص نشده است"), 0},
        {"quantity 0", 1, QStringLiteral("0"), {}, {}, {}, QStringLiteral("مقدار مشخص نشده است"), 0},
        {"price 0 without 735: written at 0", 1, QStringLiteral("1"), QStringLiteral("0"), {}, {735},
         QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 1},
        {"price 0 with 735", 1, QStringLiteral("1"), QStringLiteral("0"), {735}, {}, QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 0},
        {"short stock without 144", 1, QStringLiteral("8"), {}, {142}, {144}, QStringLiteral("موجودي کالا یک در انبار 3 - است "), 0},
        {"short stock with 144", 1, QStringLiteral("8"), {}, {142, 144}, {}, QStringLiteral("موجودي کالا یک در انبار 3 - است "), 1},
        {"enough stock", 1, QStringLiteral("5"), {}, {142}, {144}, {}, 1},
    };
    // A stock of 5 makes 8 pieces short by 3, the figure in the message, while exactly 5 still
    // passes.
    sql("UPDATE kala SET mogod = 5 WHERE code = 1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setFlags(c.flagsOn, true);
        setFlags(c.flagsOff, false);
        Tfactor_fast &f = withBuyer();
        MessageAnswers answers(answersFor(c.message));
        if (c.goods) {
            f.EDTCOD = QString::number(c.goods);
            f.EDTCODExit();
        }
        f.edtmeg = c.quantity;
        // isNull, not isEmpty: it tells a case without a price from one that has a price typed.
        if (!c.price.isNull())
            f.edtgey = c.price;
        f.btnsabtClick();
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(f.lineCount(), c.lines);
        if (c.lines) {
            // A written line marks the invoice as changed and empties the goods box for the next
            // one.
            EXPECT_FALSE(f.test_save);
            EXPECT_TRUE(f.EDTCOD.isEmpty());
        }
        // Puts the three flags back, since a case lists just the flags that matter to it and the
        // next one would inherit the rest.
        setFlags({142, 735}, false);
        setFlag(144, true);
    }
    // An unknown goods code in the quick line is cleared.
    Tfactor_fast &f = withBuyer();
    MessageAnswers answers({1});
    f.EDTCOD = QStringLiteral("77");
    f.EDTCODExit();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("كالايي با اين كد وجود ندارد"))});
    EXPECT_TRUE(f.EDTCOD.isEmpty());
}

// A refusal must leave the editor open with nothing written; a line that is accepted closes it.
TEST_F(FastLines, LineEditorRefusesAndWrites)
{
    struct Case {
        const char *name;
        std::function<void(Tfactor_fast &)> fill;
        QString message;
        int lines;
    };
    // Leaving cod_k also fills the price and the warehouse. The cases that need a bad value
    // therefore call this first and spoil the value afterwards.
    const auto goodsOne = [](Tfactor_fast &f) {
        f.cod_k = QStringLiteral("1");
        f.cod_kExit();
        f.meg = QStringLiteral("2");
    };
    const Case cases[] = {
        {"no goods", [](Tfactor_fast &) {}, QStringLiteral("لطفا نام كالا را مشخص كنيد"), 0},
        {"quantity 0", [&](Tfactor_fast &f) { goodsOne(f); f.meg = QStringLiteral("0"); }, QStringLiteral("مقدار كالا مشخص نشده است"), 0},
        {"no warehouse", [&](Tfactor_fast &f) { goodsOne(f); f.edtcodanbar.clear(); }, QStringLiteral("انبار مشخص نشده است"), 0},
        {"price 0 with 735",
         [&](Tfactor_fast &f) {
             // Set for this case alone; the end of the loop switches it off again.
             setFlag(735, true);
             goodsOne(f);
             f.gey_ = QStringLiteral("0");
         },
         QStringLiteral("کاربر گرامي قيمت کالا مشخص نشده است"), 0},
        {"written", goodsOne, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfactor_fast &f = withBuyer();
        f.openLineEditor(0);
        // The grid of lines is locked while the editor is open.
        EXPECT_FALSE(f.enabled(QStringLiteral("FactorDTL_dbg")));
        MessageAnswers answers(answersFor(c.message));
        c.fill(f);
        f.taeedClick();
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(f.lineCount(), c.lines);
        EXPECT_EQ(f.shown(QStringLiteral("panel_kala")), c.lines == 0);
        setFlag(735, false);
    }
    // The refused cases left nothing behind. The accepted case has to be the last, because its
    // form and line are used below.
    EXPECT_EQ(linesOf(*this), QStringList{QStringLiteral("1:1:2:3000:کالا یک")});
    // An unknown warehouse is refused where it is typed; the line's own price is offered again.
    Tfactor_fast &f = *fast_;
    f.openLineEditor(value("SELECT idkey FROM tmp_fast_fact_dtl").toInt());
    // The five level prices and the line's own price.
    EXPECT_EQ(f.gey_Items.size(), 6);
    EXPECT_EQ(f.gey_, "1,500");
    MessageAnswers answers({1});
    f.edtcodanbar = QStringLiteral("9");
    f.edtcodanbarExit();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("انباري با اين كد وجود ندارد"))});
    EXPECT_TRUE(f.edtcodanbar.isEmpty());
}

// Without setting 70 a digit is the quantity and registers the line at once, 3 × 1,500 = 4,500.
// With it, digits are gathered until btnsabtClick.
TEST_F(FastLines, KeypadSellsAtOnceOrGathersTheQuantity)
{
    {
        Tfactor_fast &f = withBuyer();
        f.EDTCOD = QStringLiteral("1");
        f.EDTCODExit();
        f.keypadDigit(3);
        EXPECT_EQ(linesOf(*this), QStringList{QStringLiteral("1:1:3:4500:کالا یک")});
    }
    setSetting(70, "1");
    Tfactor_fast &f = withBuyer();
    f.EDTCOD = QStringLiteral("1");
    f.EDTCODExit();
    // Emptied first, so the digits are not added to a quantity already in the box.
    f.edtmeg.clear();
    f.SpeedButton25Click();   // no point before a digit
    f.keypadDigit(1);
    f.SpeedButton25Click();
    f.SpeedButton25Click();   // one point only
    f.keypadDigit(5);
    EXPECT_EQ(f.edtmeg, "1.5");
    // Nothing is written while the quantity is being typed.
    EXPECT_EQ(f.lineCount(), 0);
    f.btnsabtClick();
    // A fractional quantity is kept as typed and priced in full: 1.5 × 1,500 = 2,250.
    EXPECT_EQ(linesOf(*this), QStringList{QStringLiteral("1:1:1.5:2250:کالا یک")});
    EXPECT_TRUE(f.temp.isEmpty());
}

// Opening the search lists both goods, typing narrows the list, and choosing one writes a line
// straight away with quantity 1.
TEST_F(FastLines, SearchTakesTheChosenGoods)
{
    Tfactor_fast &f = withBuyer();
    f.SearchKala();
    EXPECT_TRUE(f.shown(QStringLiteral("SearchKala_PNL")));
    EXPECT_EQ(f.searched.size(), 2);
    // Arabic kaf and yeh in the search find the Persian ones.
    f.SearchKala_EDT = QStringLiteral("كالا دو");
    f.SearchKala_EDTChange();
    // Fatal, because first() on an empty list would be undefined.
    ASSERT_EQ(f.searched.size(), 1);
    f.choose_searched(f.searched.first().code);
    EXPECT_FALSE(f.shown(QStringLiteral("SearchKala_PNL")));
    EXPECT_EQ(linesOf(*this), QStringList{QStringLiteral("1:2:1:400:کالا دو")});
    // The line is sold from warehouse 1.
    EXPECT_EQ(value("SELECT codanbar FROM tmp_fast_fact_dtl").toInt(), 1);
    EXPECT_EQ(f.mabkol, "400");
}

// Goods 1 is listed at 1,500 and sold at 1,600, so with flag 143 the form asks whether the goods'
// own price should follow.
TEST_F(FastLines, ChangedPriceWrittenBackOnYes)
{
    setFlag(143, true);
    Tfactor_fast &f = withBuyer();
    f.openLineEditor(0);
    f.cod_k = QStringLiteral("1");
    f.cod_kExit();
    f.meg = QStringLiteral("1");
    f.gey_ = QStringLiteral("1,600");
    // Answer 1 agrees, so 1,600 reaches the goods' record as well as the line.
    MessageAnswers answers({1});
    f.taeedClick();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("قيمت فروش كالا تغيير كرده آيا در اطلاعات كالاها تغيير اعمال شود ؟"))});
    EXPECT_EQ(value("SELECT gey::numeric(19,0) FROM kala WHERE code = 1").toInt(), 1600);
    EXPECT_EQ(linesOf(*this), QStringList{QStringLiteral("1:1:1:1600:کالا یک")});
}
