// Paid bank transfers: the editor unseen by its callers' modes, the stand-alone transfer's row, two
// ledger lines and fee stored in one unit, edits reusing the lines, the number rule, the delete and
// its number, two workstations, the statement's view, the voucher's and the purchase's lines, and
// the editor and list on screen.
#include "../received/ReceivedChequeFixture.h"

#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/purchasepay/p_chek.h"
#include "treasury/paid/transfers/PaidTransferStore.h"
#include "treasury/paid/transfers/ThavpForm.h"
#include "treasury/paid/transfers/Thav_pForm.h"
#include "treasury/paid/transfers/hav_p.h"
#include "treasury/paid/transfers/havp.h"
#include "treasury/paid/vouchers/par_s.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;

namespace test_paid_transfer {

// Drives paid transfers through the editor's controller (Thavp), the list's static functions
// (Thav_p) and the store (PaidTransfers), then reads the result back from hav_p, kol and karmoz
// with plain SQL. A case fills an editor with editor() or reopens one with reviewed(), and passes
// it to store(), which presses OK and saves what was accepted. Each case starts from the balances
// set in SetUp, so expected amounts can be worked out from 1,000,000 at bank 5 and 5,000 in cash
// box 3. Dialogs shown by the list are answered through a modal hook, messages through
// MessageAnswers.
class PaidTransferTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        CurrentUser.DefCofferAccess = false;
        // The bank holds 1,000,000 and the cash box 5,000.
        ASSERT_TRUE(add(Kol{.noa = "d", .codkol = kBank, .bed = "1000000", .va = "a"}));
        // The editor takes the cash box as code 3, but the ledger knows it by tafcode 901
        // (kCashTaf2). The opening line must carry that tafcode, because Sand_Mog and the editor's
        // cover check work on it.
        ASSERT_TRUE(add(Kol{.noa = "s", .bed = "5000", .tafcode = kCashTaf2, .va = "f", .n_sanad = 1}));
        ASSERT_TRUE(TAccountServices::hesab_kol_bank());
    }
    // These switches are global and outlive a test. Resetting them here as well covers a case that
    // stops at a failed ASSERT before its own reset, which would otherwise hand a read-only year
    // or a compulsory cash box to the next one.
    void TearDown() override
    {
        session().FiscalYearReadOnly = false;
        CurrentUser.Taf2cofferEjbar = false;
        ReceivedChequeTest::TearDown();
    }
    // A new transfer of the list (mode 1) to person 40, from bank 5 or from cash box 3.
    static std::unique_ptr<Thavp> editor(bool fromBox = false, const QString &number = QStringLiteral("H-1"), const char *amount = "1,200")
    {
        // The order follows a user's: clear, show, then type. In the cash box branch the radio
        // click must come before the box code, since switching the source resets fields. The Exit
        // calls stand for leaving a field and turn a code into its name and, for the box, its
        // tafcode. The payee is person 40, and each default value passes the editor's checks, so a
        // test changes just what it is about.
        auto e = std::make_unique<Thavp>();
        e->HavpOpenMode = 1;
        e->CLSform();
        e->Frm_Show();
        e->edit_date1 = QStringLiteral("1403/03/01");
        e->num = number;
        e->mab = QString::fromUtf8(amount);
        e->cod_n = QString::number(kPayer);
        e->bank1 = QStringLiteral("تجارت");
        e->sharh = QStringLiteral("اجاره");
        if (fromBox) {
            e->Coffer_rbt = true;
            e->Coffer_rbtClick();
            e->Coffer_edt = QString::number(kCash);
            e->Coffer_edtExit();
            e->bank = QStringLiteral("ملی");
        } else {
            e->bankP_edt = QString::number(kBank);
            e->bankP_edtExit();
        }
        return e;
    }
    // An editor of the list opened on a stored transfer.
    static std::unique_ptr<Thavp> reviewed(int code)
    {
        // Review fills the fields from the stored transfer, so it has to run after CLSform, which
        // would wipe them. A failed Review is recorded by EXPECT_TRUE, but the editor is still
        // returned.
        auto e = std::make_unique<Thavp>();
        e->HavpOpenMode = 1;
        e->CLSform();
        EXPECT_TRUE(Thav_p::Review(*e, code));
        e->Frm_Show();
        return e;
    }
    // OK and the list's save: the transfer's code, 0 when refused.
    static int store(Thavp &e, int code = 0)
    {
        // Both stages can refuse: BitBtn1Click runs the editor's checks and sets accepted, and
        // save_HavaleP may still return 0 when the database rejects the write. Code 0 stores a new
        // transfer; any other code edits that one.
        e.BitBtn1Click();
        return e.accepted ? Thav_p::save_HavaleP(e, code) : 0;
    }
    // "noa codkol bed bes tafcode" of a kind's lines of a document, in order.
    QStringList lines(const QString &va, int number) const
    {
        // One string per ledger line keeps expectations short: "m 40 1200 0 0" is a debit of 1200
        // to person 40 with no tafcode. Ordering by num_kol makes the sequence stable, and a null
        // tafcode reads as 0.
        QStringList out;
        QSqlQuery q(mainConnection());
        q.exec(QStringLiteral("SELECT noa, codkol, bed::numeric(19,0), bes::numeric(19,0), coalesce(tafcode, 0) FROM kol WHERE va = '%1' "
                              "AND n_sanad = %2 ORDER BY num_kol")
                   .arg(va)
                   .arg(number));
        while (q.next())
            out << QStringList{q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString()}
                       .join(QLatin1Char(' '));
        return out;
    }
    QString ids(int code) const
    {
        // The ledger lines' own keys. Comparing this string before and after an edit tells lines
        // updated in place from lines deleted and inserted again, which lines() cannot show.
        return text(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE va = 'l' AND n_sanad = %1").arg(code));
    }
    // The fee row points back to the transfer through n_sanad with kind "h". The result is 0 when
    // there is none; with several rows it would show the highest code alone, so a test that
    // replaces a fee also counts the rows.
    int fee(int code) const { return count(QStringLiteral("SELECT coalesce(max(code), 0) FROM karmoz WHERE va = 'h' AND n_sanad = %1").arg(code)); }
    // Documents of kinds "l" and "j" whose debits and credits differ.
    int unbalanced() const
    {
        // Grouping by kind and number checks each document by itself, so two errors that cancel
        // out across documents are still counted. Null amounts count as 0.
        return count("SELECT count(*) FROM (SELECT va, n_sanad FROM kol WHERE va IN ('l', 'j') GROUP BY va, n_sanad "
                     "HAVING sum(coalesce(bed, 0)) <> sum(coalesce(bes, 0))) s");
    }
    // The list with its four buttons allowed.
    static std::unique_ptr<Thav_p> openList()
    {
        onlyFlags({72, 73, 74, 75});
        auto list = std::make_unique<Thav_p>();
        list->FormShow();
        return list;
    }
    // Each editor the list shows modally goes to `step`; its result is the dialog's.
    static void onEditor(std::function<int(ThavpForm &)> step)
    {
        // The hook keeps its own copy of step, but the lambdas tests pass in capture locals by
        // reference. A test must therefore call clearModalHook before those locals go. A dialog
        // that is not a ThavpForm gets 0, as if cancelled.
        setModalHook([step](QDialog &d) {
            auto *view = qobject_cast<ThavpForm *>(&d);
            return view ? step(*view) : 0;
        });
    }
    static QStringList shown(const QStringList &messages)
    {
        // Expected texts go through the same conversion as the recorded ones, so a comparison does
        // not depend on how the message box renders the wording.
        QStringList out;
        for (const QString &m : messages)
            out << MessageAnswers::asShown(m);
        return out;
    }
};

