// Old-model issued cheques: the issue form unseen in each of its modes, its leaf and number rules,
// the credit ceiling, the rows and ledger lines of a standalone or opening cheque, the lines it
// hands to a payment voucher or a purchase payment, two workstations on one leaf, and its window.
#include "../received/ReceivedChequeFixture.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "core/ui/ModalHook.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/cheques_old/ChequeLeafPicker.h"
#include "treasury/paid/cheques_old/IssuedChequeStore.h"
#include "treasury/paid/cheques_old/Tcheks_sForm.h"
#include "treasury/paid/cheques_old/cheks_s.h"
#include "treasury/paid/purchasepay/ParDetail.h"
#include "treasury/paid/vouchers/par_s.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;

namespace test_old_issued_cheques {

// A cheque as a user fills the form.
struct Fill {
    // Banks 5 and 6 are the two accounts whose details SetUp completes. A case that needs a second
    // bank uses 6.
    int bank = 5;
    QString number = QStringLiteral("700");
    QString amount = QStringLiteral("1000");
    // Decides which of the next two fields is used: person for a person, payeeBank for a bank. For
    // the cash box fill() enters neither, and the test fills that box itself.
    int payee = Tcheks_s::PayeePerson;
    // 0 leaves the payee box empty instead of typing a zero.
    int person = 40;
    int payeeBank = 6;
    QString sayad{};
    QString sharh = QStringLiteral("بابت اجاره");
};

// Drives the issue form without a window: fill() sets the boxes and calls the handlers a user
// would trigger, opened() returns a filled form, and saved() also presses the save button. row(),
// lines(), balance() and written() read back the tables.
class Fixture : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        // These tests need the old model. The switch is set after the base SetUp so that nothing
        // there can override it.
        session().UseNewChequeModel = false;
        CurrentUser.DefCofferAccess = false;
        // The branch and account number show up later in a voucher line and in the payee bank's
        // caption, so changing them here breaks those expectations.
        run("UPDATE bank SET shobe = 'مرکزی', num_h = '1001' WHERE code = 5");
        run("UPDATE bank SET shobe = 'بازار', num_h = '2002' WHERE code = 6");
    }
    void TearDown() override
    {
        // Reset here and not in the test that sets it, because a failed ASSERT leaves a test early
        // and the flag would carry over to the next one.
        session().FiscalYearReadOnly = false;
        ReceivedChequeTest::TearDown();
    }
    // On, a standalone cheque has to use a blank leaf of the bank's book. Off, a free number makes
    // a new row.
    void chequeBooks(bool on) const { setSetting(480, on ? "1" : "0"); }
    // A blank leaf of a bank's book; its code.
    int leaf(int bank, const QString &number) const
    {
        // The cheque rows by hand, in the state the case starts from.
        return value(QStringLiteral("INSERT INTO chek_p (codbank, nchek, pas, noa, chekid) VALUES (%1, '%2', 'a', 'a', 1) RETURNING code")
                         .arg(bank)
                         .arg(number))
            .toInt();
    }
    // A cheque stored by another document or earlier; its code.
    int issued(int bank, const QString &number, const QString &noa = QStringLiteral("p"), int nsanad = 0) const
    {
        // The cheque rows by hand, in the state the case starts from.
        return value(QStringLiteral("INSERT INTO chek_p (codbank, nchek, pas, noa, nsanad, mab, codname, date1, date2) "
                                    "VALUES (%1, '%2', 'd', '%3', %4, 500, 40, '1403/05/01', '1403/04/01') RETURNING code")
                         .arg(bank)
                         .arg(number, noa)
                         .arg(nsanad))
            .toInt();
    }
    // Fills an opened form the way a user does, leaving each box.
    static void fill(Tcheks_s &f, const Fill &c)
    {
        // Boxes the mode has disabled are skipped, which lets the same helper fill a
        // re-registration, where bank and number are fixed. The bank goes first because the number
        // is looked up within it.
        if (f.enabled(QStringLiteral("cod_b"))) {
            f.cod_b = QString::number(c.bank);
            f.cod_bExit();
        }
        // An empty number leaves the box as the bank's exit handler left it, so a proposed leaf
        // stays chosen.
        if (f.enabled(QStringLiteral("num_chek")) && !c.number.isEmpty()) {
            f.num_chek = c.number;
            f.num_chekChange();
            f.num_chekExit();
        }
        // The names cross over on saving: edit_date2 ends up in column date1 and edit_date1 in
        // date2. The expected rows therefore read 1403/05/01 first and 1403/04/10 second.
        f.edit_date2 = QStringLiteral("1403/05/01");
        f.edit_date1 = QStringLiteral("1403/04/10");
        f.mab = c.amount;
        f.mabChange();
        f.Saiad_number = c.sayad;
        f.sharh = c.sharh;
        // The voucher mode does not show the payee boxes, so this whole block is passed over
        // there.
        if (f.shown(QStringLiteral("rbPerson"))) {
            f.payeeKindClick(c.payee);
            if (c.payee == Tcheks_s::PayeePerson) {
                f.cod_n = c.person ? QString::number(c.person) : QString();
                f.cod_nExit();
            } else if (c.payee == Tcheks_s::PayeeBank) {
                f.codd = QString::number(c.payeeBank);
                f.coddExit();
            }
        }
    }
    // newCheque() must come first, since it decides which boxes are enabled and shown, and fill()
    // goes by that.
    std::unique_ptr<Tcheks_s> opened(quint8 mode, const Fill &c = {}) const
    {
        auto f = std::make_unique<Tcheks_s>();
        f->newCheque(mode);
        fill(*f, c);
        return f;
    }
    // A standalone cheque saved; its code.
    int saved(const Fill &c = {}) const
    {
        // Messages that appear while the boxes are filled belong to opened(), those of the save to
        // this click. saved stays 0 if nothing was stored.
        auto f = opened(Tcheks_s::Standalone, c);
        f->BitBtn1Click();
        EXPECT_TRUE(f->closed);
        return f->saved;
    }
    QString row(int code) const
    {
        // One text per cheque:
        // bank|number|amount|date1|date2|codname|noa|nsanad|pas|taf2|code_repeat|sharh|chekid.
        // NULLs come out empty, except that taf2 and chekid show "-", which keeps a NULL apart
        // from a stored 0.
        return text(QStringLiteral("SELECT array_to_string(ARRAY[codbank::text, rtrim(nchek), mab::numeric(19,0)::text, date1, date2, "
                                   "codname::text, noa::text, nsanad::text, pas::text, coalesce(taf2::text, '-'), code_repeat::text, sharh, "
                                   "coalesce(chekid::text, '-')], '|', '') FROM chek_p WHERE code = %1")
                        .arg(code));
    }
    // "va noa codkol cod_n bed bes" of the lines on the cheque (either sign).
    QStringList lines(int code) const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        // abs() is needed because a transfer between banks stores one of its lines with the
        // cheque's code negated. The "C" collation sorts by byte value, so descending order puts
        // "p" before "P" and "m" before "d" whatever the server's locale.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT va, noa, codkol, cod_n, bed::numeric(19,0), bes::numeric(19,0), date1 FROM kol "
                                          "WHERE abs(cod_n) = %1 AND n_sanad = 0 ORDER BY va COLLATE \"C\" DESC, noa COLLATE \"C\" DESC, num_kol")
                               .arg(code)));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString(), q.value(5).toString(), q.value(6).toString()}
                       .join(QLatin1Char(' '));
        return out;
    }
    // The person's stored totals, not a sum over the ledger. This shows whether a save recomputed
    // them.
    QString balance(int person) const
    {
        return text(QStringLiteral("SELECT concat_ws(' ', coalesce(sumbed, 0)::numeric(19,0), coalesce(sumbes, 0)::numeric(19,0)) "
                                   "FROM name_mo WHERE code = %1")
                        .arg(person));
    }
    // Packs two counts into one number: 2 cheques and 3 ledger lines give 2003. It notices rows
    // added or removed but not a row changed in place, so tests that care about that read the row
    // as well.
    int written() const { return count("SELECT count(*) FROM chek_p") * 1000 + count("SELECT count(*) FROM kol"); }
};

