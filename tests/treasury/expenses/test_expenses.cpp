// Expense codes: the picker's filter and refusals, the save with its detail account in one
// transaction, the lock by voucher lines, and the delete's checks in order with the detaching.
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "treasury/expenses/Tlist_haForm.h"
#include "support/AccountsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// The delete question. The delete test expects it as the first message of each case except the
// system code, which is refused before anything is asked.
const QString kConfirm = QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟");

// Each test starts with a picker already loaded in mode 11111, over the four codes inserted here
// plus the row of code 0. The editor is driven through the members of `list`, and results are read
// back from the tables, so a test sees what was stored and not only what the form holds.
class Expenses : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before the tables are touched.
        if (HasFatalFailure())
            return;
        for (int flag : {1234, 1235, 1236})
            allow(flag);
        allow(1237, false);
        // The row of code 0 is kept on purpose: the picker test expects to find it and to be able
        // to choose it.
        sql("DELETE FROM hazen WHERE code <> 0");
        sql("DELETE FROM taf WHERE va = 3");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO hazen (code, sharh, mab, moe) VALUES (-3, 'کارمزد بانک', 0, 0), (-20, 'ضايعات', 0, 0), "
            "(4, 'اجاره ''دفتر''', 0, 9001), (7, 'حمل_بار', 0, 9001)");
        list.ExpensePickerMode = 11111;
        list.FormShow();
    }
    void TearDown() override
    {
        list.ExpensePickerMode = 0;
        AccountsTest::TearDown();
    }
    QList<int> codes() const
    {
        // `shown` holds indexes into `rows`, not codes, so the result follows the order on screen
        // and leaves out what the filter hides.
        QList<int> out;
        for (int i : list.shown)
            out << list.rows[i].code;
        return out;
    }
    // A new code saved through the editor; the group is the list's third (id 3).
    void saveNew(int code, const QString &sharh)
    {
        list.new_1Click();
        // The account has to be chosen before the save, which otherwise stops with kNoAccount. The
        // helper does not check the outcome: after a refusal the panel stays open and the caller
        // must cancel it with BitBtn2Click.
        list.btnMoeinClick();
        list.code_edt = QString::number(code);
        list.Edit1 = sharh;
        list.ComboBox1 = 2;
        list.BitBtn3Click();
    }
    // A code without a detail account comes out as 0, since a null value converts to 0; the
    // callers therefore compare with 0 or with another account's number.
    int detailOf(int code) { return value("SELECT codtaf FROM hazen WHERE code = ?", {code}).toInt(); }
    Tlist_ha list;
};
}

TEST_F(Expenses, PickerShowsPositiveCodesAndRefusesNegativeOnes)
{
    EXPECT_EQ(codes(), (QList<int>{4, 7}));
    EXPECT_TRUE(list.BitBtn4Enabled);
    // A text without digits matches by description, plus code -20.
    list.setFilterText(QStringLiteral("بار"));
    // The word occurs in the description of code 7 only; -20 is listed although its own
    // description does not hold it.
    EXPECT_EQ(codes(), (QList<int>{-20, 7}));
    list.setFilterText(QStringLiteral("_"));
    // The underscore counts as a plain character. As a wildcard it would match every description
    // that is not empty, and 4 and -3 would appear too.
    EXPECT_EQ(codes(), (QList<int>{-20, 7}));
    list.setFilterText(QStringLiteral("'دفتر'"));
    // The quotes are part of the description of code 4, so the text must reach the comparison with
    // its quotes intact.
    EXPECT_EQ(codes(), (QList<int>{-20, 4}));
    list.setFilterText(QString());
    // An empty text is not the same as the opening state: it lists the negative codes and 0 as
    // well, where the opening list held 4 and 7.
    EXPECT_EQ(codes(), (QList<int>{-20, -3, 0, 4, 7}));
    list.setFilterField(Tlist_ha::ByCode);
    EXPECT_FALSE(list.setFilterText(QStringLiteral("4x")));
    list.setFilterField(Tlist_ha::CodeAndSharh);
    list.selectCode(-3);
    ASSERT_EQ(list.hazeCode(), -3);
    {
        // MessageAnswers supplies the reply to each expected message, and `texts()` gives back
        // what was shown. Here 1 accepts; the delete test uses 2 for no.
        MessageAnswers answers({1});
        EXPECT_FALSE(list.BitBtn4Click());
        EXPECT_EQ(answers.texts(), shown(QStringList{ExpenseStore::kNegative}));
    }
    list.setFilterText(QStringLiteral("0"));
    // A text of digits is compared with the code, and -20 is not added to the result.
    ASSERT_EQ(codes(), QList<int>{0});
    // Zero passes, so the refusal begins below zero.
    EXPECT_TRUE(list.BitBtn4Click());
    EXPECT_EQ(list.modalResult, 10);
    EXPECT_EQ(list.hazeCode(), 0);
}

