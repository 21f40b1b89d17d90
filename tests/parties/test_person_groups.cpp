// The person groups: the group form's save and delete with their guards, two workstations at
// the delete, the choice for callers and the persons list, and the window driven by keys.
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "core/ActionTable.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/SubsidiaryPick.h"
#include "parties/PersonGroupStore.h"
#include "parties/TgnaForm.h"
#include "parties/gnaf.h"
#include "parties/list_name.h"
#include "support/MessageAnswers.h"
#include "support/SubsidiaryPickStandIn.h"
#include "support/WidgetInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <optional>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;
namespace store = PersonGroupStore;

namespace {

// Compared as a whole with the text shown, and also used by one test to recognise the moment when
// the user is being asked.
const QString kDeleteQuestion = QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟");

}

// Drives the form's controller directly, without a window, and checks the result in the tables of
// schema hesab1. The tests about keys and focus put a TgnaForm around the same kind of controller.
class PersonGroupsTest : public PartiesTest {
protected:
    // Subsidiary accounts (moe.code): 8001 "(1031) حسابهاي دريافتني - مشتريان", 8002 "(1032) ... - فروشندگان".
    static constexpr int kCustomers = 8001;
    static constexpr int kSuppliers = 8002;

    void SetUp() override
    {
        PartiesTest::SetUp();
        session().FiscalYearReadOnly = false;
        // The shown number of an account is the general number followed by the subsidiary's own:
        // cod 103 and como 1 give (1031). The key 8001 is used in both tables, so a mix-up of key
        // and number would show as 8001 where 103 is expected.
        ASSERT_TRUE(add(Ko{.code = 8001, .cod = 103, .name = "حسابهاي دريافتني"}));
        ASSERT_TRUE(add(Moe{.code = 8001, .coko = 8001, .como = 1, .sharh = "مشتريان"}));
        ASSERT_TRUE(add(Moe{.code = 8002, .coko = 8001, .como = 2, .sharh = "فروشندگان"}));
        // The values are code, name, main group and account. A main group of -1 means top level,
        // and 5 lies under 3. The largest code is 5, so the first group a test adds gets 6.
        addGroups({{0, "كليه اشخاص"}, {1, "متفرقه", -1, kCustomers}, {3, "مشتريان", -1, kCustomers}, {5, "عمده", 3, kCustomers}});
        accounts.emplace(kSuppliers);
    }
    void TearDown() override
    {
        // Hooks set by the tests refer to their local variables, so a hook left over from a test
        // that stopped early must not be called any more.
        clearModalHook();
        accounts.reset();
        PartiesTest::TearDown();
    }
    QVariant value(const QString &sql) const { return db_.scalar(sql); }
    // The looked-up account is dereferenced without a test, so the code passed must be one that
    // the set-up added to moe.
    void choose(int account) { form.setAccount(*subsidiaryById(mainConnection(), account)); }
    // A new group through the controller: name, account and main group, then save.
    void addGroup(const QString &name, int account, int parent = -1)
    {
        // BitBtn1 opens the panel for a new group and BitBtn6 saves it. The fields are filled
        // between the two, since they belong to the panel just opened.
        form.BitBtn1Click();
        form.ngkala = name;
        choose(account);
        form.dbcmbGroup = parent;
        form.BitBtn6Click();
    }

    // Googletest builds a new fixture object for each test, so each one starts with a fresh
    // controller.
    Tgna form;
    // Made once the program has registered its own pickers.
    std::optional<SubsidiaryPickStandIn> accounts;
};

