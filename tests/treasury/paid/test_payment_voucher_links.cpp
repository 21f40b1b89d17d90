// The payment voucher opened by other documents, unseen, in the orders those documents use; and
// what its save writes for them: a loan's payment and instalments, paid instalments, the
// insurance agency's commission, all in the saving transaction.
#include "../received/ReceivedChequeFixture.h"

#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/paid/vouchers/pard.h"

#include <QDialog>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_payment_voucher_links {

// SoftwareType and ClearInsuranceFeePayment are globals that the insurance cases change. SetUp
// keeps the software type found at the start and TearDown puts it back, so those cases do not
// alter the ones that run after them.
class PaymentLinksTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        // The base comes first: it adds persons 40 and 41, which payment() uses as payee and
        // payer.
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        software_ = session().SoftwareType;
    }
    void TearDown() override
    {
        session().SoftwareType = software_;
        TFmain::ClearInsuranceFeePayment = false;
        // A hook may capture locals of a test body by reference. TearDown also runs after a failed
        // ASSERT has left the body early, so the hook is dropped here before anything can call it
        // with dead references.
        clearModalHook();
        ReceivedChequeTest::TearDown();
    }
    // A voucher paid by person 41 for payee 40, as a caller fills it after cls.
    static void payment(Tpar_s &e, const char *amount, const QString &date = QStringLiteral("1403/04/10"))
    {
        // cls comes before the fields, so that it cannot empty what is filled below. The link
        // fields of a caller (ParCallerKind, ParSourceKind, ParSourceNumber) may be set before
        // this call: the cases do so, and the saved row still carries them.
        e.cls();
        e.Label1 = Tpar_s::notStoredText();
        e.cod_n = QStringLiteral("40");
        // Assigning the text does not run the field's exit handler, so the helper calls it as
        // leaving the field would. The same holds for the change and exit calls below.
        e.cod_nExit();


        e.babat = QStringLiteral("پرداخت وام");
        e.edit_date1 = date;
        // The payer's type is chosen before the payer's code is entered, so that the code 41 is
        // read under type 1, a person.
        e.ParTYP_cmb = 1;
        e.ParTYP_cmbChange();
        e.Edit1 = QStringLiteral("41");
        e.Edit1Exit();
        e.mab = QString::fromUtf8(amount);
        // Puts the header in its Insert state, which makes the next save add a voucher rather than
        // change one.
        e.par.Append();
    }
    // The loan starts as requested and unpaid: status 1, and no payment voucher in nsanad_pay. A
    // successful save moves the status to 2 and fills the payment columns; after a failed one both
    // must still read as they do here.
    void loan(int srl) const
    {
        // By hand: rows of another module's tables, only the columns the case reads.
        run(QStringLiteral("INSERT INTO debt (srl_debt, c_debt, srl_kind_debt, srl_per, d_request, status, ril_request) "
                           "VALUES (%1, 1, 1, 40, '1402/09/01', 1, 1200000)")
                .arg(srl));
    }
    // Loan fields of a -17 caller.
    static void loanFields(Tpar_s &e, int srl, int count)
    {
        // The amounts are texts with separators, as the form holds them. MabRoundVam is the
        // rounding remainder, added to the first instalment alone: 100,000 + 50 gives 100050, and
        // the later ones stay at 100000. The fee of 2,000 ends in ril_karmozd of the loan.
        e.va = true;
        e.ParCallerKind = -17;
        e.ParSourceKind = QStringLiteral("v");
        e.ParSourceNumber = srl;
        e.codevam = 77;
        e.CountAghsat = count;
        e.MabHarGhest = QStringLiteral("100,000");
        e.MabRoundVam = *Money::parse(QStringLiteral("50"));
        e.mabkarmozd = QStringLiteral("2,000");
    }
    // One "date amount" text for each instalment of the loan with status 'v', in date order; rows
    // of another status under the same n_sanad are left out. The cast to numeric(19,0) drops
    // decimals, so the texts compare exactly.
    QStringList instalments(int srl) const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        // gtest allows a fatal ASSERT only in a function returning void. Here a failed query is
        // recorded and the list comes back empty.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT date1 || ' ' || mab::numeric(19,0) FROM gest WHERE status = 'v' AND n_sanad = %1 "
                                          "ORDER BY date1")
                               .arg(srl)));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int software_ = 0;
};

