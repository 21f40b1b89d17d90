// The transfer voucher editor and list driven unseen: a voucher entered through the list and
// loaded back, the input checks as a table, the currency rows, the list's search, limit and
// restriction, the delete, the re-save, and the editor and list windows by keys.
#include "TransferFixture.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"
#include "treasury/transfers/ThavalForm.h"
#include "treasury/transfers/ThavaleGet_frmForm.h"
#include "treasury/transfers/haval.h"
#include "treasury/transfers/havaleGet_frm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

// Works the editor and list objects directly: a test assigns a field as typing would, calls the
// matching Change, Exit or Click method, then reads the object's fields or the tables by SQL. When
// the list opens an editor, the callback given to answerSubs receives it, fills it and returns
// whether it was accepted. MessageAnswers holds the replies to the questions asked and collects
// their texts for comparison. The window tests lay a form over the same object and call refresh
// after assigning fields, so that the widgets follow. Settings and flags are put in place before
// the step that depends on them.
class TransferEditorTest : public TransferTest {
protected:
    // The fiscal year set here is what makes a 1403 date acceptable and the 1402 date of the input
    // checks refusable. Setting 407 at 1 gives a cash box side a number box;
    // SideKindsShowTheirBoxes puts it to 0 and gets the single cash box, whose detail code is 0.
    void SetUp() override
    {
        TransferTest::SetUp();
        onlyFlags({40, 44, 401, 402, 403, 404, 1476, 1477});
        session().FiscalStartDate = QStringLiteral("1403/01/01");
        session().FiscalEndDate = QStringLiteral("1403/12/30");
        setSetting(407, QStringLiteral("1"));
        setSetting(1342, QStringLiteral("1"));   // no balance questions, but where a case asks for them
    }
    // A voucher entered through the list's New: `fill` works the editor, which is then saved.
    int enter(Thaval &list, const std::function<void(ThavaleGet_frm &)> &fill)
    {
        // The callback must be installed before BitBtn1Click, because that click opens the editor
        // and runs it. The date is assigned ahead of fill, so a test can still replace it. The
        // code returned is that of the list's current row, so the helper relies on the list
        // standing on the new voucher after the save.
        list.answerSubs([&](const QString &, QObject &sub) {
            auto &e = static_cast<ThavaleGet_frm &>(sub);
            e.edit_date1 = QStringLiteral("1403/05/02");
            fill(e);
            e.BitBtn4Click();
            return e.accepted;
        });
        list.BitBtn1Click();
        return list.currentCode();
    }
};

// Takes one voucher through three openings of the editor: New, Edit with an unchanged save, and a
// view that refuses to save. The record is compared after the first two, so a field that loads
// wrongly and is written back shows up as a changed record.
TEST_F(TransferEditorTest, EnteredThroughTheListAndLoadedBack)
{
    Thaval list;
    list.FormShow();
    const int n = enter(list, [](ThavaleGet_frm &e) {
        e.ComboBox1 = 2;
        // Assigning the combo does not run its handler. The Change call is what switches the payer
        // side to a cash box, and the Exit calls below are what turn typed numbers into accounts.
        e.ComboBox1Change();
        e.Coffer_edt = QStringLiteral("3");
        e.Coffer_edtExit();
        e.codd = QStringLiteral("12");
        e.coddExit();
        e.mab = QStringLiteral("250000");
        e.mabChange();
        e.sharh = QStringLiteral("پیش پرداخت");
    });
    ASSERT_GT(n, 0);
    EXPECT_EQ(list.cell(Thaval::ColPayer), QStringLiteral(" صندوق  - صندوق سوم"));
    EXPECT_EQ(list.cell(Thaval::ColReceiver), QStringLiteral("نام شخص12"));
    EXPECT_EQ(list.footerSum, QStringLiteral("250,000"));
    // The record reads payer, receiver, payer's box, receiver's box and amount first. A cash box
    // is stored as -55 with the box itself in its own column, so box number 3 appears as 302,
    // while person 12 keeps his code and has 0 for a box.
    EXPECT_EQ(record(n), QStringLiteral("-55 12 302 0 250000.0000 null null null"));
    // The line's text has no cash box in it: the loader takes the cash box from the line's detail code.
    run(QStringLiteral("UPDATE kol SET sharh = 'دستی' WHERE va = '8' AND n_sanad = %1").arg(n));
    // Taken after the line texts were overwritten by hand, so the later comparison has to leave
    // the text out: the save writes its own description again.
    const QStringList before = lines(n);
    list.answerSubs([&](const QString &, QObject &sub) {
        auto &e = static_cast<ThavaleGet_frm &>(sub);
        EXPECT_EQ(e.ComboBox1, 2);
        // Typed number and stored detail code are different values: the loader has to find kBox3
        // from the line and show it as 3 in the box checked next.
        EXPECT_EQ(e.CofferTaf2, kBox3);
        EXPECT_EQ(e.Coffer_edt, QStringLiteral("3"));
        EXPECT_EQ(e.Daryaft_CMB, 0);
        EXPECT_EQ(e.codd, QStringLiteral("12"));
        EXPECT_EQ(e.mab, QStringLiteral("250,000"));
        EXPECT_EQ(e.sharh, QStringLiteral("پیش پرداخت"));
        EXPECT_EQ(e.idmoeinbed, kMoe);
        EXPECT_EQ(e.lbl_Code_havale, QString::number(n));
        // Saved without touching a field, so whatever differs afterwards came from the loading or
        // from the saving itself.
        e.BitBtn4Click();
        return e.accepted;
    });
    list.BitBtn2Click();
    EXPECT_TRUE(list.changed);
    EXPECT_EQ(record(n), QStringLiteral("-55 12 302 0 250000.0000 null null null"));
    EXPECT_EQ(lines(n).size(), 2);
    // Twenty characters stop short of the description. For this voucher they are "s -55 12 302
    // 0.0000/", which covers the kind, the payer, the other side, the cash box and the debit. The
    // credit is not part of this check; the record above holds the amount.
    EXPECT_EQ(lines(n).first().left(20), before.first().left(20));
    // Review: the save button does nothing.
    list.answerSubs([&](const QString &, QObject &sub) {
        auto &e = static_cast<ThavaleGet_frm &>(sub);
        // Being disabled is not enough: the handler is called straight after, as a key or another
        // caller might do, and has to leave accepted false by itself.
        EXPECT_FALSE(e.enabled(QStringLiteral("BitBtn4")));
        e.BitBtn4Click();
        EXPECT_FALSE(e.accepted);
        return false;
    });
    list.SpeedButton1Click();
}

