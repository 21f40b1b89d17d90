// The settlement dialog of sales invoices over a small host of its own: every row kind added,
// edited and deleted, the checks, the totals, the stored rows that can no longer change, the
// class-model cheques' positions, and the window driven by its keys.
#include "SettlementFixture.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/values/SolarCalendar.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/ModalHook.h"
#include "treasury/received/cheques/frm_sabtCheckDaryaftiForm.h"
#include "treasury/settlement/CardReaderAccounts.h"
#include "treasury/settlement/Tfrm_InsertToBankKartKhanForm.h"
#include "treasury/settlement/TparForm.h"
#include "treasury/settlement/par.h"

#include <QApplication>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The invoice side: a header, a remainder, the total it takes and its cheque list.
class TestHost final : public TparHost {
public:
    // This date is also the zero point of the day counts: a cheque dated 1403/02/11 is 10 days
    // out. The remainder is what a new transfer panel offers as its amount.
    QString date = QStringLiteral("1403/02/01"), number = QStringLiteral("0"), rest = QStringLiteral("1,500");
    // Holds the last total handed over by the dialog, without grouping commas: the dialog shows
    // 10,002,560 and this receives 10002560.
    QString taken{};
    int recomputed = 0;
    bool fast = false;
    // In the class model the cheques live here and not in the grid. Column 12 of a grid row is a
    // position in this list, so the two must be changed together.
    TCheckque_daryafti_List list;
    QString invoiceDate() const override { return date; }
    QString invoiceNumber() const override { return number; }
    QString buyerName() const override { return QStringLiteral("علی رضايي"); }
    QString buyerCode() const override { return QStringLiteral("40"); }
    QString remainder() const override { return rest; }
    void takeSettlementTotal(const QString &total) override { taken = total; }
    void recomputeTotals() override { ++recomputed; }
    TCheckque_daryafti_List *chequeObjects() override { return &list; }
    bool fastTotals() const override { return fast; }
};

// Drives the dialog's controller directly, with no window: tests set its fields, then call the
// handlers that the window would call. SetUp stores the rows the lookups need before FormShow
// runs, and the helpers add a row the way a user would, through a function key and a panel or
// dialog.
class SettlementDialogTest : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        // Code 40 is the host's buyer, and the same person is named in the refusal for a cheque
        // that was handed on.
        ASSERT_TRUE(add(Person{.code = 40, .name = QStringLiteral("رضايي"), .fname = QStringLiteral("علی")}));
        // Account 3 is the one the card tests type. Its codekartkhan of 0 ties it to no terminal
        // until the terminal test changes that.
        run("INSERT INTO bank_kardkhan (code, name, shobe, codekartkhan) VALUES (3, 'سامان', 'ونک', 0)");
        p.FormShow();
    }
    // An old-model cheque through its panel (F2), the last entry's other fields kept.
    void cheque(const QString &number, const QString &date, const QString &amount, const QString &sayad = {})
    {
        // An ASSERT in a helper returns from the helper alone; the calling test goes on, so
        // callers check the resulting row themselves.
        ASSERT_TRUE(p.chek_key(Qt::Key_F2));
        ASSERT_TRUE(p.shown("Panel1"));
        p.edit_date1 = date;
        p.num_chek = number;
        p.num_h = "3300";
        p.bank = "ملت";
        p.shobe = "بازار";
        p.mab = amount;
        // No widget is there to report the change, so the handler is called by hand after the
        // amount is set.
        p.mabChange();
        p.saiad_number = sayad;
        p.BitBtn5Click();
    }
    // A card payment through the entry dialog (F9), answered by the modal hook.
    void card(const QString &number, const QString &amount)
    {
        // The hook answers in place of a user when the dialog is run. The cast holds because F9
        // opens this form; a key that opened another dialog while the hook is set would make it
        // invalid. The values are captured by copy.
        setModalHook([number, amount](QDialog &d) {
            Tfrm_InsertToBankKartKhan &c = static_cast<Tfrm_InsertToBankKartKhanForm &>(d).controller;
            c.cart_edt = "3";
            c.cart_edtExit();
            c.edt_num = number;
            c.edt_mab = amount;
            c.edt_mabChange();
            c.btnSaveClick();
            // A save that the entry dialog refuses leaves accepted false, and the hook then
            // reports 0, a cancelled dialog.
            return c.accepted ? 1 : 0;
        });
        p.chek_key(Qt::Key_F9);
        // Removed at once, so that a later dialog in the same test is not answered with this card.
        clearModalHook();
    }
    // Joins the chosen cells with bars, so one comparison covers a whole row. An empty cell still
    // leaves its place: a cash row without a number reads "1403/02/01||...".
    QString row(int r, std::initializer_list<int> columns) const
    {
        QStringList out;
        for (int c : columns)
            out << p.edit_p.cell(r, c);
        return out.join('|');
    }
    // Lists column 1, the documents' numbers, in grid order. With value(1) a row that is too short
    // gives an empty text and no failed index.
    QString kinds() const
    {
        QStringList out;
        for (const QStringList &r : p.edit_p)
            out << r.value(1);
        return out.join(',');
    }
    // Must stay above p: members are built in this order and destroyed in reverse, and p holds
    // this object's address for its whole life.
    TestHost host;
    Tpar p{&host, nullptr};
};

}

