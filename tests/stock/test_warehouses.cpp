// The warehouse list: pick modes, the restriction, the save and delete rules, the search and the
// window driven as a picker.
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "stock/warehouses/Tanbar_Form.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// The text is compared character for character, so the two spaces before the question mark have to
// stay.
const QString kConfirm = QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟");

// Each test starts with warehouses 1, 2 and 3 and a new `list`, since gtest builds a fixture
// object per test. The names carry a quote, a percent sign and an underscore on purpose: the
// search test needs characters that mean something in SQL.
class Warehouses : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so the failure is
        // checked again before building on its accounts.
        if (HasFatalFailure())
            return;
        allow(160);
        // Right 1297 is set to false here and turned on only by the restriction test; the other
        // tests expect to see the whole list.
        allow(1297, false);
        // Stock rows block a delete, so the table starts empty and the one row the delete test
        // adds is the only cause of its refusal.
        sql("DELETE FROM kardex_an");
        sql("DELETE FROM anbar");
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی", .more = {{"codema", 9001}}}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار 'شمال'", .more = {{"name1", "50% کالا"}}}));
        ASSERT_TRUE(add(Warehouse{.code = 3, .name = "انبار_جنوب", .more = {{"name1", "فروشگاه"}, {"codema", 9001}}}));
        // The restriction test relies on the user having just the rows it adds through `permit`.
        sql("DELETE FROM permission WHERE usercode = ?", {CurrentUserCode});
    }
    void TearDown() override
    {
        AccountsTest::TearDown();
    }
    QList<int> codes() const
    {
        // `shown` holds indexes into `rows`, so the result is the codes in display order, after
        // restriction and search.
        QList<int> out;
        for (int i : list.shown)
            out << list.rows[i].code;
        return out;
    }
    void permit(int type, int code)
    {
        // A failing ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(add(UserRight{.usercode = CurrentUserCode, .operationtype = type, .operationcode = code}));
    }
    Tanbar_ list;
};
}

TEST_F(Warehouses, PickByCallerCode)
{
    QLineEdit code;
    QLabel name;
    int exits = 0;
    QObject owner;
    // Target 3 is what caller code 3 writes to: the pick fills both widgets and runs `onExit`. The
    // other two callers must leave it alone.
    Pickers::registerTarget(3, {.code = &code, .name = &name, .onExit = [&] { ++exits; }}, &owner);
    struct Case {
        const char *what;
        int caller;
        bool freed;
    };
    for (const Case &c : {Case{"modal 11111", 11111, false}, Case{"direct write 3", 3, true}, Case{"read after OK 60", 60, true}}) {
        SCOPED_TRACE(c.what);
        // All three are set again on each pass. Closing clears the caller code, and the 11111 pass
        // leaves `codeanbar` at 2, which would fail the next pass, where 0 is expected.
        list.AnbarCallerCode = c.caller;
        list.WarehousePicked = {};
        list.codeanbar = 0;
        list.FormShow();
        EXPECT_TRUE(list.canPick);
        list.selectCode(2);
        ASSERT_TRUE(list.pick());
        EXPECT_EQ(list.modalResult, 1);
        // Only caller 11111 gets its answer in `codeanbar`; callers 3 and 60 leave it at 0. The
        // `sql1` values and `WarehousePicked` are filled for all three.
        EXPECT_EQ(list.codeanbar, c.caller == 11111 ? 2 : 0);
        EXPECT_EQ(list.sql1Code(), QStringLiteral("2"));
        EXPECT_EQ(list.sql1Name(), QStringLiteral("انبار 'شمال'"));
        EXPECT_EQ(list.WarehousePicked.code, QStringLiteral("2"));
        EXPECT_EQ(list.FormClose(), c.freed);
        EXPECT_EQ(list.AnbarCallerCode, 0);
    }
    EXPECT_EQ(code.text(), QStringLiteral("2"));
    EXPECT_EQ(name.text(), QStringLiteral("انبار 'شمال'"));
    // Three picks were made but only the one for caller 3 may run the exit handler.
    EXPECT_EQ(exits, 1);
    // Opened from the main window (no caller code) the list cannot pick.
    list.FormShow();
    EXPECT_FALSE(list.canPick);
    EXPECT_FALSE(list.pick());
}

