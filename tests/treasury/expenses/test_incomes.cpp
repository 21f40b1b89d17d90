// Income codes: the picker, the save with its detail account, bad input, the tax fields, the
// delete's checks in order with the detaching, and the value-band button.
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "treasury/expenses/Registration.h"
#include "treasury/expenses/Tlevel_daramad_list_define_frmForm.h"
#include "treasury/expenses/list_da.h"
#include "support/AccountsFixture.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// Each test drives the Tlist_da form object through its click handlers and then reads the tables
// back, so the form and its SQL are checked together. SetUp lays down four income rows (0, -1, 3
// and 5) and shows the list once, and every test starts from that state. Message boxes are
// answered by a MessageAnswers object, whose texts() then gives what was shown and in which order.
// After a flag, mode or setting changes, FormShow has to run again before the form is checked
// against it.
const QString kIncomeConfirm = QStringLiteral("از حذف كردن درآمد جاري مطمئن هستيد");

class Incomes : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int flag : {1241, 1232, 1233})
            allow(flag);
        // These two start switched off because the tax-field test and the value-band test each
        // turn one on midway and compare the form before and after.
        allow(1442, false);
        allow(1536, false);
        sql("DELETE FROM level_daramad_define");
        // Row 0 is kept, so with the three rows inserted below the table holds four; the later
        // counts of 4 rest on this.
        sql("DELETE FROM l_dar WHERE code <> 0");
        sql("DELETE FROM taf WHERE va = 4");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO l_dar (code, sharh, ektesar, mab, moe) VALUES (-1, 'تخفيف', '', 0, 0), "
            "(3, 'خدمات نصب', 'نصب', 0, 9002), (5, 'کارمزد 10%', 'ک_م', 0, 9002)");
        // Rows inserted with explicit codes do not advance the sequence. Two-argument setval marks
        // 5 as used, so the next draw from it would give 6.
        sql("SELECT setval(pg_get_serial_sequence('l_dar', 'code'), 5)");
        nextAccount = kIncomeAccount;
        // The mode decides what a pick does: under 11111 it ends with modalResult 10, under 2 it
        // fills a registered target, and under 1 it is refused.
        list.show_test = 11111;
        list.FormShow();
    }
    QList<int> codes() const
    {
        QList<int> out;
        // shown holds indexes into rows, so the result follows the filter and the display order
        // and not the order of the stored rows.
        for (int i : list.shown)
            out << list.rows[i].code;
        return out;
    }
    // A new code through the editor, in the fifth group (id 5).
    int saveNew(const QString &sharh, const QString &time = {}, const QString &price = {})
    {
        list.NEW_1Click();
        // The account has to be chosen before the save, which is otherwise refused with
        // kNoAccount.
        list.btnMoeinClick();
        list.Edit1 = sharh;
        list.Edit2 = time;
        list.Edit4 = price;
        // The combo index counts from zero, so 4 is the fifth group, saved as codgtaf 5.
        list.ComboBox2 = 4;
        list.BitBtn3Click();
        // The new code is read as the largest one. A refused save would therefore return the
        // previous maximum, which is why callers compare the result or use rows that depend on it.
        return value("SELECT max(code) FROM l_dar").toInt();
    }
    // The link to the detail account is stored on the income row, so it must be read before that
    // income is deleted.
    int detailOf(int code) { return value("SELECT codtaf FROM l_dar WHERE code = ?", {code}).toInt(); }
    Tlist_da list;
};

}

TEST_F(Incomes, PickerRefusesAllIncomesAndStartsFromTheTypedText)
{
    EXPECT_EQ(codes(), (QList<int>{-1, 0, 3, 5}));
    list.selectCode(0);
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(list.BitBtn4Click());
        EXPECT_EQ(answers.texts(), shown(QStringList{IncomeStore::kAllIncomes}));
    }
    list.selectCode(3);
    EXPECT_TRUE(list.BitBtn4Click());
    EXPECT_EQ(list.modalResult, 10);
    EXPECT_EQ(list.l_darSharh(), QStringLiteral("خدمات نصب"));
    // The caller's text filters descriptions, literally.
    list.codex = QStringLiteral("10%");
    // The new codex takes effect through this second FormShow.
    list.FormShow();
    EXPECT_EQ(codes(), QList<int>{5});
    list.setSearchField(Tlist_da::ByAbbreviation);
    // Used as an SQL wildcard, the underscore would match any single character and bring in code 3
    // as well; taken literally it is found only in the abbreviation of code 5.
    list.setSearchText(QStringLiteral("_"));
    EXPECT_EQ(codes(), QList<int>{5});
    list.setSearchField(Tlist_da::ByCode);
    EXPECT_FALSE(list.setSearchText(QStringLiteral("3'")));
    // Mode 2 writes into the other-income entry's fields; mode 1 cannot pick.
    QLineEdit code;
    QLabel name;
    // Declared after the two widgets, the owner is destroyed before them, so it does not outlive
    // the fields whose addresses are registered under it.
    QObject owner;
    Pickers::registerTarget(2, {.code = &code, .name = &name}, &owner);
    list.show_test = 2;
    list.codex.clear();
    list.FormShow();
    list.selectCode(5);
    EXPECT_TRUE(list.BitBtn4Click());
    EXPECT_EQ(code.text(), QStringLiteral("5"));
    list.show_test = 1;
    list.FormShow();
    EXPECT_FALSE(list.BitBtn4Click());
}

