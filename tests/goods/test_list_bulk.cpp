// The goods list's bulk panel: the price change (raise, lower, replace, rounded in the database,
// exact), the details of the shown goods in every combination of filled boxes, and the edit of
// all shown goods with the level prices from the purchase price. Goods the list does not show
// are never touched.
#include "GoodsFixture.h"
#include "core/db/Globals.h"
#include "core/db/StockServices.h"
#include "goods/Form3.h"
#include "goods/TForm3Form.h"
#include "support/WidgetInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;
using PriceChange::Operation;
using PriceChange::Side;

namespace {

const QString kApply = QStringLiteral("آيا تغييرات اعمال شود  ؟");

// Goods 3 and 7 fall in the shown range and 12 lies outside it, so 12 is the witness that a bulk
// change went by the list and not by the table.
class ListBulk : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        goods({.code = 3, .name = "برنج"});
        goods({.code = 7, .name = "کنسرو", .gcod = 2});
        goods({.code = 12, .name = "نمک"});
        // 12345 leaves a fraction under 10 % and under 7.5 %. In goods 3 and 7 geyk differs from
        // geyck, and 5000 stands in some levels but not in others, so a write to the wrong column
        // changes the text.
        sql("UPDATE kala SET geyk = 12345, geyck = 20000, gey = 5000, geycf = 5000, gey3 = 7000, gey4 = 0, gey5 = 5000 WHERE code = 3");
        sql("UPDATE kala SET geyk = 1000, geyck = 900, gey = 5000, geycf = 6000, gey3 = 5000, gey4 = 0, gey5 = 0 WHERE code = 7");
        sql("UPDATE kala SET geyk = 5000, geyck = 5000, gey = 5000, geycf = 5000, gey3 = 5000, gey4 = 5000, gey5 = 5000 WHERE code = 12");
    }
    // The list of goods 1 to 10 (12 stays outside it).
    void show(TForm3 &f)
    {
        f.GoodsPickMode = 1;
        f.FormShow();
        f.chkala = true;
        f.cod_k = "1";
        f.cod_k2 = "10";
        f.setserachqry();
        ASSERT_EQ(f.shownCodes(), (QList<int>{3, 7}));
    }
    QString prices()
    {
        QStringList out;
        for (const QVariantList &r : rowsOf("SELECT code, geyk::text, geyck::text, gey::text, geycf::text, gey3::text, gey4::text, "
                                            "gey5::text FROM kala ORDER BY code")) {
            QStringList cells;
            // Four fixed decimals put a point in each text, so the pattern strips the zeros after
            // it and leaves those of the whole part: 5000.0000 becomes 5000, 0.0000 becomes 0.
            for (const QVariant &v : r)
                cells << QString::number(v.toString().toDouble(), 'f', 4).remove(QRegularExpression("\\.?0+$"));
            out << cells.join('/');
        }
        return out.join(' ');
    }
    // A change answered with no is expected to leave one such event as well; one turned down by a
    // message leaves none.
    int events313() { return value("SELECT count(*) FROM event WHERE eventcode = 313").toInt(); }
};

struct PriceCase {
    const char *name;
    PriceChange::Tab tab;
    int answer;             // the question's answer
    QString messages;       // after the question, "|"-joined
    QString prices;         // codes 3, 7, 12: geyk/geyck/gey/geycf/gey3/gey4/gey5
    bool panelOpen;
    int events;
};

// Each index is written after its setter, because the setters touch other fields: with Decrease,
// setBase can move the target to the base's kind and put salesTarget back to 0. A side of None
// leaves its index in the sales field. The value goes to percent or to amount, as the flag says.
PriceChange::Tab tab(Operation op, Side base, int baseIndex, Side target, int targetIndex, const char *value, bool percent = true,
                     const char *rounding = "")
{
    PriceChange::Tab t;
    t.setOperation(op);
    t.setByPercent(percent);
    t.setBase(base);
    (base == Side::Purchase ? t.purchaseBase : t.salesBase) = baseIndex;
    t.setTarget(target);
    (target == Side::Purchase ? t.purchaseTarget : t.salesTarget) = targetIndex;
    (percent ? t.percent : t.amount) = QString::fromUtf8(value);
    t.rounding = QString::fromUtf8(rounding);
    return t;
}

PriceChange::Tab replace(const char *from, const char *to, Side target, int index)
{
    PriceChange::Tab t = tab(Operation::Replace, Side::None, 0, target, index, "");
    t.oldPrice = PriceChange::grouped(QString::fromUtf8(from));
    t.newPrice = PriceChange::grouped(QString::fromUtf8(to));
    return t;
}

}

