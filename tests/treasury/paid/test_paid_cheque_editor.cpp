// The issued-cheque editor unseen, in each of its modes: the bank's next blank leaf, the leaf
// checks, opening, guarantee and reissued cheques, show-only cheques, embedded use that writes
// nothing, the leaf swap as one unit, bad input; and its window offscreen.
#include "../banks/TreasuryFixture.h"

#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "support/Builders.h"
#include "support/IssuedCheques.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frm.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frmForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_paid_cheque_editor {

using Editor = TCheckque_Pardakhti_SetUpdate_frm;

// Fixture for driving the editor's controller the way a user would. Each test starts with one
// person, one expense and one bank, stores the cheques it needs, sets the controller's public
// fields, calls the exit and click handlers by hand, and then reads the outcome from ModalResult,
// the focused control, the messages and the database tables. Reading the tables with SQL keeps the
// checks apart from the classes that wrote them.
class PaidChequeEditorTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs without
        // its payee. The editor shows this person as fname followed by name, "علی رضايي".
        ASSERT_TRUE(add(Person{.code = kPerson, .name = "رضايي", .fname = "علی"}));
        // By hand: rows of another module's tables, only the columns the case reads.
        run(QStringLiteral("INSERT INTO hazen (code, sharh) VALUES (%1, 'اجاره')").arg(kExpense));
        // Keeps the bank's code, which the cases type into the bank box and hand to stored
        // cheques. Cases that need a second bank save it with account number 2002.
        bank = saveBank(bankEntry());
    }

    // A cheque stored through the class: a blank leaf, or an issued cheque with its first receipt.
    qint64 store(const ChequeSpec &s) const { return storeIssuedCheque(bank, s); }
    // Puts one more receipt on a stored cheque: loads the cheque by id into the receipt's list,
    // which owns it, and saves. A failure is recorded with the receipt's own message and also
    // returned, so callers wrap the call in ASSERT_TRUE and stop before testing a cheque in the
    // wrong state.
    bool receipt(TResidCeckque_Pardakhti kind, qint64 cheque) const
    {
        TCheckque_Pardakhti_Resid r;
        r.typeResid = kind;
        // The target state comes from the same receipt-kind table the program uses, so kind and
        // state cannot disagree here.
        r.statusCheck = issuedReceiptKind(kind).to;
        r.DateResid = QStringLiteral("1403/04/01");
        r.ListOfCheckques.push_back(std::make_unique<TCheckque_Pardakhti>(cheque));
        const bool ok = r.SaveResidCheck();
        EXPECT_TRUE(ok) << r.ErrorMessage.toStdString();
        return ok;
    }
    // What a user types for a new cheque; the bank's exit may propose a leaf, which the number overrides.
    void type(Editor &d, const QString &number, const QString &series = QStringLiteral("1")) const
    {
        d.edt_Code_pardakht = QString::number(kPerson);
        d.edt_Code_pardakhtExit();
        d.edt_CodeBank = QString::number(bank);
        d.edt_CodeBankExit();
        d.edt_checkNumber = number;
        d.edt_SeriesNumber = series;
        d.edt_checkMab = QStringLiteral("2,500,000");
        d.edt_Due_Date = QStringLiteral("1403/06/01");
        d.edt_Issue_Date = QStringLiteral("1403/02/10");
    }
    // Counts blank leaves too. Issuing a leaf in place therefore leaves this number unchanged,
    // while a cheque without a leaf adds one.
    int cheques() const { return count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti")); }
    int receipts() const { return count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti_resid")); }
    // Reads the named columns of one cheque as a single space-separated string. concat_ws leaves
    // out NULL columns altogether, so a NULL shortens the result instead of leaving a gap. Amounts
    // are cast to numeric(19,0) by the callers so that decimals do not enter the comparison.
    QString row(qint64 id, const QString &columns) const
    {
        return text(QStringLiteral("SELECT concat_ws(' ', %1) FROM hesab1.checkque_pardakhti WHERE id = %2").arg(columns).arg(id));
    }
    // Kinds of the cheque's receipts, first to latest.
    QString kinds(qint64 id) const
    {
        // Ordered by insert date, then time, with the receipt id settling receipts written at the
        // same moment. A cheque issued, returned and then reissued gives "1,3,6".
        return text(QStringLiteral("SELECT string_agg(r.typeresid::text, ',' ORDER BY a.dateinsert, a.timeinsert, a.idresid) "
                                   "FROM hesab1.checkque_pardakhti_action a JOIN hesab1.checkque_pardakhti_resid r "
                                   "ON r.idresid = a.idresid WHERE a.idcheck = %1").arg(id));
    }

    // The person's code also appears as the literal 40 in expected rows and SQL below, so changing
    // it here means changing those too.
    static constexpr int kPerson = 40, kExpense = 7;
    int bank = 0;
};

// Runs each mode through the same steps: set the fields that select it, check the derived mode,
// open, check caption and controls, press OK, and count the rows and audit events that result.
TEST_F(PaidChequeEditorTest, ModesByTable)
{
    // Shared by the edit, view and embedded edit cases. None of them changes its number, which is
    // checked after the loop.
    const qint64 stored = store({.number = "301"});
    const qint64 returned = store({.number = "302"});
    ASSERT_TRUE(receipt(Ft_Resid_Returned, returned));
    // Declared outside the loop because the editor receives a raw pointer to it, so it must
    // outlive the Editor created inside the loop. It is loaded when its case runs, after the edit
    // case has saved the same cheque.
    std::unique_ptr<TCheckque_Pardakhti> onDocument;
    // Carries only what a document already knows, the two dates and the payee. Number, bank and
    // amount are left for the editor.
    TCheckque_Pardakhti handed;
    handed.issueDate = QStringLiteral("1403/02/15");
    handed.dueDate = QStringLiteral("1403/07/01");
    handed.codeRecipientPerson = kPerson;
    struct Case {
        const char *name;
        std::function<void(Editor &)> setUp;
        PaidChequeEditorMode mode;
        QString caption;
        bool recipientPanel, guaranteeBox, saveEnabled;
        int stored;   // rows added by OK
        int event;    // audit event of OK, 0 for none
    } cases[] = {
        {"new", [](Editor &) {}, PaidChequeEditorMode::New, "ثبت چک پرداختی", true, true, true, 1, 442},
        {"opening", [](Editor &d) { d.IsAvalDoreh = true; }, PaidChequeEditorMode::Opening, "ثبت چک پرداختی اول دوره", true, true,
         true, 1, 442},
        {"edit", [&](Editor &d) { d.Id_Check = stored; }, PaidChequeEditorMode::Edit, "اصلاح چک پرداختی", true, true, true, 0, 443},
        {"view", [&](Editor &d) { d.Id_Check = stored; d.IsForView = true; }, PaidChequeEditorMode::View, "اصلاح چک پرداختی", true,
         true, false, 0, 0},
        {"reissue", [&](Editor &d) { d.Id_CheckAgain = returned; }, PaidChequeEditorMode::Reissue, "صدور مجدد چک", true, true, true,
         1, 442},
        {"embedded new",
         [&](Editor &d) {
             d.IsFromPardakht = true;
             d.Checkque_pardakhtiObject = &handed;
         },
         PaidChequeEditorMode::EmbeddedNew, "ثبت چک پرداختی", false, false, true, 0, 0},
        {"embedded edit",
         [&](Editor &d) {
             onDocument = std::make_unique<TCheckque_Pardakhti>(stored);
             d.isFromFactoKharid = true;
             d.Id_Check = stored;
             d.Checkque_pardakhtiObject = onDocument.get();
         },
         PaidChequeEditorMode::EmbeddedEdit, "اصلاح چک پرداختی", false, false, true, 0, 0},
    };
    // New cheques are numbered from 401 upwards, clear of the stored 301 and 302, so no case is
    // refused for a number already issued.
    int n = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = cheques();
        const int eventsBefore = c.event ? events(c.event) : 0;
        Editor d;
        c.setUp(d);
        // The mode follows from the fields alone, so it can be read before the form is shown.
        EXPECT_EQ(d.mode(), c.mode);
        d.FormShow();
        ASSERT_TRUE(d.open);
        EXPECT_EQ(d.Caption, c.caption);
        EXPECT_EQ(d.shown("pnl_top"), c.recipientPanel);
        EXPECT_EQ(d.shown("Ch_isInformal"), c.guaranteeBox);
        EXPECT_EQ(d.enabled("btn_save"), c.saveEnabled);
        if (c.mode == PaidChequeEditorMode::New || c.mode == PaidChequeEditorMode::Opening) {
            // An opening cheque starts on the first day of the fiscal year, a new one on today's
            // date.
            EXPECT_EQ(d.edt_Issue_Date, c.mode == PaidChequeEditorMode::Opening ? session().FiscalStartDate : solar::today());
            type(d, QString::number(++n));
            // type() has just put 1403/02/10 into the issue date. An opening cheque dated after
            // the year's start is refused, so the first day is put back.
            if (c.mode == PaidChequeEditorMode::Opening)
                d.edt_Issue_Date = session().FiscalStartDate;
        }
        // A reissue opens with today's date, which may lie outside the fixture's fiscal year. A
        // fixed date after the return receipt of 1403/04/01 keeps the case independent of the day
        // it runs.
        if (c.mode == PaidChequeEditorMode::Reissue)
            d.edt_Issue_Date = "1403/05/01";
        // The dates come from the document's cheque, and the issue date is locked because the
        // document decides it. Only the bank, number, series and amount are entered here.
        if (c.mode == PaidChequeEditorMode::EmbeddedNew) {
            EXPECT_FALSE(d.enabled("edt_Issue_Date"));
            EXPECT_EQ(d.edt_Issue_Date, "1403/02/15");
            EXPECT_EQ(d.edt_Due_Date, "1403/07/01");
            d.edt_CodeBank = QString::number(bank);
            d.edt_CodeBankExit();
            d.edt_checkNumber = QString::number(++n);
            d.edt_SeriesNumber = "1";
            d.edt_checkMab = "700";
        }
        d.btn_saveClick();
        // The view case calls the click handler although the button is disabled, so the handler
        // itself has to leave ModalResult at 0.
        EXPECT_EQ(d.ModalResult, c.saveEnabled ? 1 : 0);
        EXPECT_EQ(cheques() - before, c.stored);
        if (c.event)
            EXPECT_EQ(events(c.event) - eventsBefore, 1);
        // takeCheque hands over a separate object that the caller owns. Its id is 0 because no
        // leaf was used and nothing was stored. The payee has come across from the document's
        // cheque although it was not typed.
        if (c.mode == PaidChequeEditorMode::EmbeddedNew) {
            const auto taken = d.takeCheque();
            ASSERT_TRUE(taken);
            EXPECT_EQ(taken->checkNumber, QString::number(n));
            EXPECT_EQ(taken->MabCheck, Money::fromWhole(700));
            EXPECT_EQ(taken->codeRecipientPerson, kPerson);
            EXPECT_EQ(taken->id, 0);
            // The document's own object is left as it was.
            EXPECT_TRUE(handed.checkNumber.isEmpty());
        }
    }
    EXPECT_EQ(row(stored, "checknumber"), "301");
    EXPECT_EQ(text("SELECT sharh FROM hesab1.definevent WHERE code = 442"), "ثبت چک پرداختی");
    // The reissued cheque stands replaced; its reissue points back to it.
    EXPECT_EQ(row(returned, "statuscurrentcheckque"), "6");
    // Exactly one row points back, so the reissue was written once.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti WHERE idcheckagian = %1").arg(returned)), 1);
}

