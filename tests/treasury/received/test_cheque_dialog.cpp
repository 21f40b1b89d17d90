// The register-one-received-cheque dialog unseen, in each of its modes: stand-alone, opening,
// guarantee, edit, receive again, view, serving a receipt voucher; and its checks.
#include "ReceivedChequeFixture.h"
#include "support/Builders.h"

#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/CurrentUser.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"
#include "treasury/received/cheques/frm_sabtCheckDaryaftiForm.h"

#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Types what a user fills in for a cheque.
void typeCheque(Tfrm_sabtCheckDaryafti &d, const QString &number)
{
    // The payer goes in first, followed by its exit handler, called by hand because a plain
    // assignment to the member runs no handler. The remaining fields are assigned without theirs,
    // so leaving the bank or branch box, which may ask a question, plays no part here.
    d.edt_Code_pardakht = QStringLiteral("40");
    d.edt_Code_pardakhtExit();
    d.edt_checkNumber = number;
    d.edt_SeriesNumber = QStringLiteral("12");
    d.edt_bank = QStringLiteral("ملت");
    d.edt_SHOBE = QStringLiteral("مرکزی");
    // Taken as a whole amount: the voucher case in Modes reads it back as Money::fromWhole(2500).
    d.edt_checkMab = QStringLiteral("2500");
    d.edt_Due_Date = QStringLiteral("1403/06/01");
    // This date lies after the start of the fiscal year, which an opening cheque may not have.
    // Tests that save an opening cheque therefore overwrite it with FiscalStartDate after calling
    // this helper.
    d.edt_Get_Date = QStringLiteral("1403/02/01");
}

}

// Puts the bank and branch names that typeCheque uses into the classification list before each
// test, so the dialog finds them among its items. The tests drive the dialog object directly: mode
// members first, then FormShow, then fields and handlers. The last few also wrap it in a real
// window.
class ChequeDialogTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        // Entries with va "b" feed the bank list and those with "O" the branch list. A test that
        // adds its own bank name therefore starts from one existing bank, not from none.
        EXPECT_TRUE(add(ListEntry{.va = "b", .sharh = "ملت"}));
        EXPECT_TRUE(add(ListEntry{.va = "O", .sharh = "مرکزی"}));
    }
};