// The same choice of code 7 ends in three ways: mode 2 writes into the registered widgets, mode 5
// fills `codeh`, and mode 11111 writes neither and closes with result 10.
TEST_F(Expenses, CallerModesDeliverOrKeepTheChoice)
{
    QLineEdit code;
    QLabel name;
    QObject owner;
    Pickers::registerTarget(2, {.code = &code, .name = &name}, &owner);
    struct Case {
        int mode;
        int result;
        QString codeh;
        QString written;
    };
    for (const Case &c : {Case{2, 1, {}, QStringLiteral("7")}, Case{5, 1, QStringLiteral("7"), {}}, Case{11111, 10, {}, {}}}) {
        SCOPED_TRACE(c.mode);
        // Both outputs are emptied before each round, so a value left by the previous mode cannot
        // pass for this one's.
        code.clear();
        list.codeh.clear();
        list.ExpensePickerMode = c.mode;
        list.FormShow();
        list.selectCode(7);
        EXPECT_TRUE(list.BitBtn4Click());
        EXPECT_EQ(list.modalResult, c.result);
        EXPECT_EQ(list.codeh, c.codeh);
        EXPECT_EQ(code.text(), c.written);
    }
    // The label is not cleared in the loop, so it still holds what the mode 2 round wrote.
    EXPECT_EQ(name.text(), QStringLiteral("حمل_بار"));
    list.ExpensePickerMode = 1;
    list.FormShow();
    list.BitBtn4Enabled = false;
    // The choice is refused by the handler itself when the button is disabled, even though the
    // handler is called directly here.
    EXPECT_FALSE(list.BitBtn4Click());
}

TEST_F(Expenses, SaveWritesTheCodeItsDetailAccountAndTheLinkTogether)
{
    list.new_1Click();
    // The proposal is the highest code plus one: 7 + 1 = 8.
    EXPECT_EQ(list.code_edt, QStringLiteral("8"));
    struct Case {
        const char *what;
        bool account;
        QString sharh;
        QString code;
        QString message;
    };
    // The case without an account has to come first. The panel stays open through the loop and
    // nothing there clears an account once it is chosen, so in a later place this refusal would
    // not come up.
    const QList<Case> refusals{
        {"no account", false, QStringLiteral("x"), QStringLiteral("8"), ExpenseStore::kNoAccount},
        {"no description", true, QString(), QStringLiteral("8"), ExpenseStore::kNoSharh},
        {"a code already registered", true, QStringLiteral("x"), QStringLiteral("7"), ExpenseStore::kTaken},
        {"pasted non-digits", true, QStringLiteral("x"), QStringLiteral("8a"), QStringLiteral("در ورود اطلاعات خطايي رخ داده است")},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.what);
        if (c.account)
            list.btnMoeinClick();
        list.Edit1 = c.sharh;
        list.code_edt = c.code;
        MessageAnswers answers({1});
        list.BitBtn3Click();
        EXPECT_EQ(answers.texts(), shown(QStringList{c.message}));
        EXPECT_TRUE(list.panelShown);
    }
    EXPECT_EQ(accountRequests.last().callerCode, 5);
    // Closes the panel that the refusals left open, before saveNew opens a fresh one.
    list.BitBtn2Click();
    saveNew(8, QStringLiteral("تعميرات"));
    EXPECT_FALSE(list.panelShown);
    const int taf = detailOf(8);
    // The detail account carries kind 3, the expense code as `cota`, the group's id and the same
    // description. Joining the columns compares them in one step; a null in one of them would make
    // the whole text empty.
    EXPECT_EQ(value("SELECT va || '|' || cota || '|' || codgtaf || '|' || sharh FROM taf WHERE code = ?", {taf}).toString(),
              QStringLiteral("3|8|3|تعميرات"));
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe WHERE id_moin = 9001 AND id_gtaf = 3").toInt(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 102 AND numsanad = 8").toInt(), 1);
    // The key on the code refuses a second row of the same number, whoever writes it.
    EXPECT_FALSE(QSqlQuery(mainConnection()).exec(QStringLiteral("INSERT INTO hazen (code, sharh) VALUES (8, 'x')")));

    // A failing detail account leaves nothing behind; a failing link is told and the rest kept.
    sql("ALTER TABLE taf ADD CONSTRAINT no_expense_accounts CHECK (va <> 3 OR cota <> 9) NOT VALID");
    {
        // The constraint rejects just the detail account of code 9. NOT VALID skips the check of
        // rows already stored but still applies to new ones.
        MessageAnswers answers({1});
        saveNew(9, QStringLiteral("آب"));
        EXPECT_EQ(answers.texts(), shown({CodeDetailAccount::kWriteFailed}));
        EXPECT_TRUE(list.panelShown);
    }
    EXPECT_EQ(value("SELECT count(*) FROM hazen WHERE code = 9").toInt(), 0);
    list.BitBtn2Click();
    sql("ALTER TABLE taf DROP CONSTRAINT no_expense_accounts");
    // The link written for code 8 has to go first, otherwise the final count of 0 could not show
    // that the new link failed.
    sql("DELETE FROM rtion_gtaf_moe");
    // Account 9001 is positive, so each link to it now fails, while the expense row and its detail
    // account can still be written.
    sql("ALTER TABLE rtion_gtaf_moe ADD CONSTRAINT no_links CHECK (id_moin < 0) NOT VALID");
    {
        MessageAnswers answers({1});
        saveNew(9, QStringLiteral("آب"));
        EXPECT_EQ(answers.texts(), shown(QStringList{QStringLiteral("ثبت رابطه بين دفتر معين و تفصيلي ثبت نشد ")}));
    }
    // The link is not part of the all-or-nothing save: code 9 and its account stay although the
    // link was refused.
    EXPECT_GT(detailOf(9), 0);
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe").toInt(), 0);
}