// Covers which leaf the bank's exit proposes: the older book goes first, then the lowest number in
// it. Insertion order must not decide, which is why the leaf of book 2 is stored before the
// others.
TEST_F(PaidChequeEditorTest, TheBankProposesTheOldestBooksLowestLeaf)
{
    // Book 2's leaf comes first by id; book 1 is the older book.
    store({.number = "900", .book = 2, .blank = true});
    // The id is kept so that the second half can place this same leaf in a document.
    const qint64 first = store({.number = "101", .book = 1, .blank = true});
    store({.number = "102", .book = 1, .blank = true});
    {
        Editor d;
        d.FormShow();
        d.edt_CodeBank = QString::number(bank);
        d.edt_CodeBankExit();
        EXPECT_TRUE(d.IsFromCheckBook);
        EXPECT_EQ(d.edt_checkNumber, "101");
        EXPECT_EQ(d.edt_BankName, "ملت");
        EXPECT_EQ(d.edt_AccountNumber, "1001");
    }
    // In a document, the leaf its other cheque already took is skipped.
    TCheckque_PardakhtiList document;
    // The document's list already holds leaf 101, although its row in the database is still blank.
    // The editor has to consult the list as well as the table, and so moves on to 102.
    document.push_back(std::make_unique<TCheckque_Pardakhti>(first));
    TCheckque_Pardakhti handed;
    // Declared after the list and the handed cheque, so it is destroyed before the objects it
    // points to.
    Editor d;
    d.IsFromPardakht = true;
    d.Checkque_pardakhtiObject = &handed;
    d.Checkque_PardakhtiObjectListForCheckRepeated = &document;
    d.FormShow();
    d.edt_CodeBank = QString::number(bank);
    d.edt_CodeBankExit();
    EXPECT_EQ(d.edt_checkNumber, "102");
    // A bank with no leaf unticks the box; an unknown one is refused and emptied.
    const int other = saveBank(bankEntry(QStringLiteral("2002")));
    // The editor still holds 102 from the first bank, so this also covers changing banks in an
    // open form.
    d.edt_CodeBank = QString::number(other);
    d.edt_CodeBankExit();
    EXPECT_FALSE(d.IsFromCheckBook);
    // Supplies the reply to the one message expected. It is created after the earlier steps so
    // that its texts hold nothing from them.
    MessageAnswers answers({1});
    d.edt_CodeBank = "9999";
    d.edt_CodeBankExit();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("بانكي با اين كد وجود ندارد")});
    EXPECT_TRUE(d.edt_CodeBank.isEmpty());
    EXPECT_EQ(d.focused, "edt_CodeBank");
}