TEST_F(Incomes, SaveRefusesBadInputAndWritesTheDetailAccountWithTheCode)
{
    // One editor serves all the cases, because a refused save leaves the panel open with its
    // entry.
    list.NEW_1Click();
    struct Case {
        const char *what;
        bool account;
        QString sharh, time, price;
        QString message;
    };
    // The case without an account must come first: once btnMoeinClick has run, the chosen account
    // stays in the editor for the cases after it.
    const QList<Case> cases{
        {"no account", false, QStringLiteral("x"), {}, {}, IncomeStore::kNoAccount},
        {"no description", true, {}, {}, {}, IncomeStore::kNoSharh},
        {"a pasted non-digit in the time", true, QStringLiteral("x"), QStringLiteral("1o"), {}, IncomeStore::kBadEntry},
        {"a price beyond the column", true, QStringLiteral("x"), {}, QStringLiteral("9,999,999,999,999,999"), IncomeStore::kBadEntry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.account)
            list.btnMoeinClick();
        list.Edit1 = c.sharh;
        list.Edit2 = c.time;
        list.Edit4 = c.price;
        MessageAnswers answers({1});
        list.BitBtn3Click();
        EXPECT_EQ(answers.texts(), shown(QStringList{c.message}));
        EXPECT_TRUE(list.panelShown);
    }
    // The account picker is already told the code the new income will get: the largest is 5, so 6,
    // although nothing has been saved yet.
    EXPECT_EQ(accountRequests.last().callerCode, 6);
    EXPECT_EQ(value("SELECT count(*) FROM l_dar").toInt(), 4);
    list.BitBtn2Click();
    // Persian digits and thousands separators are accepted on entry and stored as plain numbers:
    // 45 and 1500000.
    const int code = saveNew(QStringLiteral("مشاوره"), QStringLiteral("۴۵"), QStringLiteral("1,500,000"));
    EXPECT_EQ(code, 6);
    EXPECT_EQ(value("SELECT time || '|' || gey1::text || '|' || moe FROM l_dar WHERE code = 6").toString(),
              QStringLiteral("45|1500000.0000|9002"));
    // The detail account points back to its income through cota, here 6, while va 4 marks it as an
    // income's account.
    EXPECT_EQ(value("SELECT va || '|' || cota || '|' || codgtaf FROM taf WHERE code = ?", {detailOf(6)}).toString(),
              QStringLiteral("4|6|5"));
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 105 AND numsanad = 6").toInt(), 1);
    // The tax fields are written only while the box shows (flag 1442).
    sql("UPDATE l_dar SET mu_moadain = 'قديمي' WHERE code = 6");
    list.selectCode(6);
    list.BitBtn1Click();
    list.mu_moadain = QStringLiteral("جديد");
    list.BitBtn3Click();
    // The save itself goes through, but the typed value is dropped because the box is hidden.
    EXPECT_EQ(value("SELECT mu_moadain FROM l_dar WHERE code = 6").toString(), QStringLiteral("قديمي"));
    allow(1442);
    list.FormShow();
    list.selectCode(6);
    list.BitBtn1Click();
    EXPECT_EQ(list.mu_moadain, QStringLiteral("قديمي"));
    list.mu_moadain = QStringLiteral("جديد");
    list.BitBtn3Click();
    EXPECT_EQ(value("SELECT mu_moadain FROM l_dar WHERE code = 6").toString(), QStringLiteral("جديد"));
    // Both edits are logged, including the first one, which left the tax field as it was.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 106 AND numsanad = 6").toInt(), 2);
    // Voucher lines lock the account and group; the description still follows.
    voucherLine(detailOf(6));
    list.selectCode(6);
    list.BitBtn1Click();
    EXPECT_TRUE(list.accountLocked);
    list.Edit1 = QStringLiteral("مشاوره فني");
    list.BitBtn3Click();
    EXPECT_EQ(value("SELECT sharh FROM taf WHERE code = ?", {detailOf(6)}).toString(), QStringLiteral("مشاوره فني"));
    // Editing a system code is refused.
    list.selectCode(-1);
    MessageAnswers answers({1});
    list.BitBtn1Click();
    EXPECT_EQ(answers.texts(), shown(QStringList{IncomeStore::kSystemEdit}));
}