// Types into a box of the real window and leaves it with Tab, so the change and exit handlers run
// as they do for a user.
void typeInto(QWidget *box, const QString &text)
{
    // Ends only this helper when the box is missing; the calling test records the failure and goes
    // on.
    ASSERT_NE(box, nullptr);
    auto *edit = qobject_cast<QLineEdit *>(box);
    edit->setFocus();
    // Selecting all and pressing Backspace empties the box by keyboard, as a user would, before
    // the new text arrives.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Letter by letter as key events with their text (Persian letters have no key code).
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

// Lets a test read a box or a label by name in the same way.
QString textOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return qobject_cast<QLabel *>(w)->text();
}

}

using OldIssuedChequeTest = test_old_issued_cheques::Fixture;
using test_old_issued_cheques::Fill;

// With cheque books on, the form proposes a leaf, accepts another blank one, and refuses numbers
// that are spent or unknown.
TEST_F(OldIssuedChequeTest, ChequeBooksOnTakeLeavesOnly)
{
    chequeBooks(true);
    // Leaf numbers are stored with a trailing space. The form proposes them as stored, yet a typed
    // "101" must still find "101 ".
    const int first = leaf(5, "100 ");
    const int second = leaf(5, "101 ");
    const int spent = issued(5, "200");
    Tcheks_s f;
    f.newCheque(Tcheks_s::Standalone);
    EXPECT_TRUE(f.shown("chekBand"));
    // The bank's first blank leaf is proposed.
    f.cod_b = "5";
    f.cod_bExit();
    EXPECT_EQ(f.num_chek, "100 ");
    // Label1 carries the row code of the leaf taken; the save uses that row.
    EXPECT_EQ(f.Label1, QString::number(first));
    EXPECT_EQ(f.bank, "ملت");
    // A typed leaf number takes that leaf.
    f.num_chek = "101";
    f.num_chekChange();
    f.num_chekExit();
    EXPECT_EQ(f.Label1, QString::number(second));
    // An issued cheque's number is refused as not blank.
    {
        MessageAnswers answers({1});
        f.num_chek = "200";
        f.num_chekExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چک مورد نظر شما خام نيست . نمي توانيد از آن استفاده کنيد ")});
        // Only the number is emptied, and the cursor returns to it. An unknown number, below,
        // clears the bank as well.
        EXPECT_TRUE(f.num_chek.isEmpty());
        EXPECT_EQ(f.focused, "num_chek");
    }
    // A number no row of the bank has empties the bank and the number.
    {
        MessageAnswers answers({1});
        f.num_chek = "999";
        f.num_chekExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چکي با اين شماره وجود ندارد")});
        EXPECT_TRUE(f.cod_b.isEmpty() && f.num_chek.isEmpty() && f.bank.isEmpty() && f.Label1.isEmpty());
    }
    // Saved on the second leaf: the leaf's row is filled in place and stays in its book.
    test_old_issued_cheques::Fixture::fill(f, Fill{.number = "101"});
    f.BitBtn1Click();
    // The saved code is the leaf's own, so no second row was made for the cheque.
    ASSERT_EQ(f.saved, second);
    EXPECT_EQ(row(second), "5|101|1000|1403/05/01|1403/04/10|40|p|0|d|-|0|بابت اجاره|1");
    // The leaf proposed first was given up for the second one and must still be blank.
    EXPECT_EQ(row(first), "5|100|||||a||a|-|0||1");
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE cod_n = %1").arg(spent)), 0);
}