// The box and the number must agree: a blank leaf needs the box ticked, any other number needs it
// unticked, and a number already issued is refused as not blank. The table breaks each rule once.
TEST_F(PaidChequeEditorTest, LeafChecksRefuseAndWriteNothing)
{
    // Leaf 101 is blank and 555 is already issued. 777 is in neither group, which is what its case
    // needs.
    store({.number = "101", .book = 1, .blank = true});
    store({.number = "555"});
    struct Case {
        const char *name;
        QString number;
        bool ticked;
        QString message;
    } cases[] = {
        {"a leaf's number with the box unticked", "101", false, "چک در دسته چک بانک قرار دارد. "},
        {"a number that is no leaf, the box ticked", "777", true, "چک در دسته چک بانک قرار ندارد. "},
        {"the number of an issued cheque", "555", true, "چک خام نیست."},
    };
    const int before = cheques(), receiptsBefore = receipts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor d;
        d.FormShow();
        type(d, c.number);
        // Set after type(), because the bank's exit finds leaf 101 and ticks the box itself.
        d.IsFromCheckBook = c.ticked;
        MessageAnswers answers({1});
        d.btn_saveClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(d.focused, "edt_checkNumber");
        EXPECT_EQ(d.ModalResult, 0);
    }
    // Compared once after the loop, so a row written by any of the three refusals would show.
    EXPECT_EQ(cheques(), before);
    EXPECT_EQ(receipts(), receiptsBefore);
    // The proposed leaf is taken: the blank row is issued in place.
    Editor d;
    d.FormShow();
    type(d, "101");
    d.IsFromCheckBook = true;
    d.btn_saveClick();
    ASSERT_EQ(d.ModalResult, 1);
    // The count stays the same because the blank row itself became the issued cheque.
    EXPECT_EQ(cheques(), before);
    // In column order: book 1, state 1 for issued, person 40, and the typed "2,500,000" stored
    // without its separators.
    EXPECT_EQ(row(d.Id_Check, "idcheckbook, statuscurrentcheckque, coderecipientperson, mabcheck::numeric(19,0)"), "1 1 40 2500000");
    EXPECT_EQ(kinds(d.Id_Check), "1");
}

// Follows the issue date, the status box and the guarantee box through to the stored states and
// the kind of the first receipt. An opening cheque may be dated no later than the year's first
// day: 1403/01/02 is refused and 1403/01/01 accepted.
TEST_F(PaidChequeEditorTest, OpeningGuaranteeAndReturnedOpeningCheques)
{
    struct Case {
        const char *name;
        bool opening, guarantee;
        int state;   // combo: 0 issued, 1 returned
        QString issueDate;
        QString refusal;
        QString stored;   // current and initial state
        QString kinds;
    } cases[] = {
        {"opening after the year's start", true, false, 0, "1403/01/02", "ثبت تاریخ صدور بزرگتر از تاریخ شروع سال مالی مجاز نمی باشد.",
         "", ""},
        {"opening on the first day", true, false, 0, "1403/01/01", "", "1 1", "0"},
        {"opening, returned", true, false, 1, "1403/01/01", "", "2 2", "9"},
        {"guarantee", false, true, 0, "1403/02/10", "", "7 1", "10"},
    };
    int n = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor d;
        d.IsAvalDoreh = c.opening;
        d.FormShow();
        // The starting state can be chosen for opening cheques only.
        EXPECT_EQ(d.enabled("cmb_status_check"), c.opening);
        type(d, QString::number(++n));
        // Replaces the date that type() filled in, so it has to come after that call.
        d.edt_Issue_Date = c.issueDate;
        d.cmb_status_check = c.state;
        d.cmb_status_checkChange();
        // Ticking the guarantee box puts the status back to 0 and keeps it locked. The stored row
        // then reads "7 1": its current state differs from its initial one, unlike the opening
        // cases, where the two are equal.
        if (c.guarantee) {
            d.Ch_isInformal = true;
            d.Ch_isInformalClick();
            EXPECT_EQ(d.cmb_status_check, 0);
            EXPECT_FALSE(d.enabled("cmb_status_check"));
        }
        const int before = cheques();
        // An accepted case expects no message, so it is given no reply.
        MessageAnswers answers(c.refusal.isEmpty() ? QList<int>{} : QList<int>{1});
        d.btn_saveClick();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.refusal)});
            EXPECT_EQ(d.focused, "edt_Issue_Date");
            EXPECT_EQ(cheques(), before);
            // A refused case has stored no cheque, so there is no row or receipt to read.
            continue;
        }
        ASSERT_EQ(d.ModalResult, 1);
        EXPECT_EQ(row(d.Id_Check, "statuscurrentcheckque, statusinitailcheckque"), c.stored);
        EXPECT_EQ(kinds(d.Id_Check), c.kinds);
    }
}