TEST_F(ListBulk, ThePriceChangeCases)
{
    // In the expected strings sales index 0 is gey, 1 is geycf and 5 is all five levels; purchase
    // base 0 is geyk, purchase target 2 is geyk and geyck together.
    const QString untouched = "3/12345/20000/5000/5000/7000/0/5000 7/1000/900/5000/6000/5000/0/0 12/5000/5000/5000/5000/5000/5000/5000";
    // Goods 3 and 7 in turn. 10 % up: 12345 gives 13579.5 and 1000 gives 1100, to thousands 14000
    // and 1000. 7.5 % up: 13270.875 to 13271, and 1075. Replace changes the cells equal to 5000
    // and leaves 7000, 6000 and 0. Minus 500 writes 11845 into both purchase columns, over geyck's
    // 20000. Minus 1200 would do for goods 3 but takes 7 to -200, so neither is written. 20 % off
    // geycf puts 4000 and 4800 into all five levels.
    const PriceCase cases[] = {
        {"level 1 up 10 % of the partial purchase price, rounded to thousands",
         tab(Operation::Increase, Side::Purchase, 0, Side::Sales, 0, "10", true, "3"), 1, {},
         "3/12345/20000/14000/5000/7000/0/5000 7/1000/900/1000/6000/5000/0/0 12/5000/5000/5000/5000/5000/5000/5000", false, 1},
        {"exact: 7.5 % of 12345 kept to the unit", tab(Operation::Increase, Side::Purchase, 0, Side::Sales, 1, "7.5"), 1, {},
         "3/12345/20000/5000/13271/7000/0/5000 7/1000/900/5000/1075/5000/0/0 12/5000/5000/5000/5000/5000/5000/5000", false, 1},
        {"5000 replaced by 5500 over every level, where it stood", replace("5000", "5500", Side::Sales, 5), 1, {},
         "3/12345/20000/5500/5500/7000/0/5500 7/1000/900/5500/6000/5500/0/0 12/5000/5000/5000/5000/5000/5000/5000", false, 1},
        {"both purchase prices lowered by an amount from the partial one",
         tab(Operation::Decrease, Side::Purchase, 0, Side::Purchase, 2, "500", false), 1, {},
         "3/11845/11845/5000/5000/7000/0/5000 7/500/500/5000/6000/5000/0/0 12/5000/5000/5000/5000/5000/5000/5000", false, 1},
        {"a decrease below zero names the first such goods", tab(Operation::Decrease, Side::Purchase, 0, Side::Purchase, 2, "1200", false),
         1, "کاربر گرامي با اين کاهش، قيمت کالاي 7 کمتر از صفر مي شود", untouched, true, 0},
        {"all levels down 20 % of level 2", tab(Operation::Decrease, Side::Sales, 1, Side::Sales, 5, "20"), 1, {},
         "3/12345/20000/4000/4000/4000/4000/4000 7/1000/900/4800/4800/4800/4800/4800 12/5000/5000/5000/5000/5000/5000/5000", false, 1},
        {"answered no", tab(Operation::Increase, Side::Purchase, 0, Side::Sales, 0, "10"), 2, {}, untouched, false, 1},
        {"no base", tab(Operation::Increase, Side::None, 0, Side::Sales, 0, "10"), 1, PriceChange::kNoBase, untouched, true, 0},
        {"no target", tab(Operation::Increase, Side::Purchase, 0, Side::None, 0, "10"), 1, PriceChange::kNoTarget, untouched, true, 0},
        {"a percent above 100 at the change", tab(Operation::Decrease, Side::Sales, 0, Side::Sales, 0, "150"), 1,
         PriceChange::kPercentWrong, untouched, true, 0},
    };
    for (const PriceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The transaction gives each case the prices and events of SetUp again, whatever the case
        // before it wrote.
        sql("BEGIN");
        TForm3 f;
        show(f);
        f.BitBtn7Click();
        f.priceTab = c.tab;
        // Queued before the click, because the boxes come up within it. 1 is yes to the question
        // or closes a message, 2 is no.
        MessageAnswers answers({c.answer});
        if (!c.messages.isEmpty())
            answers.push(1);
        f.BitBtn8Click();
        QStringList expected{kApply};
        if (!c.messages.isEmpty())
            expected << c.messages;
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(expected));
        EXPECT_EQ(prices(), c.prices);
        EXPECT_EQ(f.bulkPanelShown, c.panelOpen);
        EXPECT_EQ(events313(), c.events);
        sql("ROLLBACK");
    }
}