// Runs each refusal on a fresh editor and checks the box that gets the focus, the unaccepted state
// and a havale table that stays empty. Later sections do the same for a read-only year and for a
// declined balance question.
TEST_F(TransferEditorTest, InputChecksRefuseWithTheirMessage)
{
    struct Case {
        const char *name;
        std::function<void(ThavaleGet_frm &)> fill;
        // An empty message means that the text is not compared for that case; the focus and the
        // empty table still are.
        QString message, focus;
    };
    // A complete voucher from person 12 to person 15, which the cases then spoil in one place. No
    // Exit method is called, so the save has to find the fault by its own checks and not through
    // what leaving a box would have done.
    const auto person2person = [](ThavaleGet_frm &e) {
        e.codp = QStringLiteral("12");
        e.codd = QStringLiteral("15");
        e.mab = QStringLiteral("100");
    };
    const Case cases[] = {
        {"no payer", [](ThavaleGet_frm &e) { e.codd = QStringLiteral("15"), e.mab = QStringLiteral("100"); },
         "لطفا پرداخت كننده را مشخص كنيد", "codp"},
        {"no receiver", [](ThavaleGet_frm &e) { e.codp = QStringLiteral("15"), e.mab = QStringLiteral("100"); },
         "لطفا دريافت كننده را مشخص كنيد", "codd"},
        {"amount 0", [&](ThavaleGet_frm &e) { person2person(e), e.mab = QStringLiteral("0"); }, "لطفا مبلغ را مشخص كنيد", "mab"},
        {"a date outside the year", [&](ThavaleGet_frm &e) { person2person(e), e.edit_date1 = QStringLiteral("1402/05/01"); }, "", "edit_date1"},
        {"a person without a subsidiary account",
         [&](ThavaleGet_frm &e) {
             person2person(e);
             e.codp = QStringLiteral("40");
         },
         "کد معين را انتخاب نکرده ايد", "codp"},
    };
    // Person 40 exists but is added with no subsidiary account, so the case naming him gets past
    // the missing payer check and reaches the account check.
    ASSERT_TRUE(add(Person{.code = 40, .name = "بی حساب"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ThavaleGet_frm e;
        e.clearForNew();
        e.edit_date1 = QStringLiteral("1403/05/02");
        c.fill(e);
        // Lives for one pass of the loop, so the texts compared below belong to this case alone.
        MessageAnswers answers({1});
        e.BitBtn4Click();
        if (!c.message.isEmpty())
            EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message}));
        EXPECT_EQ(e.focused, c.focus);
        EXPECT_FALSE(e.accepted);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale")), 0);
    }
    // A read-only year does nothing.
    ThavaleGet_frm e;
    e.clearForNew();
    person2person(e);
    // The session is shared state, so the flag is put back right after the click; the balance case
    // below needs a year that can be written to reach its question.
    session().FiscalYearReadOnly = true;
    e.BitBtn4Click();
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale")), 0);
    // "خير" to a cash box going negative leaves the editor open.
    setSetting(1342, QStringLiteral("0"));
    ThavaleGet_frm e2;
    e2.clearForNew();
    person2person(e2);
    e2.edit_date1 = QStringLiteral("1403/05/02");
    e2.ComboBox1 = 2;
    // Turns the person payer filled in above into a cash box. The receiver, person 15, stays as it
    // was.
    e2.ComboBox1Change();
    e2.Coffer_edt = QStringLiteral("2");
    // More than cash box 2 holds, which is what raises the question. The reply 2 is the "no" and
    // leaves the voucher unsaved.
    e2.mab = QStringLiteral("9000000");
    MessageAnswers answers({2});
    e2.BitBtn4Click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("موجودی صندوق منفی می شود. آیا تمایل به ادامه دارید؟")}));
    EXPECT_FALSE(e2.accepted);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale")), 0);
}