// Runs the same open, fill and save sequence through a table of modes, comparing caption, panels,
// stored rows and audit events. The cheques the modes need are prepared first, because the table's
// lambdas capture their ids by reference.
TEST_F(ChequeDialogTest, Modes)
{
    struct Case {
        const char *name;
        std::function<void(Tfrm_sabtCheckDaryafti &)> setUp;
        QString caption;
        bool payerPanel, saveEnabled, stores;
        int event;   // audit event of a stand-alone save, 0 for none
    };
    const qint64 stored = addCheque({.number = "501"});
    const qint64 returned = addCheque({.number = "502"});
    // The returned receipt brings cheque 502 into the state from which it can be received again;
    // the "receive again" case depends on it.
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_ReturnedResid, .cheques = {returned}, .cash = kCash}), 0);
    auto onVoucher = chequeOf({.number = "503"});
    // The link to voucher 77 must be set before Savecheck so that it is stored with the cheque.
    // That link is what makes the later stand-alone opening a view with saving disabled.
    onVoucher->idSanadForeignKey = 77;
    ASSERT_TRUE(onVoucher->Savecheck());
    const qint64 ofVoucher = onVoucher->idCheck;
    ASSERT_GT(addVoucherReceipt(77, onVoucher->clone()), 0);
    // Declared outside the loop because the dialog is given its address and is destroyed at the
    // end of its iteration, while the contents are checked after the loop.
    TCheckque_daryafti handed;
    const Case cases[] = {
        {"stand-alone", [](Tfrm_sabtCheckDaryafti &) {}, "ثبت چک دریافتی", true, true, true, 437},
        {"opening", [](Tfrm_sabtCheckDaryafti &d) { d.IsAvalDoreh = true; }, "ثبت چک دریافتی اول دوره", true, true, true, 437},
        {"edit", [&](Tfrm_sabtCheckDaryafti &d) { d.Id_Check = stored; }, "اصلاح چک دریافتی", true, true, true, 438},
        {"receive again", [&](Tfrm_sabtCheckDaryafti &d) { d.Id_CheckAgain = returned; }, "دریافت مجدد چک", true, true, true, 437},
        {"view: a voucher's cheque opened alone", [&](Tfrm_sabtCheckDaryafti &d) { d.Id_Check = ofVoucher; }, "اصلاح چک دریافتی", true,
         false, false, 0},
        {"serving a voucher",
         [&](Tfrm_sabtCheckDaryafti &d) {
             // Both members are set together: the flag hides the payer panel and keeps the save
             // from storing a row, and the pointer says which object receives the typed cheque.
             d.IsFromDaryaft = true;
             d.Checkque_daryaftiObject = &handed;
         },
         "ثبت چک دریافتی", false, true, false, 0},
    };
    // Incremented before use, so the three cases that type a cheque get 601, 602 and 603. The
    // voucher case comes last in the table, which is why the handed cheque can be compared with n
    // afterwards.
    int n = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = count("SELECT count(*) FROM checkque_daryafti");
        // Events are compared as a difference because preparing the cheques, and the earlier
        // cases, may already have logged the same code: three of the cases expect 437.
        const int eventsBefore = c.event ? events(c.event) : 0;
        Tfrm_sabtCheckDaryafti d;
        // The mode members have to be in place before FormShow, which derives the caption, the
        // panels and the enabled state from them.
        c.setUp(d);
        d.FormShow();
        ASSERT_TRUE(d.open);
        EXPECT_EQ(d.Caption, c.caption);
        EXPECT_EQ(d.shown("pnl_top"), c.payerPanel);
        EXPECT_EQ(d.enabled("btn_save"), c.saveEnabled);
        // A cheque opened for edit, view or receiving again brings its own data from the database;
        // typing over it would test something else.
        if (d.Id_Check == 0 && d.Id_CheckAgain == 0)
            typeCheque(d, QString::number(++n));
        if (d.IsAvalDoreh)
            d.edt_Get_Date = session().FiscalStartDate;
        // The handler is called even where the save button is disabled. In the view case it must
        // do nothing by itself, leaving ModalResult at 0 and the table unchanged.
        d.btn_saveClick();
        EXPECT_EQ(d.ModalResult, c.saveEnabled ? 1 : 0);
        // Editing stores but adds no row, so the stored cheque is excluded from the expected
        // increase. For a new cheque Id_Check holds the new key after the save, which differs from
        // stored, and 1 is expected.
        EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti") - before, c.stores && d.Id_Check != stored ? 1 : 0);
        if (c.event)
            EXPECT_EQ(events(c.event) - eventsBefore, 1);
    }
    // The voucher case left its data in the caller's object without a database key: number 603,
    // amount 2500 and idCheck 0, since storing is left to the voucher.
    EXPECT_EQ(handed.checkNumber, QString::number(n));
    EXPECT_EQ(handed.mabCheck, Money::fromWhole(2500));
    EXPECT_EQ(handed.idCheck, 0);
    // The returned cheque now stands received again; the new one has its number.
    EXPECT_EQ(state(returned), 8);
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti WHERE checknumber = '502'"), 2);
}

// When a returned cheque comes back, the details that identify it and its payer are loaded from
// the old record and locked, and the status starts again at the first entry.
TEST_F(ChequeDialogTest, ReceivingAgainFixesWhatIsOnThePaper)
{
    const qint64 returned = addCheque({.number = "502"});
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_ReturnedResid, .cheques = {returned}, .cash = kCash}), 0);
    Tfrm_sabtCheckDaryafti d;
    d.Id_CheckAgain = returned;
    d.FormShow();
    // The control name is streamed into the failure message, since the loop would otherwise not
    // tell which of the seven was left enabled.
    for (const char *control : {"edt_checkNumber", "edt_SeriesNumber", "edt_bank", "edt_SHOBE", "edt_AccountNumber",
                                "edt_SaiadNumber", "edt_Code_pardakht"})
        EXPECT_FALSE(d.enabled(control)) << control;
    EXPECT_EQ(d.cmb_status_check, 0);
    EXPECT_EQ(d.edt_checkNumber, "502");
    EXPECT_EQ(d.edt_Code_pardakht, "40");
}

