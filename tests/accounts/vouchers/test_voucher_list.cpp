// The voucher list: state tabs, the search and range filter (literal text), the colour of an
// unbalanced voucher, ticking every row, and the list's print rows.
#include "VoucherFixture.h"
#include "support/Builders.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/TsanForm.h"
#include "accounts/vouchers/VoucherList.h"
#include "accounts/vouchers/VoucherPrint.h"
#include "reports/Report.h"
#include "support/MessageAnswers.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

using namespace kdtest;
using namespace vouchers;

namespace {

// Checks the voucher list at three levels: the filter and its model, the print rows built from
// ticked vouchers, and the window that drives them. SetUp stores seven vouchers, each with its own
// state, date, amount and description, so an expected result can be written as a short list of
// numbers. listed() loads a new model for one filter and joins the numbers in row order, which
// means order is compared too. The window test repeats the main steps through the widgets.
class VoucherListTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // number, state, date, amount, description, reference
        const char *rows[][6] = {{"1", "a", "1402/01/10", "100", "اجاره 50%", "0"},
                                 {"2", "c", "1402/02/10", "2000", "it's", "7"},
                                 {"3", "B", "1402/03/10", "300", "a_b", "0"},
                                 {"4", "d", "1402/04/10", "400", "حذف", "0"},
                                 {"5", "m", "1402/05/10", "500", "موقت temp", "0"},
                                 {"6", "g", "1402/06/10", "600", "اول دوره", "0"},
                                 {"7", "s", "1402/07/10", "700", "اختتامیه", "0"}};
        // An ASSERT that fails inside SetUp makes GoogleTest skip the test body, so no test runs
        // on a half-filled list.
        for (const auto &r : rows)
            ASSERT_TRUE(insertRow(mainConnection(), "sa", {{"code", r[0]}, {"va", r[1]}, {"date1", r[2]}, {"mab", r[3]}, {"sharh", r[4]},
                                                           {"numberatf", r[5]}, {"barg", "0"}}));
        // Voucher 5 is unbalanced (lines by hand: the voucher builder refuses it and writes its own header).
        exec(QStringLiteral("INSERT INTO mo (num, codk, bed, bes) VALUES (5, %1, 500, 0), (5, %1, 0, 400), (1, %1, 100, 0), (1, %1, 0, 100)")
                 .arg(general));
    }
    QString listed(const VoucherListFilter &f)
    {
        VoucherListModel model;
        EXPECT_TRUE(model.load(f));
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << QString::number(model.numberAt(row));
        return out.join(',');
    }
};

}