TEST_F(SettlementDialogTest, EveryRowKindAddedEditedAndDeleted)
{
    // Empty: nothing to edit, totals 0.
    {
        // The number is the button to press: 1 agrees, 2 declines. The block limits the answers
        // and the recorded texts to this one key press.
        MessageAnswers answers({1});
        p.chek_key(Qt::Key_F4);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("سندي ثبت نشده است")});
    }
    // The three are the total, the number of rows and the average days.
    EXPECT_EQ(p.gamp + "|" + p.Label1 + "|" + p.Panel26, "0|0|0");

    cheque("C1", "1403/02/11", "1000");
    EXPECT_FALSE(p.shown("Panel1"));
    EXPECT_TRUE(p.enabled("Panel4"));
    // Column 7 is the days from the invoice date, 1403/02/01 to 1403/02/11, so 10. Column 6
    // carries the not-stored text where a stored row has its id.
    EXPECT_EQ(row(0, {0, 1, 2, 3, 4, 5, 6, 7, 8}), "1403/02/11|C1|3300|ملت|بازار|1,000|ثبت نشده|10|-1");
    // A transfer: the panel offers the host's remainder; the bank code shows its name.
    p.chek_key(Qt::Key_F3);
    EXPECT_EQ(p.mab1 + "|" + p.edit_date3, "1,500|1403/02/01");
    // Panel4 is off while an entry panel is open and comes back on saving, which is how the tests
    // tell that no panel is open.
    EXPECT_FALSE(p.enabled("Panel4"));
    p.cod_b = "1";
    p.cod_bExit();
    EXPECT_EQ(p.ns + "|" + p.sh, "ملت|مرکزی");
    p.num = "T1";
    EXPECT_TRUE(p.BitBtn10Click());
    // The amount was never typed: 1,500 is the offered remainder. Column 8 of a transfer holds the
    // bank code.
    EXPECT_EQ(row(1, {0, 1, 2, 3, 5, 6, 8}), "1403/02/01|T1|حوالــــه بانكـــي|ملت|1,500|ثبت نشده|1");
    card("9001", "10000000");
    // Column 9 is the account code and column 10 the charge the entry dialog worked out.
    // 10,000,000 gives 2,000, but the 5,000,000 of the later edit gives 1,200, not half.
    EXPECT_EQ(row(2, {1, 2, 3, 4, 5, 6, 8, 9, 10}), "9001|کارت خوان بانک|سامان|ونک|10,000,000|ثبت نشده|0|3|2,000");
    // This is the time of day, as in "10:00". It depends on the clock, so its length is checked
    // and not its value.
    EXPECT_EQ(p.edit_p.cell(2, 11).size(), 5);
    // Cash paid out: no box part for a user without cash-box detail accounts.
    CurrentUser.Taf2coffer = false;
    p.BitBtn17Click();
    EXPECT_FALSE(p.shown("pnl_coffer"));
    p.MAB_NAGHDI = "300";
    p.SHARH_NAGHDI = "برگشت";
    p.BitBtn18Click();
    // Cash has no number, and its column 6 is empty where the other new rows carry the not-stored
    // text.
    EXPECT_EQ(row(3, {0, 1, 2, 3, 5, 6, 7, 9}), "1403/02/01||پرداخت نقدي|برگشت|300||0|");
    // A coupon row as the host loads it.
    run("INSERT INTO bondetail (code, id, cost, status, sanadtype) VALUES (1, 41, 60, 1, 'f')");
    // The 41 in column 6 is the bondetail id, which lets the delete below find the record to
    // release.
    p.edit_p.append({"1403/02/01", "B7", TParGrid::couponKind(), "شرکت", "کارمند", "60", "41", "0", "1", "2"});
    // The row was appended behind the dialog's back, so the totals have to be asked for.
    p.gam_mab();
    // Cash paid out stays out of this total: 1,000 + 1,500 + 10,000,000 + 60 = 10,002,560. The
    // second total, mande_lbl, includes the 300 and so reads 10,002,860. The row count takes in
    // all five rows.
    EXPECT_EQ(p.gamp, "10,002,560");
    EXPECT_EQ(p.mande_lbl, "10002860");
    EXPECT_EQ(host.taken, "10002560");
    EXPECT_EQ(p.Label1, "5");

    // Edits: each row kind in its own panel, the row rewritten where it is.
    p.edit_p_row = 0;
    p.chek_key(Qt::Key_F4);
    ASSERT_TRUE(p.shown("Panel1"));
    EXPECT_EQ(p.num_chek + "|" + p.mab + "|" + p.numsanad, "C1|1,000|ثبت نشده");
    // mabChange is not called this time; saving groups the amount by itself, so the row still
    // reads 1,200.
    p.mab = "1200";
    p.BitBtn5Click();
    EXPECT_EQ(row(0, {1, 5}), "C1|1,200");
    p.edit_p_row = 1;
    p.chek_key(Qt::Key_F4);   // a transfer the host has not stored: nothing
    EXPECT_FALSE(p.shown("Panel01"));
    // A number in column 6 in place of the not-stored text is what makes the same key open the
    // panel for this row.
    p.edit_p.setCell(1, 6, "12");
    p.chek_key(Qt::Key_F4);
    ASSERT_TRUE(p.shown("Panel01"));
    EXPECT_TRUE(p.enabled("edit_p"));
    // On editing, the amount comes back without its comma, while a new panel offers it as 1,500.
    EXPECT_EQ(p.mab1 + "|" + p.cod_b + "|" + p.num, "1500|1|T1");
    p.num = "T2";
    EXPECT_TRUE(p.BitBtn10Click());
    // Saving an edited transfer puts the not-stored text back over the 12. The card row below
    // keeps its 88 through an edit.
    EXPECT_EQ(row(1, {1, 6}), "T2|ثبت نشده");
    p.edit_p_row = 2;
    setModalHook([](QDialog &d) {
        Tfrm_InsertToBankKartKhan &c = static_cast<Tfrm_InsertToBankKartKhanForm &>(d).controller;
        // The dialog must open filled from the row, the charge included, before the hook changes
        // anything.
        EXPECT_EQ(c.cart_edt + "|" + c.edt_num + "|" + c.edt_karmozd, "3|9001|2,000");
        c.edt_mab = "5000000";
        c.edt_mabChange();
        c.btnSaveClick();
        return 1;
    });
    p.edit_p.setCell(2, 6, "88");
    p.chek_key(Qt::Key_F4);
    clearModalHook();
    // The charge is worked out again from the new amount: 2,000 becomes 1,200.
    EXPECT_EQ(row(2, {5, 6, 10}), "5,000,000|88|1,200");
    p.edit_p_row = 3;
    p.chek_key(Qt::Key_F4);
    ASSERT_TRUE(p.shown("GroupBox1"));
    EXPECT_EQ(p.MAB_NAGHDI + "|" + p.SHARH_NAGHDI, "300|برگشت");
    p.MAB_NAGHDI = "350";
    p.BitBtn18Click();
    EXPECT_EQ(row(3, {3, 5}), "برگشت|350");
    p.edit_p_row = 4;
    p.chek_key(Qt::Key_F4);   // coupons are the host's: nothing
    EXPECT_TRUE(p.enabled("Panel4"));
    EXPECT_EQ(p.edit_p.size(), 5);

    // Deletes: the coupon is released; No keeps a row; the last delete leaves an empty grid.
    {
        // The current row is still 4, the coupon, from the F4 above.
        MessageAnswers answers({1});
        p.chek_key(Qt::Key_F7);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن مطمئن هستيد؟")});
    }
    // Releasing sets both fields to 0; they were 1 and 'f' when the row was inserted.
    EXPECT_EQ(text("SELECT status || sanadtype FROM bondetail WHERE id = 41"), "00");
    p.edit_p_row = 0;
    {
        MessageAnswers answers({2});
        p.chek_key(Qt::Key_F7);
    }
    EXPECT_EQ(p.edit_p.size(), 4);
    for (int left = 4; left > 0; --left) {
        // Row 0 is chosen anew on each pass, because the rows below move up after a delete.
        p.edit_p_row = 0;
        MessageAnswers answers({1});
        p.chek_key(Qt::Key_F7);
        EXPECT_EQ(p.edit_p.size(), left - 1);
    }
    EXPECT_TRUE(p.edit_p.isEmpty());
    // The host must be told of the 0 as well, or it would keep the total of the rows just deleted.
    EXPECT_EQ(p.gamp + "|" + p.Label1 + "|" + host.taken, "0|0|0");
}

