// The expense window: an entry's two ledger lines from a cash box or a person, the cash room, the
// edit that trades the rows, the guards of review, edit and delete on fixture lines, the re-check
// inside the transaction against a second workstation, the delete, and the list's payment method,
// footers and filters.
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Session.h"
#include "core/db/AccountServices.h"
#include "core/values/Amounts.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "treasury/expenses/ThazenForm.h"
#include "treasury/expenses/hazeneh.h"
#include "treasury/expenses/list_ha.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include "core/ui/ModalHook.h"
#include "reports/Report.h"
#include "support/PdfText.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the window object w through its own handlers, mostly without a form, and judges the
// outcome by the rows of kol and event, the messages shown and the window's fields. An entry is
// two rows of kol: the expense row, whose n_sanad holds the num_kol of its payer row, and the
// payer row itself. A test usually inserts its rows first, then calls open(), selects a row by
// num_kol and presses a button, with a MessageAnswers object created before any click that will
// show a message. CurrentUser and session() live outside the fixture, so what is changed there has
// to be put back.
constexpr int kRent = 4, kFreight = 7, kPerson = 40;

// Gives the tests a common start: known expense codes, one person, 1000 in the main cash box and
// the cash box settings off. enter and fill type an entry as a user would, while rowOf, ledger and
// kolCount read the tables with SQL, past the window's own list.
class ExpenseEntryTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts below would run on a database that was not fully prepared.
        if (HasFatalFailure())
            return;
        for (int flag : {45, 46, 571, 280, 218})
            allow(flag);
        // With flag 731 on, a cash box may go below zero and the cash room refusal could not be
        // seen. The cash room test switches it on for itself.
        allow(731, false);
        allow(549, false);
        // Taf2coffer is setting 407 and Taf2cofferEjbar is 408, which makes the cash box
        // obligatory. Off, an entry without a person is paid from the main cash box, codkol 1 with
        // tafcode 0.
        CurrentUser.Taf2coffer = CurrentUser.Taf2cofferEjbar = CurrentUser.Taf2Person = CurrentUser.Taf2PersonEjbar = false;
        // Kept so that TearDown can put back the value found here; the tests run with it off.
        defCofferAccess = CurrentUser.DefCofferAccess;
        CurrentUser.DefCofferAccess = false;
        // Clears the codes so that the inserts below cannot collide with existing rows; code 0
        // stays. The last inserted column, moe, is the group: 9001 for code 4 and 9002 for code 7,
        // which the group filter is tested with.
        sql("DELETE FROM hazen WHERE code <> 0");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO hazen (code, sharh, mab, moe) VALUES (-3, 'کارمزد بانک', 0, 0), (-1, 'تخفيف', 0, 0), (-2, 'فاکتور', 0, 0), "
            "(4, 'اجاره', 0, 9001), (7, 'حمل', 0, 9002)");
        ASSERT_TRUE(add(Person{.code = kPerson, .name = "رضايي", .fname = "علي"}));
        // The main cash box holds 1000.
        ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 1, .bed = 1000, .va = "a", .n_sanad = 0, .date1 = "1403/01/01"}));
    }
    void TearDown() override
    {
        // Tests switch these two on and may stop early at a failed ASSERT, so they are reset here
        // and not at the end of each test.
        CurrentUser.Taf2coffer = CurrentUser.Taf2cofferEjbar = false;
        CurrentUser.DefCofferAccess = defCofferAccess;
        AccountsTest::TearDown();
    }
    // A new entry through the editor, saved; the messages shown.
    QStringList enter(int code, const QString &unit, const QString &quantity = QStringLiteral("1"), int person = 0,
                      const QString &box = {}, int answers = 0)
    {
        // The parentheses matter: this makes a list of as many ones as answers says, while braces
        // would make a list of two numbers. With the default 0 no answer is prepared, so a caller
        // expecting a clean save compares the result with an empty list.
        MessageAnswers a(QList<int>(answers, 1));
        w.BitBtn7Click();
        fill(code, unit, quantity, person, box);
        w.BitBtn5Click();
        return a.texts();
    }
    // Fills the open editor in a user's order, calling the exit and change handlers by hand
    // because setting a field does not run them. A person wins over a box; with neither, the payer
    // stays as the editor opened, the main cash box.
    void fill(int code, const QString &unit, const QString &quantity, int person, const QString &box)
    {
        w.cod_h = QString::number(code);
        w.cod_hExit();
        w.sharh = QStringLiteral("خريد لوازم");
        w.Meg_edt = quantity;
        w.mabhazeine = unit;
        // Has to follow both the quantity and the unit price, since the total comes from the two
        // together.
        w.amountChange();
        if (person) {
            w.rh2Click();
            w.cod_n = QString::number(person);
            w.cod_nExit();
        } else if (!box.isEmpty()) {
            w.Coffer_edt = box;
            w.Coffer_edtExit();
        }
    }
    // The highest num_kol is the row written last. After a new entry that is the expense row and
    // its payer is one less. An empty table gives 0.
    int lastLine() { return value("SELECT max(num_kol) FROM kol").toInt(); }
    // The entry's rows: codkol, noa, va, n_sanad, cod_n, sharh, bed, bes, tafcode, percent, mah.
    QVariantList rowOf(int num_kol)
    {
        // Amounts are read as text so that they compare exactly, with four decimals, as in
        // 600.0000. A missing row gives an empty list and a present one 11 values, which the tests
        // use to tell whether a row was deleted.
        const QList<QVariantList> r = rowsOf("SELECT codkol, noa, va, n_sanad, cod_n, sharh, bed::text, bes::text, tafcode, percent, mah "
                                             "FROM kol WHERE num_kol = ?",
                                             {num_kol});
        return r.isEmpty() ? QVariantList{} : r.first();
    }
    int kolCount() { return value("SELECT count(*) FROM kol").toInt(); }
    // One string for the whole table, so comparing it before and after an action shows a row
    // added, removed or changed in these columns. sharh, percent, tafcode and the dates are not in
    // it. numsanad is, so a snapshot must be taken after a test has set a voucher number.
    QString ledger() { return value("SELECT string_agg(concat_ws('|', num_kol, codkol, noa, va, n_sanad, cod_n, bed, bes, numsanad), ';' "
                                    "ORDER BY num_kol) FROM kol").toString(); }
    void open()
    {
        w.FormShow();
        ASSERT_FALSE(w.panelShown);
    }
    // Moves the window's current row, which review, edit and delete act on. The row must already
    // be in the loaded list.
    void select(int num_kol) { ASSERT_TRUE(w.locate(num_kol)) << num_kol; }
    // Built together with the fixture, before SetUp has inserted anything, so its list has to be
    // loaded later through FormShow.
    Thazen w;
    bool defCofferAccess = false;
};

}

