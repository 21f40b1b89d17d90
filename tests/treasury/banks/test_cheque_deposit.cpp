// Depositing a received cheque of the old model into a bank: its rows and dates, the bank's
// balance, the question, and two connections depositing one cheque.
#include "TreasuryFixture.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/values/SolarCalendar.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/banks/ChequeDeposit.h"
#include "treasury/banks/bank_.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

// Puts cheques into the table in a chosen state, deposits them, and compares the cheque row, its
// ledger lines and the audit count. The state letter in pas steers everything: "m" is a cheque in
// hand, "g" a returned one, and a deposit turns it into "v" with the bank in karg. A caller passes
// the letter it last saw, and the deposit goes through only while the row still carries it. One
// case goes through the bank list window, the others call ChequeDeposit directly.
class ChequeDepositTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // The window is reached through the global bank_ and may be left from an earlier case, so
        // a case that uses it sets the caller fields itself.
        if (!bank_)
            new Tbank_;
        // Person 40 is the payer named in code_p by every cheque of addCheque().
        ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي"}));
        bank = saveBank(bankEntry());
    }
    // The two dates differ on purpose: an expected line with 1403/06/20 took datch, one with
    // 1403/02/10 took date_d.
    void addCheque(int num, const QString &pas) const
    {
        // The cheque rows by hand, in the state the case starts from.
        run(QStringLiteral("INSERT INTO hesab1.chek (num_ch, code_p, num_chek, datch, date_d, mab, pas) "
                                "VALUES (%1, 40, '778899', '1403/06/20', '1403/02/10', 3500000, '%2')").arg(num).arg(pas));
    }
    // Lists the cheque's lines of kind 'b' in num_kol order, one string each, and an empty list
    // when there are none. The values go into a single arg() call, which substitutes in one pass,
    // so a percent sign inside a value is not taken for a marker.
    QStringList rows(int num) const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        q.exec(QStringLiteral("SELECT codkol, noa, n_sanad, date1, sharh, bed, bes FROM kol WHERE va = 'b' AND cod_n = %1 "
                              "ORDER BY num_kol").arg(num));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6/%7").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                              q.value(3).toString(), q.value(4).toString(),
                                                              q.value(5).toString(), q.value(6).toString());
        return out;
    }
    int bank = 0;
};

// A cheque in hand gives two lines, the bank's debit dated datch and a credit on account 3 dated
// today. A returned cheque first gets an extra debit on account 1, dated date_d. The credit
// carries the bank's code in n_sanad, where the debits have 0.
TEST_F(ChequeDepositTest, RowsOfAChequeInHandAndOfAReturnedOne)
{
    const QString description = QStringLiteral("چك وارده(%1) 1403/06/20 ش 778899");
    const QString today = solar::today();
    addCheque(5, "m");
    addCheque(6, "g");
    const QString balanceBefore = text(QStringLiteral("SELECT mog_n::text FROM hesab1.bank WHERE code = %1").arg(bank));
    for (int num : {5, 6}) {
        SCOPED_TRACE(num);
        const auto r = ChequeDeposit::deposit(mainConnection(), num, num == 5 ? "m" : "g", bank);
        ASSERT_EQ(r.result, ChequeDeposit::Result::Deposited);
        EXPECT_EQ(r.payer, 40);
        EXPECT_EQ(text(QStringLiteral("SELECT pas || karg FROM hesab1.chek WHERE num_ch = %1").arg(num)), QStringLiteral("v%1").arg(bank));
    }
    EXPECT_EQ(rows(5), (QStringList{QStringLiteral("%1 d 0 1403/06/20 %2 3500000.0000/0.0000").arg(bank).arg(description.arg(5)),
                                    QStringLiteral("3 b %1 %2 خواباندن چك به حساب بانك 0.0000/3500000.0000").arg(bank).arg(today)}));
    EXPECT_EQ(rows(6), (QStringList{QStringLiteral("1 b 0 1403/02/10 %1 3500000.0000/0.0000").arg(description.arg(6)),
                                    QStringLiteral("%1 d 0 1403/06/20 %2 3500000.0000/0.0000").arg(bank).arg(description.arg(6)),
                                    QStringLiteral("3 b %1 %2 خواباندن چك به حساب بانك 0.0000/3500000.0000").arg(bank).arg(today)}));
    EXPECT_EQ(events(120), 2);
    TAccountServices::hesab_kol_bank();
    // Both cheques debited the bank with 3,500,000 in the ledger, yet mog_n must read the same
    // after hesab_kol_bank() has run.
    EXPECT_EQ(text(QStringLiteral("SELECT mog_n::text FROM hesab1.bank WHERE code = %1").arg(bank)), balanceBefore);
}

// Answering 2 must leave the cheque, the ledger and the audit untouched. The window keeps the
// cheque it was given, so a second select() answered with 1 completes the deposit.
TEST_F(ChequeDepositTest, ThroughTheBankListNoChangesNothing)
{
    addCheque(7, "m");
    bank_->BankCallerCode = 2;
    bank_->depositCheque = 7;
    bank_->depositChequePas = "m";
    bank_->FormShow();
    {
        MessageAnswers answers({2});
        bank_->select();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(ChequeDeposit::question())});
    }
    EXPECT_EQ(text("SELECT pas FROM hesab1.chek WHERE num_ch = 7"), "m");
    EXPECT_TRUE(rows(7).isEmpty());
    EXPECT_EQ(events(120), 0);
    {
        MessageAnswers answers({1});
        bank_->select();
    }
    EXPECT_EQ(rows(7).size(), 2);
    EXPECT_EQ(bank_->codebank, bank);
}

// Both stations saw the cheque as "m". The first deposit changes that, so the second has to
// compare again inside deposit(), reports Changed and adds no lines or event.
TEST_F(ChequeDepositTest, TwoConnectionsDepositTheChequeOnce)
{
    addCheque(8, "m");
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_workstation"));
    ASSERT_TRUE(other.open());
    // The search path belongs to the server session, so the new connection needs its own before
    // unqualified table names resolve.
    QSqlQuery(other).exec(QStringLiteral("SET search_path TO hesab1, public"));
    // The second workstation's list still shows the cheque in hand.
    ASSERT_EQ(ChequeDeposit::checkUnchanged(other, 8, "m").result, ChequeDeposit::Result::Deposited);
    ASSERT_EQ(ChequeDeposit::deposit(mainConnection(), 8, "m", bank).result, ChequeDeposit::Result::Deposited);
    const auto second = ChequeDeposit::deposit(other, 8, "m", bank);
    EXPECT_EQ(second.result, ChequeDeposit::Result::Changed);
    EXPECT_EQ(second.message, "ماهیت چک تغییر داده شده است لطفا دوباره تلاش کنید");
    EXPECT_EQ(rows(8).size(), 2);
    EXPECT_EQ(events(120), 1);
    other.close();
    // The last handle has to be released before removeDatabase(), otherwise Qt still counts the
    // connection as in use.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("second_workstation"));
}