TEST_F(SettlementDialogTest, ChequeAndTransferChecks)
{
    // The host's invoice number is 0, so OWN, with n_sa 0, is its own cheque, and X9, with n_sa 7,
    // belongs to another document. The table below types x9 in lower case: the match ignores case,
    // and the message names num_ch 501.
    run("INSERT INTO chek (num_ch, num_chek, noa_sa, n_sa, mab, pas) VALUES (501, 'X9', 'f', 7, 10, 'm'), (502, 'OWN', 'f', 0, 10, 'm')");
    // SetUp already ran this, but before the two cheques existed, so it has to run again to pick
    // them up.
    p.FormShow();   // the number-check set: every stored cheque but this invoice's own
    // R5 and the transfer T5 are here for their numbers: the duplicate checks below compare
    // cheques with each of them.
    card("R5", "1000");
    p.chek_key(Qt::Key_F3);
    p.cod_b = "1";
    p.num = "T5";
    ASSERT_TRUE(p.BitBtn10Click());
    // A null message means that the wording is not compared, though exactly one message and the
    // focus still are. The field what names the failing case.
    struct Case {
        const char *what, *date, *number, *account, *bank, *shobe, *amount, *sayad, *message, *focus;
    } cases[] = {
        {"bad date", "1403/13/01", "1", "3300", "ملت", "بازار", "10", "", nullptr, "edit_date1"},
        {"no number", "1403/03/01", " ", "3300", "ملت", "بازار", "10", "", "شماره چك وارد نشده است", "num_chek"},
        {"no account", "1403/03/01", "1", "", "ملت", "بازار", "10", "", "شماره حساب وارد نشده است", "num_h"},
        {"no bank", "1403/03/01", "1", "3300", "", "بازار", "10", "", "نام بانك وارد نشده است", "bank"},
        {"no branch", "1403/03/01", "1", "3300", "ملت", "", "10", "", "نام شعبه وارد نشده است", "shobe"},
        {"amount 0", "1403/03/01", "1", "3300", "ملت", "بازار", "0", "", "مبلغ چك وارد نشده است", "mab"},
        {"Sayad id of 15", "1403/03/01", "1", "3300", "ملت", "بازار", "10", "123456789012345",
         "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.", "saiad_number"},
        {"a transfer's number", "1403/03/01", "T5", "3300", "ملت", "بازار", "10", "", "شماره چك تكراري است", "num_chek"},
        {"another document's cheque", "1403/03/01", "x9", "3300", "ملت", "بازار", "10", "",
         "شماره چك تكراري است ، با چك شماره سند  501", "num_chek"},
    };
    for (const Case &c : cases) {
        // Each case opens a new panel and cancels it at the end, so a refused entry leaves nothing
        // for the next one.
        p.BitBtn3Click();
        p.edit_date1 = QString::fromLatin1(c.date);
        p.num_chek = QString::fromLatin1(c.number);
        p.num_h = QString::fromLatin1(c.account);
        p.bank = QString::fromUtf8(c.bank);
        p.shobe = QString::fromUtf8(c.shobe);
        p.mab = QString::fromLatin1(c.amount);
        p.saiad_number = QString::fromLatin1(c.sayad);
        MessageAnswers answers({1});
        p.BitBtn5Click();
        EXPECT_TRUE(p.shown("Panel1")) << c.what;
        EXPECT_EQ(p.focused, QString::fromLatin1(c.focus)) << c.what;
        // One message shows that the checks stop at the first failure. The ASSERT also guards
        // first() below against an empty list.
        ASSERT_EQ(answers.seen().size(), 1) << c.what;
        if (c.message)
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(QString::fromUtf8(c.message))) << c.what;
        p.BitBtn6Click();
    }
    EXPECT_EQ(p.edit_p.size(), 2);
    // A card receipt's number, this invoice's own stored cheque and a Sayad id of 16 are accepted.
    cheque("R5", "1403/03/01", "10", "1234567890123456");
    cheque("OWN", "1403/03/01", "10");
    ASSERT_EQ(p.edit_p.size(), 4);
    // For an old-model cheque the Sayad id is kept in column 9.
    EXPECT_EQ(p.edit_p.cell(2, 9), "1234567890123456");
    // Editing the reverse: a transfer's number is accepted, a card receipt's refused.
    p.edit_p_row = 3;
    // Row 3 is the OWN cheque just added. Its number is changed to one that was refused when
    // adding a cheque, then to one that was accepted then.
    p.BitBtn12Click();
    p.num_chek = "T5";
    p.BitBtn5Click();
    EXPECT_EQ(p.edit_p.cell(3, 1), "T5");
    p.BitBtn12Click();
    p.num_chek = "R5";
    {
        MessageAnswers answers({1});
        p.BitBtn5Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چك تكراري است")});
    }
    // The refusal left the panel open; cancelling it keeps T5 in the row and frees the dialog for
    // the transfers.
    p.BitBtn6Click();

    // Transfers: their checks in order, and flag 883's duplicate numbers.
    struct Transfer {
        const char *what, *date, *bank, *number, *amount, *message;
    } transfers[] = {
        {"outside the year", "1402/12/01", "1", "T6", "10", nullptr},
        {"no bank", "1403/03/01", "", "T6", "10", "بانك مشخص نشده است"},
        {"no number", "1403/03/01", "1", " ", "10", "شماره حواله وارد نشده است"},
        {"amount 0", "1403/03/01", "1", "T6", "0", "مبلغ حواله وارد نشده است"},
        {"the grid's transfer, flag 883", "1403/03/01", "1", "T5", "10", "شماره حواله تکراري است "},
    };
    onlyFlags({883});
    for (const Transfer &t : transfers) {
        p.BitBtn8Click();
        p.edit_date3 = QString::fromLatin1(t.date);
        p.cod_b = QString::fromLatin1(t.bank);
        p.num = QString::fromLatin1(t.number);
        p.mab1 = QString::fromLatin1(t.amount);
        MessageAnswers answers({1});
        // The save returns false on a refusal, so a caller can tell it from a stored row without
        // looking at the grid.
        EXPECT_FALSE(p.BitBtn10Click()) << t.what;
        ASSERT_EQ(answers.seen().size(), 1) << t.what;
        if (t.message)
            EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(QString::fromUtf8(t.message))) << t.what;
        p.BitBtn9Click();
    }
    // Bank codes: not a number, unknown.
    p.BitBtn8Click();
    // Only the first pair spells out its type; the braces after it take the same one.
    for (const auto &[typed, message] : {std::pair{"-3", "كد بانك اشتباه است"}, {"9", "بانكي با اين كد وجود ندارد"}}) {
        p.cod_b = QString::fromLatin1(typed);
        MessageAnswers answers({1});
        p.cod_bExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(message))});
        // A refused code is emptied together with the bank name, so the box cannot keep a code
        // that has no bank behind it.
        EXPECT_EQ(p.cod_b + p.ns, "");
        EXPECT_EQ(p.focused, "cod_b");
    }
    p.BitBtn9Click();
    // Cash: an amount, and the cash box a user must name.
    CurrentUser.Taf2coffer = true;
    CurrentUser.Taf2cofferEjbar = true;
    p.BitBtn17Click();
    EXPECT_TRUE(p.shown("pnl_coffer"));
    // The order matters: with amount 0 the box is missing too, yet the amount is what gets
    // reported. With 50 the check reaches the box.
    for (const auto &[amount, message] : {std::pair{"0", "مبلغ مشخص نشده است"}, {"50", "صندوق مشخص نشده است"}}) {
        p.MAB_NAGHDI = QString::fromLatin1(amount);
        MessageAnswers answers({1});
        p.BitBtn18Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(message))});
    }
    p.Coffer_edt = "77";
    {
        MessageAnswers answers({1});
        p.Coffer_edtExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد صندوق وارد شده وجود ندارد")});
    }
    CurrentUser.Taf2cofferEjbar = false;
    p.BitBtn19Click();
    // Still the card, the transfer and two cheques: none of the refused entries left a row.
    EXPECT_EQ(p.edit_p.size(), 4);
}