TEST_F(ExpenseEntryTest, AnEntryWritesItsTwoLinesFromACashBoxOrAPerson)
{
    ASSERT_TRUE(add(Taf{.code = 970, .cota = 970, .sharh = QStringLiteral("صندوقها"), .como = 0, .va = 7}));
    // The box has two numbers: the user types cotaf2, here 2, while the ledger stores codetaf2,
    // here 32, as tafcode.
    ASSERT_TRUE(add(Taf2{.codetaf2 = 32, .cotaf2 = 2, .sharh = QStringLiteral("صندوق فرعي"), .codtaf = 970}));
    // The box needs money of its own: the second case takes 3750 from it, more than the 1000 of
    // the main cash box.
    ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 1, .bed = 5000, .tafcode = 32, .va = "a", .n_sanad = 0, .date1 = "1403/01/01"}));
    // One entry to type and the payer row it should leave. The total is the unit price times the
    // quantity, for example 7000 times 1.5 gives 10500.0000.
    struct Case {
        const char *what;
        bool boxes;          // setting 407
        QString box;         // the typed cash box
        int person;
        QString unit, quantity;
        // The payer line: codkol, noa, cod_n, tafcode; the total.
        int payerCode;
        const char *payerNoa;
        int payerCodN, payerTaf;
        const char *total;
    };
    // Case order matters after the loop, where the three entries are found again by counting back
    // from the last row.
    const Case cases[] = {
        {"the main cash box", false, {}, 0, "300", "2", 1, "s", -1, 0, "600.0000"},
        {"a box of setting 407", true, "2", 0, "1250", "3", 1, "s", -1, 32, "3750.0000"},
        {"a person", false, {}, kPerson, "7000", "1.5", kPerson, "m", kPerson, 0, "10500.0000"},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurrentUser.Taf2coffer = c.boxes;
        EXPECT_EQ(enter(kRent, c.unit, c.quantity, c.person, c.box), QStringList{});
        EXPECT_FALSE(w.panelShown);
        const int expense = lastLine();
        const QVariantList e = rowOf(expense);
        ASSERT_EQ(e.size(), 11);
        const int payer = e[3].toInt();
        // The payer row is written first, so its number is already known when the expense row
        // stores it in n_sanad.
        EXPECT_EQ(payer, expense - 1);
        // The expense row carries the total as debit, the quantity in percent and no tafcode,
        // whoever paid.
        EXPECT_EQ(e, (QVariantList{kRent, "h", "h", payer, -1, "خريد لوازم", c.total, "0.0000", 0, QString(c.quantity).toDouble(), "~"}));
        // The payer row mirrors it: the same total as credit, n_sanad 0 because the pointer goes
        // one way only, and the description with a prefix in front.
        EXPECT_EQ(rowOf(payer), (QVariantList{c.payerCode, c.payerNoa, "h", 0, c.payerCodN, " هزينه خريد لوازم", "0.0000", c.total,
                                              c.payerTaf, QString(c.quantity).toDouble(), "~"}));
        EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 249 AND numsanad = ?", {expense}).toInt(), 1);
        // The list stands on the new line, its payment method read back.
        ASSERT_NE(w.current(), nullptr);
        EXPECT_EQ(w.current()->num_kol, expense);
    }
    // The last shown row is the entry made last, the one paid by the person.
    w.setCurrentRow(int(w.shownLines.size()) - 1);
    EXPECT_EQ(w.current()->noa_pardakht, QStringLiteral("توسط رضايي علي"));
    // An entry takes two numbers, so two back from the last is the expense row of the box entry
    // and four back that of the main cash box entry.
    w.locate(lastLine() - 2);
    // The word stands twice because the list puts it before the box's description, and this box's
    // description begins with it as well.
    EXPECT_EQ(w.current()->noa_pardakht, QStringLiteral("صندوق صندوق فرعي"));
    w.locate(lastLine() - 4);
    EXPECT_EQ(w.current()->noa_pardakht, QStringLiteral("صندوق"));
}

