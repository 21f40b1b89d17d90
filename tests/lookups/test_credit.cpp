// The customer credit check against a document being saved.
#include "LookupsFixture.h"
#include "support/Builders.h"
#include "core/db/AccountServices.h"
#include "core/values/Dates.h"
#include "core/db/CreditCheck.h"
#include "core/values/Clock.h"
#include "support/MessageAnswers.h"

using namespace kdtest;

namespace {

QString refusal() { return MessageAnswers::asShown(CreditCheck::refusalText()); }

}

class Credit : public LookupsTest {
protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        ASSERT_TRUE(add(Person{.code = 30, .name = "رضايي"}));
        today_ = TDates::datetoshams(true, Clock::today());
        yesterday_ = TDates::datetoshams(true, Clock::today().addDays(-1));
        tomorrow_ = TDates::datetoshams(true, Clock::today().addDays(1));
    }
    void limits(int detail2, const QString &total, double cash, double cheque)
    {
        ASSERT_TRUE(add(PersonDetail{.idmaster = 30, .va = 4, .tabaghehbandiid = detail2, .comment = total, .darfn = cash, .darfm = cheque}));
    }
    // An old-model cheque row by hand: the credit check reads only these columns.
    void cheque(const QString &mab, const QString &pas, const QString &due, const QString &noa = "q", int n = 1, int taf2 = 0)
    {
        // The cheque rows by hand, in the state the case starts from.
        exec("INSERT INTO chek (code_p, mab, pas, datch, noa_sa, n_sa, taf2) VALUES (30, ?::numeric, ?, ?, ?, ?, ?)",
             {mab, pas, due, noa, n, taf2});
    }
    // Runs the check through the main window; a refusal must show its message, an allowed
    // document none.
    void expect(bool allowed, qint64 cheque, qint64 cash, int nature, const QString &detail2 = "0", qint64 total = 0)
    {
        MessageAnswers answers(allowed ? QList<int>() : QList<int>{1});
        EXPECT_EQ(TAccountServices::chekEtebar("30", "500", Money::fromWhole(cheque), Money::fromWhole(cash), detail2,
                                             Money::fromWhole(total), quint8(nature)),
                  allowed)
            << cheque << " " << cash << " " << nature;
        EXPECT_EQ(answers.texts(), allowed ? QStringList() : QStringList{refusal()});
    }
    QString today_, yesterday_, tomorrow_;
};

TEST_F(Credit, WithoutLimitsEverythingPasses)
{
    expect(true, 1000000, 1000000, CreditCheck::Debtor);
}

TEST_F(Credit, TotalLimitLessChequesAndRemainder)
{
    limits(0, "1,000", 0, 0);
    cheque("300", "v", today_);
    expect(false, 300, 500, CreditCheck::Debtor);
    expect(true, 300, 500, CreditCheck::Creditor);
    expect(true, 300, 500, CreditCheck::Settled);
    expect(true, 200, 500, CreditCheck::Debtor);
    // The account's remainder counts, the document's own rows do not.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 30, .bed = "600", .va = "f", .n_sanad = 77}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 30, .bed = "5000", .va = "f", .n_sanad = 500}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 30, .bed = "5000", .cod_n = 500, .va = "w"}));
    expect(false, 0, 101, CreditCheck::Debtor);
    expect(true, 0, 100, CreditCheck::Debtor);
}

TEST_F(Credit, ACustomerInCreditKeepsHisWholeLimits)
{
    // He paid 5,000 in advance: he owes nothing, so nothing is taken off his limits.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 30, .bes = "5000", .va = "q", .n_sanad = 9}));
    limits(0, "1000", 0, 0);
    expect(true, 0, 1000, CreditCheck::Debtor);
    expect(false, 0, 1001, CreditCheck::Debtor);
    exec("DELETE FROM detailtbl WHERE idmaster = 30");
    limits(0, "", 500, 0);
    expect(true, 0, 500, CreditCheck::Debtor);
    expect(false, 0, 501, CreditCheck::Settled);
}

TEST_F(Credit, CashAndChequeLimits)
{
    limits(0, "", 500, 1000);
    expect(false, 0, 600, CreditCheck::Settled);
    expect(false, 0, 600, CreditCheck::Debtor);
    expect(true, 0, 600, CreditCheck::Creditor);
    cheque("900", "m", today_);
    expect(false, 200, 0, CreditCheck::Debtor);
    expect(true, 100, 0, CreditCheck::Debtor);
    expect(true, 200, 0, CreditCheck::Creditor);
}

TEST_F(Credit, WhichChequesAreOutstanding)
{
    limits(0, "1000", 0, 0);
    cheque("400", "v", today_, "f", 500);       // received by this very document: left out
    cheque("400", "K", yesterday_);             // passed on, already due: left out
    cheque("100", "p", tomorrow_);              // neither held nor passed on
    expect(true, 1000, 0, CreditCheck::Debtor);
    cheque("1", "K", tomorrow_);                // passed on, not yet due: counts
    expect(false, 1000, 0, CreditCheck::Debtor);
    expect(true, 999, 0, CreditCheck::Debtor);
}

TEST_F(Credit, DetailTwoLimitsOnlyWithoutATotal)
{
    limits(0, "10000", 0, 0);
    limits(9, "100", 0, 0);
    cheque("50", "v", today_, "q", 1, 9);
    cheque("5000", "v", today_, "q", 1, 3);
    // The detail-2 row's limit, with only that account's cheques.
    expect(true, 0, 50, CreditCheck::Debtor, "9");
    expect(false, 0, 51, CreditCheck::Debtor, "9");
    // A total given: the general limits, all cheques.
    expect(true, 0, 0, CreditCheck::Debtor, "9", 4950);
    expect(false, 0, 0, CreditCheck::Debtor, "9", 4951);
    // A detail-2 account without its own row: the general limits.
    expect(true, 0, 4950, CreditCheck::Debtor, "4");
}

TEST_F(Credit, ATotalLimitThatIsNoNumberIsRefusedWithItsReason)
{
    limits(0, "ده هزار", 0, 0);
    MessageAnswers answers({1});
    EXPECT_FALSE(TAccountServices::chekEtebar("30", "1", Money(), Money::fromWhole(1), "0", Money(), 0));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("سقف اعتبار ثبت شده براي اين شخص عدد نمي باشد")});
}