TEST_F(SettlementDialogTest, TotalsAverageDaysAndInterest)
{
    // The average is weighted by amount and rounded with halves going to the even number: (10 + 5)
    // / 2 = 7.5 gives 8, but (2 + 3) / 2 = 2.5 gives 2. The first month has 31 days, so 1403/01/22
    // lies 10 days before the invoice and counts as -10.
    struct Case {
        const char *what;
        QList<QStringList> rows;   // date, amount, kind
        const char *total, *average;
    } cases[] = {
        {"10 and 5 days: 7.5 to 8", {{"1403/02/11", "1,000", "3300"}, {"1403/02/06", "1,000", "3300"}}, "2,000", "8"},
        {"2 and 3 days: 2.5 to 2", {{"1403/02/03", "1,000", "3300"}, {"1403/02/04", "1,000", "3300"}}, "2,000", "2"},
        {"cash left out", {{"1403/02/11", "1,000", "3300"}, {"1403/04/01", "5,000", TParGrid::cashKind()}}, "1,000", "10"},
        {"an earlier row counts back", {{"1403/01/22", "1,000", "3300"}}, "1,000", "-10"},
        {"decimals kept", {{"1403/02/01", "1,000.5", "3300"}}, "1,000.5", "0"},
    };
    for (const Case &c : cases) {
        p.cls();
        for (const QStringList &r : c.rows)
            p.edit_p.append({r[0], "1", r[2], "ملت", "", r[1], TParGrid::notStored()});
        p.gam_mab();
        EXPECT_EQ(p.gamp, QString::fromLatin1(c.total)) << c.what;
        EXPECT_EQ(p.Panel26, QString::fromLatin1(c.average)) << c.what;
    }
    // At 100 % a month: 2,000 over 8 days owes 533.33, leaving 1,466.67.
    p.cls();
    p.edit_p.append({"1403/02/11", "1", "3300", "ملت", "", "1,000", TParGrid::notStored()});
    p.edit_p.append({"1403/02/06", "2", "3300", "ملت", "", "1,000", TParGrid::notStored()});
    // A 0 is cleared on entering the box, so typing starts from an empty one.
    p.edtdarsad = "0";
    p.edtdarsadEnter();
    EXPECT_EQ(p.edtdarsad, "");
    p.edtdarsad = "100";
    p.edtdarsadExit();
    // The rounded average is used: 2,000 x 100 % x 8 / 30 = 533.33, where 7.5 days would give 500.
    // The labels round to whole amounts, and column 7 was filled in from the row's date.
    EXPECT_EQ(p.Label10 + "|" + p.Label15 + "|" + p.edit_p.cell(0, 7), "533|1,467|10");
    p.edtdarsad = "100.5";
    {
        MessageAnswers answers({1});
        p.edtdarsadExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي درصد را صحيح وارد نماييد")});
    }
    // After the refusal the box is empty and has the focus again. Label10 keeps its 533, which the
    // next check relies on.
    EXPECT_EQ(p.edtdarsad + "|" + p.focused, "|edtdarsad");
    // The fast host's totals leave the interest and the second total alone.
    host.fast = true;
    p.edtdarsad = "50";
    // The x is a marker that any rewrite would replace. At 50 % the interest would be about 267,
    // so an unchanged 533 shows that it was not worked out again.
    p.mande_lbl = "x";
    p.totals();
    EXPECT_EQ(p.mande_lbl + "|" + p.Label10, "x|533");
    EXPECT_EQ(host.taken, "2000");
}