// A reissue repeats the returned cheque's number, series, Sayad id and bank, so the controls that
// could change them are locked. Payee and identity are filled from the old cheque, but the issue
// date starts at today.
TEST_F(PaidChequeEditorTest, AReissueIsLockedAndPointsBack)
{
    const qint64 returned = store({.number = "302", .sayad = "1111222233334444"});
    ASSERT_TRUE(receipt(Ft_Resid_Returned, returned));
    Editor d;
    d.Id_CheckAgain = returned;
    d.FormShow();
    for (const char *control : {"edt_checkNumber", "edt_SeriesNumber", "edt_SaiadNumber", "edt_CodeBank", "btn_select_bank",
                                "btn_CheckBook", "IsFromCheckBook"})
        EXPECT_FALSE(d.enabled(control)) << control;
    EXPECT_EQ(d.edt_checkNumber, "302");
    EXPECT_EQ(d.edt_SaiadNumber, "1111222233334444");
    EXPECT_EQ(d.edt_Issue_Date, solar::today());
    EXPECT_EQ(d.edt_Code_pardakht, "40");
    d.edt_Issue_Date = "1403/05/01";
    d.btn_saveClick();
    ASSERT_EQ(d.ModalResult, 1);
    // The reissue is a row of its own; the returned cheque remains and is linked through
    // idcheckagian.
    EXPECT_NE(d.Id_Check, returned);
    EXPECT_EQ(row(d.Id_Check, "idcheckagian, checknumber, saiadnumber, statuscurrentcheckque"),
              QStringLiteral("%1 302 1111222233334444 1").arg(returned));
    EXPECT_EQ(row(returned, "statuscurrentcheckque"), "6");
    // 1 is the first receipt from store(), 3 is the return added above, and 6 was written on the
    // old cheque by saving the reissue.
    EXPECT_EQ(kinds(returned), "1,3,6");
    // Edited later it is "اصلاح صدور مجدد چک", still locked.
    Editor again;
    again.Id_Check = d.Id_Check;
    again.FormShow();
    EXPECT_EQ(again.Caption, "اصلاح صدور مجدد چک");
    EXPECT_FALSE(again.enabled("edt_checkNumber"));
    EXPECT_TRUE(again.enabled("btn_save"));
}

// Three different reasons make a stored cheque show-only: a receipt after its first one, belonging
// to a document, and a receipt already booked in an accounting voucher. In each case the editor
// opens with OK disabled and the row must not change.
TEST_F(PaidChequeEditorTest, ShowOnlyCheques)
{
    // The second receipt moves the cheque on from its issued state.
    const qint64 moved = store({.number = "401"});
    ASSERT_TRUE(receipt(Ft_Resid_Passes, moved));
    // A payment voucher's cheque.
    TCheckque_PardakhtiList voucher;
    {
        auto c = std::make_unique<TCheckque_Pardakhti>();
        c->idBank = bank;
        c->checkNumber = "402";
        c->seriesNumber = "1";
        c->MabCheck = Money::fromWhole(90);
        c->dueDate = "1403/05/01";
        voucher.push_back(std::move(c));
    }
    QString error;
    // Stores the list under document 57. Asserted, because the id read next is only meaningful
    // once the cheque has been saved.
    ASSERT_TRUE(saveDocumentCheques({.number = 57, .date = "1403/02/20", .payeePerson = kPerson}, voucher, &error))
        << error.toStdString();
    const qint64 ofVoucher = voucher.front()->id;
    // A cheque whose latest receipt went into an accounting voucher.
    const qint64 booked = store({.number = "403"});
    // Sets the voucher number directly on the receipt's action row, so no accounting voucher has
    // to be created for this case.
    run(QStringLiteral("UPDATE checkque_pardakhti_action SET numsanad = 9 WHERE idcheck = %1").arg(booked));
    struct Case {
        const char *name;
        qint64 id;
    } cases[] = {{"two receipts", moved}, {"a document's cheque", ofVoucher}, {"an accounting voucher on its receipt", booked}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = row(c.id, "checknumber, mabcheck::numeric(19,0), description, statuscurrentcheckque");
        Editor d;
        d.Id_Check = c.id;
        d.FormShow();
        EXPECT_FALSE(d.enabled("btn_save"));
        d.edt_description = "changed";
        // Called past the disabled button: the refusal must sit in the controller as well as in
        // the window.
        d.btn_saveClick();
        EXPECT_EQ(d.ModalResult, 0);
        EXPECT_EQ(row(c.id, "checknumber, mabcheck::numeric(19,0), description, statuscurrentcheckque"), before);
    }
    // No edit was logged for any of the three, which also rules out a write that happened to leave
    // the compared columns equal.
    EXPECT_EQ(events(443), 0);
}