TEST_F(Expenses, VoucherLinesLockTheAccountAndAGroupChangeDetachesTheUsedAccount)
{
    saveNew(8, QStringLiteral("تعميرات"));
    const int used = detailOf(8);
    list.selectCode(8);
    list.BitBtn1Click();
    EXPECT_FALSE(list.accountLocked);
    EXPECT_EQ(list.ComboBox1, 2);
    // Changing the group replaces the detail account.
    list.ComboBox1 = 4;
    list.BitBtn3Click();
    const int second = detailOf(8);
    EXPECT_NE(second, used);
    // No voucher line used the first account, so it is deleted outright when the group changes.
    EXPECT_EQ(value("SELECT count(*) FROM taf WHERE code = ?", {used}).toInt(), 0);
    voucherLine(second);
    list.selectCode(8);
    list.BitBtn1Click();
    EXPECT_TRUE(list.accountLocked);
    const qsizetype asked = accountRequests.size();
    list.btnMoeinClick();
    // On a locked account the click returns without asking the account picker, so the number of
    // requests stays the same.
    EXPECT_EQ(accountRequests.size(), asked);
    // Even so a group change never deletes the used account: it is kept, detached.
    list.ComboBox1 = 2;
    list.BitBtn3Click();
    // Kind 0 marks the detached account. Its row must remain because the voucher line still refers
    // to its number; a new account takes over kind 3 and code 8.
    EXPECT_EQ(value("SELECT va FROM taf WHERE code = ?", {second}).toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM taf WHERE va = 3 AND cota = 8").toInt(), 1);
    // The number of a code with expense lines stays.
    sql("INSERT INTO kol (noa, codkol, bed, bes) VALUES ('h', 8, 10, 0)");
    list.selectCode(8);
    list.BitBtn1Click();
    // 12 is a free number, so the refusal can come only from the expense line on code 8, not from
    // a duplicate.
    list.code_edt = QStringLiteral("12");
    MessageAnswers answers({1});
    list.BitBtn3Click();
    EXPECT_EQ(answers.texts(), shown(QStringList{ExpenseStore::kMoved}));
}

TEST_F(Expenses, DeleteChecksInOrderAndTheDetailAccountDetached)
{
    saveNew(8, QStringLiteral("تعميرات"));
    saveNew(9, QStringLiteral("آب"));
    saveNew(10, QStringLiteral("برق"));
    // Ledger rows by hand, exactly the columns the case sets.
    sql("INSERT INTO kol (noa, codkol, bed, bes) VALUES ('h', 4, 10, 0)");
    sql("INSERT INTO l_pishf (codlp, va) VALUES (7001, 1)");
    // A pro-forma line refers to an expense by its negated code, so -7 here uses code 7.
    sql("INSERT INTO pishf (codlp_, codekala) VALUES (7001, -7)");
    voucherLine(detailOf(9));
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO taf2 (sharh, codtaf) VALUES ('a', ?), ('b', ?)", {detailOf(10), detailOf(10)});
    // The opening list hides negative codes; the empty filter brings -3 into view so that it can
    // be selected.
    list.setFilterText(QString());
    struct Case {
        const char *what;
        int code;
        QList<int> answers;
        QStringList messages;
        bool gone;
    };
    // Each case lists one reply per message. Expense and pro-forma lines stop the delete after the
    // question, whereas a used detail account is only reported and the code still goes. Code 4 can
    // appear twice because both of its attempts leave the row.
    const QList<Case> cases{
        {"a system code, before the question", -3, {1}, {ExpenseStore::kSystemDelete}, false},
        {"answered no", 4, {2}, {kConfirm}, false},
        {"expense lines", 4, {1, 1}, {kConfirm, ExpenseStore::kHasExpenses}, false},
        {"a purchase pro-forma line", 7, {1, 1}, {kConfirm, ExpenseStore::kHasProforma}, false},
        {"an unused account goes with the code", 8, {1}, {kConfirm}, true},
        {"voucher lines keep the account", 9, {1, 1}, {kConfirm, CodeDetailAccount::kUsedInVouchers}, true},
        {"detail-2 accounts keep it", 10, {1, 1},
         {kConfirm, QStringLiteral("گروه حساب انتخاب شده  2    حساب تفصيلي ميباشد و امكان حذف آن نيست ")}, true},
    };
    // The account numbers are read before the loop, since deleting a code also removes the row
    // that leads to its account.
    QMap<int, int> accounts{{8, detailOf(8)}, {9, detailOf(9)}, {10, detailOf(10)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageAnswers answers(c.answers);
        list.selectCode(c.code);
        list.del_1Click();
        EXPECT_EQ(answers.texts(), shown(c.messages));
        EXPECT_EQ(value("SELECT count(*) FROM hazen WHERE code = ?", {c.code}).toInt(), c.gone ? 0 : 1);
    }
    EXPECT_EQ(value("SELECT count(*) FROM taf WHERE code = ?", {accounts[8]}).toInt(), 0);
    EXPECT_EQ(value("SELECT va FROM taf WHERE code = ?", {accounts[9]}).toInt(), 0);
    EXPECT_EQ(value("SELECT va FROM taf WHERE code = ?", {accounts[10]}).toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 104 AND numsanad = 9").toInt(), 1);
    // A later code of the same number gets an account of its own.
    saveNew(9, QStringLiteral("آب"));
    // The detached account of the deleted code 9 is not taken up again, so old voucher lines do
    // not become attached to the new code.
    EXPECT_NE(detailOf(9), accounts[9]);
    // A read-only year is silent.
    session().FiscalYearReadOnly = true;
    list.selectCode(9);
    list.del_1Click();
    list.new_1Click();
    list.BitBtn3Click();
    // Reset by hand, because the flag belongs to the session and not to the list under test.
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(value("SELECT count(*) FROM hazen WHERE code = 9").toInt(), 1);
}

TEST_F(Expenses, TheWindowShowsTheEditorOverTheList)
{
    // The window works on the fixture's own `list`, so the clicks below run the same handlers as
    // the other tests and see the same rows.
    Tlist_haForm form(list);
    form.show();
    form.new_1->click();
    ASSERT_TRUE(form.Panel5->isVisible());
    EXPECT_EQ(form.code_edt->text(), QStringLiteral("8"));
    // The grid is disabled while the panel is open, so the selected row cannot change under the
    // editor.
    EXPECT_FALSE(form.DBGrid1->isEnabled());
    form.btnMoein->click();
    EXPECT_EQ(form.lbMoeinName->text(), QStringLiteral("هزينه اداري"));
    form.grab().save(QStringLiteral(KD_ARTIFACTS "/expense_codes.png"));
    form.BitBtn2->click();
    EXPECT_FALSE(form.Panel5->isVisible());
}