TEST_F(SettlementDialogTest, StoredRowsThatCanNoLongerChange)
{
    // A card receipt settled into voucher 7.
    run("INSERT INTO bank_kardkhan_report (id, idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad, n_sanad) "
        "VALUES (61, 1, '1403/02/01', '10:00', '1', 100, 0, 0, '', 5, 'factor', 7)");
    // Column 6 points at receipt 61, and that record's n_sanad of 7 is what blocks the row and
    // appears in the message.
    p.edit_p.append({"1403/02/01", "1", TParGrid::cardKind(), "سامان", "ونک", "100", "61", "0", "0", "3", "0", "10:00"});
    for (const auto &[key, text] : {std::pair{Qt::Key_F4, "اصلاح"}, {Qt::Key_F7, "حذف"}}) {
        p.edit_p_row = 0;
        MessageAnswers answers({1});
        p.chek_key(key);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       QStringLiteral("کاربر گرامي اين سطر بانک کارت خوان تسویه شده ،امکان %1 وجود ندارد. سند شماره 7").arg(text))});
    }
    // Old-model cheques no longer in hand: refused on edit and on delete, each by its state.
    ASSERT_TRUE(add(Bank{.code = 2, .name = QStringLiteral("تجارت")}));
    // What karg means depends on pas: the code of the person who got the cheque for k, a bank code
    // for v and h. The refusal for p names nobody, so its 0 is not looked up in the text.
    struct State {
        const char *pas;
        int karg;
        QString refusal;
    } states[] = {
        {"k", 40, "اين چك به علی رضايي" "داده شده است ،براي حذف چک مربوطه بايد فاکتور را حذف نماييد"},
        {"v", 2, "اين چك به حساب بانك تجارت گذاشته شده است ، براي حذف چک مربوطه بايد فاکتور را حذف نماييد"},
        {"h", 2, "اين چك به حساب بانك تجارت واريز شده است،براي حذف چک مربوطه بايد فاکتور را حذف نماييد"},
        {"p", 0, "اين چك به صورت نقدي پاس شده است براي حذف چک مربوطه بايد فاکتور را حذف نماييد"},
    };
    p.cls();
    // 701 is the cheque's num_ch, which ties this row to the record that is replaced in the loop
    // below.
    p.edit_p.append({"1403/02/01", "C1", "3300", "ملت", "بازار", "100", "701", "0", "701"});
    for (const State &s : states) {
        // The old cheque is deleted first, so the table holds one cheque, in the state under test.
        // The grid row stays the same throughout, since both keys are refused.
        run(QStringLiteral("DELETE FROM chek; INSERT INTO chek (num_ch, num_chek, code_p, karg, pas, mab) VALUES (701, 'C1', 40, %1, '%2', 100)")
                .arg(s.karg)
                .arg(QString::fromLatin1(s.pas)));
        p.edit_p_row = 0;
        MessageAnswers answers({1, 1});
        p.chek_key(Qt::Key_F4);
        p.chek_key(Qt::Key_F7);
        // Editing gives one general text whatever the state; deleting gives the text that belongs
        // to the state.
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي امکان اصلاح اين رکورد وجود ندارد", s.refusal})) << s.pas;
        EXPECT_EQ(p.edit_p.size(), 1);
    }
    // A cheque in hand: a failure in its removal leaves the ledger and the cheque as they were.
    run("UPDATE chek SET pas = 'm', karg = 0");
    // Three ledger rows hang on the cheque by cod_n. They differ in va, and removing the cheque
    // takes two of them and leaves one.
    for (const char *va : {"C", "z", "f"})
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 40, .bed = 100, .cod_n = 701, .va = QString::fromLatin1(va), .n_sanad = 1, .date1 = "1403/02/01"}));
    run("CREATE FUNCTION pg_temp.refuse_delete() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'cheque kept'; END $$");
    // The exception makes the cheque's own DELETE fail, so ledger changes made along with it have
    // to be undone too.
    run("CREATE TRIGGER refuse_delete BEFORE DELETE ON chek FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse_delete()");
    p.edit_p_row = 0;
    {
        MessageAnswers answers({1, 1, 1});
        p.chek_key(Qt::Key_F7);
        // Two messages come before the failure is told, and the failure carries the database's own
        // text.
        ASSERT_EQ(answers.seen().size(), 3);
        EXPECT_TRUE(answers.texts().last().contains("cheque kept"));
    }
    // Two counts in one number: 3 ledger rows x 10 + 1 cheque = 31, so nothing was lost.
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE cod_n = 701") * 10 + count("SELECT count(*) FROM chek"), 31);
    EXPECT_EQ(p.edit_p.size(), 1);
    // With the trigger gone, the same row and key must now succeed, which shows that the failed
    // try left the dialog usable.
    run("DROP TRIGGER refuse_delete ON chek");
    {
        MessageAnswers answers({1, 1});
        p.chek_key(Qt::Key_F7);
    }
    // 10 stands for one ledger row left and no cheque.
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE cod_n = 701") * 10 + count("SELECT count(*) FROM chek"), 10);
    EXPECT_TRUE(p.edit_p.isEmpty());
}