// Walks through the refusals first, then one good save with all its rows, then a save that breaks
// off in the middle.
TEST_F(PersonGroupsTest, SaveChecksInOrderThenOneTransactionOfGroupDetailGroupLinkAndEvent)
{
    form.FormShow();
    struct Case {
        const char *what;
        QString name;
        int account;
        QString message;
    };
    // The name cases have a valid account and the account case has a valid name, so each message
    // can have one cause. The third name equals that of group 3 once its blanks are trimmed.
    const Case refused[] = {
        {"empty name", "", kCustomers, store::kNoName},
        {"blanks only", "   ", kCustomers, store::kNoName},
        {"a name used with blanks around it", "  مشتريان ", kCustomers, store::kNameTaken},
        {"no account", "نمایندگان", 0, store::kNoAccount},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        MessageAnswers answers({1});
        form.BitBtn1Click();
        form.ngkala = c.name;
        // Account 0 stands for none chosen. It must not reach choose(), which needs an account
        // that exists.
        if (c.account)
            choose(c.account);
        form.BitBtn6Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message}));
        // A refusal leaves the panel open with the user's input. BitBtn7 then cancels, so that the
        // next case starts from a closed panel.
        EXPECT_TRUE(form.panelShown);
        form.BitBtn7Click();
    }
    // The four groups of the set-up, so no refused save has written a row.
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.gsh").toInt(), 4);

    // Stored as typed, under the largest code plus one, with its mirror in the chart.
    addGroup(QStringLiteral(" نمایندگان"), kSuppliers, 3);
    EXPECT_FALSE(form.panelShown);
    ASSERT_TRUE(form.current());
    EXPECT_EQ(form.current()->code, 6);
    // The leading blank is kept in the stored name, although the comparison with existing names
    // ignores blanks around it.
    EXPECT_EQ(value("SELECT name || '|' || moe || '|' || parent FROM hesab1.gsh WHERE code = 6").toString(),
              QStringLiteral(" نمایندگان|8002|3"));
    // The group's codegtaf leads to its detail group, which has to carry the same name.
    EXPECT_EQ(value("SELECT g.nam_gtaf || '|' || g.va FROM hesab1.gsh s JOIN hesab1.g_taf g ON g.id_gtaf = s.codegtaf "
                    "WHERE s.code = 6").toString(),
              QStringLiteral(" نمایندگان|1"));
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.rtion_gtaf_moe r JOIN hesab1.gsh s ON s.codegtaf = r.id_gtaf "
                    "WHERE s.code = 6 AND r.id_moin = 8002").toInt(), 1);
    // Event 81 belongs to a new group, 82 to an edited one and 83 to a deleted one, each with the
    // group's code in numsanad.
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.event WHERE eventcode = 81 AND numsanad = 6").toInt(), 1);

    // A write that fails leaves nothing behind: no group, no detail group, no event, and the form ends.
    db_.exec("ALTER TABLE hesab1.rtion_gtaf_moe ADD CONSTRAINT no_links CHECK (id_moin <> 8001) NOT VALID");
    // Starts at a value the form does not end with here, so the 2 expected below proves that the
    // signal came.
    int result = -1;
    QObject::connect(&form, &Tgna::finished, [&](int r) { result = r; });
    {
        MessageAnswers answers({1});
        addGroup(QStringLiteral("بازاریاب ها"), kCustomers);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kUnexpected}));
    }
    EXPECT_EQ(result, 2);
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.gsh WHERE name = 'بازاریاب ها'").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.g_taf WHERE nam_gtaf = 'بازاریاب ها'").toInt(), 0);
    // The one event is that of group 6, saved before.
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.event WHERE eventcode = 81").toInt(), 1);
}

// Covers what an edit may change: group 0 is refused, a change of account adds a link without
// removing the old one, and a main group from below the group itself is turned down.
TEST_F(PersonGroupsTest, EditKeepsFixedGroupsAndOldAccountLinksAndNeverMovesUnderItsOwnSubgroup)
{
    form.FormShow();
    {
        MessageAnswers answers({1});
        form.setCurrent(0);
        form.BitBtn2Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kNotEditable}));
        EXPECT_FALSE(form.panelShown);
    }
    // Group 1 may be edited; the account shows as the picker wrote it.
    form.setCurrent(1);
    form.BitBtn2Click();
    ASSERT_TRUE(form.panelShown);
    // The edit field shows the subsidiary's own number, 1, and not its key 8001.
    EXPECT_EQ(form.edtMoein, "1");
    EXPECT_EQ(form.lbMoeinName, QStringLiteral("(1031) حسابهاي دريافتني - مشتريان"));
    form.BitBtn7Click();

    // Group 3: neither it nor its subgroup 5 is offered as its main group.
    form.setCurrent(3);
    form.BitBtn2Click();
    QList<int> offered;
    for (const PersonGroupRow &g : form.qrygsh_drp)
        offered << g.code;
    // Of the groups 0, 1, 3 and 5, the group itself and its child 5 drop out. Either of them as
    // main group would close the tree into a ring.
    EXPECT_EQ(offered, (QList<int>{0, 1}));
    // The account picker opens on the account's general number and writes back.
    form.BitBtn8Click();
    ASSERT_EQ(accounts->requests.size(), 1);
    // The picker is asked for general number 103, the cod of the account and not its key.
    EXPECT_EQ(accounts->requests[0].value("LocateCodeKol").toInt(), 103);
    EXPECT_EQ(form.CodeMoin01, kSuppliers);
    // Saves the group with account 8002. The second edit then returns it to 8001, which makes two
    // saves and so two events 82 below.
    form.BitBtn6Click();
    form.setCurrent(3);
    form.BitBtn2Click();
    choose(kCustomers);
    form.BitBtn6Click();
    // One detail group, linked to the old account and the new one.
    EXPECT_EQ(value("SELECT string_agg(r.id_moin::text, ',' ORDER BY r.id_moin) FROM hesab1.rtion_gtaf_moe r "
                    "JOIN hesab1.gsh s ON s.codegtaf = r.id_gtaf WHERE s.code = 3").toString(),
              "8001,8002");
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.event WHERE eventcode = 82 AND numsanad = 3").toInt(), 2);

    // A main group offered before another workstation moved it under this group is refused.
    form.setCurrent(3);
    form.BitBtn2Click();
    form.dbcmbGroup = 1;
    // Group 1 was a valid choice when the panel opened. Now it lies under 5, which lies under 3,
    // so saving 3 under 1 would make the ring 3, 1, 5, 3. The save has to look at the stored tree
    // and not at the list it offered.
    db_.exec("UPDATE hesab1.gsh SET parent = 5 WHERE code = 1");
    {
        MessageAnswers answers({1});
        form.BitBtn6Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kParentInsideGroup}));
    }
    EXPECT_EQ(value("SELECT parent FROM hesab1.gsh WHERE code = 3").toInt(), -1);
}