// In a document, OK only changes the cheque object the caller holds. Cheques, receipts and ledger
// lines stay as they were, even when the user took a blank leaf, and storing is left to the
// document.
TEST_F(PaidChequeEditorTest, EmbeddedOkWritesNothingAndMayHandBackALeaf)
{
    const qint64 leaf = store({.number = "101", .book = 1, .blank = true});
    const int before = cheques(), receiptsBefore = receipts();
    const int kolBefore = count("SELECT count(*) FROM hesab1.kol");
    // Passed to EditDocumentCheque as the owning pointer, because OK may replace the object while
    // Cancel must leave it alone.
    auto line = std::make_unique<TCheckque_Pardakhti>();
    line->dueDate = "1403/06/01";
    line->issueDate = "1403/02/20";
    line->MabCheck = Money::fromWhole(450);
    line->codeRecipientPerson = kPerson;
    TCheckque_PardakhtiList document;
    int shown = 0;
    // The hook stands in for the user while the dialog would be modal, and its return value
    // becomes the dialog's result. The cast relies on the editor being the dialog that opens; the
    // counter confirms that exactly one did.
    setModalHook([&](QDialog &dialog) {
        auto &view = static_cast<TCheckque_Pardakhti_SetUpdate_frmForm &>(dialog);
        ++shown;
        EXPECT_EQ(view.windowTitle(), "ثبت چک پرداختی");
        // Taken by reference: a copy would receive the input while the window's own controller
        // stayed empty.
        auto &d = view.controller;
        d.edt_CodeBank = QString::number(bank);
        d.edt_CodeBankExit();
        EXPECT_EQ(d.edt_checkNumber, "101");
        d.btn_saveClick();
        return d.ModalResult;
    });
    TDocumentController document_;
    EXPECT_EQ(EditDocumentCheque(document_, line, &document, ChequeEditorHost::PaymentVoucher), 1);
    clearModalHook();
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(line);
    // The line now carries the leaf's id, so the document knows which blank row to issue, and it
    // keeps the amount of 450 it came in with.
    EXPECT_EQ(line->id, leaf);
    EXPECT_EQ(line->MabCheck, Money::fromWhole(450));
    EXPECT_EQ(line->statusCurrentCheckque, FTCheckPar_Issued);
    EXPECT_EQ(cheques(), before);
    EXPECT_EQ(receipts(), receiptsBefore);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.kol"), kolBefore);
    // The object already reads as issued while its row is still blank.
    EXPECT_EQ(row(leaf, "statuscurrentcheckque"), "0");
    // Cancelled, the document's cheque stays as it was.
    setModalHook([](QDialog &dialog) {
        auto &d = static_cast<TCheckque_Pardakhti_SetUpdate_frmForm &>(dialog).controller;
        d.edt_checkMab = "1";
        d.btn_closeClick();
        return 2;
    });
    // Comparing addresses shows that the object was not swapped for an equal copy. The typed
    // amount "1" must not reach it either.
    TCheckque_Pardakhti *same = line.get();
    // The hook's result of 2 comes back as 0, since the caller only learns whether the cheque was
    // accepted. No list is passed, so no other cheques of the document are considered.
    EXPECT_EQ(EditDocumentCheque(document_, line, nullptr, ChequeEditorHost::PurchasePayment), 0);
    clearModalHook();
    EXPECT_EQ(line.get(), same);
    EXPECT_EQ(line->MabCheck, Money::fromWhole(450));
}

// Moving a stored cheque onto a blank leaf removes the old cheque and issues the leaf, and both
// must happen in one transaction. A trigger fails the last part, and the test checks that
// everything before it is undone and that the open dialog can still finish the job.
TEST_F(PaidChequeEditorTest, AFailureAfterTheLeafSwapKeepsTheOldCheque)
{
    const qint64 old = store({.number = "500"});
    const qint64 leaf = store({.number = "501", .book = 1, .blank = true});
    const QString oldRow = row(old, "checknumber, statuscurrentcheckque, coderecipientperson, mabcheck::numeric(19,0)");
    // Counts the ledger lines of the old cheque, found by its id under the cheque mark "ش".
    const auto oldLines = [&] {
        return count(QStringLiteral("SELECT count(*) FROM hesab1.kol WHERE va = 'ش' AND cod_n = %1").arg(old));
    };
    // There must be a line to lose, otherwise the later checks of the ledger would prove nothing.
    ASSERT_EQ(oldLines(), 1);
    // The leaf's first receipt cannot be written.
    run("CREATE FUNCTION hesab1.test_refuse_receipt() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    // Created after both cheques are stored, so their own receipts go in normally. From here on,
    // any insert into the receipt table raises an error.
    run("CREATE TRIGGER test_refuse_receipt BEFORE INSERT ON hesab1.checkque_pardakhti_resid FOR EACH ROW "
        "EXECUTE FUNCTION hesab1.test_refuse_receipt()");
    Editor d;
    d.Id_Check = old;
    d.FormShow();
    ASSERT_TRUE(d.enabled("btn_save"));
    // The stored cheque moved onto a blank leaf of its bank (the form keeps a stored cheque's leaf;
    // a caller driving the controller may do this).
    d.IsFromCheckBook = true;
    d.edt_checkNumber = "501";
    {
        MessageAnswers answers({1});
        d.btn_saveClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("خطا در ثبت اطلاعات رسید در دیتابیس")});
    }
    // The dialog stays open after the failure.
    EXPECT_EQ(d.ModalResult, 0);
    EXPECT_EQ(row(old, "checknumber, statuscurrentcheckque, coderecipientperson, mabcheck::numeric(19,0)"), oldRow);
    EXPECT_EQ(oldLines(), 1);
    EXPECT_EQ(kinds(old), "1");
    EXPECT_EQ(row(leaf, "statuscurrentcheckque"), "0");
    EXPECT_EQ(events(444), 0);
    // The rollback covers the database but not the object in memory, which already stands for the
    // leaf. The next save therefore has to remember that the old cheque is still there to be
    // replaced.
    EXPECT_EQ(d.Checkque_pardakhtiObject->id, leaf);
    // Repaired, the same dialog saves: the old cheque goes, the leaf is issued in its place.
    run("DROP TRIGGER test_refuse_receipt ON hesab1.checkque_pardakhti_resid");
    // Pressed again without retyping anything, so the state left by the failed attempt has to be
    // enough.
    d.btn_saveClick();
    ASSERT_EQ(d.ModalResult, 1);
    EXPECT_EQ(d.Id_Check, leaf);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.checkque_pardakhti WHERE id = %1").arg(old)), 0);
    EXPECT_EQ(oldLines(), 0);
    // Person 40 and the amount of 1000 were not typed here; they were carried over from the old
    // cheque.
    EXPECT_EQ(row(leaf, "statuscurrentcheckque, coderecipientperson, mabcheck::numeric(19,0)"), "1 40 1000");
    // One edit event in all: the failed attempt left none behind.
    EXPECT_EQ(events(443), 1);
}