TEST_F(SettlementDialogTest, ClassModelChequesKeepTheirPositions)
{
    // With this set, F2 opens the separate cheque dialog and no longer Panel1.
    session().UseNewChequeModel = true;
    int asked = 0;
    // The counter is captured by reference, so it carries over from one opening of the dialog to
    // the next and gives every cheque its own values.
    setModalHook([&](QDialog &d) {
        Tfrm_sabtCheckDaryafti &c = static_cast<Tfrm_sabtCheckDaryaftiForm &>(d).controller;
        EXPECT_TRUE(c.IsFromFactor);
        EXPECT_EQ(c.Checkque_daryaftiObject->getDate, "1403/02/01");
        // The next leaf of the last cheque's book: the dialog offers its fields.
        if (asked > 0)
            EXPECT_EQ(c.Checkque_daryaftiObject->bankName, "ملت");
        // The numbers run 100, 101, 102, and the fourth opening gives 100 again to provoke the
        // duplicate.
        c.Checkque_daryaftiObject->checkNumber = QString::number(100 + (asked < 3 ? asked : 0));
        c.Checkque_daryaftiObject->seriesNumber = "A";
        c.Checkque_daryaftiObject->bankName = "ملت";
        c.Checkque_daryaftiObject->dueDate = "1403/03/01";
        c.Checkque_daryaftiObject->mabCheck = Money::fromWhole(1000 * (asked + 1));
        ++asked;
        c.ModalResult = 1;
        return 1;
    });
    for (int i = 0; i < 3; ++i)
        p.chek_key(Qt::Key_F2);
    ASSERT_EQ(host.list.size(), 3u);
    EXPECT_EQ(kinds(), "A/100,A/101,A/102");
    {
        MessageAnswers answers({1});
        p.chek_key(Qt::Key_F2);   // a fourth with the first one's number
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چک تکراری است و در همین سند دریافت وجود دارد.")});
    }
    // The refused cheque must not stay in the host's list either, or it would be there without a
    // row.
    EXPECT_EQ(host.list.size(), 3u);
    // Deleting the first: the other two rows point at their own cheques.
    p.edit_p_row = 0;
    p.chek_key(Qt::Key_F7);
    // An ASSERT, because the loop below uses the cells as positions in this list.
    ASSERT_EQ(host.list.size(), 2u);
    ASSERT_EQ(p.edit_p.size(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(p.edit_p.cell(r, 1), "A/" + host.list[size_t(p.edit_p.cell(r, 12).toInt())]->checkNumber);
    // The positions were 1 and 2 and have moved down to 0 and 1. Left alone, A/101 would point at
    // cheque 102, and A/102 past the end of the list.
    EXPECT_EQ(row(0, {1, 12}) + "," + row(1, {1, 12}), "A/101|0,A/102|1");
    // The amounts were 1,000, 2,000 and 3,000; without the first, 5,000 remains.
    EXPECT_EQ(p.gamp, "5,000");
}

TEST_F(SettlementDialogTest, TheWindowByItsKeys)
{
    // The window works on the same controller as the other tests, so keys are pressed here and the
    // results read from p.
    TparForm view(p);
    p.edit_p.append({"1403/02/11", "C1", "3300", "ملت", "بازار", "1,000", TParGrid::notStored(), "", "-1"});
    p.edit_p.append({"1403/02/01", "T1", TParGrid::transferKind(), "ملت", "مرکزی", "500", TParGrid::notStored(), "", "1"});
    p.gam_mab();
    view.show();
    // Key presses go to the widget with the focus, which needs an active window.
    activate(view);
    EXPECT_EQ(view.windowTitle(), "اسناد دريافتي");
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    // The dialog has to fit a screen of 1366 by 768.
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768);
    view.grid->setFocus();
    // F5, F6 and F8 wait for their own forms: disabled with the waiting hint.
    for (const char *b : {"BitBtn2", "BitBtn7", "BitBtn13", "SpeedButton2"}) {
        EXPECT_FALSE(view.named(QString::fromLatin1(b))->isEnabled()) << b;
        EXPECT_FALSE(view.named(QString::fromLatin1(b))->toolTip().isEmpty()) << b;
    }
    for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F8})
        press(k);
    // The disabled keys must leave the grid as it was.
    EXPECT_EQ(p.edit_p.size(), 2);
    // F2 opens the cheque panel, Esc cancels it; F3 the transfer panel, F2 saves it.
    press(Qt::Key_F2);
    EXPECT_TRUE(p.shown("Panel1"));
    // Checked on the widget as well, since the controller's state alone does not prove that the
    // window followed it.
    EXPECT_TRUE(view.named("Panel1")->isVisible());
    // In the panel Down and Enter go to the next box, Up back.
    EXPECT_EQ(focused(), view.named("edit_date1"));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), view.named("num_chek"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), view.named("num_h"));
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), view.named("num_chek"));
    // The amount takes digits and one point, grouped as typed.
    view.named("mab")->setFocus();
    // Selects what is in the box, so the typed text replaces it.
    press(Qt::Key_A, Qt::ControlModifier);
    type("12a50.5.7");
    // The letter and the second point are dropped: 12a50.5.7 becomes 1250.57, then gets its comma.
    EXPECT_EQ(p.mab, "1,250.57");
    // The picture is for looking at; the result of save is not checked, so a failed write does not
    // fail the test.
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/settlement_cheque_panel.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(p.shown("Panel1"));
    // Esc inside a panel cancels that panel and must not reach the dialog, which it closes when
    // pressed in the grid.
    EXPECT_FALSE(p.closed);
    press(Qt::Key_F3);
    ASSERT_TRUE(p.shown("Panel01"));
    view.named("cod_b")->setFocus();
    type("1");
    view.named("num")->setFocus();
    type("T9");
    // F2 depends on the open panel: here it saves the transfer, while from the grid it opens the
    // cheque panel.
    press(Qt::Key_F2);
    EXPECT_FALSE(p.shown("Panel01"));
    ASSERT_EQ(p.edit_p.size(), 3);
    EXPECT_EQ(row(2, {1, 3, 5}), "T9|ملت|1,500");
    // F4 on the cheque row, F7 deletes the selected row.
    view.grid->setCurrentIndex(p.edit_p.index(0, 0));
    // Selecting a cell stands in for setting edit_p_row, and the focus must be back in the grid
    // for F4 to act on it.
    view.grid->setFocus();
    press(Qt::Key_F4);
    EXPECT_TRUE(p.shown("Panel1"));
    EXPECT_EQ(p.num_chek, "C1");
    press(Qt::Key_Escape);
    view.grid->setCurrentIndex(p.edit_p.index(1, 0));
    view.grid->setFocus();
    {
        MessageAnswers answers({1});
        press(Qt::Key_F7);
    }
    EXPECT_EQ(kinds(), "C1,T9");
    // F9: the card entry, answered by the hook.
    setModalHook([](QDialog &d) {
        Tfrm_InsertToBankKartKhan &c = static_cast<Tfrm_InsertToBankKartKhanForm &>(d).controller;
        c.cart_edt = "3";
        c.cart_edtExit();
        c.edt_num = "77";
        c.edt_mab = "2000";
        c.edt_mabChange();
        c.btnSaveClick();
        return 1;
    });
    press(Qt::Key_F9);
    clearModalHook();
    EXPECT_EQ(kinds(), "C1,T9,77");
    view.refresh();
    // Lets pending layout and paint events run, so the picture shows the refreshed window.
    QApplication::processEvents();
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/settlement_dialog.png"));
    // Esc in the grid closes the dialog.
    view.grid->setFocus();
    press(Qt::Key_Escape);
    EXPECT_TRUE(p.closed);
}