// Runs the refusals from the earliest to the latest, then two deletes that differ in what becomes
// of the detail group.
TEST_F(PersonGroupsTest, DeleteRefusalsInOrderAndTheDetailGroupAfterwards)
{
    // Detail group 71 goes to group 5 and gets account 901. Detail group 72 goes to group 8 and
    // stays unused.
    ASSERT_TRUE(add(DetailGroup{.id_gtaf = 71, .nam_gtaf = "عمده", .va = 1}) && add(DetailGroup{.id_gtaf = 72, .nam_gtaf = "خرده", .va = 1}));
    db_.exec("UPDATE hesab1.gsh SET codegtaf = 71 WHERE code = 5");
    addGroups({{8, "خرده", -1, kCustomers, 72}});
    ASSERT_TRUE(add(Taf{.code = 901, .sharh = "x", .codgtaf = 71}));
    form.FormShow();
    struct Case {
        const char *what;
        int group;
        QList<int> answers;
        QStringList messages;
        bool gone;
        // Empty by default, so the cases without a preparation skip the call.
        std::function<void()> before = {};
    };
    // The cases build on each other and their order matters. Group 3 is refused while 5 is still
    // under it. Person 40 is added for the fifth case and removed for the sixth, which then
    // deletes group 5. In each case there are as many answers as messages.
    const Case cases[] = {
        {"the fixed group 0", 0, {1}, {store::kNotDeletable}, false},
        {"the fixed group 1", 1, {1}, {store::kNotDeletable}, false},
        {"subgroups: refused before the question", 3, {1}, {store::kHasSubgroups}, false},
        {"answered no", 5, {2}, {kDeleteQuestion}, false},
        {"a person in the group", 5, {1, 1}, {kDeleteQuestion, store::kHasPersons}, false,
         [this] { addPersons({{40, 5, "تاجر"}}); }},
        {"detail accounts keep the detail group, inactive", 5, {1, 1},
         {kDeleteQuestion, QStringLiteral("حساب ذکر شده \r1 حساب تفصيلي دوم ميباشد و امكان حذف آن نيست ")}, true,
         [this] { db_.exec("DELETE FROM hesab1.name_mo WHERE code = 40"); }},
        {"an unused detail group goes with the group", 8, {1}, {kDeleteQuestion}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        MessageAnswers answers(c.answers);
        form.setCurrent(c.group);
        form.BitBtn3Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM hesab1.gsh WHERE code = %1").arg(c.group)).toInt(), c.gone ? 0 : 1);
        // The event count follows the row: one event 83 when the group is gone, none after a
        // refusal or a no.
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM hesab1.event WHERE eventcode = 83 AND numsanad = %1").arg(c.group)).toInt(),
                  c.gone ? 1 : 0);
    }
    // Account 901 still hangs on 71, so that row is kept with va 0, while 72 had no account and is
    // removed.
    EXPECT_EQ(value("SELECT va FROM hesab1.g_taf WHERE id_gtaf = 71").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.g_taf WHERE id_gtaf = 72").toInt(), 0);
    // A new group takes the largest remaining code plus one, so after the top group is deleted
    // the next takes its code again.
    addGroup(QStringLiteral("نمایندگان"), kCustomers);
    // Groups 0, 1 and 3 are left after the cases, so the next code is 3 plus 1.
    EXPECT_EQ(value("SELECT code FROM hesab1.gsh WHERE name = 'نمایندگان'").toInt(), 4);
    {
        MessageAnswers answers({1});
        form.setCurrent(4);
        form.BitBtn3Click();
    }
    addGroup(QStringLiteral("بازاریابان"), kCustomers);
    EXPECT_EQ(value("SELECT code FROM hesab1.gsh WHERE name = 'بازاریابان'").toInt(), 4);
}

// The group is empty when the question appears and holds a person when it is answered, so a check
// made before the question would not be enough.
TEST_F(PersonGroupsTest, DeleteRefusedWhenAnotherWorkstationSavedAPersonIntoTheGroupAtTheQuestion)
{
    form.FormShow();
    QSqlDatabase other = db_.connect(QStringLiteral("other-workstation"));
    QSqlQuery second(other);
    // The person is written without a schema name, so this connection needs hesab1 on its search
    // path.
    ASSERT_TRUE(second.exec("SET search_path TO hesab1, public"));
    QStringList seen;
    // Answers 1 to every message and notes the texts in order. The other workstation's write
    // happens inside the call, which puts it between the question and the user's yes.
    FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
        seen << r.text;
        // While the user reads the question, the other workstation saves a person into group 5.
        if (r.text == MessageAnswers::asShown(kDeleteQuestion)) {
            // EXPECT is needed here, because ASSERT returns without a value and does not compile
            // in a lambda that returns one.
            EXPECT_TRUE(add(Person{.code = 41, .name = "تاجر", .gcod = 5}, other));
        }
        return 1;
    });
    form.setCurrent(5);
    form.BitBtn3Click();
    // The hook refers to local variables of this test, so it is replaced before they go out of
    // scope.
    installUnexpectedDialogGuard();
    EXPECT_EQ(seen, MessageAnswers::asShown(QStringList{kDeleteQuestion, store::kHasPersons}));
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.gsh WHERE code = 5").toInt(), 1);
}