TEST_F(ChequeDialogTest, GuaranteeAndOpeningChecks)
{
    {
        // The first dialog lives in its own block, so its scripted answers are gone before the
        // second dialog saves.
        Tfrm_sabtCheckDaryafti d;
        d.IsAvalDoreh = true;
        d.FormShow();
        EXPECT_TRUE(d.enabled("cmb_status_check"));
        // Index 1 means at the bank for an opening cheque, as the stored status below confirms.
        // Assigning the index runs nothing, so the change handler is called separately.
        d.cmb_status_check = 1;
        d.cmb_status_checkChange(true);
        typeCheque(d, "1");
        d.edt_Get_Date = session().FiscalStartDate;
        // One answer for each of the two refusals that follow. The saves run in the order of the
        // checks: the first stops at the missing bank code, the second gets past it and stops at
        // the date.
        MessageAnswers answers({1, 1});
        d.btn_saveClick();
        d.edt_CodeBes = QString::number(kBank);
        d.edt_CodeBesExit();
        // One of the first days of the year, yet already later than the fiscal start, so it shows
        // that an opening cheque cannot be dated even shortly after it.
        d.edt_Get_Date = "1403/01/02";
        d.btn_saveClick();
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown("کد بانک: را مشخص کنید"),
                                                MessageAnswers::asShown("ثبت تاریخ دریافت بزرگتر از تاریخ شروع سال مالی مجاز نمی باشد.")}));
        EXPECT_EQ(d.ModalResult, 0);
        // Correcting the date is enough for the same dialog to save: the two refusals left the
        // other entries in place.
        d.edt_Get_Date = session().FiscalStartDate;
        d.btn_saveClick();
        EXPECT_EQ(d.ModalResult, 1);
        // Reads the cheque back from the database by the key the save put into Id_Check, so the
        // status and bank are checked as stored and not as held by the dialog.
        TCheckque_daryafti saved(d.Id_Check);
        EXPECT_EQ(saved.statusCurrentCheck, TCheckqueStatus::FtAtTheBankCheckqueStatus);
        EXPECT_EQ(saved.idBankAvaDoreh, kBank);
    }
    Tfrm_sabtCheckDaryafti d;
    d.IsAvalDoreh = true;
    d.FormShow();
    // Index 2 is set first so that the informal box has something to undo: ticking it must put the
    // status back to 0 and lock the combo.
    d.cmb_status_check = 2;
    d.Ch_isInformal = true;
    d.Ch_isInformalClick();
    EXPECT_EQ(d.cmb_status_check, 0);
    EXPECT_FALSE(d.enabled("cmb_status_check"));
    typeCheque(d, "2");
    d.edt_Get_Date = session().FiscalStartDate;
    d.btn_saveClick();
    ASSERT_EQ(d.ModalResult, 1);
    // The stored state is 9 although the combo stands at index 0, so the informal mark decides the
    // state here, not the index.
    EXPECT_EQ(state(d.Id_Check), 9);
}