// Each case starts from valid input and spoils a single field, so the message and the focused
// control can only come from that field. An empty control name means the focus is not moved, as
// with a Sayad id that is too short.
TEST_F(PaidChequeEditorTest, BadInputIsRefusedWithItsMessageAndFocus)
{
    struct Case {
        const char *name;
        std::function<void(Editor &)> spoil;
        QString message, control;
    } cases[] = {
        {"letters in the number", [](Editor &d) { d.edt_checkNumber = "12a"; }, "شماره چک را مشخص کنید", "edt_checkNumber"},
        {"letters in the series", [](Editor &d) { d.edt_SeriesNumber = "x1"; }, "شماره سری چک را مشخص کنید", "edt_SeriesNumber"},
        {"letters in the amount", [](Editor &d) { d.edt_checkMab = "12x"; }, "مبلغ چک را مشخص کنید", "edt_checkMab"},
        {"amount 0", [](Editor &d) { d.edt_checkMab = "0"; }, "مبلغ چک را مشخص کنید", "edt_checkMab"},
        {"letters in the Sayad id", [](Editor &d) { d.edt_SaiadNumber = "12345678901234ab"; }, "لطفا شناسه صیاد را وارد کنيد",
         "edt_SaiadNumber"},
        {"a Sayad id of 15 digits", [](Editor &d) { d.edt_SaiadNumber = "123456789012345"; },
         "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.", ""},
        {"a Sayad id of 1 digit", [](Editor &d) { d.edt_SaiadNumber = "1"; }, "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.", ""},
        {"no payee", [](Editor &d) { d.edt_Code_pardakht.clear(); }, "دریافت کننده را مشخص کنید", "edt_Code_pardakht"},
        {"no bank", [](Editor &d) { d.edt_CodeBank.clear(); }, "بانک را مشخص کنید", "edt_CodeBank"},
        {"a bad due date", [](Editor &d) { d.edt_Due_Date = "1403/13/01"; }, "تاريخ اشتباه است لطفا دوباره تايپ كنيد", "edt_Due_Date"},
        {"an issue date outside the year", [](Editor &d) { d.edt_Issue_Date = "1404/02/01"; }, "تاريخ در فروشگاه معتبر نمي باشد.",
         "edt_Issue_Date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor d;
        d.FormShow();
        type(d, "801");
        c.spoil(d);
        MessageAnswers answers({1});
        d.btn_saveClick();
        // The whole list is compared, so a second message after the first would fail the case.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(d.focused, c.control);
        EXPECT_EQ(d.ModalResult, 0);
    }
    // The test stores nothing beforehand, so zero means that no refusal wrote a row or a receipt.
    EXPECT_EQ(cheques(), 0);
    EXPECT_EQ(receipts(), 0);
    // A Sayad id of 16 digits, typed in Persian digits, passes.
    Editor d;
    d.FormShow();
    type(d, "۸۰۲");
    d.edt_SaiadNumber = "۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶";
    d.btn_saveClick();
    ASSERT_EQ(d.ModalResult, 1);
    // Persian digits are stored as ASCII ones: "۸۰۲" becomes 802.
    EXPECT_EQ(row(d.Id_Check, "checknumber, saiadnumber"), "802 1234567890123456");
    // While the year is read-only a save does nothing, silently.
    session().FiscalYearReadOnly = true;
    Editor readOnly;
    readOnly.FormShow();
    type(readOnly, "803");
    readOnly.btn_saveClick();
    // The session is shared, so the flag is cleared before the checks and does not reach later
    // tests.
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(readOnly.ModalResult, 0);
    // The one cheque is 802, saved above; 803 was not written.
    EXPECT_EQ(cheques(), 1);
}

// Covers two details of the recipient. A cheque issued to an expense must be saved back to the
// expense and not to a person, and emptying the detail-2 box must also clear the key held on the
// cheque object.
TEST_F(PaidChequeEditorTest, AnExpenseRecipientStaysAnExpenseAndAnEmptiedDetail2IsDropped)
{
    const qint64 forExpense = store({.number = "701", .expense = kExpense});
    {
        Editor d;
        d.Id_Check = forExpense;
        d.FormShow();
        // The same box serves both kinds of recipient: here it holds the expense's code, its name
        // comes from the hazen row, and the person picker is disabled.
        EXPECT_EQ(d.edt_Code_pardakht, QString::number(kExpense));
        EXPECT_EQ(d.lbl_name_pardakht, "اجاره");
        EXPECT_FALSE(d.enabled("btn_Person"));
        d.edt_description = "ماه دوم";
        d.btn_saveClick();
        ASSERT_EQ(d.ModalResult, 1);
        // The person column stays 0 and the expense column 7. The ledger line follows suit with
        // type "h" and code 7.
        EXPECT_EQ(row(forExpense, "coderecipientperson, coderecipienthazen, description"), "0 7 ماه دوم");
        EXPECT_EQ(text(QStringLiteral("SELECT noa || ' ' || codkol FROM hesab1.kol WHERE va = 'ش' AND cod_n = %1").arg(forExpense)),
                  "h 7");
    }
    // A person's cheque with a detail-2 account; the user empties the box.
    run("UPDATE name_mo SET codetaf = 4040 WHERE code = 40");
    // Two numbers belong to one account: 5501 is the key stored on the cheque, 11 is the code
    // shown in the box. Its codtaf of 4040 ties it to the person, who was given the same codetaf
    // above.
    EXPECT_TRUE(add(Taf2{.codetaf2 = 5501, .cotaf2 = 11, .sharh = "پروژه الف", .codtaf = 4040}));
    const qint64 id = store({.number = "702"});
    run(QStringLiteral("UPDATE checkque_pardakhti SET tafrecipientperson = 5501 WHERE id = %1").arg(id));
    // A global of the signed-in user, set before FormShow because the form decides there whether
    // to show the detail-2 box.
    CurrentUser.Taf2Person = true;
    Editor d;
    d.Id_Check = id;
    d.FormShow();
    EXPECT_TRUE(d.shown("edt_taf2_Pardakht"));
    EXPECT_EQ(d.edt_taf2_Pardakht, "11");
    EXPECT_EQ(d.Checkque_pardakhtiObject->tafRecipientPerson, 5501);
    EXPECT_EQ(d.lbl_name_pardakht, "علی رضايي - پروژه الف");
    d.edt_taf2_Pardakht.clear();
    // Clearing the text alone changes nothing on the cheque; the exit handler resets the key to 0
    // and drops the account's name from the label.
    d.edt_taf2_PardakhtExit();
    EXPECT_EQ(d.Checkque_pardakhtiObject->tafRecipientPerson, 0);
    EXPECT_EQ(d.lbl_name_pardakht, "علی رضايي");
    d.btn_saveClick();
    // Reset before the ASSERT, since a fatal failure there would leave the flag on for the tests
    // that follow.
    CurrentUser.Taf2Person = false;
    ASSERT_EQ(d.ModalResult, 1);
    EXPECT_EQ(row(id, "tafrecipientperson"), "0");
}

// Follows the posting accounts shown in the form: the subsidiary comes from the account role, and
// the person becomes the detail account only if that subsidiary is linked to the person's group.
// Without the link the save is refused.
TEST_F(PaidChequeEditorTest, PostingPanelAndTheLinkCheck)
{
    // Written before the editor opens, as the two posting panels are checked right after FormShow.
    setSetting(385, "1");
    // Roles and links refer to an account by code (72), while the form displays como (7002).
    EXPECT_TRUE(add(Moe{.code = 72, .coko = 1, .como = 7002, .sharh = "اسناد پرداختنی"}));
    EXPECT_TRUE(add(Moe{.code = 73, .coko = 1, .como = 7003, .sharh = "تعهدات انتظامی"}));
    // Clears both roles first, so the defaults added next are the only ones of their type.
    run("DELETE FROM coding_bazagani WHERE type IN (17, 42)");
    EXPECT_TRUE(add(AccountRole{.type = 17, .isdefault = 1, .description = "اسناد پرداختی", .moien = 72}));
    EXPECT_TRUE(add(AccountRole{.type = 42, .isdefault = 1, .description = "حساب انتظامی بر عهده شرکت", .moien = 73}));
    // The link table uses the group's codegtaf, 6, whereas the person points to the group by its
    // code, 60.
    EXPECT_TRUE(add(PersonGroup{.code = 60, .name = "تامین کنندگان", .codegtaf = 6}));
    run("UPDATE name_mo SET gcod = 60 WHERE code = 40");
    Editor d;
    d.FormShow();
    EXPECT_TRUE(d.shown("pnl_coding_status"));
    EXPECT_TRUE(d.shown("pnl_hesabdari"));
    type(d, "901");
    EXPECT_EQ(d.edt_Moeen_status_check, "7002");
    // Empty because no link between account 72 and group 6 exists yet.
    EXPECT_TRUE(d.edt_Taf1_status_check.isEmpty());
    d.Ch_isInformal = true;
    d.Ch_isInformalClick();
    // A guarantee cheque posts to the account of role 42 instead of role 17. Unticking the box
    // afterwards returns the case to an ordinary cheque.
    EXPECT_EQ(d.edt_Moeen_status_check, "7003");
    d.Ch_isInformal = false;
    d.Ch_isInformalClick();
    // No link between the subsidiary and the person's group: refused, and the links editor opens
    // (closed unsaved here).
    {
        // Records the name of any dialog that opens, which proves that the links editor came up
        // once and nothing else did.
        QStringList opened;
        setModalHook([&](QDialog &dialog) {
            opened << dialog.objectName();
            return int(QDialog::Rejected);
        });
        MessageAnswers answers({1});
        d.btn_saveClick();
        clearModalHook();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("ارتباط بین معین و گروه شخص وجود ندارد.")});
        EXPECT_EQ(opened, QStringList{"Frm_Rtion_Gtaf_Moe"});
    }
    EXPECT_EQ(cheques(), 0);
    // By hand: rows of another module's tables, only the columns the case reads.
    run("INSERT INTO rtion_gtaf_moe (id_gtaf, id_moin) VALUES (6, 72)");
    // The link was inserted behind the editor's back, so the recipient's exit is run again to work
    // out the detail account, now 40.
    d.edt_Code_pardakhtExit();
    EXPECT_EQ(d.edt_Taf1_status_check, "40");
    d.btn_saveClick();
    EXPECT_EQ(d.ModalResult, 1);
}