TEST_F(ListBulk, AnEmptyListChangesNothingAndTheDecreaseOffersTheBaseKindOnly)
{
    TForm3 f;
    show(f);
    f.BitBtn7Click();
    // The panel is opened on two goods and the list emptied after that. The change must go by what
    // the list shows at the click, and an empty list must not turn into a statement without a
    // condition, which would raise goods 12 too.
    f.listbox = "هیچ کالایی";
    f.nserach = 1;
    f.setserachqry();
    ASSERT_EQ(f.sql1.rowCount(), 0);
    const QString before = prices();
    f.priceTab = tab(Operation::Increase, Side::Purchase, 0, Side::Sales, 5, "10");
    MessageAnswers answers({1});
    f.BitBtn8Click();
    EXPECT_EQ(prices(), before);

    // Decrease ties the target to the kind of the base: sales target 3 is chosen first, then the
    // purchase base switches the target to Purchase and drops the index to 0. A sales base turns
    // the two enabled flags round.
    PriceChange::Tab t;
    t.setOperation(Operation::Decrease);
    t.setTarget(Side::Sales);
    t.salesTarget = 3;
    t.setBase(Side::Purchase);
    EXPECT_FALSE(t.salesTargetEnabled);
    EXPECT_TRUE(t.purchaseTargetEnabled);
    EXPECT_EQ(t.target, Side::Purchase);
    EXPECT_EQ(t.salesTarget, 0);
    t.setBase(Side::Sales);
    EXPECT_TRUE(t.salesTargetEnabled);
    EXPECT_FALSE(t.purchaseTargetEnabled);
    // Replace works without a base, so the tie is gone: both targets open up and the base is shut.
    t.setOperation(Operation::Replace);
    EXPECT_TRUE(t.salesTargetEnabled && t.purchaseTargetEnabled);
    EXPECT_EQ(t.salesTargetCaption(), "فروش");
    EXPECT_FALSE(t.baseEnabled());
}

TEST_F(ListBulk, EveryCombinationOfDetailBoxesWritesExactlyTheFilledColumns)
{
    sql("UPDATE kala SET modattas = 1, darvizit = 1, makan = 'x', hadeaghalmogodi = 1, saghf = 1");
    const QString typed[] = {"12", "7.5", "ق-2", "3", "90"};
    // The columns stand in the order of typed and boxes. concat_ws skips nulls, so a column set to
    // null would shorten its row's text and fail the comparison.
    const QString stored = "SELECT string_agg(concat_ws('/', code, modattas, darvizit, makan, hadeaghalmogodi, saghf), ' ' ORDER BY code) FROM kala";
    // Bit i of mask fills box i. Mask 5 is bits 0 and 2, so goods 3 and 7 must read 12/1/ق-2/1/1.
    // Mask 0, with nothing filled, is left out; 31 fills all five.
    for (int mask = 1; mask < 32; ++mask) {
        SCOPED_TRACE(mask);
        sql("BEGIN");
        TForm3 f;
        show(f);
        f.BitBtn7Click();
        QString *boxes[] = {&f.details.tasviye_edt, &f.details.vizitor_edt, &f.details.makan_edt, &f.details.mogod_edt,
                            &f.details.saghf_edt};
        QStringList shown{"1", "1", "x", "1", "1"};
        for (int i = 0; i < 5; ++i)
            if (mask & (1 << i)) {
                *boxes[i] = typed[i];
                shown[i] = typed[i];
            }
        MessageAnswers answers({1});
        f.change_btnClick();
        EXPECT_EQ(value(stored).toString(),
                  "3/" + shown.join('/') + " 7/" + shown.join('/') + " 12/1/1/x/1/1");
        EXPECT_FALSE(f.bulkPanelShown);
        sql("ROLLBACK");
    }
}