// Spoils one field at a time in an otherwise complete cheque, so each message can be tied to one
// check. The second half covers a bank name that is not yet in the list.
TEST_F(ChequeDialogTest, RefusalsInOrderAndNewNames)
{
    // An empty control means the focused field is not checked for that case. The number case uses
    // a single space, so a blank counts as missing.
    struct Case {
        const char *name;
        std::function<void(Tfrm_sabtCheckDaryafti &)> spoil;
        QString message, control;
    } cases[] = {
        {"no payer", [](Tfrm_sabtCheckDaryafti &d) { d.edt_Code_pardakht.clear(); }, "پرداخت کننده را مشخص کنید", "edt_Code_pardakht"},
        {"no number", [](Tfrm_sabtCheckDaryafti &d) { d.edt_checkNumber = " "; }, "شماره چک را مشخص کنید", "edt_checkNumber"},
        {"no bank", [](Tfrm_sabtCheckDaryafti &d) { d.edt_bank.clear(); }, "بانک را مشخص کنید", "edt_bank"},
        {"no branch", [](Tfrm_sabtCheckDaryafti &d) { d.edt_SHOBE.clear(); }, "شعبه را مشخص کنید", "edt_SHOBE"},
        {"zero amount", [](Tfrm_sabtCheckDaryafti &d) { d.edt_checkMab = "0"; }, "مبلغ چک را مشخص کنید", "edt_checkMab"},
        {"short Sayad id", [](Tfrm_sabtCheckDaryafti &d) { d.edt_SaiadNumber = "123"; }, "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfrm_sabtCheckDaryafti d;
        d.FormShow();
        typeCheque(d, "9");
        // Has to follow typeCheque, which would fill the spoiled field again. The payer is cleared
        // without its exit handler, so the save must notice the empty code itself.
        c.spoil(d);
        MessageAnswers answers({1});
        d.btn_saveClick();
        // Comparing the whole list also proves that the save stopped at the first refusal and
        // showed no second message.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        if (!c.control.isEmpty())
            EXPECT_EQ(d.focused, c.control);
        EXPECT_EQ(d.ModalResult, 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti"), 0);
    Tfrm_sabtCheckDaryafti d;
    d.FormShow();
    EXPECT_TRUE(d.bankItems.contains("ملت"));
    EXPECT_TRUE(d.branchItems.contains("مرکزی"));
    d.edt_bank = "آینده";
    {
        // The first answer, 2, declines adding the unknown bank and the second, 1, accepts it. The
        // name stays in the box in between, so leaving it again repeats the question.
        MessageAnswers answers({2, 1});
        d.edt_bankExit();
        EXPECT_FALSE(d.bankItems.contains("آینده"));
        d.edt_bankExit();
    }
    EXPECT_TRUE(d.bankItems.contains("آینده"));
    // Exactly one row: the declined attempt wrote nothing and the accepted one reached the table,
    // not just the combo's items.
    EXPECT_EQ(count("SELECT count(*) FROM tabaghehbandi WHERE va = 'b' AND sharh = 'آینده'"), 1);
}

// The payer's group not linked to the status account: the link message first, then, without a
// default coding for the status, the message that asks for one; with one, the link message only
// (the links editor is not registered yet, so nothing opens).
TEST_F(ChequeDialogTest, APayerNotLinkedToTheStatusAccount)
{
    // Both cases run with setting 385 on "1" and rely on the status coding panel being shown,
    // which is asserted before anything is typed.
    setSetting(385, "1");
    EXPECT_TRUE(add(Moe{.code = 72, .coko = 1, .como = 7002, .sharh = "اسناد دریافتنی"}));
    const struct {
        const char *name;
        bool defaultCoding;
        QStringList messages;
    } cases[] = {
        {"no default coding", false, {"ارتباط بین معین و گروه شخص وجود ندارد.", "ابتدا کدینگ پیش فرض را انتخاب کنید"}},
        {"a default coding", true, {"ارتباط بین معین و گروه شخص وجود ندارد."}},
    };
    // With a default coding the links editor opens for the status account; closed unsaved here.
    QStringList opened;
    // The hook stands in for running a modal dialog: it notes the object name and returns Rejected
    // at once, so the test does not wait for a user.
    setModalHook([&](QDialog &d) {
        opened << d.objectName();
        return int(QDialog::Rejected);
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the role first keeps the first case free of a default coding whatever the
        // fixture holds; the second case then adds its own, pointing to subsidiary account 72.
        run("DELETE FROM coding_bazagani WHERE type = 38");
        if (c.defaultCoding)
            EXPECT_TRUE(add(AccountRole{.type = 38, .isdefault = 1, .description = "اسناد دریافتنی", .moien = 72}));
        Tfrm_sabtCheckDaryafti d;
        d.FormShow();
        ASSERT_TRUE(d.shown("pnl_coding_status"));
        typeCheque(d, "9");
        // As many answers as expected messages, all 1: two in the first case, one in the second.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        d.btn_saveClick();
        QStringList shown;
        for (const QString &m : c.messages)
            shown << MessageAnswers::asShown(m);
        EXPECT_EQ(answers.texts(), shown);
        EXPECT_EQ(d.ModalResult, 0);
    }
    // The hook holds a reference to the local list, so it must be removed before the test returns.
    clearModalHook();
    // One entry for two cases: the editor opened with a default coding and stayed closed without
    // one.
    EXPECT_EQ(opened, QStringList{"Frm_Rtion_Gtaf_Moe"});
    EXPECT_EQ(count("SELECT count(*) FROM checkque_daryafti"), 0);
}

// Checks that the window carries over the caption and the locked fields of the dialog object it
// wraps, then saves a picture of it.
TEST_F(ChequeDialogTest, ViewOfAChequeReceivedAgain)
{
    const qint64 returned = addCheque({.number = "502"});
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_ReturnedResid, .cheques = {returned}, .cash = kCash}), 0);
    Tfrm_sabtCheckDaryafti d;
    d.Id_CheckAgain = returned;
    Tfrm_sabtCheckDaryaftiForm view(d);
    view.FormShow();
    view.show();
    // Lets the pending show and layout events run, so that the widgets are in their final state
    // when they are read and grabbed.
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "دریافت مجدد چک");
    EXPECT_FALSE(view.named("edt_checkNumber")->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/received_cheque_dialog.png"));
}

// Replaces the person and bank pickers with functions that check the request and return a fixed
// row, then follows the chosen code into the box and its name label.
TEST_F(ChequeDialogTest, PickersFillTheCodes)
{
    Pickers::registerPicker(PickKind::Person, [](const PickRequest &r) {
        EXPECT_EQ(r.options.value("test_show").toInt(), 3);
        EXPECT_EQ(r.options.value("keyp").toInt(), 100);
        return PickedRow{.chosen = true, .code = QString::number(ReceivedChequeTest::kOther)};
    });
    Pickers::registerPicker(PickKind::Bank, [](const PickRequest &r) {
        EXPECT_EQ(r.callerCode, 11111);
        return PickedRow{.chosen = true, .code = QString::number(ReceivedChequeTest::kBank)};
    });
    Tfrm_sabtCheckDaryafti d;
    // The opening mode is needed for the second half, where the status is set to at the bank and a
    // bank is picked.
    d.IsAvalDoreh = true;
    d.FormShow();
    d.btn_PardakhtClick();
    // The button must do more than copy the code: the name label is filled as well, as if the code
    // had been typed and the box left.
    EXPECT_EQ(d.edt_Code_pardakht, QString::number(kOther));
    EXPECT_EQ(d.lbl_name_pardakhti, " کريمي");
    d.cmb_status_check = 1;
    d.cmb_status_checkChange(true);
    d.btn_select_bankClick();
    EXPECT_EQ(d.edt_CodeBes, QString::number(kBank));
    EXPECT_TRUE(d.lbl_name_CodeStatuse.startsWith("ملت"));
    // Registrations are not tied to the dialog, so without removal they would answer pick requests
    // in later tests.
    Pickers::removePicker(PickKind::Person);
    Pickers::removePicker(PickKind::Bank);
}

TEST_F(ChequeDialogTest, SpendAccountOfAChequeSpentLastYear)
{
    setSetting(385, "1");
    // Builds the chain the counterpart's account is found through: person 41 belongs to group 82,
    // the group points to the subsidiary with code 3, and that lies under general account 9401.
    // This gives the "9401/3" expected below.
    const int general = add(Ko{.cod = 9401, .name = "بدهکاران", .gko = 1, .noa = "0", .mah = 0});
    const int subsidiary = add(Moe{.coko = general, .como = 3, .sharh = "اشخاص"});
    EXPECT_TRUE(add(PersonGroup{.code = 82, .name = "فروشندگان", .moe = subsidiary}));
    run("UPDATE name_mo SET gcod = 82 WHERE code = 41");
    Tfrm_sabtCheckDaryafti d;
    d.IsAvalDoreh = true;
    d.FormShow();
    EXPECT_FALSE(d.shown("pnl_hesabdari_SpendCheck"));
    // Index 3, spent, swaps the panels: the spend account appears and the general status coding
    // disappears, and the code label now asks for a person.
    d.cmb_status_check = 3;
    d.cmb_status_checkChange(true);
    EXPECT_TRUE(d.shown("pnl_hesabdari_SpendCheck"));
    EXPECT_FALSE(d.shown("pnl_coding_status"));
    EXPECT_EQ(d.lbl_name_Codei, "کد شخص:");
    // The counterpart's own account fills the spend panel and becomes the status account.
    d.edt_CodeBes = QString::number(kOther);
    d.edt_CodeBesExit();
    EXPECT_EQ(d.lbl_name_CodeStatuse, " کريمي");
    EXPECT_EQ(d.edtKol_Spend_person + "/" + d.edt_moeen_personSpend, "9401/3");
    EXPECT_TRUE(d.lbMoeinName_spendPerson.endsWith("اشخاص")) << d.lbMoeinName_spendPerson.toStdString();
    // The object keeps the key that add returned, while the box shows the code 3 that is unique
    // only together with the general account.
    EXPECT_EQ(d.Checkque_daryaftiObject->idMoeenStatusCheck, subsidiary);
    // A subsidiary that does not exist is refused and clears the status account.
    d.edt_moeen_personSpend = "99";
    {
        MessageAnswers answers({1});
        d.edt_moeen_personSpendExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد معين اشتباه است")});
    }
    // After the refusal the focus stays on the wrong code and the object holds 0, so an earlier
    // account cannot be saved by mistake.
    EXPECT_EQ(d.focused, "edt_moeen_personSpend");
    EXPECT_EQ(d.Checkque_daryaftiObject->idMoeenStatusCheck, 0);
    // The spend account picker.
    Pickers::registerPicker(PickKind::Account, [](const PickRequest &r) {
        EXPECT_EQ(r.options.value("show_test1").toInt(), 10);
        return PickedRow{.chosen = true, .row = {{"codekol", "9401"}, {"codemoein", "3"}, {"namemoein", "اشخاص"}}};
    });
    {
        // The person's group is not linked to the chosen subsidiary: the counterpart goes.
        MessageAnswers answers({1});
        // The answer comes as named columns, not as one code, since general and subsidiary account
        // are both needed to find the row.
        d.btn_select_CodeHesabSpendClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست")});
    }
    Pickers::removePicker(PickKind::Account);
    // The mismatch costs the counterpart, not the account: the picked subsidiary remains in the
    // box and the object, the person code is emptied, and focus moves there.
    EXPECT_EQ(d.edt_moeen_personSpend, "3");
    EXPECT_EQ(d.Checkque_daryaftiObject->idMoeenStatusCheck, subsidiary);
    EXPECT_EQ(d.edt_CodeBes, "");
    EXPECT_EQ(d.focused, "edt_CodeBes");
}

TEST_F(ChequeDialogTest, DetailTwoCodesOfPayerAndCounterpart)
{
    EXPECT_TRUE(add(Taf{.code = 910, .sharh = "رضايي", .como = 0, .va = 1}));
    run("UPDATE name_mo SET codetaf = 910 WHERE code = 40");
    // The code a user types and the key that is stored differ: 7 is typed, 920 is stored. It
    // belongs to detail account 910, which the payer was linked to just above.
    EXPECT_TRUE(add(Taf2{.codetaf2 = 920, .cotaf2 = 7, .sharh = "پروژه", .codtaf = 910}));
    // CurrentUser is shared by the whole program, so the old value is kept and put back at the
    // end.
    const bool wasPerson = CurrentUser.Taf2Person;
    CurrentUser.Taf2Person = false;
    {
        Tfrm_sabtCheckDaryafti d;
        d.FormShow();
        EXPECT_FALSE(d.shown("edt_taf2_Pardakht"));
        d.edt_Code_pardakht = "40";
        d.edt_Code_pardakhtExit();
        // Set up after the payer's exit, so the one expected message can come only from the
        // detail-2 button.
        MessageAnswers answers({1});
        d.btn_select_Taf2_pardakhtClick();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد")});
    }
    CurrentUser.Taf2Person = true;
    Tfrm_sabtCheckDaryafti d;
    d.FormShow();
    EXPECT_TRUE(d.shown("edt_taf2_Pardakht"));
    d.edt_Code_pardakht = "40";
    d.edt_Code_pardakhtExit();
    d.edt_taf2_Pardakht = "7";
    // True means the code was accepted: 7 resolves to key 920 and the detail name is appended to
    // the payer's name after a dash.
    EXPECT_TRUE(d.edt_taf2_PardakhtExit());
    EXPECT_EQ(d.Checkque_daryaftiObject->tafPayingPerson, 920);
    EXPECT_EQ(d.lbl_name_pardakhti, "علی رضايي - پروژه");
    d.edt_taf2_Pardakht = "8";
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(d.edt_taf2_PardakhtExit());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد تفصيلي وارد شده وجود ندارد")});
    }
    // A code that does not exist must leave no trace of the earlier one: box, key and the appended
    // name are cleared, and only the payer's own name remains.
    EXPECT_EQ(d.edt_taf2_Pardakht, "");
    EXPECT_EQ(d.focused, "edt_taf2_Pardakht");
    EXPECT_EQ(d.Checkque_daryaftiObject->tafPayingPerson, 0);
    EXPECT_EQ(d.lbl_name_pardakhti, "علی رضايي");
    // The counterpart of a cheque spent last year: its detail-2 code through the picker.
    d.IsAvalDoreh = true;
    // The opening flag is switched on after FormShow here, so the counterpart's detail-2 box has
    // to be brought up by the change handler.
    d.cmb_status_check = 3;
    d.cmb_status_checkChange(true);
    EXPECT_TRUE(d.shown("edt_taf2"));
    d.edt_CodeBes = "40";
    d.edt_CodeBesExit();
    // The request carries person 40, the counterpart just entered, so the picker can limit its
    // list to that person's codes.
    Pickers::registerPicker(PickKind::Detail2, [](const PickRequest &r) {
        EXPECT_EQ(r.options.value("person").toInt(), 40);
        return PickedRow{.chosen = true, .code = "7"};
    });
    d.btn_select_Taf2Click();
    Pickers::removePicker(PickKind::Detail2);
    EXPECT_EQ(d.edt_taf2, "7");
    // The counterpart's detail-2 key has its own member, separate from tafPayingPerson, even
    // though both resolve to 920 here.
    EXPECT_EQ(d.Checkque_daryaftiObject->idTaf2AvalDoreh, 920);
    EXPECT_EQ(d.lbl_name_CodeStatuse, "علی رضايي - پروژه");
    CurrentUser.Taf2Person = wasPerson;
}