TEST_F(PaidChequeEditorTest, PickersAndTheChequeBookListThroughTheRegistry)
{
    store({.number = "101", .book = 1, .blank = true});
    // Differs from the leaf the bank proposes in number, series and book, so a picked leaf cannot
    // be mistaken for the proposal.
    const qint64 picked = store({.number = "130", .series = "7", .book = 3, .blank = true});
    // The name carries "-12", which the stored person lacks, to show that the label takes the
    // picker's text as given.
    Pickers::registerPicker(PickKind::Person, [](const PickRequest &) {
        return PickedRow{.chosen = true, .code = "40", .name = "علی رضايي-12"};
    });
    Pickers::registerPicker(PickKind::Bank, [this](const PickRequest &r) {
        EXPECT_EQ(r.callerCode, 11111);
        return PickedRow{.chosen = true, .code = QString::number(bank)};
    });
    Editor d;
    d.FormShow();
    d.btn_PersonClick();
    EXPECT_EQ(d.edt_Code_pardakht, "40");
    EXPECT_EQ(d.lbl_name_pardakht, "علی رضايي-12");
    // Picking a bank proposes a leaf just as leaving the bank box does.
    d.btn_select_bankClick();
    EXPECT_EQ(d.edt_checkNumber, "101");
    // Registrations are global and outlive the test, and the bank picker captures the fixture, so
    // both are removed.
    Pickers::removePicker(PickKind::Person);
    Pickers::removePicker(PickKind::Bank);
    // Without the cheque-book list nothing opens.
    FormRegistry::remove("TCheckque_Pardakhti_Checkbook_list_Frm");
    d.btn_CheckBookClick();
    EXPECT_EQ(d.edt_checkNumber, "101");
    // A stand-in list in pick mode: it receives the search and the bank and hands back a leaf.
    FormRegistry::Setup seen;
    // current returns null, so a new dialog is created. prepare then keeps the values the editor
    // sent and sets the chosen leaf as properties on the dialog, where the editor reads them after
    // it closes.
    FormRegistry::add({.className = "TCheckque_Pardakhti_Checkbook_list_Frm",
                       .instanceName = "Checkque_Pardakhti_Checkbook_list_Frm",
                       .create = [] { return static_cast<QWidget *>(new QDialog); },
                       .current = [] { return static_cast<QWidget *>(nullptr); },
                       .store = [](QWidget *) {},
                       .prepare = [&](QWidget &w, const FormRegistry::Setup &s) {
                           seen = s;
                           w.setProperty("idBankForSelect", bank);
                           w.setProperty("CheckNumberForSelect", "130");
                           w.setProperty("SerinumberForSelect", "7");
                       }});
    setModalHook([](QDialog &) { return 1; });
    d.btn_CheckBookClick();
    clearModalHook();
    // The entry captures locals of this test by reference and must not remain registered once they
    // are gone.
    FormRegistry::remove("TCheckque_Pardakhti_Checkbook_list_Frm");
    EXPECT_EQ(seen.value("isForSelect"), "1");
    EXPECT_EQ(seen.value("idBankForSelect"), QString::number(bank));
    // The list opens its search at the number currently in the box.
    EXPECT_EQ(seen.value("CheckNumberForSelect"), "101");
    EXPECT_EQ(d.edt_checkNumber, "130");
    EXPECT_EQ(d.edt_SeriesNumber, "7");
    d.edt_checkMab = "10";
    d.edt_Issue_Date = d.edt_Due_Date = "1403/02/10";
    d.btn_saveClick();
    ASSERT_EQ(d.ModalResult, 1);
    // The picked blank row was issued itself, with no new cheque row made.
    EXPECT_EQ(d.Id_Check, picked);
}