// Two real threads meet at the row of group 5. The delete must block on the saving workstation's
// lock and, once that is released, find the new person.
TEST_F(PersonGroupsTest, DeleteWaitsForAPersonSaveThatHoldsTheGroupAndThenSeesThePerson)
{
    form.FormShow();
    // Set by one thread and read by the other, hence atomic.
    std::atomic<bool> holding{false};
    std::atomic<bool> committed{false};
    // The other workstation's person save: it holds the group as the save does, writes the person
    // and commits only once this workstation's delete waits for it.
    std::thread other([&] {
        {
            // Qt allows a database connection to be used just in the thread that created it, so
            // both are opened inside this thread.
            QSqlDatabase b = db_.connect(QStringLiteral("saving-workstation"));
            // A connection of its own for watching, as the saving one is inside an open
            // transaction.
            QSqlDatabase w = db_.connect(QStringLiteral("watcher"));
            QSqlQuery q(b);
            QSqlQuery waiting(w);
            auto someoneWaits = [&] {
                // Asks the server whether some session is waiting for a lock. This tells the
                // thread that the delete has really arrived at the row, which a fixed pause could
                // not.
                return waiting.exec("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'") && waiting.next() &&
                       waiting.value(0).toInt() > 0;
            };
            q.exec("SET search_path TO hesab1, public");
            q.exec("BEGIN");
            // The mode that PostgreSQL itself takes on a referenced row for a foreign key. It
            // holds off a delete of the group but lets other sessions share the row.
            q.exec("SELECT 1 FROM gsh WHERE code = 5 FOR KEY SHARE");
            EXPECT_TRUE(add(Person{.code = 42, .name = "تاجر", .gcod = 5}, b));
            // Set after the lock is taken and the person written, so the delete cannot start early
            // and find a free group.
            holding = true;
            // At most 500 rounds of 20 ms, about ten seconds. After that it commits anyway, so a
            // delete that does not wait cannot keep this thread going.
            for (int i = 0; i < 500 && !someoneWaits(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            committed = q.exec("COMMIT");
        }
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        MessageAnswers answers({1, 1});
        form.setCurrent(5);
        // Blocks here until the other thread commits, then goes on to the check for persons.
        form.BitBtn3Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kDeleteQuestion, store::kHasPersons}));
    }
    // The thread uses local variables by reference and sets committed last, so it must have ended
    // before the value is read.
    other.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.gsh WHERE code = 5").toInt(), 1);
}