// With cheque books off, a used number is caught in different places: on leaving the box for the
// same bank, on saving for another bank.
TEST_F(OldIssuedChequeTest, ChequeBooksOffDuplicateRules)
{
    chequeBooks(false);
    const int other = issued(5, "300");
    // The same bank: refused on leaving the number.
    {
        MessageAnswers answers({1});
        // The refusal comes while the form is being filled, so the answer has to be waiting before
        // opened() is called.
        auto f = opened(Tcheks_s::Standalone, Fill{.number = "300"});
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي اين شماره چک قبلا ثبت شده است،امکان ثبت مجدد آن وجود ندارد")});
        EXPECT_TRUE(f->num_chek.isEmpty());
    }
    // Another bank passes the leaving, then the table-wide rule refuses it on saving.
    const int before = written();
    {
        auto f = opened(Tcheks_s::Standalone, Fill{.bank = 6, .number = "300"});
        // Set up only after the form is filled, so the one text it records must come from the
        // save.
        MessageAnswers answers({1});
        f->BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(OldIssuedCheques::duplicateText(other))});
        EXPECT_EQ(f->focused, "num_chek");
        EXPECT_FALSE(f->closed);
    }
    EXPECT_EQ(written(), before);
    // An opening cheque of the same bank and number.
    {
        // The number is left out of the filling and typed under the recorder below, because
        // leaving that box is what raises the message.
        auto f = opened(Tcheks_s::Opening, Fill{.number = ""});
        MessageAnswers answers({1});
        f->num_chek = "300";
        f->num_chekExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چک تکراري مي باشد")});
        EXPECT_TRUE(f->num_chek.isEmpty());
    }
    // A fresh number with books off is a new row.
    const int code = saved(Fill{.number = "301"});
    // Same as a filled leaf except for the last part: "-" means that the row belongs to no cheque
    // book.
    EXPECT_EQ(row(code), "5|301|1000|1403/05/01|1403/04/10|40|p|0|d|-|0|بابت اجاره|-");
}

// Registering a cheque again makes a new row with the same bank and number, linked to the old one
// through code_repeat.
TEST_F(OldIssuedChequeTest, ReRegistrationRepeatsItsNumber)
{
    chequeBooks(true);
    const int old = issued(5, "400");
    Tcheks_s f;
    ASSERT_TRUE(f.reRegister(old));
    // Bank and number come from the old cheque and are locked. fill() skips disabled boxes, so its
    // defaults of 5 and 700 do not overwrite them.
    EXPECT_FALSE(f.enabled("num_chek"));
    EXPECT_FALSE(f.enabled("cod_b"));
    EXPECT_FALSE(f.shown("chekBand"));
    test_old_issued_cheques::Fixture::fill(f, Fill{.amount = "500"});
    f.BitBtn1Click();
    // A higher code than the old one shows that a row was added and the old one not reused.
    ASSERT_GT(f.saved, old);
    EXPECT_EQ(row(f.saved), QStringLiteral("5|400|500|1403/05/01|1403/04/10|40|p|0|d|-|%1|بابت اجاره|-").arg(old));
    // The link is dropped after the save, so the next cheque entered in this form is not tied to
    // the old one.
    EXPECT_EQ(f.Code_Repeat_check, 0);
    EXPECT_TRUE(f.enabled("num_chek"));

    // A purchase invoice's cheque keeps its origin and takes the invoice's detail-2 account.
    run("INSERT INTO list_kharid (numkh, taf2) VALUES (7, 55)");
    // Origin 'd' with document 7 makes this a cheque of the invoice inserted above, whose taf2 of
    // 55 the new row must pick up.
    const int bought = issued(5, "401", "d", 7);
    Tcheks_s again;
    ASSERT_TRUE(again.reRegister(bought));
    test_old_issued_cheques::Fixture::fill(again, Fill{.amount = "500"});
    again.BitBtn1Click();
    ASSERT_GT(again.saved, 0);
    EXPECT_EQ(row(again.saved), QStringLiteral("5|401|500|1403/05/01|1403/04/10|40|d|7|d|55|%1|بابت اجاره|-").arg(bought));
}