// Follows one transfer from bank to cash box, then adds a second one straight from the box.
// Balances are checked after each stage, so an entry left behind by the old source would show up
// in them.
TEST_F(PaidTransferTest, BankTransferWithFeeThenEditedToTheCashBoxReusesItsLines)
{
    auto e = editor();
    e->karmozd_edt = QStringLiteral("500");
    const int a = store(*e);
    ASSERT_GT(a, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', date1, cod_p, coalesce(bank, ''), bank2, num, mab::numeric(19,0), sharh, noa, "
                                  "n_sanad, taf2) FROM hav_p WHERE code = %1")
                       .arg(a)),
              "1403/03/01|40||تجارت|H-1|1200|اجاره|l|0|0");
    // The payee is debited and the source credited with the same 1200. The fee is not mixed in; it
    // has a document of its own.
    EXPECT_EQ(lines("l", a), (QStringList{"m 40 1200 0 0", "d 5 0 1200 0"}));
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(concat_ws('|', sharh, cod_n, mah, date1), ';' ORDER BY num_kol) FROM kol "
                                  "WHERE va = 'l' AND n_sanad = %1")
                       .arg(a)),
              QStringLiteral("حواله بانكي(%1) شماره: H-1 اجاره|0|~|1403/03/01;پرداخت حواله بانكي شماره %1|0|~|1403/03/01").arg(a));
    const int f = fee(a);
    ASSERT_GT(f, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', date1, mab::numeric(19,0), codbank, sharh, n_sanad, va) FROM karmoz WHERE code = %1").arg(f)),
              QStringLiteral("1403/03/01|500|5| کارمزد بانکي طبق حواله بانکي شماره%1|%1|h").arg(a));
    // The fee's document is numbered by the fee's code, not the transfer's: expense -3 is debited
    // 500 and bank 5 credited 500. The link back to the transfer is cod_n on both lines, which the
    // next check counts.
    EXPECT_EQ(lines("j", f), (QStringList{"h -3 500 0 0", "d 5 0 500 0"}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'j' AND cod_n = %1").arg(a)), 2);
    EXPECT_EQ(events(50), 1);
    EXPECT_EQ(text("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 40"), "1200");
    // 1,000,000 less the transfer of 1,200 and the fee of 500 leaves 998,300.
    EXPECT_EQ(text("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 5"), "998300");

    // Edited from the bank to the cash box: a fee typed before the switch goes with the bank.
    const QString before = ids(a);
    auto edit = reviewed(a);
    EXPECT_EQ(edit->code, QString::number(a));
    EXPECT_EQ(edit->karmozd_edt, "500");
    EXPECT_EQ(edit->bankP_edt, "5");
    EXPECT_EQ(edit->bankPName_lbl, "ملت");
    EXPECT_EQ(edit->n_dar, "علی رضايي");
    EXPECT_EQ(edit->mab, "1,200");
    // Typed while the bank is still the source, so the click below has a changed value to discard:
    // the fee must end as 0 and hidden, not as 700 or the stored 500.
    edit->karmozd_edt = QStringLiteral("700");
    edit->Coffer_rbt = true;
    edit->Coffer_rbtClick();
    EXPECT_EQ(edit->karmozd_edt, "0");
    EXPECT_FALSE(edit->shown(QStringLiteral("karmozd_edt")));
    EXPECT_TRUE(edit->bankP_edt.isEmpty());
    edit->Coffer_edt = QString::number(kCash);
    edit->Coffer_edtExit();
    EXPECT_EQ(edit->CofferTaf2, kCashTaf2);
    edit->bank = QStringLiteral("ملی");
    EXPECT_EQ(store(*edit, a), a);
    // The same two num_kol values as before: the edit rewrote the lines instead of deleting and
    // adding them. The credit line changed its account from bank 5 to the cash box, -9 with
    // tafcode 901.
    EXPECT_EQ(ids(a), before);
    EXPECT_EQ(lines("l", a), (QStringList{"m 40 1200 0 0", "s -9 0 1200 901"}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz WHERE n_sanad = %1").arg(a)), 0);
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE va = 'j'"), 0);
    EXPECT_EQ(events(51), 1);
    // Both the 1,200 and the old 500 fee have returned to the bank, while the box now carries the
    // 1,200: 5,000 - 1,200 = 3,800.
    EXPECT_EQ(text("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 5"), "1000000");
    EXPECT_EQ(TAccountServices::Sand_Mog(kCashTaf2).toString(), "3800");

    // A new one from the cash box: two lines and no fee, even with a fee left in the box.
    auto c = editor(true, QStringLiteral("H-2"), "300");
    // Set after the switch to the cash box, so the click did not clear it. The save itself has to
    // ignore a fee when the source is not a bank.
    c->karmozd_edt = QStringLiteral("900");
    const int b = store(*c);
    ASSERT_GT(b, a);
    EXPECT_EQ(lines("l", b), (QStringList{"m 40 300 0 0", "s -9 0 300 901"}));
    EXPECT_EQ(count("SELECT count(*) FROM karmoz"), 0);
    EXPECT_EQ(unbalanced(), 0);
    // Reopened, the cash box comes back with its name.
    auto again = reviewed(b);
    EXPECT_TRUE(again->Coffer_rbt);
    EXPECT_EQ(again->Coffer_edt, "3");
    EXPECT_EQ(again->Coffer_lbl, "صندوق");
    EXPECT_EQ(again->bank, "ملی");
}

// A fee is replaced, not updated: the second save leaves one fee row under a higher code and
// removes the first one's ledger lines. Saving with 0 then removes the last fee, while a voucher's
// similar lines under document 777 must survive both steps.
TEST_F(PaidTransferTest, FeeZeroDeletesItAndAPositiveOneReplacesIt)
{
    auto e = editor();
    e->karmozd_edt = QStringLiteral("500");
    const int a = store(*e);
    ASSERT_GT(a, 0);
    const int first = fee(a);
    // A payment voucher numbered like the transfer: its own fee lines (bag set) are not the transfer's.
    run(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bag, bed, bes) VALUES "
                       "(-3, 'h', 'j', 777, %1, %1, 40, 0), (5, 'd', 'j', 777, %1, %1, 0, 40)")
            .arg(a));

    // Both rows inserted above carry this transfer's code in cod_n, so a delete matching on kind
    // "j" and cod_n alone would take them too. Their filled bag column is what sets them apart.
    auto more = reviewed(a);
    more->karmozd_edt = QStringLiteral("800");
    ASSERT_EQ(store(*more, a), a);
    const int second = fee(a);
    EXPECT_GT(second, first);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz WHERE va = 'h' AND n_sanad = %1").arg(a)), 1);
    EXPECT_EQ(lines("j", second), (QStringList{"h -3 800 0 0", "d 5 0 800 0"}));
    EXPECT_TRUE(lines("j", first).isEmpty());

    auto none = reviewed(a);
    none->karmozd_edt = QStringLiteral("0");
    ASSERT_EQ(store(*none, a), a);
    EXPECT_EQ(fee(a), 0);
    EXPECT_TRUE(lines("j", second).isEmpty());
    EXPECT_EQ(lines("j", 777).size(), 2);
    EXPECT_EQ(unbalanced(), 0);
    // 1,000,000 less the transfer of 1,200 and the voucher's own fee of 40; nothing remains of the
    // fees of 500 and 800.
    EXPECT_EQ(text("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 5"), "998760");
}

// When a stored transfer is edited, the money it already took from the source counts as available
// again. The limit is therefore the current balance plus the stored amount, and an amount equal to
// it passes.
TEST_F(PaidTransferTest, TheTransfersOwnCreditOnTheSourceCounts)
{
    auto e = editor(true, QStringLiteral("C-1"), "5,000");
    const int a = store(*e);
    ASSERT_GT(a, 0);
    EXPECT_TRUE(TAccountServices::Sand_Mog(kCashTaf2).isZero());
    {
        // The same amount again passes: the box's 0 plus its own 5,000.
        MessageAnswers none;
        auto same = reviewed(a);
        EXPECT_EQ(store(*same, a), a);
    }
    const QString over = QStringLiteral("موجودي صندوق 0");
    {
        MessageAnswers answers({1});
        auto more = reviewed(a);
        // One above the limit of 0 + 5,000. The message still quotes the balance of 0, not the
        // 5,000 that this edit could use.
        more->mab = QStringLiteral("5,001");
        EXPECT_EQ(store(*more, a), 0);
        EXPECT_EQ(answers.texts(), shown({over + " است ، مبلغ پرداخت نقدي بيشتر از صندوق است"}));
        EXPECT_EQ(more->focused, "mab");
    }
    // Flag 738 asks; "خير" stays.
    onlyFlags({738});
    // Answer 2 is no and 1 is yes. Only BitBtn1Click is called, without a save, so the second
    // round starts from the same stored 5,000 as the first.
    for (int answer : {2, 1}) {
        MessageAnswers answers({answer});
        auto more = reviewed(a);
        more->mab = QStringLiteral("5,001");
        more->BitBtn1Click();
        EXPECT_EQ(more->accepted, answer == 1);
        EXPECT_EQ(answers.texts(), shown({over + "  است ، مبلغ پرداخت نقدي بيشتر از صندوق است آيا مايليد ادامه دهيد؟"}));
    }
    // The bank: its own credit counts too; above it flag 1294 refuses, without it the user is asked.
    auto bank = editor(false, QStringLiteral("C-2"), "1,000,000");
    const int b = store(*bank);
    ASSERT_GT(b, 0);
    {
        MessageAnswers none;
        auto same = reviewed(b);
        EXPECT_EQ(store(*same, b), b);
    }
    onlyFlags({1294});
    MessageAnswers answers({1});
    auto more = reviewed(b);
    more->mab = QStringLiteral("1,000,001");
    more->BitBtn1Click();
    EXPECT_FALSE(more->accepted);
    EXPECT_EQ(answers.texts(), shown({"موجودي بانک0 است ، مبلغ پرداخت نقدي بيشتر از بانک است"}));
}

TEST_F(PaidTransferTest, RepeatedNumbersOnlyWithFlag885)
{
    // With no flags set, two transfers may share a number, and both stores return a code.
    onlyFlags({});
    EXPECT_GT(store(*editor(false, QStringLiteral("N-1"))), 0);
    EXPECT_GT(store(*editor(false, QStringLiteral("N-1"))), 0);
    onlyFlags({885});
    {
        MessageAnswers answers({1});
        // The blanks around the number are deliberate: it is compared trimmed, so " N-1 " still
        // collides with the stored N-1.
        auto e = editor(false, QStringLiteral(" N-1 "));
        EXPECT_EQ(store(*e), 0);
        EXPECT_EQ(answers.texts(), shown({"شماره حواله تکراري است "}));
        EXPECT_EQ(e->focused, "num");
    }
    // An edit keeping its own number passes; the store tests the number once more.
    const int own = store(*editor(false, QStringLiteral("N-2")));
    ASSERT_GT(own, 0);
    EXPECT_EQ(store(*reviewed(own), own), own);
    // Goes straight to the store, past the editor's own check. The store must refuse a number on
    // its own, because another workstation may take it after the editor has looked.
    PaidTransfers::Entry again{.date1 = "1403/03/01", .num = "N-2", .cod_p = kPayer, .mab = Money::fromWhole(5), .bankCode = kBank};
    EXPECT_EQ(PaidTransfers::save(mainConnection(), again).result, PaidTransfers::Result::Duplicate);

    // A payment voucher's transfer: the voucher being edited leaves its own out.
    run("INSERT INTO hav_p (num, noa, n_sanad, cod_p, mab) VALUES ('V-1', 'u', 9, 40, 10)");
    Tpar_s v;
    v.cls();
    v.Label1 = QStringLiteral("9");
    v.edit_date1 = QStringLiteral("1403/04/10");
    // The same line of voucher 9 is tried in both modes. In mode 4 the stored V-1 belongs to the
    // voucher being edited and is left out, so no message is expected; in mode 2 it counts as used
    // and one message is answered.
    for (quint8 mode : {quint8(4), quint8(2)}) {
        SCOPED_TRACE(mode);
        Thavp line;
        line.voucher = &v;
        line.HavpOpenMode = mode;
        line.CLSform();
        line.Frm_Show();
        line.edit_date1 = QStringLiteral("1403/04/10");
        line.num = QStringLiteral("V-1");
        line.mab = QStringLiteral("10");
        line.bankP_edt = QString::number(kBank);
        line.bankP_edtExit();
        line.bank1 = QStringLiteral("تجارت");
        MessageAnswers answers(mode == 2 ? QList<int>{1} : QList<int>{});
        line.BitBtn1Click();
        EXPECT_EQ(line.accepted, mode == 4);
    }
}

// Transfers that belong to another document are refused for edit and delete with a message naming
// that document; a stand-alone one can be deleted after a confirmation. The case then shows that
// the freed last code is given out again.
TEST_F(PaidTransferTest, DeleteRulesAndTheLastNumberFreed)
{
    // The transfer rows by hand, in the state the case starts from.
    run("INSERT INTO hav_p (code, num, noa, n_sanad, cod_p, mab) VALUES (60, 'a', 'u', 3, 40, 10), (61, 'b', 'y', 101, 40, 10), "
        "(62, 'c', 'Y', 102, 40, 10)");
    // Rows inserted with explicit codes do not advance the sequence. Moving it to 62 makes the
    // next transfer 63 and keeps it from running into the rows above.
    run("SELECT setval(pg_get_serial_sequence('hav_p', 'code'), 62)");
    const QString editEnd = QStringLiteral(" ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه كنيد");
    const QString deleteEnd = QStringLiteral(" ثبت شده است براي حذف آن به قسمت مربوطه مراجعه كنيد");
    // Code 0 means that nothing is selected. The owner's kind is case-sensitive: "y" is a purchase
    // receipt and "Y" a motorcycle purchase invoice, each with its own wording, and the invoice's
    // edit and delete texts differ in punctuation too.
    struct Case {
        int code;
        QString edit, remove;
    } cases[] = {
        {0, "حواله اي ثبت نشده است", "سندي ثبت نشده است"},
        {60, "اين حواله در سند پرداختي شماره 3" + editEnd, "اين حواله در سند پرداختي شماره 3" + deleteEnd},
        {61, "اين حواله در رسيد خريد شماره 101" + editEnd, "اين حواله در رسيد خريد شماره 101" + deleteEnd},
        {62, "اين حواله در فاكتور خريد موتور سيكلت  شماره 102" + editEnd, "اين حواله در فاكتور خريد موتور،شماره 102" + deleteEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Two answers, one for the refusal from mayEdit and one for the refusal from
        // deleteTransfer, in that order.
        MessageAnswers answers({1, 1});
        EXPECT_FALSE(Thav_p::mayEdit(c.code));
        EXPECT_FALSE(Thav_p::deleteTransfer(c.code));
        EXPECT_EQ(answers.texts(), shown({c.edit, c.remove}));
    }
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 3);

    auto e = editor();
    e->karmozd_edt = QStringLiteral("500");
    const int top = store(*e);
    EXPECT_EQ(top, 63);
    EXPECT_TRUE(Thav_p::mayEdit(top));
    {
        MessageAnswers no({2});
        EXPECT_FALSE(Thav_p::deleteTransfer(top));
        EXPECT_EQ(no.texts(), shown({"از حذف كردن حواله بانكي انتخاب شده مطمئن هستيد ؟"}));
    }
    // In a read-only year the delete is refused even for a transfer that mayEdit accepts. The flag
    // is put back at once because the real delete follows.
    session().FiscalYearReadOnly = true;
    EXPECT_FALSE(Thav_p::deleteTransfer(top));
    session().FiscalYearReadOnly = false;
    {
        MessageAnswers yes({1});
        EXPECT_TRUE(Thav_p::deleteTransfer(top));
    }
    // Two conditions because the documents are linked differently: the transfer's own lines carry
    // its code in n_sanad, the fee's lines carry it in cod_n.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va IN ('l', 'j') AND (n_sanad = %1 OR cod_n = %1)").arg(top)), 0);
    EXPECT_EQ(count("SELECT count(*) FROM karmoz"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 3);
    EXPECT_EQ(text("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 40"), "0");
    EXPECT_EQ(text("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 5"), "1000000");
    EXPECT_EQ(events(52), 1);
    // The deleted transfer was the last one, so its code 63 is used again instead of 64.
    EXPECT_EQ(store(*editor(false, QStringLiteral("H-9"))), top);
}

// The first save is held in an open transaction while a second connection tries the same number.
// The second must end as a duplicate once the first commits, and must then get a different code
// for another number.
TEST_F(PaidTransferTest, TwoWorkstationsTakeTwoCodesAndOneNumber)
{
    onlyFlags({885});
    const PaidTransfers::Entry e{.date1 = "1403/03/01", .num = "Z1", .cod_p = kPayer, .mab = Money::fromWhole(10), .bankCode = kBank};
    PaidTransfers::Outcome same, other;
    int first = 0;
    {
        Transaction work(mainConnection());
        const PaidTransfers::Outcome mine = PaidTransfers::save(mainConnection(), e);
        ASSERT_EQ(mine.result, PaidTransfers::Result::Saved);
        first = mine.code;
        // The second workstation opens its connection inside the thread, because a Qt database
        // connection may be used only from the thread that created it. It also needs its own
        // search_path to find the tables.
        std::thread second([&] {
            QSqlDatabase b = db_.connect(QStringLiteral("second_paid_transfer"));
            QSqlQuery(b).exec(QStringLiteral("SET search_path TO hesab1, public"));
            same = PaidTransfers::save(b, e);
            PaidTransfers::Entry next = e;
            next.num = QStringLiteral("Z2");
            other = PaidTransfers::save(b, next);
        });
        // Waits until some session in this database is blocked on a lock, at most 250 times 20 ms,
        // or 5 seconds. Committing earlier could let the second save start after the first had
        // finished, and the overlap would not be tested.
        for (int i = 0; i < 250 && db_.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                              "AND datname = current_database()").toInt() == 0;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(work.commit());
        // same and other are written by the thread, so they may be read only after the join.
        second.join();
    }
    EXPECT_EQ(same.result, PaidTransfers::Result::Duplicate) << same.error.toStdString() << same.code << " " << first;
    ASSERT_EQ(other.result, PaidTransfers::Result::Saved);
    EXPECT_NE(other.code, first);
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 2);
    // Two stored transfers with two lines each; the refused duplicate left none.
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE va = 'l'"), 4);
}

TEST_F(PaidTransferTest, TheStatementShowsAVoucherTransferAndCannotSaveIt)
{
    // The transfer rows by hand, in the state the case starts from.
    run("INSERT INTO hav_p (code, date1, cod_p, bank, bank2, num, mab, sharh, noa, n_sanad) VALUES "
        "(70, '1403/03/05', 40, '', 'تجارت', 'U-1', 2500, 'سندپرداخت( 9)*', 'u', 9), "
        "(71, '1403/03/06', -7, 'ملی', 'سپه', 'U-2', 100, '', 'y', 4)");
    run("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bed, bes) VALUES (5, 'd', 'u', 70, 9, 0, 2500), (40, 'm', 'u', 70, 9, 2500, 0), "
        "(-9, 's', 'y', 71, 4, 0, 100)");
    // The hav_p rows above name banks as text but hold no bank or cash box code. The source shown
    // by the editor, bank 5 or box 3, therefore has to come from these ledger lines, and for the
    // box from the tafcode set here.
    run(QStringLiteral("UPDATE kol SET tafcode = %1 WHERE va = 'y'").arg(kCashTaf2));
    Thavp s;
    s.showFromStatement(70);
    EXPECT_EQ(s.code, "70");
    EXPECT_EQ(s.num, "U-1");
    EXPECT_EQ(s.bank1, "تجارت");
    EXPECT_EQ(s.mab, "2,500");
    EXPECT_TRUE(s.Bank_rbt);
    EXPECT_EQ(s.bankP_edt, "5");
    EXPECT_EQ(s.bankPName_lbl, "ملت");
    EXPECT_EQ(s.n_dar, "علی رضايي");
    EXPECT_TRUE(s.shown(QStringLiteral("cod_n")));
    EXPECT_FALSE(s.enabled(QStringLiteral("BitBtn1")));
    // The button is disabled, but the handler and the F2 key can still be reached directly. Both
    // are called to show that the view refuses by itself and not just through its button.
    s.BitBtn1Click();
    s.FormKeyDown(Qt::Key_F2);
    EXPECT_FALSE(s.accepted);

    // A negative payee is an expense account: -7 is shown as expense 7 in haz_lbl, in place of the
    // person field.
    Thavp expense;
    expense.showFromStatement(71);
    EXPECT_TRUE(expense.Coffer_rbt);
    EXPECT_EQ(expense.Coffer_edt, "3");
    EXPECT_EQ(expense.bank, "ملی");
    EXPECT_EQ(expense.haz_lbl, "کد هزينه7:کارمزد");
    EXPECT_TRUE(expense.shown(QStringLiteral("haz_lbl")));
    EXPECT_FALSE(expense.shown(QStringLiteral("cod_n")));
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 2);
}