// Follows the currency tick box through its question, a bank side that forbids it and the price
// rules, then saves a voucher with two currencies and reopens it under changed rates.
TEST_F(TransferEditorTest, CurrencyRows)
{
    setSetting(308, QStringLiteral("1"));
    ThavaleGet_frm e;
    e.clearForNew();
    // With setting 308 on, a new voucher gets one row per defined currency. The rest of the test
    // addresses rows 0 and 1, so the count is asserted before they are used.
    ASSERT_EQ(e.arz.size(), 2);
    // Ticking the box over a typed amount asks first; "خير" leaves both as they were.
    e.mab = QStringLiteral("5,000,000");
    // A click in the window changes the box before its handler runs. The test does the same, so
    // the handler sees a ticked box and must untick it itself when the answer is no.
    e.CheckBox2 = true;
    {
        MessageAnswers answers({2});
        e.CheckBox2Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral(
                                       "کاربر گرامي! با انتخاب مبالغ ارزي مبلغ نقدي تغيير خواهد کرد . آيا ادامه مي دهيد؟")}));
    }
    EXPECT_FALSE(e.CheckBox2);
    EXPECT_EQ(e.mab, QStringLiteral("5,000,000"));
    // A bank side: the box is disabled and unticked.
    e.Daryaft_CMB = 1;
    e.Daryaft_CMBChange();
    EXPECT_FALSE(e.enabled(QStringLiteral("CheckBox2")));
    EXPECT_FALSE(e.CheckBox2);
    // Back to a cash box, a side that may carry currency. The tick did not return by itself, so it
    // is set again and this time confirmed.
    e.Daryaft_CMB = 2;
    e.Daryaft_CMBChange();
    e.CheckBox2 = true;
    {
        MessageAnswers answers({1});
        e.CheckBox2Click();
    }
    EXPECT_TRUE(e.CheckBox2);
    // Rates: 0 empties the relative price, 500,000 gives ten decimals; the stored rate is kept on "خير".
    const struct {
        const char *rate, *relative;
        // Compared with the stored rate of 500000: typing 0 or 3 differs and asks whether to store
        // it, typing 500000 does not ask.
        bool asked;   // the stored rate differs
    } rates[] = {{"0", "0", true}, {"500000", "0.0000020000", false}, {"3", "0.3333333333", true}};
    // The relative price is the reciprocal of the rate at ten decimals: 1 / 500000 gives
    // 0.0000020000 and 1 / 3 gives 0.3333333333. A rate of 0 has no reciprocal and yields 0
    // instead of a division.
    for (const auto &r : rates) {
        SCOPED_TRACE(r.rate);
        MessageAnswers answers(r.asked ? QList<int>{2} : QList<int>{});
        e.setArzPrice(0, QString::fromLatin1(r.rate));
        EXPECT_EQ(e.arz[0].relative, QString::fromLatin1(r.relative));
    }
    EXPECT_EQ(text(QStringLiteral("SELECT gheymat FROM definearz WHERE id = 1")), QStringLiteral("500000"));
    // The loop left row 0 at a rate of 3, so it is set back before the counts. The amount is then
    // the sum over the rows: 10 x 500,000 plus 2 x 600,000 makes 6,200,000.
    e.setArzPrice(0, QStringLiteral("500000"));
    e.setArzCount(0, QStringLiteral("10"));
    e.setArzCount(1, QStringLiteral("2"));
    EXPECT_EQ(e.mab, QStringLiteral("6,200,000"));
    e.codp = QStringLiteral("12");
    e.Coffer_edt1 = QStringLiteral("2");
    e.Coffer_edt1Exit();
    e.edit_date1 = QStringLiteral("1403/05/02");
    e.BitBtn4Click();
    ASSERT_TRUE(e.accepted);
    const int n = e.code;
    // Two currencies on two sides give four lines, each with its currency code.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = '8' AND n_sanad = %1 AND codearz IS NOT NULL").arg(n)), 4);
    // Reopened after the rate changed: the voucher's own counts and rates.
    run(QStringLiteral("UPDATE definearz SET gheymat = '700000'"));
    // A new editor, so nothing can be left over from the one that saved. The old rates can then
    // come from nowhere but the stored voucher, since definearz holds 700000 for both currencies
    // by now.
    ThavaleGet_frm again;
    ASSERT_TRUE(again.loadStored(n));
    EXPECT_TRUE(again.CheckBox2);
    EXPECT_EQ(again.arz[0].count, QStringLiteral("10"));
    EXPECT_EQ(again.arz[0].price, QStringLiteral("500000"));
    EXPECT_EQ(again.arz[1].price, QStringLiteral("600000"));
}

