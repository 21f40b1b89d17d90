// Received cheques of the class model: registration and its checks, receipts of every posting
// kind with their lines and fees, saving again, deletion, undo, receiving again, and two
// workstations on one cheque.
#include "ReceivedChequeFixture.h"

#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "treasury/received/cheques/Checkque_daryafti_Action.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace kdtest;
using R = TResidCeckque_daryafti;

// Walks the whole kind table, so a kind added there is checked too. The eight numbers in the list
// must give an empty set of allowed earlier states; a kind outside the list must give at least
// one, or the test fails.
TEST_F(ReceivedChequeTest, AllowedStatesOfEachKind)
{
    for (const auto &k : ChequeKinds::kinds()) {
        SCOPED_TRACE(int(k.kind));
        const bool first = QList<int>{0, 1, 11, 12, 13, 14, 16, 18}.contains(int(k.kind));
        EXPECT_EQ(TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(k.kind).isEmpty(), first);
    }
    // The trailing space belongs to the stored text. The comparison is exact, so trimming the
    // table's strings breaks these two checks.
    EXPECT_EQ(ChequeKinds::statusText(TCheckqueStatus::FTSpendedCheckqueStatus), "خرج شده ");
    EXPECT_EQ(ChequeKinds::kindText(R::Ft_PasWithCashResid), "وصول شده نقدی ");
}

// Registering a cheque also creates its first receipt, and that receipt carries the payer's
// posting. The test follows one cheque through registration, loading by id and a second save.
TEST_F(ReceivedChequeTest, RegisteredChequeCreditsThePayer)
{
    // An empty entry takes the fixture's defaults, which the checks below spell out: amount 1000,
    // payer 40, number A/100.
    const qint64 id = addCheque({});
    ASSERT_GT(id, 0);
    TCheckque_daryafti c(id);
    ASSERT_FALSE(c.IsError) << c.ErrorMessage.toStdString();
    EXPECT_EQ(c.statusCurrentString, "نزد صندوق");
    EXPECT_EQ(c.mabCheck, Money::fromWhole(1000));
    EXPECT_EQ(c.idkolStatusCheck, 1);
    EXPECT_EQ(c.GetNamePayingPerson(), "علی رضايي");
    const qint64 first = c.GetFirstResidIdCheck();
    // A posted line reads as account letter, account number, debit/credit and a last field. Here
    // payer 40 has no debit and a credit of 1000.
    EXPECT_EQ(lines(first), QStringList{"m 40 0/1000 0"});
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM kol WHERE va = 'س' AND n_sanad = %1").arg(first)),
              QStringLiteral("چک دریافتی (%1) به شماره A/100 - ملی - مرکزی - 1403/05/01 - ").arg(id));
    EXPECT_EQ(text(QStringLiteral("SELECT typeresid || ' ' || typeresidstring FROM checkque_daryafti_resid WHERE idresid = %1").arg(first)),
              "1 سیستمی طی دوره");
    // Saving again rewrites the same first receipt.
    c.mabCheck = Money::fromWhole(1200);
    // Saving a loaded cheque must replace the payer's line, not add to it: the credit goes from
    // 1000 to 1200 under the same receipt id, and the cheque still has a single action.
    ASSERT_TRUE(c.Savecheck()) << c.ErrorMessage.toStdString();
    EXPECT_EQ(c.GetFirstResidIdCheck(), first);
    EXPECT_EQ(lines(first), QStringList{"m 40 0/1200 0"});
    EXPECT_EQ(actions(id), 1);
}