TEST_F(SettlementDialogTest, CashDescriptionsAreOfferedAndAdded)
{
    // Entries with va '*' are the cash descriptions; the 'b' entry is there to prove that other
    // lists are not offered.
    ASSERT_TRUE(add(ListEntry{.va = "*", .sharh = "برگشت وجه"}));
    ASSERT_TRUE(add(ListEntry{.va = "b", .sharh = "ملت"}));
    CurrentUser.Taf2coffer = false;
    p.BitBtn17Click();
    EXPECT_EQ(p.cashDescriptions, QStringList{"برگشت وجه"});
    EXPECT_EQ(p.focused, "DATE_NAGHDI");
    // A listed text asks nothing; a new one is offered, No by default, and added on Yes.
    p.SHARH_NAGHDI = "برگشت وجه";
    p.SHARH_NAGHDIExit();
    // The spaces are deliberate: the text is stored trimmed, as the query below shows.
    p.SHARH_NAGHDI = " هديه ";
    {
        MessageAnswers answers({2});
        p.SHARH_NAGHDIExit();
        ASSERT_EQ(answers.seen().size(), 1);
        // Button 2 is No, so pressing Enter without reading does not add the text.
        EXPECT_EQ(answers.seen().first().defButton, 2);
    }
    EXPECT_EQ(count("SELECT count(*) FROM tabaghehbandi WHERE va = '*'"), 1);
    {
        MessageAnswers answers({1});
        p.SHARH_NAGHDIExit();
    }
    EXPECT_EQ(text("SELECT string_agg(sharh, ',' ORDER BY sharh) FROM tabaghehbandi WHERE va = '*'"), "برگشت وجه,هديه");
    // The list in memory must grow too, not just the table, or the next exit would ask about the
    // same text again.
    EXPECT_TRUE(p.cashDescriptions.contains("هديه"));
    p.SHARH_NAGHDIExit();   // now listed: no question
    // A coupon that cannot be released stays in the grid, the failure told.
    p.BitBtn19Click();
    p.edit_p.append({"1403/02/01", "B7", TParGrid::couponKind(), "شرکت", "کارمند", "60", "41", "0", "1", "2"});
    run("CREATE FUNCTION pg_temp.refuse_release() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'coupon kept'; END $$");
    run("INSERT INTO bondetail (code, id, cost, status, sanadtype) VALUES (1, 41, 60, 1, 'f')");
    // Releasing a coupon is an UPDATE, so this blocks it, while the INSERT before it was not
    // affected.
    run("CREATE TRIGGER refuse_release BEFORE UPDATE ON bondetail FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse_release()");
    p.edit_p_row = 0;
    {
        MessageAnswers answers({1, 1});
        p.chek_key(Qt::Key_F7);
        ASSERT_EQ(answers.seen().size(), 2);
        // The first message is the question, the second the failure with the database's text.
        EXPECT_TRUE(answers.texts().last().contains("coupon kept"));
    }
    // The row may leave the grid only after the coupon is released; otherwise it would stay marked
    // as used with no row to release it from.
    EXPECT_EQ(p.edit_p.size(), 1);
    EXPECT_EQ(text("SELECT status FROM bondetail WHERE id = 41"), "1");
}