TEST(SolarMonths, AddedMonthsKeepTheDayOrTakeTheMonthsEnd)
{
    // The day is cut to the length of the target month and otherwise kept. 1402/06/31 plus 1 gives
    // 07/30, but plus 7 gives 1403/01/31, since month 1 has 31 days and the shorter months between
    // do not count. Month 12 has 29 days in 1402 and 30 in 1403, a leap year, so day 30 of month
    // 11 ends on the 29th in one and stays the 30th in the other. A negative count crosses the
    // year backwards.
    const struct {
        const char *from;
        int months;
        const char *to;
    } cases[] = {{"1402/06/31", 1, "1402/07/30"}, {"1402/10/15", 3, "1403/01/15"}, {"1402/11/30", 1, "1402/12/29"},
                 {"1403/11/30", 1, "1403/12/30"}, {"1402/12/29", 12, "1403/12/29"}, {"1403/01/31", -1, "1402/12/29"},
                 {"1402/06/31", 7, "1403/01/31"}};
    for (const auto &c : cases)
        EXPECT_EQ(solar::format(solar::addMonths(*solar::parse(QString::fromLatin1(c.from)), c.months)), QString::fromLatin1(c.to))
            << c.from << " + " << c.months;
}

TEST_F(PaymentLinksTest, AdvanceInTheOrderOfItsCallerThenOpenedAgainFromItsSource)
{
    QSqlDatabase db = mainConnection();
    // Create the list and the editor; va, -100, source "m" 12.
    auto list = std::make_unique<Tpard>();
    // Made with new so that the case can delete it midway and see the global par_s turn null with
    // it.
    auto *e = new Tpar_s;
    EXPECT_EQ(par_s, e);
    e->va = true;
    e->ParCallerKind = -100;
    e->ParSourceKind = QStringLiteral("m");
    e->ParSourceNumber = 12;
    // Nothing is saved for source "m" 12 yet, so the lookup must fail; this is what sends the
    // caller to a new voucher. The second half of the case makes the same call and expects true.
    ASSERT_FALSE(e->par.LocateSource(db, QStringLiteral("m"), 12));
    payment(*e, "1000");
    EXPECT_EQ(e->par.state(), ParHeader::State::Insert);
    e->ParCallerMode = 2;
    e->setEnabled(QStringLiteral("BitBtn2"), true);
    // Showing the editor after it has been filled must keep the payee already entered, as the
    // check of cod_n confirms.
    e->showproc();
    EXPECT_FALSE(e->enabled(QStringLiteral("SpinButton1")));
    EXPECT_EQ(e->cod_n, "40");
    e->BitBtn2Click();
    ASSERT_FALSE(e->Error);
    // After the save Label1 holds the voucher's number in place of the not-stored text, and it
    // must match the code of the header.
    const int n = e->Label1.toInt();
    ASSERT_GT(n, 0);
    EXPECT_EQ(e->par.code(), n);
    delete e;
    EXPECT_TRUE(par_s.isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT va || ' ' || n_sanad || ' ' || cod_name || ' ' || mab::numeric(19,0) FROM par")), "m 12 40 1000");

    // The same source again: its voucher, opened when shown; saved again, still one row.
    Tpar_s again;
    again.va = true;
    again.ParCallerKind = -100;
    again.ParSourceKind = QStringLiteral("m");
    again.ParSourceNumber = 12;
    ASSERT_TRUE(again.par.LocateSource(db, QStringLiteral("m"), 12));
    // LocateSource has placed the header on the stored row. Its code goes into Label1 before
    // FormShow, which then loads payee 40 and the amount, now written with a separator.
    again.Label1 = QString::number(again.par.code());
    again.ParCallerMode = 2;
    again.FormShow();
    EXPECT_EQ(again.cod_n, "40");
    EXPECT_EQ(again.mab, "1,000");
    again.mab = QStringLiteral("1500");
    again.BitBtn2Click();
    ASSERT_FALSE(again.Error);
    EXPECT_EQ(again.voucherNumber(), n);
    // The save of the opened voucher must change its row; a second row would mean that the source
    // was paid twice.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT va || ' ' || n_sanad || ' ' || mab::numeric(19,0) FROM par")), "m 12 1500");
}

TEST_F(PaymentLinksTest, StaffLoanInTheOrderThatShowsFirstAndTakesThePayeeFromTheCaller)
{
    Tpard list;
    Tpar_s e;
    e.va = true;
    e.ParCallerKind = -100;
    e.ParPayeeCode = 40;
    e.ParDescription = QStringLiteral("وام کارمند");
    // Shown while still empty, before the fields are filled. The source kind follows and the
    // source number comes last, yet the saved row must carry both.
    e.showproc();
    e.setEnabled(QStringLiteral("BitBtn2"), true);
    e.ParCallerMode = 2;
    e.ParSourceKind = QStringLiteral("q");
    payment(e, "700");
    e.ParSourceNumber = 13;
    // Both fields are emptied so that the next showproc is the one thing that can bring back
    // ParPayeeCode and ParDescription; otherwise the values left by payment() would hide a missing
    // refill.
    e.cod_n.clear();
    e.babat.clear();
    // The editor's own show applies the caller's payee and description.
    e.showproc();
    EXPECT_EQ(e.cod_n, "40");
    EXPECT_EQ(e.babat, "وام کارمند");
    EXPECT_EQ(e.n_dar, "علی رضايي");
    e.BitBtn2Click();
    ASSERT_FALSE(e.Error);
    EXPECT_EQ(text(QStringLiteral("SELECT va || ' ' || n_sanad || ' ' || babat FROM par")), "q 13 وام کارمند");
}

TEST_F(PaymentLinksTest, ACarSaleAgreementKeepsTheEditorEnabledAndTheListAlone)
{
    Tpard list;
    list.Enabled = false;
    Tpar_s e;
    // Mode 3 and mode 2 are compared on the same calls. Under 3 an open line form leaves the
    // editor enabled and closing leaves the list disabled; under 2 the editor is disabled while
    // the line form is open, and closing enables the list again.
    e.ParCallerMode = 3;
    e.lineFormOpen(true);
    EXPECT_TRUE(e.Enabled);
    e.FormClose();
    EXPECT_FALSE(list.Enabled);
    Tpar_s other;
    other.ParCallerMode = 2;
    other.lineFormOpen(true);
    EXPECT_FALSE(other.Enabled);
    other.lineFormOpen(false);
    other.FormClose();
    EXPECT_TRUE(list.Enabled);
}

TEST_F(PaymentLinksTest, LoanPaymentWritesTheLoanAndTwelveInstalmentsAfterItsQuestion)
{
    loan(5);
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO gest (date1, mab, n_sanad, status, va, tik) VALUES ('1402/01/01', 9, 5, 'v', '1', 0), "
                       "('1402/01/01', 8, 5, 'x', '1', 0)"));
    Tpar_s e;
    loanFields(e, 5, 12);
    payment(e, "1200000", QStringLiteral("1402/10/15"));
    e.ParCallerMode = 2;
    // Answer 1 is "yes" to the question whether the instalments are to be written; answer 2, used
    // further down, is "no".
    MessageAnswers answers({1});
    e.BitBtn2Click();
    ASSERT_FALSE(e.Error);
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامی آیا مایل به ثبت اقساط می باشید؟"))});
    const int n = e.voucherNumber();
    QStringList expected;
    // Instalments start one month after the payment: 1402/10/15 gives 1402/11/15 first, and the
    // third falls on 1403/01/15, in the next year. Each date is counted from the payment date, not
    // from the instalment before it.
    for (int i = 0; i < 12; ++i) {
        const solar::Date d = solar::addMonths({1402, 10, 15}, i + 1);
        expected << solar::format(d) + (i == 0 ? QStringLiteral(" 100050") : QStringLiteral(" 100000"));
    }
    // An exact match also proves that the old 'v' row of 1402/01/01 was replaced. The 'x' row with
    // the same n_sanad belongs to something else and must survive, as counted below.
    EXPECT_EQ(instalments(5), expected);
    EXPECT_EQ(expected.value(2).left(10), "1403/01/15");
    EXPECT_EQ(text(QStringLiteral("SELECT sharh || '|' || codp || '|' || va || '|' || tik FROM gest WHERE status = 'v' ORDER BY date1 LIMIT 1")),
              QStringLiteral("وام شماره 77 سند پرداخت %1 قسط(1)|40|1|0").arg(n));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gest WHERE status = 'x'")), 1);
    // The loan takes its payment data from the voucher: date, amount, description and number, with
    // the fee from the caller and status 2.
    EXPECT_EQ(text(QStringLiteral("SELECT ril_karmozd::numeric(19,0) || ' ' || status || ' ' || d_pay || ' ' || ril_pay::numeric(19,0) || ' ' "
                                  "|| des_debt || ' ' || nsanad_pay FROM debt WHERE srl_debt = 5")),
              QStringLiteral("2000 2 1402/10/15 1200000 پرداخت وام %1").arg(n));
    EXPECT_EQ(text(QStringLiteral("SELECT va || n_sanad FROM par")), "v5");

    // Paid again, "خير": the instalments stay, the loan row follows the voucher.
    Tpar_s again;
    loanFields(again, 5, 12);
    // An amount that differs from the stored instalments: had they been written again in spite of
    // the "no", they would read 1 instead of 100000.
    again.MabHarGhest = QStringLiteral("1");
    ASSERT_TRUE(again.gotopar(n));
    again.mab = QStringLiteral("1300000");
    MessageAnswers no({2});
    again.BitBtn2Click();
    ASSERT_FALSE(again.Error);
    EXPECT_EQ(instalments(5), expected);
    EXPECT_EQ(text(QStringLiteral("SELECT ril_pay::numeric(19,0) FROM debt WHERE srl_debt = 5")), "1300000");
}