TEST_F(Incomes, DeleteChecksInOrderBeforeTheQuestion)
{
    // The names do not give the codes: after 5 these two become 6 and 7.
    const int nine = saveNew(QStringLiteral("آزاد"));
    const int ten = saveNew(QStringLiteral("حق عضويت"));
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO dara (hasel, sharh) VALUES (3, 'x')");
    sql("INSERT INTO kol (noa, codkol, bed, bes) VALUES ('e', 5, 0, 10)");
    sql("INSERT INTO l_pishf (codlp, va) VALUES (7002, 0)");
    // A pro-forma line refers to an income by its negated code, so code 6 is entered as -6.
    sql("INSERT INTO pishf (codlp_, codekala) VALUES (7002, ?)", {-nine});
    // Both account ids are fetched now, since detailOf finds them through income rows that are
    // deleted below.
    const int nineAccount = detailOf(nine);
    const int tenAccount = detailOf(ten);
    voucherLine(tenAccount);
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO level_daramad_define (codedaramad, price_level, ispriceconst) VALUES (?, 1, 0)", {ten});
    struct Case {
        const char *what;
        int code;
        QList<int> answers;
        QStringList messages;
        bool gone;
    };
    // The refused cases expect their own message without the confirmation text, which proves those
    // checks run before the question. The "answered no" case must precede the last one, as both
    // use the same income and the last removes it.
    const QList<Case> cases{
        {"a system code", 0, {1}, {IncomeStore::kSystemDelete}, false},
        {"an other-income entry", 3, {1}, {IncomeStore::kUsedByEntry}, false},
        {"income lines", 5, {1}, {IncomeStore::kHasIncomes}, false},
        {"a sales pro-forma line", nine, {1}, {IncomeStore::kHasProforma}, false},
        {"answered no", ten, {2}, {kIncomeConfirm}, false},
        {"voucher lines keep the account, detached", ten, {1, 1}, {kIncomeConfirm, CodeDetailAccount::kUsedInVouchers}, true},
    };
    list.FormShow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageAnswers answers(c.answers);
        list.selectCode(c.code);
        list.del_1Click();
        EXPECT_EQ(answers.texts(), shown(c.messages));
        EXPECT_EQ(value("SELECT count(*) FROM l_dar WHERE code = ?", {c.code}).toInt(), c.gone ? 0 : 1);
    }
    // Detaching turns va from 4 to 0 and leaves the account to its voucher lines.
    EXPECT_EQ(value("SELECT va FROM taf WHERE code = ?", {tenAccount}).toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM level_daramad_define").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 107 AND numsanad = ?", {ten}).toInt(), 1);
    // With detail-2 accounts under it, the message carries their number and the account stays.
    sql("DELETE FROM pishf");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO taf2 (sharh, codtaf) VALUES ('a', ?)", {nineAccount});
    // With the pro-forma line gone this income passes the earlier checks and reaches the question;
    // its account is then held by one taf2 row, the 1 in the message.
    list.selectCode(nine);
    MessageAnswers answers({1, 1});
    list.del_1Click();
    EXPECT_EQ(answers.texts(), shown((QStringList{kIncomeConfirm, QStringLiteral("حساب انتخاب شده  1    حساب تفصيلي2 ميباشد و امكان حذف آن نيست ")})));
    EXPECT_EQ(value("SELECT va FROM taf WHERE code = ?", {nineAccount}).toInt(), 0);
    // The next new code follows the largest remaining one.
    EXPECT_EQ(saveNew(QStringLiteral("بعدي")), nine);
}

TEST_F(Incomes, TheValueBandButtonOpensTheRegisteredForm)
{
    registerTreasuryExpenses();
    list.FormShow();
    EXPECT_FALSE(list.levelButtonShown);   // setting 693 off
    setting(693, QStringLiteral("1"));
    allow(1536);
    int opened = 0, bandCode = 0;
    // The hook stands in for running the dialog, so nothing blocks. It captures locals by
    // reference and must be cleared before they go out of scope.
    setModalHook([&](QDialog &d) {
        ++opened;
        if (auto *view = qobject_cast<Tlevel_daramad_list_define_frmForm *>(&d))
            bandCode = view->controller.CodeDaramad;
        return 0;
    });
    list.FormShow();
    EXPECT_TRUE(list.levelButtonShown);
    list.selectCode(-1);
    {
        MessageAnswers answers({1});
        list.btn_level_daramadClick();
        EXPECT_EQ(answers.texts(), shown(QStringList{IncomeStore::kSystem}));
    }
    list.selectCode(5);
    list.btn_level_daramadClick();
    clearModalHook();
    // One opening for two clicks: the system code got a message and no form.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(bandCode, 5);
    EXPECT_EQ(list.l_darCode(), 5);
    // A read-only year saves and deletes nothing, silently.
    session().FiscalYearReadOnly = true;
    // Code 5 is still selected, so a delete that ignored the read-only year would have a row to
    // remove.
    list.del_1Click();
    list.NEW_1Click();
    list.Edit1 = QStringLiteral("x");
    list.BitBtn3Click();
    // The flag belongs to the session and not to the form, so it is put back by hand.
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(value("SELECT count(*) FROM l_dar").toInt(), 4);
}