// Saves three vouchers that differ in date, kind of side, description and amount, then compares
// the codes the list shows after each filter. The codes 1, 2 and 3 rely on the table being empty
// at the start.
TEST_F(TransferEditorTest, TheListsSearchLimitAndRestriction)
{
    const Money one = Money::fromWhole(100);
    save({.date1 = QStringLiteral("1403/05/02"), .payer = person(12), .receiver = person(15), .amount = one});
    save({.date1 = QStringLiteral("1403/06/05"), .payer = bank(bank3), .receiver = cash(kBox2), .amount = Money::fromWhole(900)});
    save({.date1 = QStringLiteral("1403/07/05"), .payer = cash(kBox2), .receiver = person(20), .sharh = "اجاره", .amount = one});
    Thaval list;
    list.FormShow();
    // Reads the codes from the model in row order, so the comparisons check the order of the list
    // as well as its content.
    const auto codes = [&list] {
        QList<int> out;
        for (int r = 0; r < list.rows.rowCount(); ++r)
            out << list.rows.index(r, Thaval::ColCode).data().toInt();
        return out;
    };
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3}));
    struct Case {
        const char *name;
        std::function<void()> set;
        QList<int> expected;
    };
    // ComboBox1 picks the column for the search text and ComboBox2 the kind of limit. An upper
    // amount of 0 counts as no upper bound: from 100 to 0 keeps the amounts 100, 900 and 100. With
    // 500 to "1,000" the separator is read as part of the number and 900 alone remains.
    const Case cases[] = {
        {"date containing /05/", [&] { list.ComboBox1 = 1, list.Edit1 = QStringLiteral("/05/"); }, {1}},
        {"description", [&] { list.ComboBox1 = 5, list.Edit1 = QStringLiteral("اجاره"); }, {3}},
        {"amount", [&] { list.ComboBox1 = 4, list.Edit1 = QStringLiteral("900"); }, {2}},
        {"limit by amount with a second 0", [&] { list.CheckBox1 = true, list.ComboBox2 = 1, list.from = "100", list.to = "0"; }, {1, 2, 3}},
        {"limit by amount", [&] { list.CheckBox1 = true, list.ComboBox2 = 1, list.from = "500", list.to = "1,000"; }, {2}},
        {"limit by payer", [&] { list.CheckBox1 = true, list.ComboBox2 = 3, list.personCode = "12"; }, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same list serves all the cases, so the search text and the limit tick are cleared
        // before each one. The limit's kind and values may stay, because they do not count while
        // CheckBox1 is off.
        list.Edit1.clear(), list.CheckBox1 = false;
        c.set();
        list.filter();
        EXPECT_EQ(codes(), c.expected);
    }
    // A user held to bank 5 does not see the voucher paid from bank 3.
    onlyFlags({40, 44, 401, 402, 403, 404, 1298});
    // Flag 1298 above and this permission row for bank 5 make up the restriction. Vouchers 1 and 3
    // have no bank side and stay visible; voucher 2 is paid from bank 3 and drops out.
    run(QStringLiteral("INSERT INTO permission (usercode, operationtype, operationcode, status) VALUES (%1, 3, %2, 1)")
            .arg(CurrentUserCode)
            .arg(bank5));
    list.Edit1.clear(), list.CheckBox1 = false;
    list.filter();
    EXPECT_EQ(codes(), (QList<int>{1, 3}));
}