// Each case takes an editor that would be accepted, spoils it and expects one message and the
// focus on the field at fault. The first case breaks two rules at once, number and amount, and
// expects the number's message, which fixes the order of the checks.
TEST_F(PaidTransferTest, RefusalsInOrderWriteNothing)
{
    // The transfer rows by hand, in the state the case starts from.
    run("INSERT INTO hav_p (num, noa, n_sanad, cod_p, mab) VALUES ('U-7', 'u', 9, 40, 10)");
    struct Case {
        const char *name;
        bool fromBox;
        std::function<void(Thavp &)> change;
        QString message;
        const char *focus;
    } cases[] = {
        {"no number and no amount", false, [](Thavp &e) { e.num.clear(), e.mab = QStringLiteral("0"); }, "شماره حواله مشخص نشده است", "num"},
        {"amount 0", false, [](Thavp &e) { e.mab = QStringLiteral("0"); }, "مبلغ حواله وارد نشده است", "mab"},
        {"no bank", false, [](Thavp &e) { e.bankP_edt.clear(); }, "بانك فرستنده مشخص نشده است", "bankP_edt"},
        {"no sending bank", true, [](Thavp &e) { e.bank.clear(); }, "بانك فرستنده مشخص نشده است", "bank"},
        {"no payee", false, [](Thavp &e) { e.cod_n.clear(); }, "دريافت كننده حواله مشخص نشده است", "cod_n"},
        {"unknown payee", false, [](Thavp &e) { e.cod_n = QStringLiteral("999"); }, "شخصي با اين كد وجود ندارد", "cod_n"},
        {"no receiving bank", false, [](Thavp &e) { e.bank1.clear(); }, "بانك گيرنده مشخص نشده است", "bank1"},
        {"a used number", false, [](Thavp &e) { e.num = QStringLiteral("U-7"); }, "شماره حواله تکراري است ", "num"},
        {"short cash box", true, [](Thavp &e) { e.mab = QStringLiteral("6,000"); },
         "موجودي صندوق 5,000 است ، مبلغ پرداخت نقدي بيشتر از صندوق است", "mab"},
        {"unknown cash box", true, [](Thavp &e) { e.Coffer_edt = QStringLiteral("77"); }, "کد صندوق وارد شده وجود ندارد", "Coffer_edt"},
        {"required cash box left empty", true,
         [](Thavp &e) {
             // The compulsory cash box is switched on after the editor was filled, so the field is
             // emptied and left again for the new rule to meet an empty box.
             CurrentUser.Taf2cofferEjbar = true;
             e.Coffer_edt.clear();
             e.Coffer_edtExit();
         },
         "کد صندوق را وارد نکرده ايد", "Coffer_edt"},
        {"date outside the year", false, [](Thavp &e) { e.edit_date1 = QStringLiteral("1390/01/01"); }, "تاريخ در فروشگاه معتبر نمي باشد.",
         "edit_date1"},
    };
    onlyFlags({885});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto e = editor(c.fromBox);
        c.change(*e);
        MessageAnswers answers({1});
        EXPECT_EQ(store(*e), 0);
        EXPECT_EQ(answers.texts(), shown({c.message}));
        EXPECT_EQ(e->focused, c.focus);
        // The flag is global; left on, it would make the cash box compulsory in the cases that
        // follow.
        CurrentUser.Taf2cofferEjbar = false;
    }
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE va IN ('l', 'j')"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM karmoz"), 0);
    // Amounts regroup as typed, letters dropped; an amount left empty is 0.
    Thavp typing;
    // Old separators are dropped before grouping, so "1,2a5" becomes 125 and not 1,25. Digits
    // after the decimal point are not grouped.
    for (const auto &[typed, kept] : {std::pair{"12500", "12,500"}, {"1,2a5", "125"}, {"1250.5", "1,250.5"}}) {
        typing.mab = QString::fromUtf8(typed);
        typing.mabChange();
        EXPECT_EQ(typing.mab, kept);
    }
    typing.mab.clear();
    typing.mabExit();
    EXPECT_EQ(typing.mab, "0");
    // A read-only year stores nothing, silently.
    session().FiscalYearReadOnly = true;
    auto e = editor();
    EXPECT_EQ(store(*e), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 1);
}

