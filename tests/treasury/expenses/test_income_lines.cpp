// The other-incomes list: entries of existing codes with the transfer's description, the amount
// text of a negative entry, and each part of the filter on the loaded entries.
#include "core/db/Connections.h"
#include "treasury/expenses/IncomeLines.h"
#include "support/AccountsFixture.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kdtest;

namespace {

// Loads six hand-written entries into lines before each test; the tests then read the joined texts
// or run IncomeLines::passes over that list through shown(). The five entries that load keep their
// number order, so lines[i] holds entry i + 1, and a row added between them would shift the
// indexes the first test reads.
class IncomeLinesTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // SQL below from running on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        sql("DELETE FROM l_dar WHERE code <> 0");
        sql("DELETE FROM dara");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO l_dar (code, sharh, mab, moe) VALUES (3, 'خدمات', 0, 9002), (5, 'تعمير', 0, 9002)");
        sql("INSERT INTO havale (code, sharh) VALUES (70, 'انتقال اجاره'), (71, '  ')");
        // Entries 3 and 5 are of type 'h' and point through n_sanad at transfers 70 and 71, the
        // second with a blank description. Entry 6 carries code 99, which l_dar does not hold.
        sql("INSERT INTO dara (code, date1, hasel, sharh, mab, va, type, n_sanad, numsanad) VALUES "
            "(1, '1403/01/10', 3, 'نصب_کولر', 2500, 0, 'd', 0, NULL), "
            "(2, '1403/02/15', 5, 'برگشت', -1250000, 0, 'd', 0, NULL), "
            "(3, '1403/03/01', 3, 'حواله', 900, -1, 'h', 70, NULL), "
            "(4, '1403/03/05', 5, 'سند', 400, -7, 's', 0, 12), "
            "(5, '1403/03/09', 3, 'بي شرح', 300, -1, 'h', 71, NULL), "
            "(6, '1403/04/01', 99, 'کد ناموجود', 100, 0, 'd', 0, NULL)");
        ASSERT_TRUE(IncomeLines::load(mainConnection(), lines));
    }
    QList<int> shown(const IncomeLines::Filter &f)
    {
        QList<int> out;
        for (const IncomeLine &l : lines)
            if (IncomeLines::passes(l, f))
                out << l.codedara;
        return out;
    }
    QList<IncomeLine> lines;
};

}

TEST_F(IncomeLinesTest, TheListJoinsItsCodesAndTheTransfersDescription)
{
    ASSERT_EQ(lines.size(), 5);   // code 99 does not exist
    EXPECT_EQ(lines[2].sharhd, QStringLiteral("حواله - انتقال اجاره"));
    // Transfer 71's description is only spaces, so the entry keeps its own text with no dash after
    // it.
    EXPECT_EQ(lines[4].sharhd, QStringLiteral("بي شرح"));
    EXPECT_EQ(lines[1].mabShow, QStringLiteral("(1,250,000)"));
    EXPECT_TRUE(lines[1].negative());
    EXPECT_EQ(lines[0].mabShow, QStringLiteral("2,500"));
    EXPECT_EQ(lines[0].sharh_b, QStringLiteral("خدمات"));
    EXPECT_EQ(lines[3].numsanad, QStringLiteral("12"));
    const auto rows = IncomeLines::printRows({&lines[1]});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].size(), 17);
}

TEST_F(IncomeLinesTest, EachPartOfTheFilter)
{
    using F = IncomeLines::Filter;
    struct Case {
        const char *what;
        std::function<void(F &)> set;
        QList<int> codes;
    };
    // Text is matched as written: "_" finds entry 1 alone, where an SQL wildcard would find all
    // five. Range ends are inclusive, and an amount bound may carry separators: 350 to "2,500"
    // keeps 2500, 900 and 400 and drops 300 and -1250000. A lower bound of 0 turns the amount
    // range off altogether, so 2500 passes in spite of the upper bound 500.
    const Case cases[] = {
        {"nothing", [](F &) {}, {1, 2, 3, 4, 5}},
        {"description, literally", [](F &f) { f.text = QStringLiteral("_"); }, {1}},
        {"the transfer's description", [](F &f) { f.text = QStringLiteral("اجاره"); }, {3}},
        {"number mode only positions", [](F &f) { f.field = 0; f.text = QStringLiteral("3"); }, {1, 2, 3, 4, 5}},
        {"a date's text", [](F &f) { f.field = 1; f.text = QStringLiteral("/03/"); }, {3, 4, 5}},
        {"a code", [](F &f) { f.code = 5; }, {2, 4}},
        {"a date range", [](F &f) { f.limit = true; f.from = "1403/02/01"; f.to = "1403/03/05"; }, {2, 3, 4}},
        {"a number range", [](F &f) { f.limit = true; f.rangeKind = 1; f.from = "2"; f.to = "4"; }, {2, 3, 4}},
        {"an amount range", [](F &f) { f.limit = true; f.rangeKind = 2; f.from = "350"; f.to = "2,500"; }, {1, 3, 4}},
        {"a bound 0 limits nothing", [](F &f) { f.limit = true; f.rangeKind = 2; f.from = "0"; f.to = "500"; }, {1, 2, 3, 4, 5}},
        {"accounting vouchers", [](F &f) { f.vouchers = 1; }, {4}},
        {"all but vouchers", [](F &f) { f.vouchers = 2; }, {1, 2, 3, 5}},
        {"parts joined", [](F &f) { f.code = 3; f.vouchers = 2; f.limit = true; f.from = "1403/03/01"; f.to = "1403/12/29"; }, {3, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, under which the text searches the description and a
        // range is over dates.
        F f;
        c.set(f);
        EXPECT_EQ(shown(f), c.codes);
    }
}
