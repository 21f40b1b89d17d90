// The bank list as list and picker: what selecting does per caller code, the bank restriction,
// closed accounts, the cheque-book button, and the editor driven as a user would.
#include "TreasuryFixture.h"
#include "support/Builders.h"
#include "core/ActionTable.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "support/MessageAnswers.h"
#include "treasury/banks/bank_.h"
#include "treasury/banks/n_bank.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Runs the bank list bank_ in its two roles, as the main window's list and as a picker, and drives
// the editor Tn_bank that it opens. Every test starts with two saved accounts, one open (first)
// and one closed (closed). BankCallerCode decides the role and FormShow then works out rows and
// buttons from it, so tests that change the code, a flag or a setting call FormShow again before
// looking. Modal dialogs are worked by the function given to setModalHook, which acts as the user
// and returns the dialog's result.
class BankListTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        TreasuryTest::SetUp();
        // The new object is not assigned here, yet the tests use bank_ straight away, so they rely
        // on the constructor setting that global itself.
        if (!bank_)
            new Tbank_;
        BankEntry e = bankEntry(QStringLiteral("1001"));
        first = saveBank(e);
        // e still has no code, so the second save adds another account instead of changing the
        // first. Name, branch and number differ because the store refuses a repeat of the same
        // values.
        e.name = QStringLiteral("سپه");
        e.shobe = QStringLiteral("ونک");
        e.num_h = QStringLiteral("2002");
        e.closeAccount = true;
        closed = saveBank(e);
    }
    void TearDown() override
    {
        // Hooks may capture locals of the test body by reference, as the ribbon test does with its
        // list of names, so none may stay installed once the test has returned.
        clearModalHook();
        TreasuryTest::TearDown();
    }
    // Reloads the list under the caller code and flags now in force and reads column 0 as
    // displayed. The order of rows is kept, so comparing the result also checks the sorting.
    QList<int> listed() const
    {
        QList<int> codes;
        bank_->FormShow();
        for (int r = 0; r < bank_->rowCount(); ++r)
            codes << bank_->grid->model()->index(r, 0).data().toInt();
        return codes;
    }
    int first = 0, closed = 0;
};