TEST_F(ListBulk, TheDetailsFollowTheListsNarrowingAndRefuseANonNumber)
{
    for (int code : {100, 150, 199, 250})
        goods({.code = code, .name = QStringLiteral("کالا %1").arg(code), .gcod = code == 150 ? 2 : 1});
    // makan serves as the mark of a written row. Without such a row string_agg yields null, which
    // reads as an empty string, and the check after the refusals counts on that.
    const auto changed = [&] {
        return value("SELECT string_agg(code::text, ',' ORDER BY code) FROM kala WHERE makan = 'ق'").toString();
    };
    // Three ways to narrow the list, with the codes the details must then reach. The range takes
    // in both its ends, 100 and 199. Without a condition all seven goods are written, 12 included.
    // The group case goes through dsqrygkalaDataChange and not through a search.
    struct Narrowing {
        const char *name;
        std::function<void(TForm3 &)> narrow;
        QString codes;
    } cases[] = {
        {"code range", [](TForm3 &f) { f.chkala = true; f.cod_k = "100"; f.cod_k2 = "199"; f.setserachqry(); }, "100,150,199"},
        {"no condition", [](TForm3 &f) { f.setserachqry(); }, "3,7,12,100,150,199,250"},
        {"group tree", [](TForm3 &f) { f.group = 2; f.dsqrygkalaDataChange(); }, "7,150"},
    };
    for (const Narrowing &c : cases) {
        SCOPED_TRACE(c.name);
        sql("BEGIN");
        TForm3 f;
        f.GoodsPickMode = 1;
        f.FormShow();
        c.narrow(f);
        f.BitBtn7Click();
        f.details.makan_edt = "ق";
        MessageAnswers answers({1});
        f.change_btnClick();
        EXPECT_EQ(changed(), c.codes);
        sql("ROLLBACK");
    }
    // A non-number writes nothing and keeps the panel with what was typed; "خير" too.
    TForm3 f;
    show(f);
    f.BitBtn7Click();
    f.details.makan_edt = "ق";
    f.details.saghf_edt = "12a";
    {
        MessageAnswers answers({1, 1});
        f.change_btnClick();
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(BulkEdit::kNotANumber));
    }
    {
        // Now the number is right and the answer is no, so the answer alone holds the write back.
        // The panel stays open here, while the price change closes it on no.
        f.details.saghf_edt = "12";
        MessageAnswers answers({2});
        f.change_btnClick();
    }
    EXPECT_EQ(changed(), "");
    EXPECT_TRUE(f.bulkPanelShown);
    EXPECT_EQ(f.details.saghf_edt, "12");
    // The marketer's percent: 150 refused on leaving the box, 100 accepted.
    f.details.vizitor_edt = "150";
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.vizitor_edtExit());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{BulkEdit::kVisitorPercentWrong}));
    }
    EXPECT_EQ(f.details.vizitor_edt, "");
    f.details.vizitor_edt = "100";
    EXPECT_TRUE(f.vizitor_edtExit());
}

TEST_F(ListBulk, EditAllSetsTheFlagsAndTheLevelPricesFromThePurchasePrice)
{
    setting(603, "1");
    // has_round2 starts at 1 and has_round4 at 0, and the edit below asks for the opposite of
    // both, so neither flag can pass by standing still.
    sql("UPDATE kala SET active = 1, maliat = 1, darsad2 = 0, prc_sood2 = 0, has_round2 = 1, darsad4 = 0, prc_sood4 = 0, has_round4 = 0");
    const QString stored = "SELECT string_agg(concat_ws('/', code, active, maliat, geycf::numeric(19,0), darsad2, prc_sood2, has_round2, "
                           "gey4::numeric(19,0), darsad4, prc_sood4, has_round4), ' ' ORDER BY code) FROM kala";
    const QString before = value(stored).toString();
    // Nothing chosen: every row keeps its values.
    {
        TForm3 f;
        show(f);
        f.BitBtn7Click();
        f.btn_udpate_allClick();
        EXPECT_EQ(value(stored).toString(), before);
        EXPECT_FALSE(f.bulkPanelShown);
    }
    TForm3 f;
    show(f);
    f.BitBtn7Click();
    ASSERT_TRUE(f.editAll.byPurchasePrice);
    f.editAll.activation = 0;
    // levels counts from 0: index 1 writes geycf and the columns ending in 2, index 3 writes gey4
    // and those ending in 4. The discount is stored but takes no part in the price: 1000 with
    // discount 2.5 and sood 10 gives 1100.
    f.editAll.levels[1] = {.checked = true, .discount = "2.5", .sood = "10", .round = false};
    f.editAll.levels[3] = {.checked = true, .discount = "0", .sood = "10", .round = true};
    f.btn_udpate_allClick();
    // 7: 1000 + 10 % = 1100, snapped down to 0; 3: 12345 + 10 % = 13579.5, to the even 13580, snapped to 15000.
    EXPECT_EQ(value(stored).toString(),
              "3/0/1/13580/2.5/10/0/15000/0/10/1 7/0/1/1100/2.5/10/0/0/0/10/1 12/1/1/5000/0/0/1/5000/0/0/0");
}