TEST_F(Warehouses, RestrictedUsersSeeTheirWarehouses)
{
    // Turns on the restriction that SetUp left off, so the permission rows now decide what is
    // listed.
    allow(1297);
    list.AnbarCallerCode = 11111;
    permit(200, 2);
    permit(200, 3);
    struct Case {
        const char *what;
        int type;
        QList<int> seen;
    };
    permit(206, 1);
    // Type 0 uses the rows of type 200, giving 2 and 3. Type 206 has its own row, so it shows 1
    // alone and does not add the general ones. Type 203 has none and falls back to 2 and 3.
    for (const Case &c : {Case{"general use", 0, {2, 3}}, Case{"a type with rows", 206, {1}},
                          Case{"a type without rows falls back to 200", 203, {2, 3}}}) {
        SCOPED_TRACE(c.what);
        list.CodeWhereAcess = c.type;
        list.FormShow();
        EXPECT_EQ(codes(), c.seen);
    }
    // With no rows left there is nothing to fall back to, and a restricted user sees an empty
    // list, not the full one. Picking from it fails with a message.
    sql("DELETE FROM permission WHERE usercode = ?", {CurrentUserCode});
    list.CodeWhereAcess = 0;
    list.FormShow();
    EXPECT_TRUE(codes().isEmpty());
    MessageAnswers answers({1});
    EXPECT_FALSE(list.pick());
    EXPECT_EQ(answers.texts(), shown(QStringList{QStringLiteral("انباري ثبت نشده است")}));
}

TEST_F(Warehouses, SaveRulesInOrderAndTheAccountFromTheChart)
{
    list.FormShow();
    list.newWarehouse();
    EXPECT_EQ(list.codeLabel, QStringLiteral("ثبت نشده"));
    struct Case {
        const char *what;
        QString name;
        bool pickAccount;
        QString message;
    };
    // The cases run in sequence on one unsaved warehouse. The first shows the account is checked
    // before the name; from the second on an account is picked, so the name checks are reached. A
    // name of spaces counts as missing.
    const QList<Case> cases{
        {"no account, even with a name", QStringLiteral("انبار جدید"), false, QStringLiteral("کد معين را انتخاب نکرده ايد")},
        {"no name", QStringLiteral("  "), true, QStringLiteral("نام انبار را مشخص نكرده ايد")},
        {"a name already used", QStringLiteral("انبار مرکزی"), true, QStringLiteral("نام انبار  وارد شده تکراري است")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pickAccount)
            list.pickAccount();
        list.name = c.name;
        MessageAnswers answers({1});
        list.save();
        EXPECT_EQ(answers.texts(), shown(QStringList{c.message}));
        // A refused save keeps the panel open, which lets the next case go on with the same entry.
        EXPECT_TRUE(list.panelShown);
    }
    ASSERT_FALSE(accountRequests.isEmpty());
    EXPECT_EQ(accountRequests.last().callerCode, 10);
    // 9811 is the `cod` 981 of the parent account followed by the `como` 1 of the subsidiary one.
    EXPECT_EQ(list.accountText, QStringLiteral("(9811) هزينه ها - هزينه اداري"));
    EXPECT_EQ(list.codekol, 981);
    EXPECT_EQ(value("SELECT count(*) FROM anbar").toInt(), 3);
    // The trailing space is part of the check: the name is stored as typed, not trimmed.
    list.name = QStringLiteral("انبار جدید ");
    list.save();
    EXPECT_FALSE(list.panelShown);
    // Code 4 is one above the highest existing code, 3.
    EXPECT_EQ(value("SELECT name || '|' || codema FROM anbar WHERE code = 4").toString(), QStringLiteral("انبار جدید |9001"));
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 90 AND numsanad = 4").toInt(), 1);
    EXPECT_EQ(list.currentRow()->code, 4);
    // Renaming to a name in use is accepted; the edit opens on the stored account.
    list.selectCode(3);
    list.editWarehouse();
    EXPECT_EQ(list.edtMoein, QStringLiteral("1"));
    EXPECT_EQ(list.idmoein, 9001);
    list.pickAccount();
    // With an account already on the warehouse, the request also carries its parent code, 981, for
    // the chart to open at.
    EXPECT_EQ(accountRequests.last().options.value(QStringLiteral("LocateCodeKol")).toInt(), 981);
    list.name = QStringLiteral("انبار مرکزی");
    list.save();
    EXPECT_EQ(value("SELECT count(*) FROM anbar WHERE name = 'انبار مرکزی'").toInt(), 2);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 91 AND numsanad = 3").toInt(), 1);
    EXPECT_EQ(list.currentRow()->code, 3);
}