TEST_F(ExpenseEntryTest, TheCashRoomRefusesBeyondTheRemainderUnlessFlag731AndAnEditCountsItsOldAmount)
{
    open();
    // The message names what is left in the box, not the amount asked for. Nothing has been spent
    // yet, so that is the full 1000.
    const QString shortText = ExpenseEntry::cashShortText(Money::fromWhole(1000));
    const int before = kolCount();
    EXPECT_EQ(enter(kRent, "1001", "1", 0, {}, 1), shown({shortText}));
    // A refused save leaves the editor open with the input, so the test has to cancel before it
    // starts the next entry.
    EXPECT_TRUE(w.panelShown);
    EXPECT_EQ(kolCount(), before);
    w.BitBtn6Click();
    // 800 of 1000 spent; an edit to 1000 fits with the old 800 counted back, 1001 does not.
    EXPECT_EQ(enter(kRent, "800"), QStringList{});
    const int expense = lastLine();
    select(expense);
    w.BitBtn1Click();
    ASSERT_TRUE(w.panelShown);
    w.mabhazeine = QStringLiteral("1001");
    {
        MessageAnswers a({1});
        w.BitBtn5Click();
        // The limit for this edit is 200 left plus the old 800, so 1000, yet the message names the
        // plain remainder of 200.
        EXPECT_EQ(a.texts(), shown({ExpenseEntry::cashShortText(Money::fromWhole(200))}));
    }
    EXPECT_EQ(rowOf(expense)[6].toString(), "800.0000");
    w.mabhazeine = QStringLiteral("1000");
    w.BitBtn5Click();
    EXPECT_FALSE(w.panelShown);
    // A single sum of 1000 shows that the edit replaced the 800 and did not add a second expense
    // beside it.
    EXPECT_EQ(value("SELECT sum(bed)::text FROM kol WHERE noa = 'h'").toString(), "1000.0000");
    // Flag 731 lets the box go below zero.
    allow(731);
    EXPECT_EQ(enter(kRent, "5000"), QStringList{});
    // 1000 in the box less the edited 1000 leaves 0, and the 5000 then brings it to -5000.
    EXPECT_EQ(ExpenseEntry::cashRemainder(mainConnection(), 0).toString(), "-5000");
    // A person's entry never asks the cash box.
    allow(731, false);
    // The box stands at -5000 and flag 731 is off again, so a check of the cash box would refuse
    // this entry with a message.
    EXPECT_EQ(enter(kRent, "9000", "1", kPerson), QStringList{});
}

TEST_F(ExpenseEntryTest, AnEditTradesTheRowsAndKeepsThePointer)
{
    open();
    ASSERT_EQ(enter(kRent, "300", "1", kPerson), QStringList{});
    const int expense = lastLine(), payer = expense - 1;
    select(expense);
    w.BitBtn1Click();
    ASSERT_TRUE(w.panelShown);
    // payerKind is 1 for a person and 0 for a cash box. The editor learns it from the payer row
    // that n_sanad points to.
    EXPECT_EQ(w.payerKind, 1);
    EXPECT_EQ(w.cod_n, QString::number(kPerson));
    // The editor holds both row numbers, the expense in numkol1 and the payer in numkol2; the save
    // below writes to these same two rows with their roles exchanged.
    EXPECT_EQ(w.numkol1, QString::number(expense));
    EXPECT_EQ(w.numkol2, QString::number(payer));
    // Now paid from the main cash box, another code.
    w.rh1Click();
    w.cod_h = QString::number(kFreight);
    w.mabhazeine = QStringLiteral("450");
    w.amountChange();
    w.BitBtn5Click();
    ASSERT_FALSE(w.panelShown);
    // The number that held the payer now holds the expense, and its n_sanad points to the old
    // expense number. Code that remembers an expense by num_kol across an edit would therefore
    // find the payer row.
    EXPECT_EQ(rowOf(payer), (QVariantList{kFreight, "h", "h", expense, -1, "خريد لوازم", "450.0000", "0.0000", 0, 1.0, "~"}));
    EXPECT_EQ(rowOf(expense), (QVariantList{1, "s", "h", 0, -1, " هزينه خريد لوازم", "0.0000", "450.0000", 0, 1.0, "~"}));
    // The edit is logged under the number the expense had before the trade.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 250 AND numsanad = ?", {expense}).toInt(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE noa = 'm'").toInt(), 0);
    ASSERT_NE(w.current(), nullptr);
    // The list has to follow the expense to its new number, or the user would be left on a row
    // that is now the payer.
    EXPECT_EQ(w.current()->num_kol, payer);
}

TEST_F(ExpenseEntryTest, ALineNotAMultipleOfItsQuantityOpensRoundedAndAMissingPayerLineGetsANewOne)
{
    // An entry of this window whose payer line is gone: 1000 over 3.
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = kRent, .bed = 1000, .sharh = "قديمي", .cod_n = -1, .va = "h", .n_sanad = 999999,
                        .date1 = "1403/02/01", .more = {{"percent", 3}}}));
    const int line = lastLine();
    open();
    select(line);
    w.BitBtn1Click();
    ASSERT_TRUE(w.panelShown);
    // 1000 divided by 3 is opened as 333, and the total is worked out again from that as 3 times
    // 333, so 999. Saving will then store 999 in place of 1000.
    EXPECT_EQ(w.mabhazeine, "333");
    EXPECT_EQ(w.mab, "999");
    // With no payer row to read, the editor falls back to the cash box.
    EXPECT_EQ(w.payerKind, 0);
    w.edit_date3 = solar::today();
    w.BitBtn5Click();
    ASSERT_FALSE(w.panelShown);
    // The expense line stays, a new payer line beside it.
    const QVariantList e = rowOf(line);
    EXPECT_EQ(e[6].toString(), "999.0000");
    const int payer = e[3].toInt();
    // With no old payer row there is nothing to trade with: the expense keeps its number and the
    // new payer gets a higher one, the reverse of a fresh entry.
    EXPECT_GT(payer, line);
    EXPECT_EQ(rowOf(payer)[1], "s");
    EXPECT_EQ(rowOf(payer)[7].toString(), "999.0000");
    // Deleting an entry whose payer line is missing deletes the expense line alone.
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = kRent, .bed = 50, .cod_n = -1, .va = "h", .n_sanad = 999998, .date1 = "1403/02/02"}));
    const int orphan = lastLine();
    // The line was added behind the window's back, so the list is loaded again before select looks
    // for it.
    w.CheckBox1Click();
    select(orphan);
    const int before = kolCount();
    MessageAnswers a({1});
    w.BitBtn8Click();
    // Exactly one row goes. A delete that also removed some other row in place of the missing
    // payer would show here.
    EXPECT_EQ(kolCount(), before - 1);
    EXPECT_TRUE(rowOf(orphan).isEmpty());
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 325").toInt(), 1);
}