TEST_F(PaymentLinksTest, ALoanPaidOnTheLastDayOfAMonthGetsMonthEnds)
{
    loan(6);
    Tpar_s e;
    loanFields(e, 6, 4);
    // The payment falls on day 31 while the months that follow have 30 days, so every instalment
    // lands on a month's end.
    payment(e, "400000", QStringLiteral("1402/06/31"));
    e.ParCallerMode = 2;
    MessageAnswers answers({1});
    e.BitBtn2Click();
    ASSERT_FALSE(e.Error);
    EXPECT_EQ(instalments(6), (QStringList{"1402/07/30 100050", "1402/08/30 100000", "1402/09/30 100000", "1402/10/30 100000"}));
}

TEST_F(PaymentLinksTest, AFailureAfterTheQuestionSavesNothing)
{
    loan(7);
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO gest (date1, mab, n_sanad, status, va, tik) VALUES ('1402/01/01', 9, 7, 'v', '1', 0)"));
    Tpar_s e;
    loanFields(e, 7, 3);
    payment(e, "300000", QStringLiteral("1402/10/15"));
    e.ParCallerMode = 2;
    // callerUpdates is the caller's own step in the save. Returning false makes the whole save
    // fail, and the text it leaves in *error is appended to the message the user sees.
    e.callerUpdates = [](QSqlDatabase &, int, QString *error) {
        *error = QStringLiteral("نمونه");
        return false;
    };
    // Two boxes appear in this order: the question about the instalments, answered "yes", and then
    // the error message.
    MessageAnswers answers({1, 1});
    e.BitBtn2Click();
    EXPECT_TRUE(e.Error);
    EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(QStringLiteral("خطا در ثبت سند پرداخت. نمونه")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM par")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 't'")), 0);
    // The "yes" had asked for new instalments, so the old row still being there shows that their
    // replacement was rolled back together with the voucher, its kol lines and the loan's update.
    EXPECT_EQ(instalments(7), QStringList{"1402/01/01 9"});
    EXPECT_EQ(text(QStringLiteral("SELECT status || ' ' || COALESCE(nsanad_pay, 0) FROM debt WHERE srl_debt = 7")), "1 0");
}