// Here the editor only fills lines for its caller. The same number and cover rules apply, but
// duplicates are looked for among the caller's unsaved lines, and nothing is written to hav_p.
TEST_F(PaidTransferTest, VoucherAndPurchaseLinesFromTheEditor)
{
    // A voucher's new line: the voucher's date, locked; no payee; its other lines' numbers refused.
    Tpar_s v;
    v.cls();
    v.edit_date1 = QStringLiteral("1403/04/10");
    // The working table's rows by hand, as its editor leaves them before the step under test.
    run("INSERT INTO pg_temp.tmp_tmppardakhati (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, price) "
        "VALUES ('حواله', 'ثبت نشده', '1403/04/10', 'V-5', '', '', '', 10)");
    Thavp line;
    // The voucher and the mode must be set before CLSform and Frm_Show, which take the date from
    // the voucher, lock it and hide the payee.
    line.voucher = &v;
    line.HavpOpenMode = 2;
    line.CLSform();
    line.Frm_Show();
    EXPECT_EQ(line.edit_date1, "1403/04/10");
    EXPECT_FALSE(line.enabled(QStringLiteral("edit_date1")));
    EXPECT_FALSE(line.shown(QStringLiteral("cod_n")));
    EXPECT_EQ(line.focused, "num");
    line.num = QStringLiteral("V-5");
    line.mab = QStringLiteral("10");
    line.bankP_edt = QString::number(kBank);
    line.bankP_edtExit();
    line.bank1 = QStringLiteral("تجارت");
    {
        MessageAnswers answers({1});
        line.BitBtn1Click();
        EXPECT_FALSE(line.accepted);
        // V-5 exists only in the voucher's working table, so this refusal comes from the lines not
        // yet stored, and its wording differs from the one for a number found in hav_p.
        EXPECT_EQ(answers.texts(), shown({"شماره حواله قبلا ثبت شده است"}));
    }
    line.num = QStringLiteral("V-6");
    line.BitBtn1Click();
    EXPECT_TRUE(line.accepted);

    // The purchase payment dialog: a new row, then edited to the cash box within its cover.
    Tp_chek p;
    ASSERT_TRUE(p.CreateWorkTable());
    p.PurchaseDate = QStringLiteral("1403/05/01");
    Thavp t;
    // ID 0 prepares the editor for a new row; further down, the ID of an existing row loads that
    // row for editing. Unlike the voucher's line, the purchase date is just a proposal and stays
    // editable.
    p.prepareEditor(t, 0);
    t.Frm_Show();
    EXPECT_EQ(t.edit_date1, "1403/05/01");
    EXPECT_TRUE(t.enabled(QStringLiteral("edit_date1")));
    t.num = QStringLiteral("P-1");
    t.mab = QStringLiteral("2,000");
    t.bankP_edt = QString::number(kBank);
    t.bankP_edtExit();
    t.bank1 = QStringLiteral("تجارت");
    t.karmozd_edt = QStringLiteral("100");
    t.BitBtn1Click();
    ASSERT_TRUE(t.accepted);
    ASSERT_TRUE(p.SaveFromHav(t));
    ASSERT_EQ(p.rows.size(), 1);
    // A copy, not a reference, because the later SaveFromHav changes the list and the original ID
    // is still needed for comparison.
    const ParDetailRow r = p.rows.first();
    // For a bank source the row keeps the bank's name in BankName, its code as text in
    // Description, and -1 in CofferTaf2 to say that no cash box is used.
    EXPECT_EQ(QStringList({QString::number(r.va), r.Nchek, r.BankName, r.Description, r.Mab.toString(), r.Karmozd.toString(),
                           QString::number(r.CofferTaf2), r.Bank2}),
              QStringList({"2", "P-1", "ملت", "5", "2000", "100", "-1", "تجارت"}));
    {
        Thavp twin;
        p.prepareEditor(twin, 0);
        twin.num = QStringLiteral("P-1");
        twin.mab = QStringLiteral("5");
        twin.bankP_edt = QString::number(kBank);
        twin.bankP_edtExit();
        twin.bank1 = QStringLiteral("تجارت");
        MessageAnswers answers({1});
        twin.BitBtn1Click();
        EXPECT_FALSE(twin.accepted);
        EXPECT_EQ(answers.texts(), shown({"شماره حواله قبلا ثبت شده است"}));
    }
    Thavp u;
    p.prepareEditor(u, r.ID);
    EXPECT_EQ(u.FormCall, Tmode_x::UpdateHAV);
    EXPECT_EQ(u.num, "P-1");
    EXPECT_EQ(u.karmozd_edt, "100");
    EXPECT_EQ(u.bankPName_lbl, "ملت");
    u.Coffer_rbt = true;
    u.Coffer_rbtClick();
    u.Coffer_edt = QString::number(kCash);
    u.Coffer_edtExit();
    u.bank = QStringLiteral("ملی");
    // The row's stored 2,000 came from the bank, so it adds nothing to the box's cover: 6,000 is
    // above 5,000 and is refused, while exactly 5,000 passes below.
    u.mab = QStringLiteral("6,000");
    {
        MessageAnswers answers({1});
        u.BitBtn1Click();
        EXPECT_FALSE(u.accepted);
        EXPECT_EQ(answers.texts(), shown({"موجودي صندوق 5,000 است ، مبلغ پرداخت نقدي بيشتر از صندوق است"}));
    }
    u.mab = QStringLiteral("5,000");
    u.BitBtn1Click();
    ASSERT_TRUE(u.accepted);
    ASSERT_TRUE(p.SaveFromHav(u));
    // Still one row with the same ID: the edit replaced it. The sum is therefore 5000, not 7000,
    // and the fee of 100 went with the bank.
    ASSERT_EQ(p.rows.size(), 1);
    EXPECT_EQ(p.rows.first().ID, r.ID);
    EXPECT_EQ(p.rows.first().CofferTaf2, kCashTaf2);
    EXPECT_EQ(p.rows.first().BankName, "ملی");
    EXPECT_TRUE(p.rows.first().Karmozd.isZero());
    EXPECT_EQ(p.SumHavale.toString(), "5000");
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 0);
}