// Follows the choice from browsing to a chosen group, then the list limited by permissions, then
// the key on the code.
TEST_F(PersonGroupsTest, ChoosingRestrictedListsAndTheCodeKey)
{
    // Browse only: no choice.
    form.show_test = 1;
    form.FormShow();
    EXPECT_FALSE(form.BitBtn4Click());
    // A caller's group is where the tree stands, and choosing ends with 10.
    form.show_test = 0;
    // Has to be set before FormShow, which is where the tree takes up its position.
    form.LocateGroup = 5;
    form.FormShow();
    int result = 0;
    QObject::connect(&form, &Tgna::finished, [&](int r) { result = r; });
    EXPECT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(result, Tgna::kChosen);
    EXPECT_EQ(form.chosenCode(), 5);
    // Flag 314: only the granted groups.
    onlyFlags({314});
    permitGroups({3});
    form.FormShow();
    // Group 5 lies under 3 but was not granted itself, so it is not listed: a grant does not pass
    // down to subgroups.
    ASSERT_EQ(form.qrygsh.size(), 1);
    EXPECT_EQ(form.qrygsh[0].code, 3);
    // Two workstations cannot store one code: the key refuses a second row of code 3.
    EXPECT_EQ(value("SELECT count(*) FROM pg_constraint WHERE conname = 'pk_gsh'").toInt(), 1);
    QSqlQuery q(mainConnection());
    EXPECT_FALSE(q.exec("INSERT INTO gsh (code, name) VALUES (3, 'دوباره')"));   // by hand: the key's refusal is the point
}

// Starts from the program's own action, so the route from ribbon to form is covered as well as the
// form.
TEST_F(PersonGroupsTest, TheRibbonActionOpensTheFormForBrowsingAndItFitsTheScreen)
{
    QAction *action = Fmain->actionByName(QStringLiteral("grooh_ashkhas"));
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    int opened = 0;
    // The hook receives the dialog in place of a user, and its return value serves as the dialog's
    // result.
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<TgnaForm *>(&d);
        EXPECT_TRUE(view);
        if (!view)
            return 0;
        ++opened;
        view->show();
        EXPECT_EQ(view->c.show_test, 1);
        // The global points at this form's controller while the form is open and must be null
        // again after it closes.
        EXPECT_EQ(gna, &view->c);
        EXPECT_FALSE(view->BitBtn4->isEnabled());
        EXPECT_LE(view->frameGeometry().width(), 1366);
        EXPECT_LE(view->frameGeometry().height(), 768);
        // A caption is the name, a colon and the code, with two blanks in front for a subgroup, as
        // for 5 under 3.
        EXPECT_EQ(treeCaptions(view->dbtreegsh),
                  (QStringList{QStringLiteral("كليه اشخاص:0"), QStringLiteral("متفرقه:1"), QStringLiteral("مشتريان:3"),
                               QStringLiteral("  عمده:5")}));
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/person_groups.png"));
        // Browse only: Enter on the tree moves on instead of choosing, a double-click does nothing.
        view->dbtreegsh->setFocus();
        QTest::keyClick(view->dbtreegsh, Qt::Key_Return);
        EXPECT_TRUE(view->isVisible());
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible());
        return d.result();
    });
    Fmain->runAction(ActionTable::find("grooh_ashkhas")->index);
    // The checks above sit in the hook and would be skipped without notice if no dialog came up,
    // so the number of calls is tested too.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(gna);
}