TEST_F(ExpenseEntryTest, GuardsRefuseLinesOfOtherDocumentsAndChangeNothing)
{
    // The row a commission ('n') line's n_sanad happens to name: it must stay as it is.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kPerson, .bes = 70, .va = "f", .n_sanad = 12, .date1 = "1403/01/02"}));
    const int bystander = lastLine();
    // A fixture line, the button to press on it, and the one message expected with its icon kind,
    // since the guards use both warnings and information boxes.
    struct Case {
        const char *what;
        Kol line;
        ExpenseEntry::Command command;
        QString message;
        int kind;
    };
    const QString notHere = ExpenseEntry::kNotMadeHere;
    // Fills in what the cases leave out: noa h makes the row an expense line, and the code and the
    // date get defaults only where a case gives none.
    const auto h = [](Kol k) {
        k.noa = "h";
        if (k.codkol == 0)
            k.codkol = kRent;
        if (k.date1.isEmpty())
            k.date1 = "1403/03/01";
        return k;
    };
    using C = ExpenseEntry::Command;
    // The guard is picked by numsanad, va, cod_n, the code or the side of the amount. The number
    // in the message changes its source too: numsanad for 17, n_sanad for 21, 8, 31 and 41, but
    // cod_n for the payment voucher, which says 66 although n_sanad is 3.
    const Case cases[] = {
        {"voucher, review", h({.bed = 10, .cod_n = -1, .va = "h", .more = {{"numsanad", 17}}}), C::Review,
         "اين هزينه داراي سند حسابداري به شماره 17 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!", mtWarning},
        {"voucher, delete", h({.bed = 10, .cod_n = -1, .va = "h", .more = {{"numsanad", 17}}}), C::Delete,
         "اين هزينه داراي سند حسابداري به شماره 17 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!", mtWarning},
        {"car, edit", h({.bed = 10, .va = "k", .n_sanad = 5}), C::Edit, "این رکورد برای هزینه خودرو ثبت شده است و قابل  اصلاح نیست",
         mtInformation},
        {"waybill, edit", h({.bed = 10, .cod_n = -132132, .va = "h", .n_sanad = 5}), C::Edit,
         "اين سند مربوط به بارنامه مي باشد ، امکان اصلاح وجود ندارد", mtWarning},
        {"invoice discount, delete", h({.codkol = -1, .bed = 10, .cod_n = kPerson, .va = "f", .n_sanad = 21}), C::Delete,
         "براي حذف اين ركورد بايد در فاكتور شماره  21  تخفيف فاكتور را حذف كنيد", mtWarning},
        {"bank fee, review", h({.codkol = -3, .bed = 10, .va = "z", .n_sanad = 8}), C::Review,
         "براي بازبيني اين هزينه  بايد به برگه كارمزد شماره سند  8 مراجعه شود", mtInformation},
        {"payment voucher, edit", h({.bed = 10, .cod_n = 66, .va = "u", .n_sanad = 3}), C::Edit,
         "اين هزينه از طريق سند پرداخت  به شماره  66  ثبت شده است براي اصلاح به سند مربوطه مراجعه فرمائيد ", mtInformation},
        {"purchase invoice, delete", h({.bed = 10, .va = "r", .n_sanad = 31}), C::Delete,
         "اين هزينه از طريق فاکتور خريد به شماره  31  ثبت شده است براي حذف به فاکتور مربوطه مراجعه فرمائيد ", mtWarning},
        {"accounting voucher, review", h({.bed = 10, .va = "S", .n_sanad = 41}), C::Review,
         "اين هزينه از طريق سند حسابداري به شماره  41  ثبت شده است براي بازبینی به سند مربوطه مراجعه فرمائيد ", mtInformation},
        {"payroll, delete", h({.bed = 10, .va = "c", .n_sanad = 2}), C::Delete,
         "براي حذف اين ركورد بايد به سند حقوق مربوطه در نرم افزار حقوق دستمزد مراجعه شود ", mtWarning},
        {"a credit line, edit", h({.bes = 10, .cod_n = -1, .va = "h"}), C::Edit, "هزینه بستانکار می باشد و قابل اصلاح نیست", mtInformation},
        {"a commission line, edit", h({.bed = 10, .cod_n = 3, .va = "n", .n_sanad = bystander}), C::Edit, notHere, mtWarning},
        {"a commission line, delete", h({.bed = 10, .cod_n = 3, .va = "n", .n_sanad = bystander}), C::Delete, notHere, mtWarning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(add(c.line));
        const int line = lastLine();
        // Taken after the fixture line is added, so that only a change made by the command itself
        // can make a difference.
        const QString before = ledger();
        open();
        // Lines with negative codes, here the discount and the bank fee, are listed only with this
        // box on, and select would not find them otherwise.
        w.CheckBox1 = true;
        w.CheckBox1Click();
        select(line);
        MessageAnswers a({1});
        switch (c.command) {
        case C::Review: w.SpeedButton6Click(); break;
        case C::Edit: w.BitBtn1Click(); break;
        case C::Delete: w.BitBtn8Click(); break;
        }
        ASSERT_EQ(a.seen().size(), 1);
        EXPECT_EQ(a.seen().first().text, MessageAnswers::asShown(c.message));
        EXPECT_EQ(a.seen().first().kind, c.kind);
        EXPECT_FALSE(w.panelShown);
        EXPECT_EQ(ledger(), before);
        // Removes the fixture line so that the next case starts from the same ledger.
        sql("DELETE FROM kol WHERE num_kol = ?", {line});
    }
    // Review shows a commission line alone: its n_sanad names no payer line of this window.
    ASSERT_TRUE(add(h({.bed = 10, .cod_n = 3, .va = "n", .n_sanad = bystander})));
    const int commission = lastLine();
    open();
    select(commission);
    w.SpeedButton6Click();
    ASSERT_TRUE(w.panelShown);
    EXPECT_FALSE(w.enabled(QStringLiteral("BitBtn5")));
    EXPECT_EQ(w.payerKind, 0);
    // The bystander belongs to a person, so a person code here would mean that the editor had
    // followed n_sanad to a row that is not this entry's payer.
    EXPECT_EQ(w.cod_n, QString());
    EXPECT_EQ(w.CofferTaf2, 0);
    // Calls the save handler although its button is disabled. The handler must refuse by itself,
    // because a write here could reach the bystander.
    w.BitBtn5Click();
    w.BitBtn6Click();
    EXPECT_EQ(rowOf(bystander)[0].toInt(), kPerson);
}

TEST_F(ExpenseEntryTest, TheLockedLineIsCheckedAgainWhileASecondWorkstationPutsItInAVoucherOrDeletesIt)
{
    open();
    ASSERT_EQ(enter(kRent, "200", "1", kPerson), QStringList{});
    const int expense = lastLine();
    // A second connection is needed so that its statements run in a session of their own, as those
    // of another workstation would.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_expense_station"));
    ASSERT_TRUE(other.open());
    {
        QSqlQuery q(other);
        // Cloning copies the connection settings but not what was set inside the session, so
        // without this the second connection could look for kol in another schema.
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + value("SELECT current_setting('search_path')").toString()));
    }
    // The query lives only inside the lambda, so none is left on the connection when it is removed
    // at the end.
    const auto onOther = [&](const QString &statement) {
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    };
    // While the user reads the delete question, the line goes into voucher 88.
    select(expense);
    {
        // Two answers: yes to the question and one to close the refusal that follows.
        MessageAnswers a({1, 1});
        // The update runs in the same thread while the question is on screen. It can only finish
        // if the window holds no lock on the row at that moment, so the question has to come
        // before the locking transaction, and the guard has to be checked again after it.
        a.whileAsked([&](const FarsiMessageHook::Request &r) {
            if (r.text == MessageAnswers::asShown(ExpenseEntry::kDeleteQuestion))
                onOther(QStringLiteral("UPDATE kol SET numsanad = 88 WHERE num_kol = %1").arg(expense));
        });
        w.BitBtn8Click();
        EXPECT_EQ(a.texts(), (QStringList{MessageAnswers::asShown(ExpenseEntry::kDeleteQuestion),
                                          MessageAnswers::asShown(QStringLiteral("اين هزينه داراي سند حسابداري به شماره 88 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!"))}));
    }
    EXPECT_EQ(rowOf(expense).size(), 11);
    EXPECT_EQ(rowOf(expense - 1).size(), 11);
    // The edit was opened before the voucher: its save is refused likewise and writes nothing.
    onOther(QStringLiteral("UPDATE kol SET numsanad = NULL WHERE num_kol = %1").arg(expense));
    // Loads the list again so that the line is shown without its voucher number; otherwise the
    // edit could be refused before it opens.
    w.CheckBox1Click();
    select(expense);
    w.BitBtn1Click();
    ASSERT_TRUE(w.panelShown);
    onOther(QStringLiteral("UPDATE kol SET numsanad = 89 WHERE num_kol = %1").arg(expense));
    // Must come after the voucher number 89 is set, because numsanad is part of the snapshot.
    const QString before = ledger();
    w.mabhazeine = QStringLiteral("999");
    {
        MessageAnswers a({1});
        w.BitBtn5Click();
        EXPECT_EQ(a.texts(), QStringList{MessageAnswers::asShown(
                                 QStringLiteral("اين هزينه داراي سند حسابداري به شماره 89 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!"))});
    }
    EXPECT_EQ(ledger(), before);
    // The refused save left the editor open, so it is closed before the next step.
    w.BitBtn6Click();
    // Deleted on the other workstation meanwhile: the delete says so and removes nothing else.
    onOther(QStringLiteral("UPDATE kol SET numsanad = NULL WHERE num_kol = %1").arg(expense));
    w.CheckBox1Click();
    select(expense);
    {
        MessageAnswers a({1, 1});
        a.whileAsked([&](const FarsiMessageHook::Request &r) {
            if (r.text == MessageAnswers::asShown(ExpenseEntry::kDeleteQuestion))
                onOther(QStringLiteral("DELETE FROM kol WHERE num_kol IN (%1, %2)").arg(expense).arg(expense - 1));
        });
        w.BitBtn8Click();
        // Message 0 is the delete question, so the one at index 1 is what the user is told once
        // the rows turn out to be gone.
        EXPECT_EQ(a.texts().value(1), MessageAnswers::asShown(ExpenseEntry::kNone));
    }
    other.close();
    // Qt wants no QSqlDatabase handle left when a connection is removed, so the local one is
    // emptied first.
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("second_expense_station"));
}