// Runs the real widgets, from the list's new button through the editor to the save and back, to
// check that typing, clicking and keys reach the controllers.
TEST_F(PaidTransferTest, TheEditorAndTheListOnScreen)
{
    // The main window's action opens the list; the editor is registered with its view.
    ASSERT_NE(FormRegistry::byClass(QStringLiteral("Thav_p")), nullptr);
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("Thav_p"))->instanceName, "hav_p");
    ASSERT_NE(FormRegistry::byClass(QStringLiteral("Thavp")), nullptr);
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("Thavp"))->isDocument());
    auto list = openList();
    int shown = 0;
    onEditor([&](ThavpForm &form) {
        ThavpForm *view = &form;
        ++shown;
        // Qt reports a widget as visible only when its window is shown, so the visibility checks
        // below depend on this call.
        view->show();
        QApplication::processEvents();
        Thavp &c = view->controller;
        // setText does not emit editingFinished, so the signal is sent by hand; without it the
        // code that runs on leaving a field would not be triggered.
        const auto type = [&](const char *name, const QString &text) {
            auto *box = qobject_cast<QLineEdit *>(view->named(QString::fromLatin1(name)));
            box->setText(text);
            emit box->editingFinished();
        };
        EXPECT_EQ(c.HavpOpenMode, 1);
        type("edit_date1", QStringLiteral("1403/03/01"));
        type("num", QStringLiteral("S-1"));
        type("mab", QStringLiteral("1,500"));
        type("cod_n", QString::number(kPayer));
        type("bank1", QStringLiteral("تجارت"));
        qobject_cast<QRadioButton *>(view->named(QStringLiteral("Coffer_rbt")))->click();
        EXPECT_TRUE(view->named(QStringLiteral("Coffer_edt"))->isVisible());
        EXPECT_FALSE(view->named(QStringLiteral("karmozd_edt"))->isVisible());
        EXPECT_FALSE(view->named(QStringLiteral("bankP_edt"))->isVisible());
        type("Coffer_edt", QString::number(kCash));
        type("bank", QStringLiteral("ملی"));
        type("sharh", QStringLiteral("پیش پرداخت"));
        EXPECT_EQ(qobject_cast<QLabel *>(view->named(QStringLiteral("n_dar")))->text(), "علی رضايي");
        EXPECT_EQ(qobject_cast<QLabel *>(view->named(QStringLiteral("Coffer_lbl")))->text(), "صندوق");
        EXPECT_TRUE(view->grab().save(QStringLiteral(KD_ARTIFACTS "/paid_transfer_editor.png")));
        // F2 is sent to an input field, not to the form, so the key also has to find its way up to
        // the form's shortcut for OK.
        QTest::keyClick(view->named(QStringLiteral("num")), Qt::Key_F2);
        return c.accepted ? 1 : 0;
    });
    list->BitBtn1Click();
    clearModalHook();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text("SELECT concat_ws('|', num, mab::numeric(19,0), bank, sharh) FROM hav_p"), "S-1|1500|ملی|پیش پرداخت");
    // After the save the list stands on the new transfer. The delete below relies on that, since
    // it acts on the current row.
    EXPECT_EQ(list->current(), count("SELECT max(code) FROM hav_p"));
    Thav_pForm listView(*list);
    listView.show();
    QApplication::processEvents();
    EXPECT_EQ(listView.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(), 1);
    EXPECT_TRUE(listView.grab().save(QStringLiteral(KD_ARTIFACTS "/paid_transfer_list.png")));
    // Deleted from the list.
    MessageAnswers yes({1});
    list->BitBtn4Click();
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 0);
    EXPECT_EQ(list->current(), 0);
}

}