// Goes through the panel by keyboard, with the focus checked after each step, first for a new
// group and then for one whose account is locked.
TEST_F(PersonGroupsTest, NewGroupByKeysAndTheAccountLockUntilAltL)
{
    // Group 3's persons have postings: its account stays until Alt+L.
    ASSERT_TRUE(add(Person{.code = 50, .name = "خریدار", .gcod = 3, .more = {{"codetaf", 950}}}));
    // Person 50 of group 3 has detail account 950, and this line posts 100 to it. The voucher has
    // a debit and no credit, which is why the balance check is switched off.
    ASSERT_GT(voucher(QStringLiteral("1403/01/10"), {VoucherLine{.cod = 950, .bed = "100"}}, QStringLiteral("a"), Balance::Unchecked), 0);
    TgnaForm view(form);
    view.show();
    // The focus checks below need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(&view, Qt::Key_F2);
    ASSERT_TRUE(view.Panel3->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), view.edtMoein);
    EXPECT_FALSE(view.dbtreegsh->isEnabled());
    QTest::keyClick(view.edtMoein, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(view.edtMoein->text(), "2");
    EXPECT_EQ(view.lbMoeinName->text(), QStringLiteral("(1032) حسابهاي دريافتني - فروشندگان"));
    QTest::keyClick(view.edtMoein, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view.ngkala);
    typePersian(view.ngkala, QStringLiteral("نمایندگان"));
    QTest::keyClick(view.ngkala, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), view.dbcmbGroup);
    // Looked up by its caption, so the test does not depend on the order of the entries.
    view.dbcmbGroup->setCurrentIndex(view.dbcmbGroup->findText(QStringLiteral("مشتريان")));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/person_groups_new.png"));
    // With the panel open F2 saves, whereas on the tree it started a new group.
    QTest::keyClick(view.dbcmbGroup, Qt::Key_F2);
    EXPECT_FALSE(view.Panel3->isVisible());
    EXPECT_EQ(value("SELECT name || '|' || moe || '|' || parent FROM hesab1.gsh WHERE code = 6").toString(),
              QStringLiteral("نمایندگان|8002|3"));
    EXPECT_EQ(view.dbtreegsh->currentItem()->text(0), QStringLiteral("نمایندگان:6"));

    // Editing group 3: the account is locked, the focus on the name; Alt+L frees it.
    view.c.setCurrent(3);
    QTest::keyClick(&view, Qt::Key_F4);
    ASSERT_TRUE(view.Panel3->isVisible());
    EXPECT_FALSE(view.edtMoein->isEnabled());
    EXPECT_FALSE(view.BitBtn8->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), view.ngkala);
    QTest::keyClick(view.ngkala, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(view.edtMoein->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/person_groups_edit.png"));
    // Escape closes just the panel while one is open. The window stays and would need a second
    // Escape.
    QTest::keyClick(view.ngkala, Qt::Key_Escape);
    EXPECT_FALSE(view.Panel3->isVisible());
    EXPECT_TRUE(view.isVisible());
}

// Opens the form from the persons list twice and checks where the list stands afterwards and
// whether it shows the new group.
TEST_F(PersonGroupsTest, ThePersonsListButtonOpensTheFormOnItsGroupAndReadsTheTreeAgain)
{
    onlyFlags({156});
    ASSERT_TRUE(list_name);
    list_name->FormShow();
    ASSERT_TRUE(list_name->moveToGroup(3));
    ASSERT_FALSE(list_name->BitBtn8->isHidden());
    struct Case {
        const char *what;
        bool choose;
        int standsOn;
    };
    // The second case relies on the first: the group added there must still be listed after the
    // second visit.
    for (const Case &c : {Case{"a group added, then closed", false, 3}, Case{"a group chosen", true, 5}}) {
        SCOPED_TRACE(c.what);
        setModalHook([&](QDialog &d) {
            auto *view = qobject_cast<TgnaForm *>(&d);
            EXPECT_TRUE(view);
            if (!view)
                return 0;
            view->show();
            EXPECT_EQ(view->c.current()->code, 3);
            if (!c.choose) {
                QTest::keyClick(view, Qt::Key_F2);
                view->ngkala->setText(QStringLiteral("نمایندگان"));
                // The keypad plus fills the account, which a save requires, and F2 then saves.
                // Escape closes the form without a choice, so the list has to stay on 3 and not
                // move to the new group.
                QTest::keyClick(view->edtMoein, Qt::Key_Plus, Qt::KeypadModifier);
                QTest::keyClick(view->ngkala, Qt::Key_F2);
                QTest::keyClick(view, Qt::Key_Escape);
            } else {
                view->c.setCurrent(5);
                view->c.BitBtn4Click();
            }
            view->hide();
            return d.result();
        });
        list_name->BitBtn8->click();
        // The hook refers to this round's case, so it is removed before the round ends.
        clearModalHook();
        EXPECT_EQ(list_name->currentGroupCode(), c.standsOn);
        QStringList names;
        // Read from the list's own rows and not from the database, which shows that the list was
        // loaded again after the form closed.
        for (const PersonGroupRow &g : list_name->groups())
            names << g.name;
        EXPECT_TRUE(names.contains(QStringLiteral("نمایندگان")));
    }
}