TEST_F(VoucherListTest, TabsSearchesAndRangesNarrowTheList)
{
    struct Case {
        VoucherListFilter filter;
        const char *numbers;
    };
    using F = VoucherListFilter;
    // Tab 3 lists every voucher, so the search and range cases use it to show the effect of the
    // filter alone. Tab 0 covers states a, B and s, while tab 6 leaves out only B and d. As LIKE
    // wildcards, "%" and "_" would match all seven descriptions; taken literally they find just
    // vouchers 1 and 3. Both range ends are inclusive and an empty end is open: "400" to "2,000"
    // ignores the separator and keeps 400 and 2000. In the last case search and range must both
    // hold, so voucher 1 matches the letter but falls outside the dates.
    const QList<Case> cases{
        {{.tab = 0}, "1,3,7"},
        {{.tab = 1}, "2"},
        {{.tab = 2}, "3"},
        {{.tab = 3}, "1,2,3,4,5,6,7"},
        {{.tab = 4}, "4"},
        {{.tab = 5}, "6"},
        {{.tab = 6}, "1,2,5,6,7"},
        {{.tab = 7}, "5"},
        {{.tab = 8}, "7"},
        {{.tab = 3, .searchKind = F::BySharh, .search = "50%"}, "1"},
        {{.tab = 3, .searchKind = F::BySharh, .search = "%"}, "1"},
        {{.tab = 3, .searchKind = F::BySharh, .search = "_"}, "3"},
        {{.tab = 3, .searchKind = F::BySharh, .search = "'"}, "2"},
        {{.tab = 3, .searchKind = F::ByAtf, .search = "7"}, "2"},
        {{.tab = 3, .searchKind = F::ByNumber, .search = "3"}, "1,2,3,4,5,6,7"},   // locates only
        {{.tab = 3, .range = true, .rangeKind = F::ByDate, .from = "1402/02/01", .to = "1402/04/30"}, "2,3,4"},
        {{.tab = 3, .range = true, .rangeKind = F::ByAmount, .from = "400", .to = "2,000"}, "2,4,5,6,7"},
        {{.tab = 3, .range = true, .rangeKind = F::ByNumberRange, .from = "", .to = "2"}, "1,2"},
        {{.tab = 3, .searchKind = F::BySharh, .search = "ا", .range = true, .rangeKind = F::ByDate, .from = "1402/05/01",
          .to = "1402/12/29"}, "6,7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.tab * 100 + int(c.filter.searchKind) * 10 + int(c.filter.rangeKind));
        EXPECT_EQ(listed(c.filter), c.numbers);
    }
}

TEST_F(VoucherListTest, AnUnbalancedVoucherIsColouredAndEveryRowCanBeTicked)
{
    VoucherListModel model;
    ASSERT_TRUE(model.load({.tab = 3}));
    // locate gives a zero-based row, so voucher 5 is at row 4.
    EXPECT_EQ(model.locate("5"), 4);
    const QModelIndex unbalanced = model.index(4, VoucherListModel::kAmountColumn);
    // Voucher 5 has 500 in bed against 400 in bes. Voucher 1 has 100 in both, and its cell returns
    // no background at all, which leaves the view's own colour in place.
    EXPECT_EQ(unbalanced.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 128));
    EXPECT_EQ(unbalanced.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(model.index(0, VoucherListModel::kAmountColumn).data(Qt::BackgroundRole).isValid());   // balanced
    EXPECT_TRUE(model.tickAll(true));
    EXPECT_EQ(model.ticked().size(), 7);
    // The same model is loaded again on purpose: all seven ticks were set, and the reload has to
    // drop those whose vouchers are no longer listed.
    ASSERT_TRUE(model.load({.tab = 1}));
    EXPECT_EQ(model.ticked(), QList<int>{2});   // only what is listed stays ticked
    ASSERT_TRUE(model.load({.tab = 3, .searchKind = VoucherListFilter::BySharh, .search = "nothing"}));
    EXPECT_FALSE(model.tickAll(true));          // an empty list ticks nothing
    // The print takes the ticked vouchers of the list.
    report::Report r;
    voucherListReport({.tab = 3}, {2, 5}).buildInto(r);
    // Stops here if the dataset is missing, since the next line dereferences it. Two rows out of
    // the seven on tab 3 show that the ticked numbers narrow the report.
    ASSERT_NE(r.dataset(report::ListReport::kRows), nullptr);
    EXPECT_EQ(r.dataset(report::ListReport::kRows)->rowCount(), 2);
}

TEST_F(VoucherListTest, TheWindowFiltersByTabAndSearchAndTicksAll)
{
    Tsan w;
    TsanForm view(w);
    view.show();
    EXPECT_EQ(view.listModel()->rowCount(), 3);   // tab 0
    EXPECT_TRUE(view.list()->isColumnHidden(5));
    view.tabs()->setCurrentIndex(3);
    EXPECT_EQ(view.listModel()->rowCount(), 7);
    EXPECT_FALSE(view.list()->isColumnHidden(5));
    // Index 1 searches the description: "temp" occurs only in voucher 5, so ticking all must tick
    // that one alone.
    view.searchKind()->setCurrentIndex(1);
    QTest::keyClicks(view.search(), "temp");
    EXPECT_EQ(view.listModel()->rowCount(), 1);
    view.selectAll()->setChecked(true);
    EXPECT_EQ(view.listModel()->ticked(), QList<int>{5});
    view.search()->clear();
    QTest::keyClicks(view.search(), "zzz");
    // The box is still checked from the earlier step, and setChecked signals only a change, so it
    // is cleared first to make the next call count.
    view.selectAll()->setChecked(false);
    view.selectAll()->setChecked(true);
    EXPECT_FALSE(view.selectAll()->isChecked());   // an empty list unticks the box
    // Index 0 searches by number, which moves the current row and does not filter. The earlier
    // "zzz" must be gone and the typed x refused, leaving "6". Voucher 6 is then at row 5, which
    // also requires the full list to be back.
    view.searchKind()->setCurrentIndex(0);
    QTest::keyClicks(view.search(), "6x");
    EXPECT_EQ(view.search()->text(), "6");
    EXPECT_EQ(view.list()->currentIndex().row(), 5);
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_list.png")));
}