namespace test_paid_transfer {

// A trigger makes the fee insert fail, so the error strikes within a save that also writes the
// transfer row and its ledger lines. All of it must be undone together, for an edit and for a new
// transfer.
TEST_F(PaidTransferTest, ADatabaseErrorWritesNothingAndTheEditorKeepsWhatWasTyped)
{
    auto e = editor();
    const int a = store(*e);
    ASSERT_GT(a, 0);
    const QString stored = text(QStringLiteral("SELECT concat_ws('|', num, mab::numeric(19,0)) FROM hav_p WHERE code = %1").arg(a));
    run("CREATE FUNCTION kd_refuse_fee() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'fee refused'; END$$");
    // Only inserts into karmoz are refused. A transfer without a fee would still be stored, which
    // is why both attempts below set a fee of 50.
    run("CREATE TRIGGER kd_refuse_fee BEFORE INSERT ON karmoz FOR EACH ROW EXECUTE FUNCTION kd_refuse_fee()");
    {
        // An edit with a fee: the row, its lines and the audit stay as they were.
        MessageAnswers answers({1});
        auto edit = reviewed(a);
        edit->num = QStringLiteral("H-7");
        edit->mab = QStringLiteral("9,000");
        edit->karmozd_edt = QStringLiteral("50");
        EXPECT_EQ(store(*edit, a), 0);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("fee refused")));
    }
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', num, mab::numeric(19,0)) FROM hav_p WHERE code = %1").arg(a)), stored);
    EXPECT_EQ(lines("l", a), (QStringList{"m 40 1200 0 0", "d 5 0 1200 0"}));
    // The audit entry belongs to the same unit of work, so a failed edit leaves no event 51.
    EXPECT_EQ(events(51), 0);

    // From the list: the editor opens again on what was typed, and cancelling stores nothing.
    auto list = openList();
    int shown = 0;
    onEditor([&](ThavpForm &view) {
        view.FormShow();
        Thavp &c = view.controller;
        // The first showing is accepted by the editor and fails in the list's save, so the list
        // shows the editor again with the typed values. Cancelling the second time ends the loop;
        // otherwise the same error would come back.
        if (++shown == 2) {
            EXPECT_EQ(c.num, "H-8");
            EXPECT_EQ(c.karmozd_edt, "50");
            c.BitBtn4Click();
            return 0;
        }
        c.edit_date1 = QStringLiteral("1403/03/01");
        c.num = QStringLiteral("H-8");
        c.mab = QStringLiteral("100");
        c.cod_n = QString::number(kPayer);
        c.bankP_edt = QString::number(kBank);
        c.bankP_edtExit();
        c.bank1 = QStringLiteral("تجارت");
        c.karmozd_edt = QStringLiteral("50");
        c.FormKeyDown(Qt::Key_F2);
        return c.accepted ? 1 : 0;
    });
    {
        MessageAnswers answers({1});
        list->BitBtn1Click();
    }
    clearModalHook();
    EXPECT_EQ(shown, 2);
    // Only the transfer stored at the start remains, with its two lines and its single event 50.
    EXPECT_EQ(count("SELECT count(*) FROM hav_p"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE va = 'l'"), 2);
    EXPECT_EQ(events(50), 1);
}

}