TEST_F(PaymentLinksTest, GestPPaysThreeInstalmentsAndAfterALinkedVoucherStaysUntied)
{
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO gestp (code, date1, codp, mab, va) VALUES (101, '1403/02/01', 40, 1000000, '1'), "
                       "(102, '1403/03/01', 40, 1000000, '1'), (103, '1403/04/01', 40, 1000000, '1'), (104, '1403/05/01', 40, 1000000, '1')"));
    Tpard list;
    // A voucher tied to a document first.
    {
        // This editor is gone at the end of the block, but the voucher GestP opens next must not
        // inherit its -100 or its source "m" 3.
        Tpar_s linked;
        linked.ParCallerKind = -100;
        linked.ParSourceKind = QStringLiteral("m");
        linked.ParSourceNumber = 3;
        linked.ParCallerMode = 2;
        payment(linked, "10");
        linked.BitBtn2Click();
        ASSERT_FALSE(linked.Error);
    }
    QString amount;
    // The starting values differ from the expected 0, so the checks fail if the hook never meets
    // the voucher form.
    int source = -1, kind = 1;
    // Stands in for the user at the modal voucher form. It first notes what GestP prepared, then
    // chooses payer 41 and saves; a dialog of another kind gets 0. The result 1 tells GestP that
    // the voucher was saved.
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<Tpar_sForm *>(&d);
        if (!view)
            return 0;
        Tpar_s &c = view->controller;
        amount = c.mab;
        source = c.ParTYP_cmb;
        kind = c.ParCallerKind;
        c.ParTYP_cmb = 1;
        c.ParTYP_cmbChange();
        c.Edit1 = QStringLiteral("41");
        c.Edit1Exit();
        c.BitBtn2Click();
        return c.Error ? 0 : 1;
    });
    list.GestP(QStringLiteral("40"), {}, QStringLiteral("اقساط"), {101, 102, 103}, QStringLiteral("0"), QStringLiteral("0"));
    clearModalHook();
    // The amount is the sum of the three chosen instalments, 3 × 1,000,000.
    EXPECT_EQ(amount, "3,000,000");
    EXPECT_EQ(source, 0);
    EXPECT_EQ(kind, 0);
    const int n = count(QStringLiteral("SELECT max(code) FROM par"));
    EXPECT_EQ(text(QStringLiteral("SELECT va || n_sanad || ' ' || mab::numeric(19,0) FROM par WHERE code = %1").arg(n)), "a0 3000000");
    // The chosen instalments turn to va 2 and carry the number of the voucher that paid them.
    // Instalment 104, of the same person but not in the list, stays at 1 without a voucher.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(code || ':' || va || ':' || COALESCE(id_par, 0), ' ' ORDER BY code) FROM gestp")),
              QStringLiteral("101:2:%1 102:2:%1 103:2:%1 104:1:0").arg(n));
}