TEST_F(SettlementDialogTest, TerminalPaymentsBecomeCardRows)
{
    // The terminal's account gives the bank and branch; a terminal without one gives none.
    run("UPDATE bank_kardkhan SET codekartkhan = 5");
    // The 5 is matched against codekartkhan, not against the account's own code, which is 3 and
    // ends up in column 9. No account has terminal 6, so the second payment finds none.
    p.AddBankKardKhanWithDetail("4411", 5, Money::fromWhole(10000000));
    p.AddBankKardKhanWithDetail("4412", 6, Money::fromWhole(300));
    EXPECT_EQ(row(0, {1, 2, 3, 4, 5, 6, 8, 9, 10}), "4411|کارت خوان بانک|سامان|ونک|10,000,000|ثبت نشده|0|3|2,000");
    // The row is added all the same, with account 0 and empty names. Even 300 gets the charge of
    // 1,200.
    EXPECT_EQ(row(1, {1, 3, 4, 9, 10}), "4412|||0|1,200");
    // These rows take today's date, not the invoice's.
    EXPECT_EQ(p.edit_p.cell(0, 0), solar::today());
    // The charges are not taken off: 10,000,000 + 300. The call brings the totals up to date
    // itself.
    EXPECT_EQ(p.gamp, "10,000,300");
}