// The payee's ceiling is compared with the new amount plus one outstanding cheque, not with the
// sum of them all.
TEST_F(OldIssuedChequeTest, CreditCeilingTakesTheLatestOutstandingCheque)
{
    chequeBooks(false);
    run("UPDATE name_mo SET etebar = 1000000, ch_etebar_chek = 1 WHERE code = 40");
    // An older spent cheque and the latest one in hand: the latest counts.
    run("INSERT INTO chek (num_ch, num_chek, mab, code_p, pas) VALUES (1, 'r1', 100000, 40, 'k'), (2, 'r2', 400000, 40, 'm'), "
        "(3, 'r3', 900000, 40, 'p')");
    // The cheque of 400,000 is the one that counts: 400,000 + 600,000 reaches the ceiling of
    // 1,000,000 exactly and passes, and one more is refused. Were the 100,000 or the 900,000 added
    // too, 600,000 would fail as well.
    const struct {
        const char *amount;
        bool passes;
    } cases[] = {{"600001", false}, {"600000", true}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        // Each case has a number of its own, so the duplicate rule cannot be what refuses it.
        auto f = opened(Tcheks_s::Standalone, Fill{.number = QString::number(800 + n++), .amount = c.amount});
        // The passing case gets no answer prepared, as it should raise no message.
        MessageAnswers answers(c.passes ? QList<int>{} : QList<int>{1});
        f->BitBtn1Click();
        EXPECT_EQ(f->saved > 0, c.passes);
        if (!c.passes) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                           "سقف اعتبار رضايي( 1,000,000 ) مي باشد ، مبلغ پرداختي بيشتر از سقف اعتبار مي باشد")});
            EXPECT_EQ(f->focused, "mab");
            // Holds only because the refused amount comes first in the table; after the passing
            // case there is a cheque.
            EXPECT_EQ(count("SELECT count(*) FROM chek_p"), 0);
        }
    }
}

// Saves one cheque again and again, as itself, to another payee and after a declined question, and
// checks that its ledger lines are replaced, not added to.
TEST_F(OldIssuedChequeTest, SavingTwiceKeepsOneLineEach)
{
    chequeBooks(false);
    const int code = saved();
    // Payee and bank lines carry different dates: the debit has the issue date 1403/04/10, the
    // credit the date of the cheque, 1403/05/01.
    const QStringList person{QStringLiteral("p m 40 %1 1000 0 1403/04/10").arg(code), QStringLiteral("p d 5 %1 0 1000 1403/05/01").arg(code)};
    EXPECT_EQ(lines(code), person);
    EXPECT_EQ(events(44), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM kol WHERE cod_n = %1 AND noa = 'd'").arg(code)),
              QStringLiteral("چك صادره(%1) 1403/05/01 ش 700 بانک ملت بابت اجاره").arg(code));
    EXPECT_EQ(balance(40), "1000 0");
    Tcheks_s f;
    ASSERT_TRUE(f.editCheque(code, Tcheks_s::Standalone));
    EXPECT_EQ(f.mab, "1,000");
    EXPECT_EQ(f.oldcode_chek, QString::number(code));
    f.BitBtn1Click();
    ASSERT_EQ(f.saved, code);
    // Equal to the lines of the first save, so the edit did not post the cheque twice.
    EXPECT_EQ(lines(code), person);
    EXPECT_EQ(events(45), 1);

    // To another bank account of the business: asked first, stored as cleared.
    Tcheks_s toBank;
    ASSERT_TRUE(toBank.editCheque(code, Tcheks_s::Standalone));
    test_old_issued_cheques::Fixture::fill(toBank, Fill{.payee = Tcheks_s::PayeeBank});
    {
        // Answer 1 agrees to the question and the save goes on. Answer 2, used at the end of this
        // test, declines it.
        MessageAnswers answers({1});
        toBank.BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       "کاربر گرامي! وضعيت چک انتقالي از بانک به بانک به صورت پاس شده ثبت مي شود . آيا مايل به ثبت چک مي باشيد ؟")});
    }
    ASSERT_EQ(toBank.saved, code);
    // codname -2 stands in place of a person when a bank is the payee, and pas is 'e' where an
    // ordinary issued cheque has 'd'.
    EXPECT_EQ(row(code), "5|700|1000|1403/05/01|1403/04/10|-2|p|0|e|-|0|بابت اجاره|-");
    // The credit to bank 5 has the cheque's code negated, the debit to bank 6 has it plain and a
    // capital "P". lines() matches both signs to show the pair.
    EXPECT_EQ(lines(code), (QStringList{QStringLiteral("p d 5 -%1 0 1000 1403/05/01").arg(code),
                                        QStringLiteral("P d 6 %1 1000 0 1403/04/10").arg(code)}));
    EXPECT_EQ(balance(40), "0 0");
    // Seen from the account statement: the payee bank read back from its line, nothing to save.
    Tcheks_s view;
    view.open_chek(code);
    EXPECT_EQ(view.payeeKind, Tcheks_s::PayeeBank);
    // The row holds only -2, so the form has to find bank 6 through the ledger line.
    EXPECT_EQ(view.codd, "6");
    EXPECT_EQ(view.nd, "صادرات بازار 2002");
    EXPECT_FALSE(view.enabled("BitBtn1"));
    // Opening the cheque to view it enters it in current_transaction_user, and closing takes it
    // out. The test calls FormClose() itself to see the entry go.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM current_transaction_user WHERE type_obj = 'check_pardakhti' AND code_transaction = %1")
                        .arg(code)),
              1);
    // The key must respect the disabled save button, or a cheque opened only for viewing could be
    // stored with F2.
    view.FormKeyDown(Qt::Key_F2);
    EXPECT_EQ(view.saved, 0);
    view.FormClose();
    EXPECT_EQ(count("SELECT count(*) FROM current_transaction_user WHERE type_obj = 'check_pardakhti'"), 0);

    // Declining the question stores nothing and closes.
    Tcheks_s declined;
    ASSERT_TRUE(declined.editCheque(code, Tcheks_s::Standalone));
    const int before = written();
    MessageAnswers answers({2});
    declined.BitBtn1Click();
    // Declining closes the form, while a refused input keeps it open for correction. Checking
    // saved tells this close from a successful one.
    EXPECT_TRUE(declined.closed);
    EXPECT_EQ(declined.saved, 0);
    EXPECT_EQ(written(), before);
}

