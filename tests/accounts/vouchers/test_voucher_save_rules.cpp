// The checks a voucher's save makes before writing: totals, the temporary state, and the nature
// of the general accounts over stored and staged lines.
#include "VoucherFixture.h"
#include "accounts/vouchers/VoucherModel.h"
#include "accounts/vouchers/VoucherSaveRules.h"
#include "core/db/Connections.h"
#include "support/Builders.h"

using namespace kdtest;
using namespace vouchers;

// Covers two kinds of check made before a voucher is written. The first works on totals alone and
// needs no database, so it takes no fixture: the refusal text and the temporary flag are both
// derived from the same four sums. The second adds an account's stored lines to those staged for
// the voucher and compares the balance with the account's nature.
TEST(VoucherSaveRules, TotalsAndTheTemporaryState)
{
    struct Case {
        int bed, bes, bedDollar, besDollar;
        bool temporary;
        const char *refusal;
        int temp;
    };
    // Zero totals are refused even with the temporary box ticked. Ticking it lets 100 against 90
    // pass with flag 1, but 100 against 100 still gives 0, as nothing is out of balance.
    for (const Case &c : {Case{0, 0, 0, 0, true, "سندي ثبت نشده است", 0},
                          Case{100, 90, 0, 0, false, "جمع مقادير بدهكار و بستانكار مغايرت دارد جمع مقادير بايد مساوي باشد", 0},
                          Case{100, 100, 5, 0, false, "جمع مقادير بدهكار و بستانكار دلار مغايرت دارد جمع مقادير بايد مساوي باشد", 0},
                          Case{100, 90, 0, 0, true, "", 1}, Case{100, 100, 0, 0, true, "", 0}, Case{100, 100, 0, 0, false, "", 0}}) {
        SCOPED_TRACE(c.bed * 1000 + c.bes);
        const LineTotals t{Money::fromWhole(c.bed), Money::fromWhole(c.bes), Money::fromWhole(c.bedDollar), Money::fromWhole(c.besDollar)};
        EXPECT_EQ(totalsRefusal(t, c.temporary), QString::fromUtf8(c.refusal));
        EXPECT_EQ(temporaryFlag(t, c.temporary), c.temp);
    }
}

class VoucherNature : public VoucherTest {};

TEST_F(VoucherNature, AGeneralAccountAgainstItsNatureIsFound)
{
    // The debit goes to a different general account, so the one under test is left with a credit
    // balance of 500.
    const int stored = voucher("1402/02/01", {kdtest::VoucherLine{.codk = general, .bes = 500}, kdtest::VoucherLine{.codk = general + 100000, .bed = 500}});
    ASSERT_GT(stored, 0);
    exec("DROP TABLE IF EXISTS pg_temp.tmp_tempsanad");
    VoucherWriter writer;
    ASSERT_TRUE(writer.stage({line(personTaf, 100, 0), line(plainTaf, 0, 100)}));
    // The plain line's credit is on the same general account: stored -500, staged 0.
    exec("UPDATE tmp_tempsanad SET codekol_ = NULL WHERE bes <> 0");

    struct Case {
        int mah;
        int voucher;   // the voucher being edited (its stored lines left out)
        bool conflict;
    };
    // The balance is -500, which conflicts with mah 0 but not with 1 or 2. Leaving out the stored
    // voucher brings it to 0, which conflicts with nothing; -1 leaves no voucher out.
    for (const Case &c : {Case{0, -1, true}, Case{1, -1, false}, Case{2, -1, false}, Case{0, stored, false}}) {
        SCOPED_TRACE(c.mah * 100 + c.voucher);
        exec(QStringLiteral("UPDATE ko SET mah = %1 WHERE code = %2").arg(c.mah).arg(general));
        const auto found = FindNatureConflict(mainConnection(), c.voucher);
        EXPECT_EQ(found.has_value(), c.conflict);
        if (found)
            EXPECT_EQ(natureConflictMessage(*found), "مانده حساب کل «کل» با ماهيت حساب مغايرت دارد");
    }
}