TEST_F(ExpenseEntryTest, DeleteRemovesBothLinesInOneTransactionAndAReadOnlyYearNothing)
{
    open();
    ASSERT_EQ(enter(kRent, "200", "1", kPerson), QStringList{});
    const int expense = lastLine();
    select(expense);
    // "خير" keeps it; a read-only year does nothing.
    {
        // 2 is the answer for no and 1 the answer for yes.
        MessageAnswers a({2});
        w.BitBtn8Click();
    }
    session().FiscalYearReadOnly = true;
    // No answers are prepared for these two clicks: in a read-only year neither the delete nor the
    // new entry gets as far as a question or the editor.
    w.BitBtn8Click();
    w.BitBtn7Click();
    EXPECT_FALSE(w.panelShown);
    // Has to be cleared before the real delete below, which would otherwise do nothing as well.
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(rowOf(expense).size(), 11);
    {
        MessageAnswers a({1});
        w.BitBtn8Click();
    }
    EXPECT_TRUE(rowOf(expense).isEmpty());
    EXPECT_TRUE(rowOf(expense - 1).isEmpty());
    // The payer was a person, so a row left with noa m would be the other half of the deleted
    // entry.
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE noa = 'm'").toInt(), 0);
    // The delete is logged with numsanad 0, unlike a new entry or an edit, whose events carry the
    // expense number.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 325 AND numsanad = 0").toInt(), 1);
}