TEST_F(PaymentLinksTest, InsuranceCommissionOnTheFirstSaveAndAfterItsQuestion)
{
    session().SoftwareType = 52;
    TFmain::ClearInsuranceFeePayment = true;
    // By hand: rows of another module's tables, only the columns the case reads.
    run(QStringLiteral("INSERT INTO bime_sabt (srl_bime_sabt, bimename) VALUES (9, '123/45')"));
    // The rate is found by the part of the policy name before the slash: '123/45' takes 10 percent
    // from '123'. The row '12' with 50 is there to catch a match on a mere beginning.
    run(QStringLiteral("INSERT INTO karmozdkargozari (codesodoor, poorsant) VALUES ('123', 10), ('12', 50)"));
    run(QStringLiteral("INSERT INTO pardakht_bime (numbime, sabt, sharh) VALUES (9, 1, 'پرداخت شده'), (8, 1, 'ديگر')"));
    const auto policy = [](Tpar_s &e) {
        e.ParCallerKind = -100;
        e.ParSourceKind = QStringLiteral("b");
        e.ParSourceNumber = 9;
        e.ParCallerMode = 2;
    };
    Tpar_s e;
    policy(e);
    payment(e, "500000");
    e.BitBtn2Click();
    ASSERT_FALSE(e.Error);
    const int n = e.voucherNumber();
    // string_agg joins every row of the table, so a second commission for the same voucher would
    // show up as extra text.
    const QString fee = QStringLiteral("SELECT string_agg(idbime || ' ' || idsanad || ' ' || karmozd::numeric(19,0), ',') FROM bimekarmozd");
    // 10 percent of 500,000 is 50,000, and this first save asks no question. With
    // ClearInsuranceFeePayment set it also resets the fee payment of policy 9, leaving that of
    // policy 8 as it was.
    EXPECT_EQ(text(fee), QStringLiteral("9 %1 50000").arg(n));
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(numbime || ':' || sabt || ':' || COALESCE(sharh, '-'), ' ' ORDER BY numbime) "
                                  "FROM pardakht_bime")),
              "8:1:ديگر 9:0:-");

    // "No" goes first: the commission must stay at 50000 although the voucher now says 600,000.
    // "Yes" then brings it to 60000. In the other order the 60000 already stored would hide
    // whether "no" has any effect.
    for (const int answer : {2, 1}) {
        Tpar_s again;
        policy(again);
        ASSERT_TRUE(again.gotopar(n));
        again.mab = QStringLiteral("600000");
        MessageAnswers answers({answer});
        again.BitBtn2Click();
        ASSERT_FALSE(again.Error);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("مبلغ کارمزد بيمه به روز رساني شود؟"))});
        EXPECT_EQ(text(fee), QStringLiteral("9 %1 %2").arg(n).arg(answer == 1 ? 60000 : 50000));
    }
}