// Changing the payee has to recompute the totals of the old one too, or the old debit would stay
// with that person.
TEST_F(OldIssuedChequeTest, PayeeAToBRecomputesBoth)
{
    chequeBooks(false);
    const int code = saved();
    EXPECT_EQ(balance(40), "1000 0");
    Tcheks_s f;
    ASSERT_TRUE(f.editCheque(code, Tcheks_s::Standalone));
    // Only the person differs from the defaults, so the amount and dates are stored again
    // unchanged.
    test_old_issued_cheques::Fixture::fill(f, Fill{.person = 41});
    f.BitBtn1Click();
    ASSERT_EQ(f.saved, code);
    EXPECT_EQ(balance(40), "0 0");
    EXPECT_EQ(balance(41), "1000 0");
    // And to the cash box: no payee line, the former payee recomputed.
    setSetting(407, "1");
    Tcheks_s cash;
    ASSERT_TRUE(cash.editCheque(code, Tcheks_s::Standalone));
    test_old_issued_cheques::Fixture::fill(cash, Fill{.payee = Tcheks_s::PayeeCashBox});
    // Entered after the filling, because fill() has no value for the cash box. Leaving the box
    // looks up the cash box's detail account, which the row then stores in taf2.
    cash.Coffer_edt = QString::number(kCash);
    cash.Coffer_edtExit();
    EXPECT_EQ(cash.CofferTaf2, kCashTaf2);
    cash.BitBtn1Click();
    ASSERT_EQ(cash.saved, code);
    EXPECT_EQ(row(code), QStringLiteral("5|700|1000|1403/05/01|1403/04/10|-3|p|0|d|%1|0|بابت اجاره|-").arg(kCashTaf2));
    // The cash box, stored as codname -3, gets no line here, so only the bank's credit remains.
    EXPECT_EQ(lines(code), QStringList{QStringLiteral("p d 5 %1 0 1000 1403/05/01").arg(code)});
    EXPECT_EQ(balance(41), "0 0");
}

// Giving a cheque the number of a blank leaf moves it onto the leaf's row, and the row it had
// becomes blank.
TEST_F(OldIssuedChequeTest, RenumberingOntoALeafBlanksTheOld)
{
    chequeBooks(false);
    const int code = saved(Fill{.number = "900"});
    const int blank = leaf(5, "901 ");
    Tcheks_s f;
    ASSERT_TRUE(f.editCheque(code, Tcheks_s::Standalone));
    f.num_chek = "901";
    f.num_chekChange();
    f.num_chekExit();
    // The leaf is found by its number although cheque books are off.
    EXPECT_EQ(f.Label1, QString::number(blank));
    f.BitBtn1Click();
    // The code changes with the move: the form opened one row and saved another.
    ASSERT_EQ(f.saved, blank);
    EXPECT_EQ(row(blank), "5|901|1000|1403/05/01|1403/04/10|40|p|0|d|-|0|بابت اجاره|1");
    // Emptied but not deleted: number 900 can be used again. The last part stays "-" since this
    // row was never in a book.
    EXPECT_EQ(row(code), "5|900|||||a||a|-|0||-");
    EXPECT_TRUE(lines(code).isEmpty());
    EXPECT_EQ(lines(blank).size(), 2);
    // Still 1000 and not 2000, so the lines of the old row were removed when the new ones were
    // written.
    EXPECT_EQ(balance(40), "1000 0");
}

// An opening cheque posts to the bank alone and is not bound to cheque books.
TEST_F(OldIssuedChequeTest, OpeningChequeHasOneLine)
{
    chequeBooks(true);
    // Books are on and there is no leaf 50, yet this mode accepts the number.
    auto f = opened(Tcheks_s::Opening, Fill{.number = "50"});
    EXPECT_FALSE(f->shown("rbBank"));
    EXPECT_FALSE(f->shown("rbCashBox"));
    EXPECT_FALSE(f->shown("chekBand"));
    f->BitBtn1Click();
    ASSERT_GT(f->saved, 0);
    const int code = f->saved;
    // Origin 'x' marks the opening cheque, taf2 is 0 where other cheques have NULL, and the
    // description gains a fixed prefix.
    EXPECT_EQ(row(code), "5|50|1000|1403/05/01|1403/04/10|40|x|0|d|0|0|چك اول دوره  بابت اجاره|-");
    EXPECT_EQ(lines(code), QStringList{QStringLiteral("p d 5 %1 0 1000 1403/05/01").arg(code)});
    EXPECT_EQ(events(318), 1);
    Tcheks_s again;
    ASSERT_TRUE(again.editCheque(code, Tcheks_s::Opening));
    // The prefix is taken off again on loading; otherwise saving once more would put it there
    // twice.
    EXPECT_EQ(again.sharh, "بابت اجاره");
    again.BitBtn1Click();
    EXPECT_EQ(lines(code).size(), 1);
    EXPECT_EQ(events(319), 1);
}