TEST_F(ExpenseEntryTest, BadInputIsRefusedInOrderWithItsFieldFocused)
{
    // The cash box is made obligatory and no case fills it in. The earlier cases paid by cash box
    // therefore also show that their own check comes before the one for the box.
    CurrentUser.Taf2coffer = CurrentUser.Taf2cofferEjbar = true;
    open();
    // person is 0 for the cash box, -1 for a person chosen but left blank, and otherwise the code
    // typed. An empty message marks the date case, where only the number of messages and the focus
    // are compared.
    struct Case {
        const char *what;
        int code;
        QString sharh, unit, quantity;
        int person;
        QString message, field;
    };
    const Case cases[] = {
        {"unknown code", 55, "x", "10", "1", 0, "هزينه اي با اين کد وجود ندارد", "cod_h"},
        {"system code", -3, "x", "10", "1", 0, "با اين كد نمي توانيد هزينه اي ثبت كنيد", "cod_h"},
        {"no description", kRent, "", "10", "1", 0, "قسمت شرح وارد نشده است", "sharh"},
        {"zero amount", kRent, "x", "0", "1", 0, "مبلغ هزينه وارد نشده است", "mabhazeine"},
        {"zero quantity", kRent, "x", "10", "0", 0, "مقدار وارد نشده است", "Meg_edt"},
        {"no person", kRent, "x", "10", "1", -1, "نام حساب شخص مشخص نشده است", "cod_n"},
        {"unknown person", kRent, "x", "10", "1", 77, "شخصي با اين كد وجود ندارد", "cod_n"},
        {"a date outside the year", kRent, "x", "10", "1", 0, {}, "edit_date3"},
        {"no cash box with 408", kRent, "x", "10", "1", 0, "کد صندوق را وارد نکرده ايد", "Coffer_edt"},
    };
    const int before = kolCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageAnswers a({1});
        w.BitBtn7Click();
        if (c.message.isEmpty())
            w.edit_date3 = QStringLiteral("1300/01/01");
        // The fields are set without their exit handlers, so the save has to find the bad values
        // by itself.
        w.cod_h = QString::number(c.code);
        w.sharh = c.sharh;
        w.mabhazeine = c.unit;
        w.Meg_edt = c.quantity;
        if (c.person) {
            w.rh2Click();
            w.cod_n = c.person > 0 ? QString::number(c.person) : QString();
        }
        w.BitBtn5Click();
        if (!c.message.isEmpty())
            EXPECT_EQ(a.texts().value(0), MessageAnswers::asShown(c.message));
        // Exactly one message: the save stops at the first fault and does not go on to report the
        // missing cash box too.
        EXPECT_EQ(a.texts().size(), 1);
        EXPECT_EQ(w.focused, c.field);
        EXPECT_TRUE(w.panelShown);
        w.BitBtn6Click();
    }
    EXPECT_EQ(kolCount(), before);
}