TEST_F(PaymentLinksTest, InsuranceInstalmentsGetACommissionEachByTheirPolicy)
{
    session().SoftwareType = 52;
    // By hand: rows of another module's tables, only the columns the case reads.
    run(QStringLiteral("INSERT INTO bime_sabt (srl_bime_sabt, bimename) VALUES (9, '123/45'), (10, '7/1')"));
    run(QStringLiteral("INSERT INTO karmozdkargozari (codesodoor, poorsant) VALUES ('123', 10), ('7', 20)"));
    // Instalment 203 has another status and gets no commission, although its n_sanad names a known
    // policy. The voucher still covers it: 1000 + 2000 + 3000 = 6000.
    run(QStringLiteral("INSERT INTO gestp (code, mab, va, status, n_sanad) VALUES (201, 1000, '1', 'b', 9), (202, 2000, '1', 'b', 10), "
                       "(203, 3000, '1', 'x', 10)"));
    Tpar_s e;
    payment(e, "6000");
    e.ParCallerMode = 2;
    e.IsGesp = true;
    e.gestGroup = {201, 202, 203};
    e.BitBtn2Click();
    ASSERT_FALSE(e.Error);
    // Each instalment uses the rate of its own policy: 10 percent of 1000 is 100, and 20 percent
    // of 2000 is 400.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(idghest || ' ' || idbime || ' ' || karmozd::numeric(19,0), ',' ORDER BY idghest) "
                                  "FROM bimekarmozd")),
              "201 9 100,202 10 400");
}

}