// In these modes the form hands its cheque to a work table of the calling document. The cheque and
// ledger tables must end as they began.
TEST_F(OldIssuedChequeTest, VoucherAndPurchaseModesLeaveTheTablesAlone)
{
    chequeBooks(false);
    const int before = written();
    // A payment voucher's new line.
    Tpar_s voucher;
    voucher.cls();
    // The work table has to exist before the form adds its line to it.
    voucher.CreateWorkTable();
    voucher.edit_date1 = "1403/04/10";
    auto f = std::make_unique<Tcheks_s>();
    // The form keeps a plain pointer, so the voucher has to stay alive as long as the forms that
    // use it.
    f->voucher = &voucher;
    f->newCheque(Tcheks_s::VoucherNew);
    EXPECT_FALSE(f->shown("cod_n"));
    EXPECT_FALSE(f->shown("edit_date1"));
    EXPECT_TRUE(f->shown("sharh"));
    test_old_issued_cheques::Fixture::fill(*f, Fill{.number = "60", .sayad = "1234567890123456"});
    f->BitBtn1Click();
    ASSERT_GT(f->saved, 0);
    const int line = f->saved;
    const QString lineSql = QStringLiteral("SELECT concat_ws('|', noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, "
                                           "price::numeric(19,0), modat, codebank, sharhsanad, saiad_number) FROM pg_temp.tmp_tmppardakhati WHERE id = %1")
                                .arg(line);
    // The 22 is the number of days from the voucher's date 1403/04/10 to the cheque's 1403/05/01:
    // the fourth month has 31 days, so 21 days reach its last day and one more the first of the
    // next.
    EXPECT_EQ(text(lineSql), "صادره|ثبت نشده|1403/05/01|60|1001|ملت|مرکزی|1000|22|5|بابت اجاره|1234567890123456");
    EXPECT_EQ(voucher.gamp, "1,000");
    // The same number again in the voucher is refused.
    {
        // The first cheque is only in the work table, so the duplicate has to be found there and
        // not among the stored cheques.
        auto g = std::make_unique<Tcheks_s>();
        g->voucher = &voucher;
        g->newCheque(Tcheks_s::VoucherNew);
        test_old_issued_cheques::Fixture::fill(*g, Fill{.number = "60"});
        MessageAnswers answers({1});
        g->BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چك تكراري است")});
        EXPECT_EQ(g->saved, 0);
    }
    // Its change, mode 6.
    Tcheks_s edit;
    edit.voucher = &voucher;
    ASSERT_TRUE(edit.editVoucherLine(line));
    EXPECT_EQ(edit.num_chek, "60");
    edit.mab = "2500";
    edit.BitBtn1Click();
    EXPECT_EQ(edit.saved, line);
    EXPECT_EQ(text(QStringLiteral("SELECT price::numeric(19,0) FROM pg_temp.tmp_tmppardakhati WHERE id = %1").arg(line)), "2500");
    // The total is worked out again: 2,500 replaces the 1,000 and is not added to it.
    EXPECT_EQ(voucher.gamp, "2,500");

    // A purchase payment's row.
    run(QStringLiteral("CREATE TEMP TABLE tmp_pardetail (%1)").arg(ParDetail::columns()));
    auto p = std::make_unique<Tcheks_s>();
    // Days are counted from this date, so 1403/04/01 to 1403/05/01 gives the 31 expected below.
    p->PurchaseDate = "1403/04/01";
    p->newCheque(Tcheks_s::PurchasePay);
    test_old_issued_cheques::Fixture::fill(*p, Fill{.number = "61"});
    p->BitBtn1Click();
    ASSERT_GT(p->saved, 0);
    const std::optional<ParDetailRow> r = ParDetail::read(p->saved);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->va, 0);
    EXPECT_EQ(r->Code_, 0);
    EXPECT_EQ(r->Nchek, "61");
    // The row has the bank's code in its description field.
    EXPECT_EQ(r->Description, "5");
    EXPECT_EQ(r->Days, 31);
    EXPECT_EQ(r->Mab, Money::fromWhole(1000));
    {
        auto q = std::make_unique<Tcheks_s>();
        q->newCheque(Tcheks_s::PurchasePay);
        test_old_issued_cheques::Fixture::fill(*q, Fill{.number = "61"});
        MessageAnswers answers({1});
        q->BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چك قبلا ثبت شده است")});
    }
    Tcheks_s change;
    change.PurchaseDate = "1403/04/01";
    ASSERT_TRUE(change.editParDetail(p->saved));
    change.mab = "1200";
    change.BitBtn1Click();
    EXPECT_EQ(ParDetail::read(p->saved)->Mab, Money::fromWhole(1200));
    // The change rewrote its row, and the refused duplicate added none.
    EXPECT_EQ(count("SELECT count(*) FROM tmp_pardetail"), 1);
    // Neither the cheques table nor the ledger was touched.
    EXPECT_EQ(written(), before);
}