// Uses an income voucher and a bank voucher with a fee, because these write rows beyond their own
// lines: one in dara, the other in the fee table. The re-save must reproduce them and the delete
// must take them away.
TEST_F(TransferEditorTest, DeleteAndResaveFromTheList)
{
    const int a = save({.date1 = QStringLiteral("1403/05/02"), .payer = account(kIncome), .receiver = person(15), .amount = Money::fromWhole(300)}).number;
    const int b = save({.date1 = QStringLiteral("1403/05/03"), .payer = bank(bank3), .receiver = person(12), .amount = Money::fromWhole(200),
                        .fee = Money::fromWhole(7)})
                      .number;
    Thaval list;
    list.FormShow();
    // Re-saved from the first row on: the same rows and no new ones.
    // The fee is written again under a new number: its lines are compared without it.
    const QString rows = QStringLiteral("SELECT string_agg(concat_ws(' ', va, CASE va WHEN 'j' THEN cod_n ELSE n_sanad END, noa, codkol, bed, bes), ',' "
                                        "ORDER BY va, n_sanad, noa) FROM kol");
    const QString before = text(rows);
    // The re-save starts at the current row and goes down, so the cursor is put on the first one
    // to include both vouchers. Two events of kind 15, the edit, confirm that both were done.
    list.setRow(0);
    list.resaveClick();
    EXPECT_EQ(text(rows), before);
    EXPECT_EQ(events(15), 2);
    // Deleted after its question: the voucher and what it wrote.
    list.locate(a);
    // Two replies for two clicks on delete: first no, then yes. The same question is therefore
    // expected twice, and the table is counted in between to show that the first click removed
    // nothing.
    MessageAnswers answers({2, 1});
    list.BitBtn3Click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale")), 2);
    list.BitBtn3Click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList(2, QStringLiteral("از حذف كردن حواله انتخابي مطمئن هستيد؟"))));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale WHERE code = %1").arg(a)), 0);
    // The income row belonged to voucher a and has to go with it. No other voucher here has an
    // income side, so the table ends empty.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dara")), 0);
    EXPECT_EQ(list.rows.rowCount(), 1);
    EXPECT_EQ(list.currentCode(), b);
}

// Shows the real window with a bank as payer and a cash box as receiver, then checks which boxes
// can be seen. The checks ask the widgets themselves, unlike SideKindsShowTheirBoxes, which asks
// the editor object.
TEST_F(TransferEditorTest, TheEditorsWindow)
{
    ThavaleGet_frm e;
    ThavaleGet_frmForm view(e);
    // Qt reports a widget as visible only while its window is shown, so without this call even the
    // boxes expected to be visible would fail.
    view.show();
    e.clearForNew();
    e.ComboBox1 = 1;
    e.ComboBox1Change();
    e.codp = QString::number(bank3);
    e.codpExit();
    e.Daryaft_CMB = 2;
    e.Daryaft_CMBChange();
    e.mab = QStringLiteral("2,500,000");
    e.mabChange();
    // The fields were assigned on the object, behind the widgets' back. refresh carries them over,
    // and processing the events lets the layout settle before the window is measured and pictured.
    view.refresh();
    QApplication::processEvents();
    // A bank payer: its code and fee shown, no cash box of its own, no currency.
    EXPECT_TRUE(view.named(QStringLiteral("codp"))->isVisible());
    EXPECT_TRUE(view.named(QStringLiteral("Karmozd"))->isVisible());
    EXPECT_FALSE(view.named(QStringLiteral("Coffer_edt"))->isVisible());
    EXPECT_FALSE(view.named(QStringLiteral("CheckBox2"))->isEnabled());
    EXPECT_FALSE(view.named(QStringLiteral("codd"))->isVisible());
    EXPECT_EQ(e.name_Par_lbl, QStringLiteral("ملت مرکزی ش حساب 1003"));
    EXPECT_FALSE(e.Label1.isEmpty());
    // The payer's balance before and with this voucher, its nature beside it.
    EXPECT_EQ(e.man_pay_lbl + QLatin1Char(' ') + e.mah_pay_lbl, QStringLiteral("0 بی حساب"));
    // The payer gives the money and is credited: a balance of 0 becomes 2,500,000 on the creditor
    // side once this voucher is counted.
    EXPECT_EQ(e.man_pay_with_current_lbl + QLatin1Char(' ') + e.mah_pay_with_current_lbl, QStringLiteral("2,500,000 (بستانکار)"));
    EXPECT_TRUE(view.named(QStringLiteral("edit_date1"))->isEnabled());
    // The window has to fit a screen of 1366 by 768.
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/transfer_editor.png"));
}