TEST_F(ChequeDialogTest, BankAndBranchListKeysInTheWindow)
{
    EXPECT_TRUE(add(ListEntry{.va = "b", .sharh = "صادرات"}));
    Pickers::registerPicker(PickKind::Classification, [](const PickRequest &r) {
        EXPECT_EQ(r.callerCode, 5);
        EXPECT_EQ(r.options.value("tab").toInt(), 4);
        return PickedRow{.chosen = true, .name = "صادرات"};
    });
    Tfrm_sabtCheckDaryafti d;
    Tfrm_sabtCheckDaryaftiForm view(d);
    // FormShow is not called by hand this time; the filled bank combo below shows that displaying
    // the window is enough.
    view.show();
    // Keyboard focus needs an active window, and the key handling is tested through the focused
    // combo.
    view.activateWindow();
    QApplication::processEvents();
    auto *bank = qobject_cast<QComboBox *>(view.named("edt_bank"));
    ASSERT_NE(bank, nullptr);
    // The fixture's bank plus the one added above. The branch entry in the same table is not
    // counted.
    EXPECT_EQ(bank->count(), 2);
    // F10 opens the bank list; the combo takes the chosen name.
    bank->setFocus();
    QApplication::processEvents();
    // The key goes to the combo's inner line edit, which is where a user's key press arrives in an
    // editable combo box.
    QTest::keyClick(bank->lineEdit(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(bank->currentText(), "صادرات");
    // F11 removes the selected name from the combo only, after asking.
    {
        MessageAnswers answers({1});
        QTest::keyClick(bank->lineEdit(), Qt::Key_F11);
        QApplication::processEvents();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن بانك مورد نظر از ليست مطمئن هستيد ؟")});
    }
    EXPECT_EQ(bank->findText("صادرات"), -1);
    EXPECT_EQ(count("SELECT count(*) FROM tabaghehbandi WHERE va = 'b' AND sharh = 'صادرات'"), 1);
    Pickers::removePicker(PickKind::Classification);
    // The opening cheque spent last year shows the counterpart and spend panels. Leaving the
    // combo with the removed name offers to add it again.
    {
        // Answer 2 declines the offer, so closing the window does not change the bank list.
        MessageAnswers answers({2});
        view.close();
        QApplication::processEvents();
    }
    Tfrm_sabtCheckDaryafti opening;
    opening.IsAvalDoreh = true;
    Tfrm_sabtCheckDaryaftiForm second(opening);
    second.show();
    QApplication::processEvents();
    auto *state = qobject_cast<QComboBox *>(second.named("cmb_status_check"));
    ASSERT_NE(state, nullptr);
    // Setting the index in code does not emit activated, which Qt reserves for a user's choice, so
    // the signal is emitted by hand.
    state->setCurrentIndex(3);
    emit state->activated(3);
    QApplication::processEvents();
    // isVisible is true only when all parents are shown too, so this also covers the containers
    // around the counterpart's box.
    EXPECT_TRUE(second.named("pnl_select_Status_Code")->isVisible());
    EXPECT_TRUE(second.named("edt_CodeBes")->isVisible());
    second.grab().save(QStringLiteral(KD_ARTIFACTS "/received_cheque_dialog_spent.png"));
}