// Two real connections race for one blank leaf, with the first transaction held open until the
// second is seen waiting for a lock.
TEST_F(OldIssuedChequeTest, TwoConnectionsOneLeafOneWins)
{
    chequeBooks(true);
    const int blank = leaf(5, "100 ");
    OldIssuedCheques::Entry e{.code = blank, .codbank = 5, .bankName = "ملت", .nchek = "100 ", .date1 = "1403/05/01", .date2 = "1403/04/10",
                              .mab = Money::fromWhole(100), .person = 40};
    OldIssuedCheques::Outcome second;
    {
        // Left uncommitted on purpose, so that the second save meets a lock and not a finished
        // result.
        Transaction first(mainConnection());
        ASSERT_EQ(OldIssuedCheques::save(mainConnection(), e).result, OldIssuedCheques::Result::Saved);
        std::thread other([&] {
            // The connection is opened inside the thread because Qt allows a connection to be used
            // only in the thread that created it.
            QSqlDatabase b = db_.connect(QStringLiteral("second_issue"));
            QSqlQuery(b).exec(QStringLiteral("SET search_path TO hesab1, public"));
            OldIssuedCheques::Entry mine = e;
            mine.person = 41;
            // Written in the thread and read only after join(), so the variable needs no lock of
            // its own.
            second = OldIssuedCheques::save(b, mine);
        });
        // Looks every 20 ms, up to 250 times, so for about five seconds, for a session waiting on
        // a lock. A fixed pause could commit too early, before the second save had even started.
        for (int i = 0; i < 250 && db_.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()").toInt() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(first.commit());
        other.join();
    }
    // The second waited for the number's lock, then found the leaf no longer blank.
    EXPECT_EQ(second.result, OldIssuedCheques::Result::LeafTaken);
    EXPECT_EQ(row(blank), "5|100|100|1403/05/01|1403/04/10|40|p|0|d|-|0||1");
    // The second save named payee 41, so a line there would show that it wrote before giving up.
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE codkol = 41"), 0);
    EXPECT_EQ(lines(blank).size(), 2);
}

// Each bad value must stop the save with one message and the cursor in the right box. Later parts
// cover cheques changed elsewhere, review mode and a closed year.
TEST_F(OldIssuedChequeTest, BadInputIsRefusedAndNothingWritten)
{
    chequeBooks(false);
    const struct {
        const char *name;
        Fill fill;
        // Runs after the form is filled and calls no exit handler, so the bad value is still in
        // the box when the save checks it.
        std::function<void(Tcheks_s &)> spoil;
        const char *message;
        const char *focus;
    } cases[] = {
        {"no bank", {}, [](Tcheks_s &f) { f.cod_b.clear(); }, "بانك مشخص نشده است", "cod_b"},
        {"no payee bank", {.payee = Tcheks_s::PayeeBank}, [](Tcheks_s &f) { f.codd.clear(); }, "بانك مشخص نشده است", "codd"},
        {"no number", {.number = ""}, {}, "شماره چك وارد نشده است", "num_chek"},
        {"amount 0", {.amount = "0"}, {}, "مبلغ چك وارد نشده است", "mab"},
        {"letters in the amount", {.amount = "12a"}, {}, "مبلغ چك وارد نشده است", "mab"},
        {"no payee", {.person = 0}, {}, "نام دريافت كننده چك مشخص نشده است", "cod_n"},
        {"letters in the payee", {}, [](Tcheks_s &f) { f.cod_n = "4a"; }, "شخصي با اين كد وجود ندارد", "cod_n"},
        {"a Sayad id of 15 digits", {.sayad = "123456789012345"}, {}, "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.", "Saiad_number"},
        {"letters in the Sayad id", {.sayad = "12345678901234ab"}, {}, "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.", "Saiad_number"},
        {"a bad date", {}, [](Tcheks_s &f) { f.edit_date2 = "1403/13/01"; }, "تاريخ اشتباه است لطفا دوباره تايپ كنيد", "edit_date2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = opened(Tcheks_s::Standalone, c.fill);
        if (c.spoil)
            c.spoil(*f);
        MessageAnswers answers({1});
        f->BitBtn1Click();
        // The list holds exactly one text, so the save stops at the first rule that fails.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        EXPECT_EQ(f->focused, QString::fromLatin1(c.focus));
        EXPECT_FALSE(f->closed);
        // No cheque or ledger row is seeded before the table of cases, so 0 holds for each of them
        // in turn.
        EXPECT_EQ(written(), 0);
    }
    // A sixteen-digit Sayad id passes.
    EXPECT_GT(saved(Fill{.sayad = "1234567890123456"}), 0);

    // A cheque moved on elsewhere while open for a change.
    const int code = saved(Fill{.number = "701"});
    Tcheks_s f;
    ASSERT_TRUE(f.editCheque(code, Tcheks_s::Standalone));
    // Changes the state behind the open form. Its save must notice and must not put the old state
    // back.
    run(QStringLiteral("UPDATE chek_p SET pas = 'g' WHERE code = %1").arg(code));
    const int before = written();
    {
        MessageAnswers answers({1});
        f.BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("ماهیت چک تغییر داده شده است لطفا دوباره تلاش کنید")});
    }
    EXPECT_EQ(written(), before);
    // written() counts rows only and would miss an overwritten state, so the state is read as
    // well.
    EXPECT_EQ(text(QStringLiteral("SELECT pas FROM chek_p WHERE code = %1").arg(code)), "g");

    // A leaf taken on another workstation after this form took it.
    chequeBooks(true);
    const int blank = leaf(6, "55 ");
    Tcheks_s g;
    g.newCheque(Tcheks_s::Standalone);
    test_old_issued_cheques::Fixture::fill(g, Fill{.bank = 6, .number = ""});
    // With the number left empty the bank's proposal stays, which shows that the form holds this
    // leaf before it is taken away.
    ASSERT_EQ(g.Label1, QString::number(blank));
    // The leaf was blank when the form took it, so only a second check during the save can find
    // this change.
    run(QStringLiteral("UPDATE chek_p SET pas = 'd', noa = 'p' WHERE code = %1").arg(blank));
    {
        MessageAnswers answers({1});
        g.BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چک مورد نظر شما خام نيست . نمي توانيد از آن استفاده کنيد ")});
        EXPECT_EQ(g.focused, "num_chek");
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE cod_n = %1").arg(blank)), 0);

    // Review and a read-only year store nothing.
    Tcheks_s review;
    ASSERT_TRUE(review.editCheque(code, Tcheks_s::Review));
    EXPECT_FALSE(review.enabled("BitBtn1"));
    // The disabled button alone would not prove this; the key is a second way to the same save.
    review.FormKeyDown(Qt::Key_F2);
    EXPECT_EQ(review.saved, 0);
    chequeBooks(false);
    // Filled while the year is still open, so the read-only flag set next can only affect the
    // save.
    auto ro = opened(Tcheks_s::Standalone, Fill{.number = "702"});
    const int unchanged = written();
    session().FiscalYearReadOnly = true;
    ro->BitBtn1Click();
    EXPECT_EQ(ro->saved, 0);
    EXPECT_EQ(written(), unchanged);
}

// Works the real window by keyboard and mouse, from the bank code through the leaf picker to the
// saved row.
TEST_F(OldIssuedChequeTest, WindowOffscreenWithTheLeafPicker)
{
    chequeBooks(true);
    leaf(5, "100 ");
    const int chosen = leaf(5, "101 ");
    // The window works on this object by reference, so it is declared first and destroyed last.
    Tcheks_s c;
    c.newCheque(Tcheks_s::Standalone);
    Tcheks_sForm view(c);
    view.FormShow();
    view.show();
    // The test moves between boxes by focus, which needs an active window; the pending events are
    // processed before typing starts.
    view.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "ثبت چك صادره");
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("Label1")), "ثبت نشده");
    test_old_issued_cheques::typeInto(view.named("cod_b"), "5");
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("num_chek")), "100 ");
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("bank")), "ملت");
    // The cheque-book button: the bank's blank leaves, the second chosen.
    setModalHook([](QDialog &d) {
        // A cast to a reference throws if another dialog opens, so a wrong window cannot pass for
        // the picker.
        auto &picker = dynamic_cast<TChequeLeafPicker &>(d);
        // It opens on the number in the box; emptied, it lists every blank leaf of the bank.
        EXPECT_EQ(picker.search->text(), "100");
        EXPECT_EQ(picker.grid->rowCount(), 1);
        picker.search->clear();
        EXPECT_EQ(picker.grid->rowCount(), 2);
        // Row 1 is the second leaf, not the one already proposed, so the number shown afterwards
        // proves that the choice came through.
        picker.grid->setCurrentCell(1, 0);
        picker.choose();
        return int(d.result());
    });
    // The hook handles the dialog during this click. It is removed right after, so that it cannot
    // answer a later one.
    QTest::mouseClick(qobject_cast<QPushButton *>(view.named("chekBand")), Qt::LeftButton);
    QApplication::processEvents();
    clearModalHook();
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("Label1")), QString::number(chosen));
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("num_chek")), "101 ");
    test_old_issued_cheques::typeInto(view.named("edit_date2"), "1403/05/01");
    // The keypad's "+" in the amount adds three zeros.
    test_old_issued_cheques::typeInto(view.named("mab"), "15");
    // Sent straight to the box, which Tab has already left. The 15 grows to 15000 and is shown
    // with its separator as "15,000".
    QTest::keyClick(view.named("mab"), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("mab")), "15,000");
    test_old_issued_cheques::typeInto(view.named("mab"), "1500000");
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("mab")), "1,500,000");
    test_old_issued_cheques::typeInto(view.named("cod_n"), "40");
    EXPECT_EQ(test_old_issued_cheques::textOf(view.named("n_dar")), "علی رضايي");
    test_old_issued_cheques::typeInto(view.named("sharh"), "بابت اجاره");
    // The payee is a person, so the box for a payee bank has to stay hidden.
    EXPECT_FALSE(view.named("codd")->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/old_cheque_issue.png"));
    // F2 is pressed in a text box and not on the form, so the key has to reach the form's handler
    // from there.
    QTest::keyClick(view.named("sharh"), Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_EQ(c.saved, chosen);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // The issue date was never typed, so the one shown by the form is expected in place of a fixed
    // text.
    EXPECT_EQ(row(chosen), QStringLiteral("5|101|1500000|1403/05/01|%1|40|p|0|d|-|0|بابت اجاره|1").arg(c.edit_date1));
}