TEST_F(BankListTest, SelectWritesIntoTheCallersTargetPerCallerCode)
{
    struct Case {
        int caller;
        const char *code;
        const char *name;
    };
    // Callers 4 and 5 get name and branch joined by a Persian comma, 15 and 22 joined by a space,
    // and 7, 9 and 18 the name alone. The code is "1" throughout, being that of the first bank
    // saved.
    const QList<Case> cases{
        {4, "1", "ملت ، مرکزی"}, {5, "1", "ملت ، مرکزی"}, {7, "1", "ملت"}, {9, "1", "ملت"},
        {15, "1", "ملت مرکزی"}, {18, "1", "ملت"}, {22, "1", "ملت مرکزی"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller);
        QObject owner;
        QLineEdit code;
        QLabel name;
        bool exited = false;
        // The target points at this round's local widgets and flag, so it is removed at the end of
        // the round, before they are destroyed.
        Pickers::registerTarget(c.caller, {.code = &code, .name = &name, .onExit = [&exited] { exited = true; }}, &owner);
        bank_->BankCallerCode = c.caller;
        bank_->FormShow();
        ASSERT_TRUE(bank_->moveTo(first));
        bank_->select();
        EXPECT_EQ(code.text(), QString::fromUtf8(c.code));
        EXPECT_EQ(name.text(), QString::fromUtf8(c.name));
        EXPECT_TRUE(exited);
        Pickers::removeTarget(c.caller);
    }

    // The main window's list cannot select; a lookup ends with 10, Esc with something else.
    bank_->BankCallerCode = 3;
    bank_->FormShow();
    EXPECT_FALSE(bank_->btnSelect->isEnabled());
    // 10 is the result that marks a pick. The same hook serves both calls below: with caller code
    // 3 select() must not produce 10, while through Pickers::choose it must give a chosen row.
    setModalHook([](QDialog &d) {
        static_cast<Tbank_ &>(d).FormShow();
        static_cast<Tbank_ &>(d).select();
        return d.result();
    });
    bank_->BankCallerCode = 3;
    EXPECT_NE(runModal(*bank_), 10);

    const PickedRow picked = Pickers::choose({.kind = PickKind::Bank});
    EXPECT_TRUE(picked.chosen);
    EXPECT_EQ(picked.code, "1");
    setModalHook([](QDialog &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_FALSE(Pickers::choose({.kind = PickKind::Bank}).chosen);
}

TEST_F(BankListTest, RestrictedBanksAndClosedAccounts)
{
    // Caller code 11111 is a picker mode, yet with no restriction in force it still lists the
    // closed account.
    bank_->BankCallerCode = 11111;
    EXPECT_EQ(listed(), (QList<int>{first, closed})) << "without the restriction closed accounts are listed";

    // These flags bring the restriction into force. From here a bank shows only with a right of
    // type 3 and status 1 carrying its code, so the list is empty until the rows below are added.
    onlyFlags({9, 10, 11, 12, 1298});
    EXPECT_TRUE(listed().isEmpty()) << "no permitted bank";
    EXPECT_TRUE(add(UserRight{.usercode = CurrentUserCode, .operationtype = 3, .operationcode = first, .status = 1}));
    EXPECT_TRUE(add(UserRight{.usercode = CurrentUserCode, .operationtype = 3, .operationcode = closed, .status = 1}));
    // A right of another type, with a code that belongs to neither bank; the expected lists are
    // the same with it present.
    EXPECT_TRUE(add(UserRight{.usercode = CurrentUserCode, .operationtype = 1, .operationcode = 99, .status = 1}));
    EXPECT_EQ(listed(), QList<int>{first}) << "picker modes leave closed accounts out";
    bank_->BankCallerCode = 3;
    EXPECT_EQ(listed(), (QList<int>{first, closed})) << "the list shows them";
}

// The button needs both conditions: flags with setting "0" leave it off, flags with "1" turn it
// on, and "1" without flags turns it off again.
TEST_F(BankListTest, ChequeBookButtonNeedsSetting480AndTheFlag)
{
    bank_->BankCallerCode = 3;
    onlyFlags({606, 1528});
    setSetting(480, "0");
    bank_->FormShow();
    EXPECT_FALSE(bank_->btnCheque->isEnabled());
    setSetting(480, "1");
    bank_->FormShow();
    EXPECT_TRUE(bank_->btnCheque->isEnabled());
    onlyFlags({});
    bank_->FormShow();
    EXPECT_FALSE(bank_->btnCheque->isEnabled());
    EXPECT_FALSE(bank_->btnNew->isEnabled());
    EXPECT_TRUE(bank_->grid->isColumnHidden(5)) << "the balance needs flag 199";
}

TEST_F(BankListTest, NewBankThroughTheEditor)
{
    // Stands in for the account picker, so the editor's moeButton gets this fixed row without a
    // second dialog. It is removed after newBank, or later lookups of accounts would get it too.
    Pickers::registerPicker(PickKind::Account, [](const PickRequest &) {
        return PickedRow{.chosen = true, .code = "7001", .name = "بانک ملت",
                         .row = {{"code", kMoe}, {"como", 7001}, {"sharh", "بانک ملت"}}};
    });
    setSetting(480, "0");
    bank_->BankCallerCode = 3;
    bank_->FormShow();
    bank_->show();
    setModalHook([](QDialog &d) {
        auto &f = static_cast<Tn_bank &>(d);
        f.bankName->setEditText("تجارت");
        f.shobe->setText("میدان");
        f.num_h->setText("3003");
        f.n_sa->setText("شرکت نمونه");
        // Persian digits with grouping commas must be read as a number: the row checked below
        // holds 1250000.0000.
        f.opening->setText("۱,۲۵۰,۰۰۰");
        f.detailGroup->setCurrentIndex(f.detailGroup->findData(3));
        {
            MessageAnswers answers;
            f.moeButton->click();
        }
        EXPECT_EQ(f.moeTitle->text(), "بانک ملت");
        d.grab().save(QStringLiteral(KD_ARTIFACTS "/bank_editor.png"));
        f.btnSave->click();
        return d.result();
    });
    // The hook fills in and saves the editor inside this call, so the database and the list can be
    // checked as soon as it returns.
    bank_->newBank();
    Pickers::removePicker(PickKind::Account);
    EXPECT_EQ(text("SELECT name || '|' || mog_f::text FROM hesab1.bank WHERE num_h = '3003'"), "تجارت|1250000.0000");
    // The two accounts from SetUp, the closed one included, plus the new one.
    EXPECT_EQ(bank_->rowCount(), 3);
    bank_->grab().save(QStringLiteral(KD_ARTIFACTS "/bank_list.png"));
    bank_->hide();
}

TEST_F(BankListTest, RibbonActionsOpenTheLists)
{
    for (const char *name : {"Moarefi_Bank", "Sandooghha"})
        EXPECT_TRUE(TFmainActions::targetAvailable(*ActionTable::find(name))) << name;
    QStringList shown;
    setModalHook([&shown](QDialog &d) {
        shown << d.objectName();
        if (auto *list = qobject_cast<Tbank_ *>(&d)) {
            list->FormShow();
            EXPECT_FALSE(list->btnSelect->isEnabled()) << "the main window's list cannot select";
        }
        return 0;
    });
    // Starts from a picker code, so the check for 3 below proves that the action itself sets the
    // list role.
    bank_->BankCallerCode = 11111;
    Fmain->runAction(ActionTable::find("Moarefi_Bank")->index);
    EXPECT_EQ(bank_->BankCallerCode, 3);
    Fmain->runAction(ActionTable::find("Sandooghha")->index);
    EXPECT_EQ(shown, (QStringList{"bank_", "Frm_ListSandogh"}));
}

TEST_F(BankListTest, BadInputInTheEditor)
{
    Tn_bank f;
    ASSERT_TRUE(f.loadBank(first, false));
    {
        MessageAnswers answers({1});
        f.dateaval->setText("1399/01/01");
        EXPECT_FALSE(f.dateLeft()) << "a date outside the fiscal year keeps the focus";
    }
    // A date inside the year again, so that the save gets as far as the amount and it is "12x5"
    // that is refused.
    f.dateaval->setText("1403/02/01");
    f.opening->setText("12x5");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("مبلغ وارد شده معتبر نمي باشد")});
    }
    session().FiscalYearReadOnly = true;
    // The amount is valid now, which leaves the read-only year as the only reason for refusal.
    f.opening->setText("500");
    EXPECT_FALSE(f.save()) << "a read-only year saves nothing, silently";
    bank_->FormShow();
    bank_->deleteBank();
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.kol WHERE codkol = %1").arg(first)), 0);
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.bank WHERE code > 0"), 2);
}

// Another workstation posts to the bank while this one asks whether to delete it: the delete,
// checked again on the locked row, is refused and the bank stays.
TEST_F(BankListTest, APostingMadeWhileTheDeleteAsksIsRefused)
{
    bank_->FormShow();
    ASSERT_TRUE(bank_->moveTo(first));
    // One answer for the delete question and one for the refusal that follows it.
    MessageAnswers answers({1, 1});
    answers.whileAsked([this](const FarsiMessageHook::Request &r) {
        // Tied to the question's text, so the row goes in once and not again when the refusal is
        // shown.
        if (r.text.contains(QStringLiteral("حذف شود")))
            db_.exec(QStringLiteral("INSERT INTO hesab1.kol (codkol, noa, va, n_sanad, cod_n, bed, bes) "
                                    "VALUES (%1, 'd', 'i', 4, 0, 50, 0)").arg(first));
    });
    bank_->deleteBank();
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("اين بانک داراي گردش مي باشد و شما نمي توانيد آن را حذف کنيد"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.bank WHERE code = %1").arg(first)), 1);
    // Event 86 is written by a completed delete, so a refused one must leave none.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.event WHERE eventcode = 86"), 0);
}