TEST_F(ListBulk, TheWindowRunsThePriceChangeByKeys)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    TForm3Form view(f);
    view.show();
    // Qt gives the keyboard focus to widgets of the active window, and the check on leaving Edit1
    // near the end hangs on a focus change.
    activate(view);
    f.chkala = true;
    f.cod_k = "1";
    f.cod_k2 = "10";
    f.setserachqry();
    QTest::keyClick(view.DBGrid3, Qt::Key_F7);
    ASSERT_TRUE(view.Panel4->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/goods-bulk-price.png"));
    EXPECT_LE(view.Panel4->width(), 1366);
    EXPECT_LE(view.Panel4->height(), 768);
    for (int tab : {1, 2}) {
        view.tab_1->setCurrentIndex(tab);
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/goods-bulk-tab%1.png").arg(tab));
    }
    view.tab_1->setCurrentIndex(0);
    // The grid is disabled while the panel is open, so keys and clicks do not reach the list under
    // it.
    EXPECT_FALSE(view.DBGrid3->isEnabled());
    // Increase is checked; percent is the edit shown; replacement shows the old and new prices.
    EXPECT_TRUE(view.RadioButton7->isChecked());
    EXPECT_TRUE(view.Edit1->isVisible());
    EXPECT_FALSE(view.Cost1_EDT->isVisible());
    view.RadioButton11->click();
    EXPECT_TRUE(view.Cost1_EDT->isVisible());
    EXPECT_FALSE(view.Edit1->isVisible());
    EXPECT_EQ(view.RadioButton6->text(), "فروش");
    QTest::keyClicks(view.Cost1_EDT, "5a000");
    EXPECT_EQ(view.Cost1_EDT->text(), "5,000");
    QTest::keyClicks(view.Cost2_EDT, "5500");
    EXPECT_EQ(view.Cost2_EDT->text(), "5,500");
    view.RadioButton6->click();
    view.ComboBox2->setCurrentIndex(5);
    // setCurrentIndex does not raise activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. Index 5 is all levels.
    emit view.ComboBox2->activated(5);
    MessageAnswers answers({1});
    // F2 in an edit of the panel applies the change. The result is that of the replace case in
    // ThePriceChangeCases, reached through the widgets.
    QTest::keyClick(view.Cost2_EDT, Qt::Key_F2);
    EXPECT_EQ(prices(), "3/12345/20000/5500/5500/7000/0/5500 7/1000/900/5500/6000/5500/0/0 12/5000/5000/5000/5000/5000/5000/5000");
    EXPECT_FALSE(view.Panel4->isVisible());
    EXPECT_TRUE(view.DBGrid3->isEnabled());
    // A percent above 100 is refused on leaving its edit.
    QTest::keyClick(view.DBGrid3, Qt::Key_F7);
    view.Edit1->setFocus();
    QTest::keyClicks(view.Edit1, "150");
    MessageAnswers refused({1});
    view.NumberRound->setFocus();
    EXPECT_EQ(refused.texts(), MessageAnswers::asShown(QStringList{PriceChange::kPercentWrong}));
    EXPECT_EQ(view.Edit1->text(), "");
    QTest::keyClick(view.NumberRound, Qt::Key_Escape);
    EXPECT_FALSE(view.Panel4->isVisible());
}

// The edit-all tab's level price in the database is the goods record's: the purchase price taken
// whole, halves to even, snapped when the level rounds.
TEST_F(ListBulk, TheLevelPriceOfTheStatementIsTheRecordsLevelPrice)
{
    // The rows aim at rounding edges. 12345 + 10 % is the tie 13579.5. 12345.9 at 7.5 % tells
    // whether the fraction is dropped: 12345 gives 13270.875, so 13271, while the full price would
    // give 13271.84, so 13272. 1001 + 0.05 % is 1001.5005, just past a half. 17499 and 7500 at 0 %
    // try the snapping alone.
    const struct {
        const char *purchase, *percent;
        int round;
    } cases[] = {{"1000", "10", 0}, {"12345", "10", 0}, {"12345", "10", 1}, {"12345.9", "7.5", 0}, {"2500", "1", 0},
                 {"999", "0.5", 0}, {"1001", "0.05", 0}, {"17499", "0", 1}, {"7500", "0", 1}, {"0", "25", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.purchase) + " " + c.percent + " " + std::to_string(c.round));
        const Money purchase = *Money::parse(QString::fromLatin1(c.purchase));
        // The record's side is given the whole purchase price, the statement below the text as it
        // stands, so the database function has to drop the fraction itself.
        const Money record = TStockServices::Getgeylevels(c.round, purchase.whole(), *Money::parse(QString::fromLatin1(c.percent)));
        const QString statement = value("SELECT goods_level_price(CAST(? AS numeric), CAST(? AS numeric), ?)::text",
                                        {c.purchase, c.percent, c.round == 1}).toString();
        EXPECT_EQ(Money::parse(statement), record) << statement.toStdString();
    }
}