// Sends real key presses to the shown list. F2 adds a second voucher through an editor window laid
// over the opened editor, and Escape closes the list.
TEST_F(TransferEditorTest, TheWindowsByKeys)
{
    save({.date1 = QStringLiteral("1403/05/02"), .payer = person(12), .receiver = cash(kBox2), .amount = Money::fromWhole(4500)});
    Thaval list;
    ThavalForm view(list);
    view.show();
    // Key presses go to the focused widget, so the window has to be active before the first one.
    activate(view);
    ASSERT_EQ(view.DBGrid1->model()->rowCount(), 1);
    EXPECT_TRUE(view.named(QStringLiteral("BitBtn5"))->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/transfer_list.png"));
    // F2 opens the editor over the list; its window shows the sides and is saved by its button.
    list.answerSubs([&](const QString &, QObject &sub) {
        auto &e = static_cast<ThavaleGet_frm &>(sub);
        // The form lives inside the callback and is gone when it returns, before the list reads
        // its rows again.
        ThavaleGet_frmForm editor(e);
        editor.show();
        e.edit_date1 = QStringLiteral("1403/05/04");
        e.codp = QStringLiteral("15");
        e.codd = QStringLiteral("20");
        e.mab = QStringLiteral("7000");
        editor.refresh();
        EXPECT_FALSE(editor.named(QStringLiteral("btnPicScan"))->isEnabled());
        e.BitBtn4Click();
        return e.accepted;
    });
    press(Qt::Key_F2);
    EXPECT_EQ(view.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(record(2), QStringLiteral("15 20 0 0 7000.0000 null null null"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

// Checks which boxes a payer kind shows and enables under a given setting 407 and set of rights.
// Shown and enabled are separate lists, because a box can be in view and still locked: the income
// case shows codp but disables it.
TEST_F(TransferEditorTest, SideKindsShowTheirBoxes)
{
    struct Case {
        const char *name;
        int kind;
        QString setting407;
        QList<int> flags;
        QStringList shown, hidden, disabled;
    };
    // The income case leaves out 40 and 44 from this set, and the missing right is what locks its
    // boxes.
    const QList<int> all{40, 44, 401, 402, 403, 404};
    const Case cases[] = {
        {"a cash box by number", 2, "1", all, {"Coffer_edt", "Coffer_btn"}, {"codp", "BitBtn7", "pnlKarmozd"}, {}},
        {"the single cash box", 2, "0", all, {}, {"codp", "Coffer_edt"}, {}},
        {"a bank pays a fee", 1, "1", all, {"codp", "pnlKarmozd"}, {"Coffer_edt"}, {"CheckBox2"}},
        {"an income without its right", 3, "1", {401, 402, 403, 404}, {"codp"}, {"pnlKarmozd"}, {"codp", "BitBtn7", "CheckBox2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights and setting are written before the editor is made, so it works under this case's
        // values from the start.
        onlyFlags(c.flags);
        setSetting(407, c.setting407);
        ThavaleGet_frm e;
        e.clearForNew();
        e.ComboBox1 = c.kind;
        e.ComboBox1Change();
        for (const QString &n : c.shown)
            EXPECT_TRUE(e.shown(n)) << n.toStdString();
        for (const QString &n : c.hidden)
            EXPECT_FALSE(e.shown(n)) << n.toStdString();
        for (const QString &n : c.disabled)
            EXPECT_FALSE(e.enabled(n)) << n.toStdString();
        if (c.kind == 2 && c.setting407 == QLatin1String("0"))
            EXPECT_EQ(e.CofferTaf2, 0);
    }
    // A typed subsidiary account the person cannot take gives way to his own, said only where the strip shows.
    setSetting(385, QStringLiteral("1"));
    const int other = add(Moe{.coko = 1, .como = 7002, .sharh = "ديگر"});
    ASSERT_GT(other, 0);
    ThavaleGet_frm e;
    e.clearForNew();
    e.codp = QStringLiteral("12");
    e.codpExit();
    // Leaving the code box fills in the person's own subsidiary account. This is the value that
    // must return at the end, so the test stops here if it is not there.
    ASSERT_EQ(e.idmoein, kMoe);
    // The id and the typed number are changed together, as if the other account had been entered,
    // so the next Exit finds a consistent but unsuitable account.
    e.idmoein = other, e.edtMoein = QStringLiteral("7002");
    MessageAnswers answers({1});
    e.codpExit();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{
                                   QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد")}));
    EXPECT_EQ(e.idmoein, kMoe);
}

// Puts a cash box on both sides and ticks the currency box, which together bring up the conversion
// panel. It then changes the pair of currencies, saves, and reopens the voucher to see what the
// panel shows.
TEST_F(TransferEditorTest, TheConversionPanelNarrowsTheCurrencyRowsBetweenTwoCashBoxes)
{
    setSetting(308, QStringLiteral("1"));
    ThavaleGet_frm e;
    e.clearForNew();
    ASSERT_EQ(e.arz.size(), 2);
    // Sets both sides to a cash box and runs the handler belonging to each, the payer's first.
    for (const bool payer : {true, false}) {
        (payer ? e.ComboBox1 : e.Daryaft_CMB) = TransferStore::CashBox;
        payer ? e.ComboBox1Change() : e.Daryaft_CMBChange();
    }
    e.CheckBox2 = true;
    e.CheckBox2Click();
    ASSERT_TRUE(e.shown(QStringLiteral("Panel2")));
    // Index 0 is the rial and index i + 1 is currency row i, so the pair (0, 1) below means from
    // the rial to row 0, and a box at 2 means row 1.
    EXPECT_EQ(e.convertItems, (QStringList{QStringLiteral("ريال"), e.arz[0].name, e.arz[1].name}));
    // A new voucher converts from the base currency into the first one: the grid shows that row.
    EXPECT_EQ(std::pair(e.cmb_az, e.cmb_b), std::pair(0, 1));
    // The rial has no currency row, so its name stays empty, while the other box carries the id of
    // its currency.
    EXPECT_EQ(e.nameaz, QString());
    EXPECT_EQ(e.nameb, QString::number(e.arz[0].idArz));
    EXPECT_TRUE(e.arzRowShown(0));
    EXPECT_FALSE(e.arzRowShown(1));
    {
        MessageAnswers answers({1});
        // Row 0 is now chosen in both boxes. The message sends the focus to the second box, which
        // is where the pair is put right below with index 2.
        e.cmb_az = 1;
        e.cmb_azExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("کاربر گرامي واحدهاي ارزي نبايد يکسان باشند")}));
        EXPECT_EQ(e.focused, QStringLiteral("cmb_b"));
    }
    e.cmb_b = 2;
    e.cmb_bExit();
    EXPECT_TRUE(e.arzRowShown(0));
    EXPECT_TRUE(e.arzRowShown(1));
    // The filter only narrows what shows: the counts of every row are saved.
    e.setArzPrice(0, e.arz[0].price);
    e.setArzCount(0, QStringLiteral("2"));
    e.setArzCount(1, QStringLiteral("3"));
    e.edit_date1 = QStringLiteral("1403/05/02");
    e.Coffer_edt = QStringLiteral("2");
    e.Coffer_edtExit();
    e.Coffer_edt1 = QStringLiteral("3");
    e.Coffer_edt1Exit();
    e.BitBtn4Click();
    ASSERT_TRUE(e.accepted);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = '8' AND n_sanad = %1 AND codearz IS NOT NULL").arg(e.code)), 4);
    // Reopened: the panel takes the currencies of the voucher's cash lines.
    ThavaleGet_frm again;
    ASSERT_TRUE(again.loadStored(e.code));
    again.FormShow();
    ASSERT_TRUE(again.shown(QStringLiteral("Panel2")));
    // Both sides of the voucher carry the same currencies, so both boxes come back on the first of
    // them, index 1. The check for equal units belongs to leaving a box and does not run on
    // loading.
    EXPECT_EQ(std::pair(again.cmb_az, again.cmb_b), std::pair(1, 1));
    // A person side has no panel.
    again.Daryaft_CMB = TransferStore::Person;
    again.Daryaft_CMBChange();
    EXPECT_FALSE(again.shown(QStringLiteral("Panel2")));
    EXPECT_TRUE(again.arzRowShown(1));
}

// Clicks the detail button of the receiver's side in three states: the feature off, the feature
// on, and no account code on the side. The counter in the registered picker shows whether a list
// was opened.
TEST_F(TransferEditorTest, DetailTwoPickersOfEachSide)
{
    // These two belong to the shared CurrentUser and outlive the test, so their values are kept
    // here and put back at the end.
    const bool taf2Person = CurrentUser.Taf2Person, taf2Float = CurrentUser.Taf2float;
    ASSERT_TRUE(add(Taf{.code = 91, .cota = 91, .sharh = QStringLiteral("پروژه ها"), .como = 0, .va = 1}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 401, .cotaf2 = 7, .sharh = QStringLiteral("پروژه شمال"), .codtaf = 91}));
    ThavaleGet_frm e;
    e.clearForNew();
    e.Daryaft_CMB = TransferStore::Account;
    e.Daryaft_CMBChange();
    e.codd = QString::number(kExpense);
    // Without detail-2 accounts in use the button says so and opens nothing.
    CurrentUser.Taf2Person = false;
    int opened = 0;
    // Registered before the refusal is tried, so that an unwanted opening would be counted and not
    // missed.
    Pickers::registerPicker(PickKind::Detail2, [&](const PickRequest &r) {
        ++opened;
        EXPECT_TRUE(r.options.value(QStringLiteral("float")).toBool());
        return PickedRow{.chosen = true, .code = QStringLiteral("7"), .name = QStringLiteral("پروژه شمال")};
    });
    {
        MessageAnswers answers({1});
        e.taf2hazen_btnClick();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{TAccountServices::detail2Refusal()}));
    }
    EXPECT_EQ(opened, 0);
    // In use and floating: the chosen account goes through the box's own check.
    CurrentUser.Taf2Person = true, CurrentUser.Taf2float = true;
    e.taf2hazen_btnClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(e.taf2hazen_edt, QStringLiteral("7"));
    // The picker returns the visible number 7 and the editor stores the internal code 401 of the
    // same row. The step between them is the box's own check, which also fetches the name.
    EXPECT_EQ(e.cotaf2hazn, 401);
    EXPECT_EQ(e.taf2hazenlbl_lbl, QStringLiteral("پروژه شمال"));
    EXPECT_EQ(e.focused, QStringLiteral("taf2hazen_edt"));
    // No code on the side: nothing opens.
    e.codd.clear();
    e.taf2hazen_btnClick();
    EXPECT_EQ(opened, 1);
    // The picker's callback refers to the local counter, so it must be removed before the test
    // returns.
    Pickers::removePicker(PickKind::Detail2);
    CurrentUser.Taf2Person = taf2Person, CurrentUser.Taf2float = taf2Float;
}

// Types single letters into the code boxes of the shown window and records which picker opened and
// what it was asked to search. Person, expense and bank pickers are all registered, so a search in
// the wrong list would be noticed too.
TEST_F(TransferEditorTest, ALetterTypedIntoACodeSearchesTheSidesList)
{
    ThavaleGet_frm e;
    ThavaleGet_frmForm view(e);
    e.clearForNew();
    e.edit_date1 = QStringLiteral("1403/05/02");
    view.refresh();
    view.show();
    activate(view);
    QString searched;
    int kind = -1;
    const auto answer = [&](int k, const char *code) {
        // k and code are copied because the callback runs after this helper has returned. The
        // test's own variables are taken by reference and outlive the registrations.
        Pickers::registerPicker(k, [&, k, code](const PickRequest &r) {
            searched = r.search, kind = k;
            return PickedRow{.chosen = true, .code = QString::fromLatin1(code), .name = {}};
        });
    };
    answer(PickKind::Person, "15");
    answer(PickKind::Expense, "4");
    answer(PickKind::Bank, "3");
    // Leaving the date moves on to the payer's kind; the code box is the next one.
    QApplication::processEvents();
    static_cast<QWidget *>(view.named(QStringLiteral("codp")))->setFocus();
    QApplication::processEvents();
    // The first attempt left the date box, which sends the focus to the payer's kind. With those
    // events processed, the second attempt stays on the code box, as the assertion confirms before
    // anything is typed.
    static_cast<QWidget *>(view.named(QStringLiteral("codp")))->setFocus();
    ASSERT_EQ(focused(), view.named(QStringLiteral("codp")));
    typeLetters(focused(), QStringLiteral("ن"));
    EXPECT_EQ(kind, int(PickKind::Person));
    EXPECT_EQ(searched, QStringLiteral("ن"));
    EXPECT_EQ(e.codp, QStringLiteral("15"));
    // The picker returned an empty name, so this one was looked up from code 15.
    EXPECT_EQ(e.name_Par_lbl, QStringLiteral("نام شخص15"));
    // The receiver as an expense searches the expenses.
    e.Daryaft_CMB = TransferStore::Account;
    e.Daryaft_CMBChange();
    view.refresh();
    static_cast<QWidget *>(view.named(QStringLiteral("codd")))->setFocus();
    typeLetters(focused(), QStringLiteral("ح"));
    EXPECT_EQ(kind, int(PickKind::Expense));
    EXPECT_EQ(e.codd, QStringLiteral("4"));
    EXPECT_EQ(e.name_Dar_lbl, QStringLiteral("حمل"));
    // A bank's code takes digits only: a letter is dropped and searches nothing.
    e.ComboBox1 = TransferStore::Bank;
    e.ComboBox1Change();
    view.refresh();
    // Cleared to a value that no picker reports, so that a search by the bank case cannot be
    // mistaken for the earlier expense search.
    kind = -1;
    static_cast<QWidget *>(view.named(QStringLiteral("codp")))->setFocus();
    typeLetters(focused(), QStringLiteral("م"));
    EXPECT_EQ(kind, -1);
    // The empty box also shows that the earlier person code 15 did not survive the change of kind.
    EXPECT_EQ(static_cast<QLineEdit *>(view.named(QStringLiteral("codp")))->text(), QString());
    for (int k : {PickKind::Person, PickKind::Expense, PickKind::Bank})
        Pickers::removePicker(k);
}