TEST_F(ReceivedChequeTest, RegistrationChecks)
{
    // This is the cheque the cases collide with. Series and number are compared joined: "12" +
    // "345" and "123" + "45" both give "12345", so the third case is a duplicate although neither
    // field matches by itself.
    const qint64 stored = addCheque({.number = "345", .series = "12", .sayad = "1234567890123456"});
    ASSERT_GT(stored, 0);
    const QString n = QString::number(stored);
    struct Case {
        const char *name;
        ChequeEntry entry;
        QString message;   // empty: saved
    } cases[] = {
        {"Sayad id of 15", {.number = "1", .sayad = "123456789012345"}, "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."},
        {"Sayad id of 16", {.number = "2", .sayad = "6543210987654321"}, {}},
        {"series and number as one text", {.number = "45", .series = "123"}, "شماره چك تكراري است ، با چك شماره سند  " + n},
        {"same Sayad id", {.number = "3", .sayad = "1234567890123456"}, "شناسه صیادی تكراري است ، با چك شماره سند  " + n},
        {"both empty once", {.number = "", .series = ""}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const qint64 id = addCheque(c.entry, &error);
        // A saved cheque must leave the error empty, and a refused one must return no id. The two
        // checks together catch a refusal without a message as well as a message on a cheque that
        // was saved.
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(id > 0, c.message.isEmpty());
    }
    QString error;
    EXPECT_EQ(addCheque({.number = "", .series = ""}, &error), 0);
    EXPECT_TRUE(error.startsWith("شماره چك تكراري است")) << error.toStdString();
    // Three rows remain: the cheque stored first, the one with number 2, and the first of the two
    // without series and number. The refused entries left nothing behind.
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti"), 3);
}

// An informal cheque gets its own state 9 and receipt kind 18, even though the entry asks for the
// at-the-bank initial state. It stays out of the ledger lines and out of both amount totals.
TEST_F(ReceivedChequeTest, GuaranteeChequeNeverPosts)
{
    const qint64 id = addCheque({.informal = true, .initial = TInitailCheckque::FTAtTheBank});
    ASSERT_GT(id, 0);
    EXPECT_EQ(state(id), 9);
    TCheckque_daryafti c(id);
    EXPECT_EQ(text(QStringLiteral("SELECT typeresid FROM checkque_daryafti_resid WHERE idresid = %1").arg(c.GetFirstResidIdCheck())), "18");
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE va = 'س'"), 0);
    EXPECT_EQ(TCheckque_daryafti::GetMabCheckForTaranameDoreAmalKard(), Money{});
    EXPECT_EQ(TCheckque_daryafti::GetMabCheckForTaranameAvalDore(), Money{});
    // In hand (state 9) it cannot be collected; one held as in hand is collected without a line.
    QString error;
    // State 9 is not among the states cash collection starts from, so the refusal is the same
    // message a cheque changed elsewhere would give.
    EXPECT_EQ(addReceipt({.kind = R::Ft_PasWithCashResid, .cheques = {id}, .cash = kCash}, &error), 0);
    EXPECT_EQ(error, QStringLiteral("وضعیت چک شماره %1 تغییر کرده است و قابل تغییر نیست.").arg(id));
    run(QStringLiteral("UPDATE checkque_daryafti SET statuscurrentcheck = 0 WHERE idcheck = %1").arg(id));
    // With the state forced to 0 the receipt goes through and the cheque moves to 3 with a second
    // action. An ordinary cheque would debit the cash desk here; this one posts nothing, so the
    // missing line does not depend on state 9.
    const qint64 r = addReceipt({.kind = R::Ft_PasWithCashResid, .cheques = {id}, .cash = kCash}, &error);
    ASSERT_GT(r, 0) << error.toStdString();
    EXPECT_EQ(state(id), 3);
    EXPECT_EQ(actions(id), 2);
    EXPECT_TRUE(lines(r).isEmpty());
}

// Runs chains of receipts on fresh cheques and compares the ledger lines and the state after each
// step. A refund names no person or expense, so its line must come from the earlier spend: 1000
// debited to person 41 returns as a 1000 credit to 41. When a spend names both a person and an
// expense, the expense takes the line.
TEST_F(ReceivedChequeTest, ReceiptsPostByKind)
{
    struct Step {
        ReceiptEntry entry;   // the cheque is filled in
        QStringList lines;
        // The cheque's state once this step is saved, which is also the state the next step starts
        // from.
        int state;
    };
    struct Case {
        const char *name;
        // Applied in order to one cheque. The order matters: collection at the bank is accepted
        // from state 1, which the sending step produces.
        QList<Step> steps;
    } cases[] = {
        {"to the bank, then collected there with a fee of 150",
         {{{.kind = R::Ft_SendToBankResid, .bank = kBank}, {}, 1},
          {{.kind = R::Ft_PasWithBankResid, .bank = kBank2, .fee = "150"}, {"d 5 1000/0 0", "d 6 0/150 0", "h -3 150/0 0"}, 2}}},
        {"collected without a fee", {{{.kind = R::Ft_SendToBankResid, .bank = kBank}, {}, 1},
                                     {{.kind = R::Ft_PasWithBankResid, .bank = kBank, .fee = "0"}, {"d 5 1000/0 0"}, 2}}},
        {"collected in cash", {{{.kind = R::Ft_PasWithCashResid, .cash = kCash}, {"s -4 1000/0 901"}, 3}}},
        {"spent to a person, then refunded",
         {{{.kind = R::Ft_SpendResid, .person = kOther}, {"m 41 1000/0 0"}, 4},
          {{.kind = R::Ft_ReturedSpendedResid}, {"m 41 0/1000 0"}, 0}}},
        {"spent as an expense, then refunded",
         {{{.kind = R::Ft_SpendResid, .expense = kExpense}, {"h 7 1000/0 0"}, 4},
          {{.kind = R::Ft_ReturedSpendedResid}, {"h 7 0/1000 0"}, 0}}},
        {"spent to both: the expense only",
         {{{.kind = R::Ft_SpendResid, .person = kOther, .expense = kExpense}, {"h 7 1000/0 0"}, 4},
          {{.kind = R::Ft_ReturedSpendedResid}, {"h 7 0/1000 0"}, 0}}},
        {"given back to the payer", {{{.kind = R::Ft_ReturnedResid, .cash = kCash}, {"m 40 1000/0 0"}, 6}}},
        {"bounced", {{{.kind = R::Ft_BounchedResid, .cash = kCash}, {}, 5}}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own number, because a repeated series and number would be refused as
        // a duplicate.
        const qint64 cheque = addCheque({.number = QString::number(++n)});
        ASSERT_GT(cheque, 0);
        // The step is taken by value because the table is read through a const reference and the
        // cheque id is known only now.
        for (Step s : c.steps) {
            s.entry.cheques = {cheque};
            QString error;
            const qint64 r = addReceipt(s.entry, &error);
            ASSERT_GT(r, 0) << error.toStdString();
            // In the first case the cheque is sent to bank 5 and collected through bank 6 with a
            // fee of 150. The 1000 is debited to bank 5, where the cheque was sent, while the 150
            // is credited to bank 6 and debited to the fee account -3.
            EXPECT_EQ(lines(r), s.lines);
            EXPECT_EQ(state(cheque), s.state);
            EXPECT_EQ(TCheckque_daryafti(cheque).GetLastResidIdCheck(), r);
        }
    }
    // Two cases collect at the bank, but a fee of 0 must write no fee row, so one row with 150 is
    // left in both tables.
    EXPECT_EQ(count("SELECT count(*) FROM karmoz WHERE va = 'س'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM check_daryafti_karmozd"), 1);
    EXPECT_EQ(text("SELECT mabkarmozd::text FROM check_daryafti_karmozd"), "150.0000");
    // One event 440 for each saved receipt: the steps add up to 2+2+1+2+2+2+1+1 = 13. The first
    // receipts made by registration are not counted under this number.
    EXPECT_EQ(events(440), 13);
}

// A refused receipt must leave the database as it was, whether it lacks a cheque, a bank or a
// payee, holds an unknown cheque, or comes from a state that does not allow it. In the case with
// cheques a and 0, the valid cheque must not be saved by itself.
TEST_F(ReceivedChequeTest, RefusalsWriteNothing)
{
    const qint64 a = addCheque({.number = "1"});
    struct Case {
        const char *name;
        ReceiptEntry entry;
        QString message;
    } cases[] = {
        {"no cheque", {.kind = R::Ft_SpendResid, .person = kOther}, "چکی در رسید انتخاب نشده است."},
        {"no bank", {.kind = R::Ft_SendToBankResid, .cheques = {a}}, "بانک انتخاب نشده است."},
        {"no person or expense", {.kind = R::Ft_SpendResid, .cheques = {a}}, "شخص یا هزینه انتخاب نشده است."},
        {"a cheque never stored", {.kind = R::Ft_SendToBankResid, .cheques = {a, 0}, .bank = kBank}, "چک یافت نشد."},
        {"collected at the bank while in hand", {.kind = R::Ft_PasWithBankResid, .cheques = {a}, .bank = kBank},
         QStringLiteral("وضعیت چک شماره %1 تغییر کرده است و قابل تغییر نیست.").arg(a)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(addReceipt(c.entry, &error), 0);
        EXPECT_EQ(error, c.message);
    }
    // The single receipt is the one made when the cheque was registered.
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti_resid"), 1);
    EXPECT_EQ(state(a), 0);
    // A read-only fiscal year must stop both registration and receipts. The checks use EXPECT,
    // which carries on after a failure, so the line that lowers the flag again is still reached.
    session().FiscalYearReadOnly = true;
    EXPECT_EQ(addCheque({.number = "2"}), 0);
    EXPECT_EQ(addReceipt({.kind = R::Ft_SpendResid, .cheques = {a}, .person = kOther}), 0);
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti"), 1);
}

// Saving a receipt after dropping a cheque must release that cheque and leave the remaining one's
// action intact, including its insert stamp and voucher number.
TEST_F(ReceivedChequeTest, SavedAgainWithoutOneCheque)
{
    const qint64 a = addCheque({.number = "1"}), b = addCheque({.number = "2"});
    const qint64 r = addReceipt({.kind = R::Ft_SpendResid, .cheques = {a, b}, .person = kOther});
    ASSERT_GT(r, 0);
    EXPECT_EQ(lines(r).size(), 2);
    const QString stamp = QStringLiteral("SELECT dateinsert || timeinsert FROM checkque_daryafti_action WHERE idresid = %1 AND idcheck = %2");
    const QString before = text(stamp.arg(r).arg(a));
    // Zero is written so that it can be told from NULL: the last check turns NULL into -1, so a
    // save that recreated the action without its voucher number would show up.
    run(QStringLiteral("UPDATE checkque_daryafti_action SET numsanad = 0 WHERE idresid = %1").arg(r));
    TCheckque_daryafti_Resid receipt(r);
    ASSERT_EQ(receipt.ListOfCheckques->size(), 2u);
    // The receipt's list is what the save works from. Taking b off the end is enough; no separate
    // delete call is made for it.
    receipt.ListOfCheckques->pop_back();
    ASSERT_TRUE(receipt.SaveResidCheck()) << receipt.ErrorMessage.toStdString();
    EXPECT_EQ(lines(r), QStringList{"m 41 1000/0 0"});
    EXPECT_EQ(state(a), 4);
    // The dropped cheque goes back to state 0, as before the spend, and keeps just its
    // registration action.
    EXPECT_EQ(state(b), 0);
    EXPECT_EQ(actions(b), 1);
    EXPECT_EQ(text(stamp.arg(r).arg(a)), before);
    EXPECT_EQ(text(QStringLiteral("SELECT coalesce(numsanad, -1) FROM checkque_daryafti_action WHERE idresid = %1").arg(r)), "0");
}

// The save touches several tables, and the failure comes from the lines of a cheque already in the
// receipt. The newly added cheque must come out unchanged all the same.
TEST_F(ReceivedChequeTest, AnErrorUndoesTheWholeSave)
{
    const qint64 a = addCheque({.number = "1"}), b = addCheque({.number = "2"});
    const qint64 r = addReceipt({.kind = R::Ft_SpendResid, .cheques = {a}, .person = kOther});
    // Lines already in an accounting voucher cannot be rewritten.
    run(QStringLiteral("UPDATE kol SET numsanad = 9 WHERE va = 'س' AND n_sanad = %1").arg(r));
    TCheckque_daryafti_Resid receipt(r);
    // The list owns its cheques, so b is loaded as a new object and handed over to the receipt.
    receipt.ListOfCheckques->push_back(std::make_unique<TCheckque_daryafti>(b));
    EXPECT_FALSE(receipt.SaveResidCheck());
    EXPECT_FALSE(receipt.ErrorMessage.isEmpty());
    EXPECT_EQ(state(b), 0);
    EXPECT_EQ(actions(b), 1);
    // The one event belongs to the first, successful save; the failed one must not leave an event
    // behind.
    EXPECT_EQ(events(440), 1);
}

// Receipts made by registration, opening entry or a receipt voucher cannot be deleted here, and
// the message names the section to use instead. Ordinary receipts can be deleted from the newest
// backwards.
TEST_F(ReceivedChequeTest, DeletingReceipts)
{
    const qint64 a = addCheque({.number = "1"});
    const qint64 opening = addCheque({.number = "2", .opening = true});
    struct Case {
        const char *name;
        qint64 receipt;
        QString message;
    } refused[] = {
        {"first receipt", TCheckque_daryafti(a).GetFirstResidIdCheck(), "رسید سیستمی قابل حذف نیست. لطفا از بخش  طی دوره اقدام نمایید."},
        {"opening receipt", TCheckque_daryafti(opening).GetFirstResidIdCheck(),
         "رسید سیستمی قابل حذف نیست. لطفا از بخش  اول دوره نزد صندوق اقدام نمایید."},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        TCheckque_daryafti_Resid receipt(c.receipt);
        EXPECT_FALSE(receipt.DeleteResid());
        EXPECT_EQ(receipt.ErrorMessage, c.message);
    }
    // A receipt voucher's receipt.
    auto c = chequeOf({.number = "3"});
    // The voucher number is set before the cheque is saved and ties it to voucher 55. The receipt
    // takes a clone, so c stays usable for its id further down.
    c->idSanadForeignKey = 55;
    ASSERT_TRUE(c->Savecheck()) << c->ErrorMessage.toStdString();
    const qint64 voucherId = addVoucherReceipt(55, c->clone());
    TCheckque_daryafti_Resid voucher(voucherId);
    EXPECT_EQ(lines(voucher.idResid), QStringList{"m 40 0/1000 0"});
    EXPECT_TRUE(text(QStringLiteral("SELECT sharh FROM kol WHERE va = 'س' AND n_sanad = %1").arg(voucher.idResid))
                    .contains(" - سند دریافت (55) - "));
    EXPECT_EQ(TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(55, R::Ft_SanadDaryaftResid)->idResid, voucher.idResid);
    // A search without a match still gives an object that can be dereferenced; its receipt id of 0
    // is the sign that nothing was found.
    EXPECT_EQ(TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(56, R::Ft_SanadDaryaftResid)->idResid, 0);
    EXPECT_FALSE(voucher.DeleteResid());
    EXPECT_EQ(voucher.ErrorMessage, "رسید سیستمی قابل حذف نیست. لطفا از بخش سند دریافت اقدام نمایید.");
    TCheckque_daryafti registered(c->idCheck);
    // The cheque is protected as well as its receipt: one taken on a receipt voucher cannot be
    // deleted through the cheque class.
    EXPECT_FALSE(registered.DeleteCheckDaryafti());
    EXPECT_EQ(registered.ErrorMessage, "چک از طریق سند دریافت(55) ثبت شده است و قابل حذف نیست. ");

    // Only a cheque's latest receipt goes, and the cheque returns to the state before it.
    const qint64 toBank = addReceipt({.kind = R::Ft_SendToBankResid, .cheques = {a}, .bank = kBank});
    // The fee makes this receipt write fee rows besides ledger lines, so deleting it has to clear
    // both.
    const qint64 collected = addReceipt({.kind = R::Ft_PasWithBankResid, .cheques = {a}, .bank = kBank, .fee = "150"});
    TCheckque_daryafti_Resid older(toBank);
    EXPECT_FALSE(older.DeleteResid());
    EXPECT_EQ(older.ErrorMessage, QStringLiteral("وضعیت چک شماره %1 تغییر کرده است و قابل تغییر نیست.").arg(a));
    TCheckque_daryafti_Resid latest(collected);
    ASSERT_TRUE(latest.DeleteResid()) << latest.ErrorMessage.toStdString();
    // The state falls back to 1, at the bank, not to the initial 0. The two actions left are the
    // registration and the sending to the bank.
    EXPECT_EQ(state(a), 1);
    EXPECT_TRUE(lines(collected).isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM karmoz"), 0);
    EXPECT_EQ(actions(a), 2);
}

// Covers three ways back: undoing the last receipt, receiving a returned cheque again as a new
// one, and deleting that new cheque, which must restore the earlier one.
TEST_F(ReceivedChequeTest, UndoReceiveAgainAndDelete)
{
    const qint64 a = addCheque({.number = "1", .sayad = "1111222233334444"});
    TCheckque_daryafti untouched(a);
    // With just its first receipt a cheque has no earlier state to return to, so undo refuses.
    EXPECT_FALSE(untouched.setBackTolastState());
    EXPECT_EQ(untouched.ErrorMessage, "وضعیت چک تغییر نکرده است.");

    const qint64 returned = addReceipt({.kind = R::Ft_ReturnedResid, .cheques = {a}, .cash = kCash});
    EXPECT_EQ(state(a), 6);
    TCheckque_daryafti undo(a);
    // Undo does more than reset the state: the returning receipt held no other cheque, so its row
    // and its ledger lines must go too, and event 441 is recorded once.
    ASSERT_TRUE(undo.setBackTolastState()) << undo.ErrorMessage.toStdString();
    EXPECT_EQ(state(a), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti_resid WHERE idresid = %1").arg(returned)), 0);
    EXPECT_TRUE(lines(returned).isEmpty());
    EXPECT_EQ(events(441), 1);

    ASSERT_GT(addReceipt({.kind = R::Ft_ReturnedResid, .cheques = {a}, .cash = kCash}), 0);
    // Received again: the same number and Sayad id, the earlier cheque in state 8.
    QString error;
    // Naming the earlier cheque in getAgain lets the same number and Sayad id pass the duplicate
    // checks that would otherwise refuse them.
    const qint64 again = addCheque({.number = "1", .sayad = "1111222233334444", .getAgain = a}, &error);
    ASSERT_GT(again, 0) << error.toStdString();
    EXPECT_EQ(state(a), 8);
    EXPECT_EQ(state(again), 0);
    TCheckque_daryafti second(again);
    EXPECT_EQ(lines(second.GetFirstResidIdCheck()), QStringList{"m 40 0/1000 0"});
    ASSERT_TRUE(second.DeleteCheckDaryafti()) << second.ErrorMessage.toStdString();
    // Deleting the new cheque gives the old one back its returned state 6, not 0, because its own
    // returning receipt still stands.
    EXPECT_EQ(state(a), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti WHERE idcheck = %1").arg(again)), 0);
    // The credit left is from the first registration. The new cheque's credit went with it, and
    // the returning receipt posted a debit.
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE va = 'س' AND bes > 0"), 1);
    EXPECT_EQ(events(439), 1);
    // A cheque that moved on is not deleted.
    TCheckque_daryafti moved(a);
    EXPECT_FALSE(moved.DeleteCheckDaryafti());
    EXPECT_EQ(moved.ErrorMessage, "وضعیت چک تغییر کرده است.");
}

// Loading reports failure through IsError and ErrorMessage on the object, so callers must check
// them after construction. A cheque row without a receipt and an id without a row give different
// messages.
TEST_F(ReceivedChequeTest, LoadNeedsAFirstReceipt)
{
    // The cheque rows by hand, in the state the case starts from.
    run("INSERT INTO checkque_daryafti (idcheck, checknumber) VALUES (500, '9')");
    TCheckque_daryafti c(500);
    EXPECT_TRUE(c.IsError);
    EXPECT_EQ(c.ErrorMessage, "رسید یافت  نشد.");
    TCheckque_daryafti missing(501);
    EXPECT_EQ(missing.ErrorMessage, "چک یافت نشد.");
}

TEST_F(ReceivedChequeTest, TwoWorkstationsOnOneCheque)
{
    const qint64 a = addCheque({.number = "1"});
    // A second connection has its own database session, which is what makes it act as another
    // workstation. The search path belongs to the session, so it is set again on the clone.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_workstation"));
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec(QStringLiteral("SET search_path TO hesab1, public"));
    {
        // Both load the cheque in hand; the first spends it, the second is refused.
        auto second = receiptOf({.kind = R::Ft_SpendResid, .cheques = {a}, .person = kOther}, other);
        // The second receipt was built before this save and still holds the cheque as being in
        // hand. Its own save must therefore compare with the stored state, not with the loaded
        // copy.
        ASSERT_GT(addReceipt({.kind = R::Ft_SpendResid, .cheques = {a}, .expense = kExpense}), 0);
        EXPECT_FALSE(second->SaveResidCheck());
        EXPECT_EQ(second->ErrorMessage, QStringLiteral("وضعیت چک شماره %1 تغییر کرده است و قابل تغییر نیست.").arg(a));
        // Two receipts and two lines: the registration with the payer's credit, and the first
        // spend with the expense's debit.
        EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti_resid"), 2);
        EXPECT_EQ(count("SELECT count(*) FROM kol WHERE va = 'س'"), 2);

        // Editing: the second workstation's copy is stale.
        const qint64 b = addCheque({.number = "2"});
        TCheckque_daryafti mine(b), theirs(b, other);
        mine.mabCheck = Money::fromWhole(2000);
        ASSERT_TRUE(mine.Savecheck()) << mine.ErrorMessage.toStdString();
        theirs.mabCheck = Money::fromWhole(3000);
        // The cheque's state is the same in both copies; the stored amount is what has moved on.
        // Without this refusal the 3000 would silently overwrite the 2000.
        EXPECT_FALSE(theirs.Savecheck());
        EXPECT_EQ(theirs.ErrorMessage, "اطلاعات چک تغییر کرده است.");
        EXPECT_EQ(text(QStringLiteral("SELECT mabcheck::text FROM checkque_daryafti WHERE idcheck = %1").arg(b)), "2000.0000");
        // The first may save again.
        mine.description = "x";
        // A successful save must also refresh what the object compares itself with, or its own
        // earlier change would make it look stale.
        EXPECT_TRUE(mine.Savecheck()) << mine.ErrorMessage.toStdString();
    }
    other.close();
    // Qt wants no open query or connection copy left when a connection is removed. The inner block
    // has already destroyed the objects using it, and this assignment drops the last handle.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("second_workstation"));
}

// Here the two saves really overlap: the second starts while the first is uncommitted. It must
// wait, then read the cheque's new state instead of the one it loaded.
TEST_F(ReceivedChequeTest, ASecondSpendWaitsForTheFirstAndIsRefused)
{
    const qint64 a = addCheque({.number = "1"});
    QString secondError;
    // Starts as true so that the final false can come only from the second save having run and
    // been refused.
    bool secondSaved = true;
    {
        // The outer transaction keeps the first spend uncommitted after addReceipt returns, and
        // with it the lock on the cheque's row.
        Transaction first(mainConnection());
        ASSERT_GT(addReceipt({.kind = R::Ft_SpendResid, .cheques = {a}, .person = kOther}), 0);
        std::thread other([&] {
            // The connection is opened inside the thread because a Qt database connection may be
            // used only by the thread that created it.
            QSqlDatabase b = db_.connect(QStringLiteral("second_spend"));
            QSqlQuery(b).exec(QStringLiteral("SET search_path TO hesab1, public"));
            // The first spend is not committed yet, so this load still sees the cheque in hand and
            // the receipt can be built.
            auto second = receiptOf({.kind = R::Ft_SpendResid, .cheques = {a}, .expense = kExpense}, b);
            secondSaved = second->SaveResidCheck();
            secondError = second->ErrorMessage;
        });
        // The second waits on the cheque's row until the first commits.
        for (int i = 0; i < 250 && db_.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()").toInt() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The loop gives the second save up to 250 x 20 ms = 5 seconds to reach the lock. Exactly
        // one waiting session shows that it is blocked and has not simply finished early.
        EXPECT_EQ(db_.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()").toInt(), 1);
        // The commit must come before the join: the thread is waiting for this row, so joining
        // first would never end.
        ASSERT_TRUE(first.commit());
        other.join();
    }
    EXPECT_FALSE(secondSaved);
    EXPECT_EQ(secondError, QStringLiteral("وضعیت چک شماره %1 تغییر کرده است و قابل تغییر نیست.").arg(a));
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti_resid"), 2);
    // The count helper serves here to read the newest receipt id. Its line is the person's debit
    // from the first spend; the second one's expense line must not appear.
    EXPECT_EQ(lines(count("SELECT max(idresid) FROM checkque_daryafti_resid")), QStringList{"m 41 1000/0 0"});
    EXPECT_EQ(state(a), 4);
}

// Checks the searches through a cheque's receipts by position and date, finding a cheque in a
// list, and comparing loaded copies.
TEST_F(ReceivedChequeTest, HistoryLookups)
{
    const qint64 a = addCheque({.number = "1"});
    TCheckque_daryafti c(a);
    const qint64 first = c.GetFirstResidIdCheck();
    const qint64 toBank = addReceipt({.kind = R::Ft_SendToBankResid, .cheques = {a}, .bank = kBank, .date = "1403/03/01"});
    const qint64 collected = addReceipt({.kind = R::Ft_PasWithBankResid, .cheques = {a}, .bank = kBank, .date = "1403/04/01"});
    // The object was loaded before both receipts, yet it finds the newest one, so this lookup
    // reads the stored rows and not the loaded copy.
    EXPECT_EQ(c.GetLastResidIdCheck(), collected);
    EXPECT_EQ(c.GetFirstResidCheckAfterResid(first, "1403/02/15"), toBank);
    // The sending receipt is itself dated after 1403/02/15 but is not returned: the receipt passed
    // in is left out of its own search.
    EXPECT_EQ(c.GetFirstResidCheckAfterResid(toBank, "1403/02/15"), collected);
    EXPECT_EQ(c.GetLastResidCheckBeforeResid(collected, "1403/04/01"), toBank);
    // Nothing comes before the first receipt, and the answer for that is 0.
    EXPECT_EQ(c.GetLastResidCheckBeforeResid(first, "1403/02/01"), 0);
    EXPECT_EQ(TCheckque_daryafti_Resid::GetPreviousResidOfCheck(collected, a), toBank);
    EXPECT_TRUE(c.IsChanageStateCheckFromInitial());

    TCheckque_daryafti_List list;
    list.push_back(std::make_unique<TCheckque_daryafti>(a));
    TCheckque_daryafti empty;
    // The match is by cheque id, so the stale copy finds the newer one. The result points into the
    // list, which keeps ownership, so it must not be deleted or kept longer than the list.
    EXPECT_EQ(TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(&c, &list), list.front().get());
    EXPECT_EQ(TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(&empty, &list), nullptr);
    EXPECT_EQ(TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(nullptr, &list), nullptr);
    // The copy loaded before the two receipts is stale; one loaded now is equal.
    TCheckque_daryafti now(a);
    EXPECT_TRUE(list.front()->DeepEquals(&now));
    EXPECT_FALSE(list.front()->DeepEquals(&c));
    EXPECT_FALSE(list.front()->DeepEquals(&empty));
    TCheckque_daryafti_Resid one(collected), again(collected);
    // Two separate loads of one receipt must compare equal, so the comparison goes by content and
    // not by object identity.
    EXPECT_TRUE(one.DeepEquals(&again));
    EXPECT_EQ(one.GetNameBank(), "ملت--");
}