TEST_F(ExpenseEntryTest, TheListNamesHowEachLineWasPaidAndFiltersItsLoadedRows)
{
    // The bank, person and box get names of their own, so the text in the list shows which row it
    // was taken from.
    ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت", .sharh = "ملت"}));
    ASSERT_TRUE(add(Person{.code = 41, .name = "كريمي"}));
    ASSERT_TRUE(add(Taf{.code = 970, .cota = 970, .sharh = QStringLiteral("صندوقها"), .como = 0, .va = 7}));
    ASSERT_TRUE(add(Taf2{.codetaf2 = 32, .cotaf2 = 2, .sharh = QStringLiteral("فرعي"), .codtaf = 970}));
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO fact (numfact, codename) VALUES (501, 41)");
    sql("INSERT INTO karmoz (code, codbank) VALUES (61, 3)");
    sql("INSERT INTO l_dar (code, sharh, mab, moe) VALUES (9, 'خدمات', 0, 9002)");
    // Payer lines of this window: a person and a cash box.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kPerson, .bes = 10, .cod_n = kPerson, .va = "h", .n_sanad = 0, .date1 = "1403/01/05"}));
    const int personPayer = lastLine();
    ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 1, .bes = 10, .cod_n = -1, .tafcode = 32, .va = "h", .n_sanad = 0, .date1 = "1403/01/05"}));
    const int boxPayer = lastLine();
    // Documents of other kinds with their payers.
    ASSERT_TRUE(document("t", 71, "1403/01/06", {Kol{.noa = "m", .codkol = 41, .bes = 10}}, Balance::Unchecked));
    ASSERT_TRUE(document("8", 72, "1403/01/06", {Kol{.noa = "s", .codkol = 1, .bes = 10, .tafcode = 32}}, Balance::Unchecked));
    ASSERT_TRUE(document("t", 73, "1403/01/06", {Kol{.noa = "d", .codkol = 3, .bes = 10}}, Balance::Unchecked));
    ASSERT_TRUE(document("8", 74, "1403/01/06", {Kol{.noa = "e", .codkol = 9, .bes = 10}}, Balance::Unchecked));
    // The number at the start of what is the rule that should supply the text; two cases with the
    // same number reach it by different ways.
    struct Case {
        const char *what;
        Kol line;
        QString paid;
    };
    // The discount case names invoice 500, which has no row in fact, so its name can only come
    // from cod_n 41. The invoice case is the other way round: it has no cod_n, and 501 leads to
    // the buyer 41.
    const Case cases[] = {
        {"1 this window's person", {.codkol = kRent, .cod_n = -1, .va = "h", .n_sanad = personPayer}, "توسط رضايي علي"},
        {"1 the discount's person", {.codkol = -1, .cod_n = 41, .va = "f", .n_sanad = 500}, "توسط كريمي "},
        {"1 the invoice's buyer", {.codkol = -2, .va = "f", .n_sanad = 501}, "توسط كريمي "},
        {"2 the document's person", {.codkol = kRent, .va = "t", .n_sanad = 71}, "توسط كريمي "},
        {"3 a car's person payer", {.codkol = kRent, .va = "k", .n_sanad = personPayer}, "توسط رضايي علي"},
        {"4 this window's cash box", {.codkol = kRent, .cod_n = -1, .va = "h", .n_sanad = boxPayer}, "صندوق فرعي"},
        {"5 the document's cash box", {.codkol = kRent, .va = "8", .n_sanad = 72}, "صندوق فرعي"},
        {"6 the document's bank", {.codkol = kRent, .va = "t", .n_sanad = 73}, "بانک ملت"},
        {"6 the bank fee's bank", {.codkol = -3, .va = "z", .n_sanad = 61}, "بانک ملت"},
        {"7 the transfer's income", {.codkol = kRent, .va = "8", .n_sanad = 74}, "درامد خدمات"},
        {"8 a payment voucher", {.codkol = kRent, .va = "u", .n_sanad = 1}, ""},
        {"9 a project's loss", {.codkol = kRent, .cod_n = -20009, .va = "p", .n_sanad = 1}, "زیان پروژه"},
        {"10 an accounting voucher", {.codkol = kRent, .va = "S", .n_sanad = 1}, "سند حسابداری"},
        {"11 otherwise", {.codkol = kFreight, .va = "q", .n_sanad = 1}, "صندوق"},
    };
    QList<int> lines;
    for (const Case &c : cases) {
        Kol k = c.line;
        k.noa = "h";
        k.bed = 100;
        k.date1 = "1403/02/01";
        // The case name doubles as the description, which the text filter below searches for the
        // word otherwise.
        k.sharh = QString::fromUtf8(c.what);
        ASSERT_TRUE(add(k));
        lines << lastLine();
    }
    // A credit line.
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = kFreight, .bes = 1250000, .sharh = "برگشتي", .va = "q", .n_sanad = 1, .date1 = "1403/03/01"}));
    const int credit = lastLine();
    open();
    w.CheckBox1 = true;
    w.CheckBox1Click();
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(w.locate(lines[i]));
        EXPECT_EQ(w.current()->noa_pardakht, cases[i].paid);
    }
    ASSERT_TRUE(w.locate(credit));
    // A credit is shown in brackets and in red, though it is stored as a positive bes.
    EXPECT_EQ(w.current()->mabShow, "(1,250,000)");
    EXPECT_EQ(w.model.data(w.model.index(w.row, ExpenseLines::ColMabShow), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The footers: 14 debits of 100 less the credit.
    EXPECT_EQ(w.footerCount, "15");
    // 14 times 100 is 1400, and less 1250000 that gives -1248600.
    EXPECT_EQ(w.footerSum, TAmounts::vel1(QStringLiteral("-1248600")));
    // Without negative codes, the lines of codes -1, -2 and -3 go.
    w.CheckBox1 = false;
    w.CheckBox1Click();
    // 15 lines less the three with codes -1, -2 and -3. The filter counts below start from these
    // 12.
    EXPECT_EQ(w.footerCount, "12");
    // The filter's parts on the loaded rows.
    struct Filter {
        const char *what;
        std::function<void()> set;
        int count;
    };
    // Payment method finds 4: the two sub box lines, the otherwise line and the credit line. The
    // voucher filter splits the 12 into 1 and 11. Group 9002 holds the two lines of code 7. An
    // underscore taken as an SQL wildcard would match wherever there is text, so 0 shows that it
    // is searched as typed.
    const Filter filters[] = {
        {"text of the description, literally", [&] { w.edtsearch = QStringLiteral("otherwise"); }, 1},
        {"a pattern letter is a letter", [&] { w.edtsearch = QStringLiteral("_"); }, 0},
        {"payment method", [&] { w.cmbFilterChange(); w.cmbFilter = 1; w.edtsearch = QStringLiteral("صندوق"); }, 4},
        {"accounting vouchers", [&] { w.cmb_Just_sanad_hesabdari = 1; }, 1},
        {"all but vouchers", [&] { w.cmb_Just_sanad_hesabdari = 2; }, 11},
        {"a date range", [&] { w.ch1 = true; w.edit_date1 = "1403/03/01"; w.edit_date2 = "1403/03/30"; }, 1},
        {"a group", [&] { for (int i = 0; i < w.groups.size(); ++i) if (w.groups[i].code == 9002) w.setGroupRow(i); }, 2},
    };
    for (const Filter &f : filters) {
        SCOPED_TRACE(f.what);
        // Puts the filter controls back first, so that one filter does not narrow the count of the
        // next.
        w.edtsearch.clear();
        w.cmbFilter = 0;
        w.cmb_Just_sanad_hesabdari = 0;
        w.ch1 = false;
        w.setGroupRow(0);
        f.set();
        w.find();
        EXPECT_EQ(w.footerCount, QString::number(f.count));
    }
}

TEST_F(ExpenseEntryTest, TheWindowByKeys)
{
    // Added before the form is shown, because this test does not call open() and the list is
    // expected to hold the row once the form is up.
    ASSERT_TRUE(add(Kol{.noa = "h", .codkol = kRent, .bes = 1250000, .sharh = "برگشتي", .va = "q", .n_sanad = 1, .date1 = "1403/03/01"}));
    ThazenForm view(w);
    view.show();
    activate(view);
    ASSERT_EQ(view.list_k->model()->rowCount(), 1);
    press(Qt::Key_F2);
    ASSERT_TRUE(w.panelShown);
    EXPECT_TRUE(view.named(QStringLiteral("Panel1"))->isVisible());
    // The list is locked while the editor is open, so the current row cannot change under it.
    EXPECT_FALSE(view.list_k->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/expense_editor.png"));
    // Escape works in two steps: the first closes only the editor, the second the window itself.
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.panelShown);
    EXPECT_TRUE(view.isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/expense_list.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(ExpenseEntryTest, TheOneExpenseAndTheListPrintToPdf)
{
    open();
    ASSERT_EQ(enter(kRent, "1250", "2", kPerson), QStringList{});
    ASSERT_EQ(enter(kFreight, "300"), QStringList{});
    // Answers the preview dialog at once; without it the test would wait for a user to close it.
    setModalHook([](QDialog &) { return 0; });
    w.previewList();
    // Two rows back from the last is the first entry, 1250 times 2 paid by the person, which the
    // single print is checked for.
    w.locate(lastLine() - 2);
    w.previewOne();
    clearModalHook();
    // Puts back the guard against unexpected dialogs now that the hook for the previews is gone.
    installUnexpectedModalGuard();
    // Both reports belong to the window and are set by the preview calls above, so a null one
    // means that its preview did not build it.
    const struct {
        report::Report *r;
        const char *file;
        QStringList expected;
    } prints[] = {
        {w.listhazne_frx.get(), "/expense_list_174.pdf", {"اجاره", "حمل", "2,500", "300", "توسط رضايي علي", "صندوق"}},
        {w.hazine_frx.get(), "/expense_one_175.pdf", {"اجاره", "خريد لوازم", "2,500", "توسط رضايي علي"}},
    };
    for (const auto &p : prints) {
        SCOPED_TRACE(p.file);
        ASSERT_NE(p.r, nullptr);
        const QString text = printedText(*p.r, QStringLiteral(KD_ARTIFACTS) + QString::fromLatin1(p.file));
        ASSERT_FALSE(text.isEmpty());
        for (const QString &e : p.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ExpenseEntryTest, TheExpenseCodesListAsCallerTwoFillsTheCodeThroughItsCheck)
{
    open();
    w.BitBtn7Click();
    ASSERT_TRUE(w.panelShown);
    int lists = 0;
    // Stands in for the user in the code list. False leaves other windows unhandled, and the class
    // name has to be checked before the cast below.
    w.answerSubs([&](const QString &className, QObject &sub) {
        if (className != QLatin1String("Tlist_ha"))
            return false;
        ++lists;
        auto &list = static_cast<Tlist_ha &>(sub);
        // 2 tells the list that it was opened from this window's code field.
        EXPECT_EQ(list.ExpensePickerMode, 2);
        list.FormShow();
        list.selectCode(kFreight);
        EXPECT_TRUE(list.BitBtn4Click());
        return true;
    });
    w.cod_hPick();
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(w.cod_h, QString::number(kFreight));
    // The test never calls cod_hExit, so the name can only be here if the pick itself ran the
    // check of the code.
    EXPECT_EQ(w.h_dar, "حمل");
    EXPECT_EQ(w.focused, "cod_h");
    w.BitBtn6Click();
}