// Exercises what needs real widgets: focus changes that trigger the exits, key filtering, amount
// formatting, layout direction and the "+" shortcut.
TEST_F(PaidChequeEditorTest, TheWindowOffscreen)
{
    store({.number = "101", .book = 1, .blank = true});
    Editor d;
    // The window works on the controller passed to it, which is declared first and so outlives it.
    TCheckque_Pardakhti_SetUpdate_frmForm view(d);
    view.FormShow();
    view.show();
    view.activateWindow();
    // Widgets receive focus events only in the active window. Without this, leaving a box would
    // not run its exit handler.
    QApplication::setActiveWindow(&view);
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "ثبت چک پرداختی");
    auto *bankBox = qobject_cast<QLineEdit *>(view.named("edt_CodeBank"));
    // Fatal, because the pointer is used at once and the cast gives null if the name or the widget
    // type does not match.
    ASSERT_TRUE(bankBox);
    bankBox->setFocus();
    QTest::keyClicks(bankBox, QString::number(bank));
    auto *number = qobject_cast<QLineEdit *>(view.named("edt_checkNumber"));
    // Moving the focus here is what leaves the bank box, and the pending events must run before
    // the proposed leaf can be read.
    number->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(number->text(), "101");
    // Letters do not enter a number box.
    number->clear();
    // The two letters are dropped and the digits around them kept, leaving "123".
    QTest::keyClicks(number, "12ab3");
    EXPECT_EQ(number->text(), "123");
    auto *person = qobject_cast<QLineEdit *>(view.named("edt_Code_pardakht"));
    person->setFocus();
    QTest::keyClicks(person, "40");
    number->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLabel *>(view.named("lbl_name_pardakht"))->text(), "علی رضايي");
    // Leaving the recipient box keeps what the other boxes hold.
    EXPECT_EQ(number->text(), "123");
    auto *amount = qobject_cast<QLineEdit *>(view.named("edt_checkMab"));
    amount->setFocus();
    QTest::keyClicks(amount, "2500000");
    // Tab leaves the box the way a user would, after which the amount reads with thousands
    // separators.
    QTest::keyClick(amount, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(amount->text(), "2,500,000");
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    // "+" in the bank box opens the bank picker.
    const int other = saveBank(bankEntry(QStringLiteral("2002")));
    Pickers::registerPicker(PickKind::Bank, [other](const PickRequest &) {
        return PickedRow{.chosen = true, .code = QString::number(other)};
    });
    bankBox->setFocus();
    QTest::keyClick(bankBox, Qt::Key_Plus, Qt::KeypadModifier);
    Pickers::removePicker(PickKind::Bank);
    EXPECT_EQ(bankBox->text(), QString::number(other));
    EXPECT_FALSE(qobject_cast<QCheckBox *>(view.named("IsFromCheckBook"))->isChecked());
    // Saves a picture for people to look at; no check depends on it.
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/paid_cheque_editor.png"));
    // The only row is the blank leaf stored at the start, since OK was not pressed.
    EXPECT_EQ(cheques(), 1);
}

}