TEST_F(Warehouses, DeleteRefusalsInOrderAndTheTopCodeReused)
{
    // One stock row in warehouse 2 is enough to make its delete fail, even after the question is
    // answered yes.
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 1, .codanbar = 2, .megv = 1, .numfk = 1}));
    list.FormShow();
    struct Case {
        const char *what;
        int code;
        QList<int> answers;
        QStringList messages;
    };
    // `answers` holds one reply per expected message, 1 for yes or OK and 2 for no. Warehouse 1 is
    // refused without the question, so it has one message; warehouse 2 is asked about first and
    // then refused, so it has two.
    const QList<Case> cases{
        {"warehouse 1 before the question", 1, {1}, {QStringLiteral("اين انبار را نمي توانيد حذف كنيد")}},
        {"answered no", 3, {2}, {kConfirm}},
        {"stock rows", 2, {1, 1}, {kConfirm, WarehouseStore::kUsed}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageAnswers answers(c.answers);
        list.selectCode(c.code);
        list.deleteWarehouse();
        EXPECT_EQ(answers.texts(), shown(c.messages));
    }
    EXPECT_EQ(value("SELECT count(*) FROM anbar").toInt(), 3);
    // A read-only year deletes nothing and says nothing.
    session().FiscalYearReadOnly = true;
    list.selectCode(3);
    list.deleteWarehouse();
    session().FiscalYearReadOnly = false;
    {
        // Warehouse 3 is still selected from the read-only attempt. The single event 92 checked
        // below covers both calls: the first must leave none, the second exactly one.
        MessageAnswers answers({1});
        list.deleteWarehouse();
    }
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 92 AND numsanad = 3").toInt(), 1);
    list.newWarehouse();
    list.name = QStringLiteral("انبار تازه");
    list.pickAccount();
    list.save();
    // Code 3 comes back because the new code follows the highest one left, 2. The builder moved
    // the identity to 3, so a code taken from there would have been 4.
    EXPECT_EQ(value("SELECT code FROM anbar WHERE name = 'انبار تازه'").toInt(), 3);
}

TEST_F(Warehouses, SearchMatchesLiterallyAndCodeTakesDigitsOnly)
{
    // Text set before the window shows acts as its first name search, and the quotes in it must
    // match as plain characters.
    list.codeX = QStringLiteral("'شمال'");
    list.FormShow();
    EXPECT_EQ(codes(), QList<int>{2});
    list.setSearchField(Tanbar_::ByDescription);
    // Changing the search field drops the earlier text, so all rows are back.
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3}));
    list.setSearchText(QStringLiteral("50%"));
    EXPECT_EQ(codes(), QList<int>{2});
    list.setSearchField(Tanbar_::ByName);
    // As a LIKE wildcard the underscore would match every name; taken literally it matches only
    // warehouse 3.
    list.setSearchText(QStringLiteral("_"));
    EXPECT_EQ(codes(), QList<int>{3});
    list.setSearchField(Tanbar_::ByCode);
    EXPECT_FALSE(list.setSearchText(QStringLiteral("2a")));
    // A Persian digit is accepted and read as 2. Searching by code does not filter: all three rows
    // stay and the current row moves to the match.
    EXPECT_TRUE(list.setSearchText(QStringLiteral("۲")));
    EXPECT_EQ(codes(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(list.currentRow()->code, 2);
}

TEST_F(Warehouses, TheSharedLookupPicksThroughTheWindow)
{
    QLineEdit code;
    QLabel name;
    // Stays at -1 if the hook never runs, so the final check for 0 cannot pass by accident.
    int callerAfterClose = -1;
    setModalHook([&callerAfterClose](QDialog &dialog) {
        auto *form = qobject_cast<Tanbar_Form *>(&dialog);
        EXPECT_NE(form, nullptr);
        // EXPECT does not stop the test, and ASSERT cannot be used in a lambda that returns a
        // value, so the null case is left by hand.
        if (!form)
            return 0;
        form->show();
        EXPECT_EQ(form->DBGrid1->rowCount(), 1);   // the typed text filters by name
        form->grab().save(QStringLiteral(KD_ARTIFACTS "/warehouse_list.png"));
        // Return on the grid makes the pick and closes the window. The caller code is read here,
        // inside the hook, because the window is gone once the lookup returns.
        QTest::keyClick(form->DBGrid1, Qt::Key_Return);
        callerAfterClose = form->c.AnbarCallerCode;
        return form->result();
    });
    EXPECT_TRUE(PickCodeWithLabel(PickKind::Warehouse, &code, &name, QStringLiteral("جنوب")));
    // The hook refers to a local variable of this test and must not outlive it.
    clearModalHook();
    EXPECT_EQ(code.text(), QStringLiteral("3"));
    EXPECT_EQ(name.text(), QStringLiteral("انبار_جنوب"));
    EXPECT_EQ(callerAfterClose, 0);
    EXPECT_TRUE(anbar_.isNull());
}
