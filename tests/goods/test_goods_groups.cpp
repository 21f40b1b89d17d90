// The goods-group tree: its save and delete with their guards, two workstations at the save and
// the delete, search and choice, the shop stand-ins, the window driven by keys from the ribbon,
// and the goods record picking its group through it.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "core/ActionTable.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/ui/ModalHook.h"
#include "core/ui/SubsidiaryPick.h"
#include "goods/Gkala_FRM.h"
#include "goods/TGkala_FRMForm.h"
#include "goods/TnkalaForm.h"
#include "support/SubsidiaryPickStandIn.h"
#include "support/WidgetInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace kdtest;
namespace store = GoodsGroupStore;

namespace {

// What deleteGroup() asks once its first checks have passed; a group refused at those checks gets
// its refusal without this question.
const QString kDeleteQuestion = QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟");

}

class GoodsGroupsTest : public GoodsTest {
protected:
    static constexpr int kStock = 7001;      // "(1401) موجودي کالا - کالاي تجاري"
    static constexpr int kMaterials = 7002;  // "(1402) موجودي کالا - مواد اوليه"

    void SetUp() override
    {
        GoodsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The shown account number joins cod of this row and como of the next ones: 140 and 1 give
        // 1401, 140 and 2 give 1402. The row's own code, 7001, does not appear in it.
        ASSERT_TRUE(add(Ko{.code = 7001, .cod = 140, .name = "موجودي کالا"}));
        ASSERT_TRUE(add(Moe{.code = 7001, .coko = 7001, .como = 1, .sharh = "کالاي تجاري"}));
        ASSERT_TRUE(add(Moe{.code = 7002, .coko = 7001, .como = 2, .sharh = "مواد اوليه"}));
        // The groups of the base fixture were added without an account; with one, an edit can be
        // saved without choosing it first.
        sql("UPDATE gkala SET moe = 7001");
        // With flag 980 on, saving an edited group can ask about the score. Tests that want that
        // question turn it on and show the form again.
        allow(980, false);
        accounts.emplace(kMaterials);
        form.show_test = 1;
        // Comes last, so that the form is shown over the finished rows and flags.
        form.FormShow();
    }
    void TearDown() override
    {
        // Hooks set by the tests capture locals of the test body by reference, and those are gone
        // by now, so the hook must not outlive the test.
        clearModalHook();
        accounts.reset();
        GoodsTest::TearDown();
    }
    // Sets the account without the picker, so accounts->requests does not grow. The account must
    // exist, because the result of the lookup is dereferenced; both constants above have their
    // rows from SetUp.
    void choose(int account) { form.setAccount(*subsidiaryById(mainConnection(), account)); }
    // A second workstation's connection on the company.
    QSqlDatabase otherWorkstation()
    {
        QSqlDatabase other = db_.connect(QStringLiteral("other-workstation"));
        QSqlQuery q(other);
        // search_path belongs to a session, so the new connection needs its own before unqualified
        // names such as gkala lead to the company's tables.
        EXPECT_TRUE(q.exec("SET search_path TO hesab1, public"));
        return other;
    }

    TGkala_FRM form;
    // Made once the program has registered its own pickers.
    std::optional<SubsidiaryPickStandIn> accounts;
};

TEST_F(GoodsGroupsTest, NewGroupChecksInOrderThenTheGroupItsDetailGroupLinkAndEvent)
{
    setting(396, "1");
    // The form was first shown in SetUp, before setting 396 was written; it is shown again so that
    // the proposal below is made under the setting.
    form.FormShow();
    form.setCurrent(1);
    form.newGroup();
    // The proposal: the largest code plus one, under the selected group, no account yet.
    EXPECT_EQ(form.code, "3");
    EXPECT_EQ(form.parent, 1);
    EXPECT_EQ(form.edtMoein, "0");
    EXPECT_EQ(form.sood, "0");
    EXPECT_TRUE(form.profitShown);
    struct Case {
        const char *what;
        std::function<void()> change;
        QString message;
        TGkala_FRM::Field focus;
    };
    // The changes add up: each case mends what the one before it broke and leaves one new fault,
    // so the order of the rows is the order of the checks. For example, the percent goes 100.5,
    // -1, 100, and only then is the missing name reported. The name is typed with spaces around it
    // and still clashes with group 1 under group 0; " 2 " likewise counts as code 2.
    const Case cases[] = {
        {"no account", [] {}, store::kNoAccount, TGkala_FRM::Field::Account},
        {"no main group", [this] { choose(kStock); form.parent = -1; }, store::kNoParent, TGkala_FRM::Field::Parent},
        {"percent above 100", [this] { form.parent = 0; form.sood = "100.5"; }, store::kBadPercent, TGkala_FRM::Field::Percent},
        {"percent below 0", [this] { form.sood = "-1"; }, store::kBadPercent, TGkala_FRM::Field::Percent},
        {"no name", [this] { form.sood = "100"; }, store::kNoName, TGkala_FRM::Field::Name},
        {"a code that is no number", [this] { form.name = "  خوراکی "; form.code = "x"; }, store::kBadCode, TGkala_FRM::Field::Code},
        {"a name used under the same main group", [this] { form.code = "3"; }, store::kNameTaken, TGkala_FRM::Field::Name},
        {"a code used", [this] { form.parent = 1; form.code = " 2 "; }, store::kCodeTaken, TGkala_FRM::Field::Code},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        MessageAnswers answers({1});
        form.save();
        // One refusal for each save: the first failed check ends it, the panel stays open for
        // correction, and the table keeps groups 0, 1 and 2 alone.
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{c.message}));
        EXPECT_TRUE(form.panelShown);
        EXPECT_EQ(value("SELECT count(*) FROM gkala").toInt(), 3);
    }
    // The same name under another main group is taken, with a percent of 100.
    form.code = "3";
    // What the cases left behind is saved here: main group 1, account 7001 and percent 100. Only
    // the code had to be put right.
    form.save();
    EXPECT_FALSE(form.panelShown);
    EXPECT_EQ(form.CODE, 3);
    ASSERT_TRUE(form.current());
    EXPECT_EQ(form.current()->code, 3);
    // The name is stored as typed, with its outer spaces, although the clash check above saw past
    // them.
    EXPECT_EQ(value("SELECT name || '|' || g_kala || '|' || moe || '|' || sood || '|' || score FROM gkala WHERE code = 3").toString(),
              QStringLiteral("  خوراکی |1|7001|100|0"));
    // Saving the group also made a detail group of the same name with va 1, and gkala.codtaf
    // points to it.
    EXPECT_EQ(value("SELECT t.nam_gtaf || '|' || t.va FROM gkala g JOIN g_taf t ON t.id_gtaf = g.codtaf WHERE g.code = 3").toString(),
              QStringLiteral("  خوراکی |1"));
    // The detail group is tied to the chosen account by exactly one row.
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe r JOIN gkala g ON g.codtaf = r.id_gtaf WHERE g.code = 3 AND r.id_moin = 7001")
                  .toInt(),
              1);
    // One event, although a save with code 3 was refused earlier: refusals leave no event.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 112 AND numsanad = 3").toInt(), 1);
}

TEST_F(GoodsGroupsTest, EditKeepsTheRootTheCodeOfAUsedGroupAndNeverOffersItsOwnSubgroups)
{
    // With this item and the two groups below, group 1 has goods and a subgroup, group 4 has a
    // subgroup, and group 2 has neither. That decides which codes are locked.
    goods({.code = 1, .name = "چای", .gcod = 1});
    ASSERT_TRUE(add(GoodsGroup{.code = 4, .name = "چای سبز", .g_kala = 1, .moe = 7001}));
    ASSERT_TRUE(add(GoodsGroup{.code = 5, .name = "چای سبز ایرانی", .g_kala = 4, .moe = 7001}));
    form.FormShow();
    {
        MessageAnswers answers({1});
        form.setCurrent(0);
        form.editGroup();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kRootNotEditable}));
        EXPECT_FALSE(form.panelShown);
    }
    struct Case {
        int group;
        bool codeEnabled;
        QList<int> offered;
    };
    // Offered are all groups but the edited one and whatever lies below it, at any depth. Of 0, 1,
    // 2, 4 and 5, group 1 loses itself, 4 and 5, leaving 0 and 2; group 4 loses itself and 5;
    // group 2 loses only itself.
    for (const Case &c : {Case{1, false, {0, 2}}, Case{4, false, {0, 1, 2}}, Case{2, true, {0, 1, 4, 5}}}) {
        SCOPED_TRACE(c.group);
        form.setCurrent(c.group);
        form.editGroup();
        ASSERT_TRUE(form.panelShown);
        EXPECT_EQ(form.codeEnabled, c.codeEnabled);
        QList<int> offered;
        for (const GoodsGroupRow &g : form.parents)
            offered << g.code;
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(form.moeinName, QStringLiteral("(1401) موجودي کالا - کالاي تجاري"));
        // Leaves the edit without saving, so the next case starts from the unchanged rows.
        form.cancel();
    }
    // An unused group's code changes; the account picker opens on the account's general number.
    form.setCurrent(2);
    form.editGroup();
    form.code = "20";
    form.pickAccount();
    ASSERT_EQ(accounts->requests.size(), 1);
    // The picker is opened on 140, the cod of the general account, not on its code 7001.
    EXPECT_EQ(accounts->requests[0].value("LocateCodeKol").toInt(), 140);
    form.save();
    EXPECT_EQ(value("SELECT name || '|' || moe FROM gkala WHERE code = 20").toString(), QStringLiteral("نوشیدنی|7002"));
    // The event of an edit carries the new code, not the 2 it replaced.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 113 AND numsanad = 20").toInt(), 1);
    // A main group offered before another workstation moved it under this group is refused.
    form.setCurrent(4);
    // Has to run before the update below, so that the edit starts while group 20 still stands
    // under group 0 and is a valid choice.
    form.editGroup();
    // Group 5 lies under 4, so 20 is now inside the edited group. Saving 20 as the parent of 4
    // would close the loop 4, 20, 5, 4.
    sql("UPDATE gkala SET g_kala = 5 WHERE code = 20");
    form.parent = 20;
    {
        MessageAnswers answers({1});
        form.save();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kParentInsideGroup}));
    }
    EXPECT_EQ(value("SELECT g_kala FROM gkala WHERE code = 4").toInt(), 1);
}

TEST_F(GoodsGroupsTest, TheScoreOfAnEditedGroupGoesToItsGoodsOnlyWhenAsked)
{
    allow(980, true);
    goods({.code = 1, .name = "چای", .gcod = 1});
    goods({.code = 2, .name = "آب", .gcod = 2});
    // Shown again so that flag 980 and the new goods count; the score field is visible only from
    // here on.
    form.FormShow();
    ASSERT_TRUE(form.scoreShown);
    // Answer 2 is no and 1 is yes. No comes first, while the item's score is still 0: the group
    // then gets 5 and the item keeps 0. With yes, both get 7. The group's own score is saved
    // either way.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        MessageAnswers answers({answer});
        form.setCurrent(1);
        form.editGroup();
        form.score = answer == 1 ? "7" : "5";
        form.save();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kScoreQuestion}));
        EXPECT_EQ(value("SELECT score FROM gkala WHERE code = 1").toInt(), answer == 1 ? 7 : 5);
        EXPECT_EQ(value("SELECT COALESCE(score, 0) FROM kala WHERE code = 1").toInt(), answer == 1 ? 7 : 0);
    }
    // The item of group 2 keeps 0 even after the yes, since the score reaches only goods of the
    // edited group.
    EXPECT_EQ(value("SELECT COALESCE(score, 0) FROM kala WHERE code = 2").toInt(), 0);
}

TEST_F(GoodsGroupsTest, DeleteRefusalsInOrderAndTheDetailGroupAfterwards)
{
    goods({.code = 1, .name = "چای", .gcod = 2});
    ASSERT_TRUE(add(DetailGroup{.id_gtaf = 81, .nam_gtaf = "لبنیات", .va = 1}));
    ASSERT_TRUE(add(DetailGroup{.id_gtaf = 82, .nam_gtaf = "کنسرو", .va = 1}));
    ASSERT_TRUE(add(GoodsGroup{.code = 3, .name = "لبنیات", .g_kala = 1, .moe = 7001, .more = {{"codtaf", 81}}}));
    ASSERT_TRUE(add(GoodsGroup{.code = 4, .name = "کنسرو", .g_kala = 1, .moe = 7001, .more = {{"codtaf", 82}}}));
    // This detail account makes the difference between the two groups: detail group 81 is in use,
    // 82 is not.
    ASSERT_TRUE(add(Taf{.code = 902, .sharh = "x", .codgtaf = 81}));
    form.FormShow();
    struct Case {
        const char *what;
        int group;
        QList<int> answers;
        QStringList messages;
        bool gone;
        int standsOn;
    };
    // The cases share one set of rows and run in order: group 3 must survive the no before it can
    // be deleted by the yes. The last number is where the tree stands afterwards: on the group
    // itself after a refusal or a no, on its main group 1 once it is gone. The kept detail group
    // brings a second message, which needs an answer of its own.
    const Case cases[] = {
        {"the root", 0, {1}, {store::kNotDeletable}, false, 0},
        {"the fixed group 1", 1, {1}, {store::kNotDeletable}, false, 1},
        {"goods in the group", 2, {1}, {store::kHasGoods}, false, 2},
        {"answered no", 3, {2}, {kDeleteQuestion}, false, 3},
        {"detail accounts keep the detail group, inactive", 3, {1, 1},
         {kDeleteQuestion, QStringLiteral("حساب ذکر شده \r1 حساب تفصيلي دوم ميباشد و امكان حذف آن نيست ")}, true, 1},
        {"an unused detail group goes with the group", 4, {1}, {kDeleteQuestion}, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageAnswers answers(c.answers);
        form.setCurrent(c.group);
        form.deleteGroup();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.messages));
        EXPECT_EQ(value("SELECT count(*) FROM gkala WHERE code = ?", {c.group}).toInt(), c.gone ? 0 : 1);
        // Counted by group code, so the refused and declined tries on group 3 must have left
        // nothing before its deletion writes the one event.
        EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 114 AND numsanad = ?", {c.group}).toInt(), c.gone ? 1 : 0);
        EXPECT_EQ(form.gkalaCode, c.standsOn);
    }
    // The detail group that is still used stays, with va changed from 1 to 0; the unused one is
    // deleted with its goods group.
    EXPECT_EQ(value("SELECT va FROM g_taf WHERE id_gtaf = 81").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM g_taf WHERE id_gtaf = 82").toInt(), 0);
    // A group with subgroups is refused before goods are looked at or a question asked.
    ASSERT_TRUE(add(GoodsGroup{.code = 6, .name = "زیر", .g_kala = 2}));
    MessageAnswers answers({1});
    form.setCurrent(2);
    form.deleteGroup();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kHasSubgroups}));
}

TEST_F(GoodsGroupsTest, TwoWorkstationsAtTheQuestions)
{
    ASSERT_TRUE(add(GoodsGroup{.code = 3, .name = "لبنیات", .g_kala = 1, .moe = 7001}));
    form.FormShow();
    QSqlDatabase other = otherWorkstation();
    QSqlQuery second(other);
    // Each case commits a row from the second connection while the first message is open. The
    // checks made before the question have passed by then, so the expected refusal can only come
    // from checks made again after the answer.
    struct Case {
        const char *what;
        std::function<bool()> meanwhile;    // what the other workstation commits while the user answers
        std::function<void()> act;
        QStringList messages;
        const char *after;        // the group rows then
    };
    // Rows added by one case stay for the next, so the expected codes grow from 0,1,2,3 by 40 and
    // then by 30. In the last case flag 980 is what puts a question into the save, and FormShow()
    // has to follow it for the question to appear.
    const Case cases[] = {
        {"goods saved into the group being deleted", [&] { return add(Goods{.code = 31, .name = "ماست", .gcod = 3}, other); },
         [this] { form.setCurrent(3); form.deleteGroup(); }, {kDeleteQuestion, store::kHasGoods}, "0,1,2,3"},
        {"a subgroup added under the group being deleted", [&] { return add(GoodsGroup{.code = 40, .name = "پنیر", .g_kala = 2}, other); },
         [this] { sql("DELETE FROM kala"); form.setCurrent(2); form.deleteGroup(); }, {kDeleteQuestion, store::kHasSubgroups},
         "0,1,2,3,40"},
        {"the new code of an edited group taken", [&] { return add(GoodsGroup{.code = 30, .name = "تازه", .g_kala = 0}, other); },
         [this] {
             allow(980, true);
             form.FormShow();
             form.setCurrent(3);
             form.editGroup();
             form.code = "30";
             form.score = "4";
             form.save();
         },
         {store::kScoreQuestion, store::kCodeTaken}, "0,1,2,3,30,40"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;
        bool asked = false;
        FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
            seen << r.text;
            // Only the first message lets the other workstation act. The refusal that follows
            // comes through this hook too, and running the insert again there would add the same
            // code twice.
            if (!asked) {
                asked = true;
                EXPECT_TRUE(c.meanwhile());
            }
            return 1;
        });
        c.act();
        // Takes the place of the hook above, which holds references to seen and asked; both end
        // with this round of the loop.
        installUnexpectedDialogGuard();
        EXPECT_EQ(seen, MessageAnswers::asShown(c.messages));
        EXPECT_EQ(value("SELECT string_agg(code::text, ',' ORDER BY code) FROM gkala").toString(), QString::fromUtf8(c.after));
    }
    // The proposed code of a new group, saved first by the other workstation, is refused.
    form.cancel();
    form.setCurrent(1);
    form.newGroup();
    // The largest code is now 40, left by the second case, so the proposal is 41.
    EXPECT_EQ(form.code, "41");
    choose(kStock);
    form.name = "شیر";
    // Committed after the proposal was made, so the form still holds 41 when it saves.
    ASSERT_TRUE(add(GoodsGroup{.code = 41, .name = "خامه", .g_kala = 0}, other));
    MessageAnswers answers({1});
    form.save();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{store::kCodeTaken}));
    // And the key stands behind the checks: a second row of one code is never stored (by hand:
    // the builder would fail the test on the refusal asserted here).
    EXPECT_FALSE(second.exec("INSERT INTO gkala (code, name, g_kala) VALUES (41, 'دوباره', 0)"));
}

TEST_F(GoodsGroupsTest, SearchChooseAndTheRestrictedTree)
{
    form.FormShow();
    struct Case {
        const char *typed;
        int standsOn;
    };
    // Letter case and the Arabic forms of yeh and kaf alike; an empty text goes to the first group.
    for (const Case &c : {Case{"نو", 2}, Case{"خوراكي", 1}, Case{"", 0}, Case{"زز", 0}}) {
        // The second text is typed with the Arabic kaf and yeh and still finds group 1, whose name
        // has the Persian letters. The last text matches no group, and the tree is on 0
        // afterwards, where the empty text had put it.
        form.search(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.gkalaCode, c.standsOn) << c.typed;
    }
    // Management: no choice; a picker stores the restriction box for the next showing.
    EXPECT_FALSE(form.choose());
    EXPECT_FALSE(form.filterBoxShown);
    // With 1 the form is for management and choose() refuses; with 2 it serves a picker, which
    // shows the restriction box and allows a choice.
    form.show_test = 2;
    form.FormShow();
    EXPECT_TRUE(form.filterBoxShown);
    form.setCurrent(2);
    form.filterBoxChecked = true;
    int result = 0;
    QObject::connect(&form, &TGkala_FRM::finished, [&](int r) { result = r; });
    EXPECT_TRUE(form.choose());
    EXPECT_EQ(result, TGkala_FRM::kChosen);
    // The ticked box is carried into this member by choose().
    EXPECT_TRUE(form.HasObjectGroupFilter);
    // Hides the box at the next showing, yet its tick and the current group 2 are kept.
    form.unit3visibale = true;
    form.FormShow();
    EXPECT_FALSE(form.filterBoxShown);
    EXPECT_TRUE(form.filterBoxChecked);
    EXPECT_EQ(form.gkalaCode, 2);
    // Flag 1299 with no group granted: an empty tree.
    allow(1299, true);
    // GoodsTest::SetUp had turned the flag off; the form has to be shown again for the restriction
    // to reach the rows.
    form.FormShow();
    EXPECT_TRUE(form.rows.isEmpty());
}

TEST_F(GoodsGroupsTest, TheShopButtonsFollowTheSettingsAndStayDisabled)
{
    struct Case {
        const char *what;
        const char *address;
        const char *platform;
        const char *olderService;
        bool send, receive, site;
        const char *caption;
    };
    // The first platform with an address shows all three buttons. Platform 2 drops the receive
    // button, and the older service without an address shows that button alone, under another
    // caption.
    const Case cases[] = {
        {"no shop", "", "0", "", false, false, false, ""},
        {"the older web service", "", "0", "http://x/webserver/g", false, true, false, "همگام سازی با سایت"},
        {"the first platform", "http://shop", "0", "", true, true, true, "دریافت از سایت"},
        {"a platform that receives nothing", "http://shop", "2", "", true, false, true, "دریافت از سایت"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setting(650, QString::fromUtf8(c.address));
        setting(658, QString::fromUtf8(c.platform));
        setting(398, QString::fromUtf8(c.olderService));
        // Form and window are made anew in each round, after the settings are written, so no state
        // passes from one case to the next.
        TGkala_FRM f;
        TGkala_FRMForm view(f);
        view.show();
        EXPECT_EQ(f.sendShown, c.send);
        EXPECT_EQ(f.receiveShown, c.receive);
        EXPECT_EQ(f.siteShown, c.site);
        EXPECT_EQ(view.sendButton->isVisible(), c.send);
        EXPECT_EQ(view.receiveButton->isVisible(), c.receive);
        // The caption is compared only where the button shows, so the captions given in the other
        // rows are not checked.
        if (c.receive) {
            EXPECT_EQ(view.receiveButton->text(), QString::fromUtf8(c.caption));
        }
        // A button that shows is still disabled; the tooltip has to be there in every case.
        EXPECT_FALSE(view.sendButton->isEnabled());
        EXPECT_FALSE(view.receiveButton->isEnabled());
        EXPECT_FALSE(view.sendButton->toolTip().isEmpty());
    }
}

TEST_F(GoodsGroupsTest, FromTheRibbonANewGroupByKeysInAWindowThatFitsTheScreen)
{
    QAction *action = Fmain->actionByName(QStringLiteral("Grooh_Kala"));
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    int opened = 0;
    // The hook receives the dialog when the program would run it modally, so the whole session
    // with the window happens inside runAction() below.
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<TGkala_FRMForm *>(&d);
        // EXPECT with a plain return, because the fatal ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(view);
        if (!view)
            return 0;
        ++opened;
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        EXPECT_EQ(view->c.show_test, 1);
        EXPECT_FALSE(view->chooseButton->isEnabled());
        // frameGeometry() includes the title bar and borders, so the whole window has to fit into
        // 1366 by 768.
        EXPECT_LE(view->frameGeometry().width(), 1366);
        EXPECT_LE(view->frameGeometry().height(), 768);
        EXPECT_EQ(treeCaptions(view->dbgrid1),
                  (QStringList{QStringLiteral("كليه كالاها:0"), QStringLiteral("  خوراکی:1"), QStringLiteral("  نوشیدنی:2")}));
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/goods_groups.png"));
        // The second child of the root is group 2, which the new group should then propose as its
        // main group.
        view->dbgrid1->setCurrentItem(view->dbgrid1->topLevelItem(0)->child(1));
        // F2 in the tree starts a new group; F2 in the panel, further down, saves it. The tree is
        // locked while the panel is open.
        QTest::keyClick(view->dbgrid1, Qt::Key_F2);
        EXPECT_TRUE(view->panel->isVisible());
        EXPECT_FALSE(view->dbgrid1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), view->edtMoein);
        QTest::keyClick(view->edtMoein, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(view->moeinName->text(), QStringLiteral("(1402) موجودي کالا - مواد اوليه"));
        QTest::keyClick(view->edtMoein, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), view->parentBox);
        EXPECT_EQ(view->parentBox->currentData().toInt(), 2);
        QTest::keyClick(view->parentBox, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), view->codeEdit);
        EXPECT_EQ(view->codeEdit->text(), "3");
        // Down moves to the next field just as Return does. The focus goes from account to main
        // group, code, name and description.
        QTest::keyClick(view->codeEdit, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), view->nameEdit);
        typeLetters(view->nameEdit, QStringLiteral("آب معدنی"));
        QTest::keyClick(view->nameEdit, Qt::Key_Return);
        typeLetters(view->sharhEdit, QStringLiteral("بطری"));
        view->grab().save(QStringLiteral(KD_ARTIFACTS "/goods_groups_new.png"));
        QTest::keyClick(view->sharhEdit, Qt::Key_F2);
        EXPECT_FALSE(view->panel->isVisible());
        // After the save the tree stands on the new group, whose description appears in the line
        // beside it.
        EXPECT_EQ(view->dbgrid1->currentItem()->text(0), QStringLiteral("آب معدنی:3"));
        EXPECT_EQ(view->sharhLine->text(), QStringLiteral("بطری"));
        // Typing in the search box moves the tree; Enter does not choose in management.
        view->searchBox->setFocus();
        typeLetters(view->searchBox, QStringLiteral("خو"));
        EXPECT_EQ(view->dbgrid1->currentItem()->text(0), QStringLiteral("خوراکی:1"));
        QTest::keyClick(view->searchBox, Qt::Key_Return);
        EXPECT_TRUE(view->isVisible());
        QTest::keyClick(view->searchBox, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible());
        return d.result();
    });
    Fmain->runAction(ActionTable::find("Grooh_Kala")->index);
    // The checks inside the hook count only if it ran; without this line a window that never
    // opened would pass.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(value("SELECT name || '|' || g_kala || '|' || moe || '|' || sharh FROM gkala WHERE code = 3").toString(),
              QStringLiteral("آب معدنی|2|7002|بطری"));
    // The global pointer to the form must be null once the window has closed.
    EXPECT_FALSE(Gkala_FRM);
}

TEST_F(GoodsGroupsTest, TheGoodsRecordPicksItsGroupFromTheTree)
{
    Tnkala c;
    c.FormCreate();
    c.Edit4 = "1";
    c.FormShow();
    TnkalaForm view(c);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Group 1 is set in the record first, so that the tree has a group to open on.
    view.DbedtGkala->setCurrentIndex(view.DbedtGkala->findData(1));
    int opened = 0;
    setModalHook([&](QDialog &d) {
        auto *tree = qobject_cast<TGkala_FRMForm *>(&d);
        EXPECT_TRUE(tree);
        if (!tree)
            return 0;
        ++opened;
        tree->show();
        // Opened on the record's group, without the sub-group restriction box; a group added
        // there is chosen with Enter.
        EXPECT_EQ(tree->dbgrid1->currentItem()->text(0), QStringLiteral("خوراکی:1"));
        EXPECT_FALSE(tree->filterBox->isVisible());
        // The group is made through the form behind the window; the keys of the panel have their
        // own test above. It gets code 3, the largest code 2 plus one.
        tree->c.newGroup();
        tree->c.name = QStringLiteral("حبوبات");
        tree->c.setAccount(*subsidiaryById(mainConnection(), kStock));
        tree->c.save();
        tree->dbgrid1->setFocus();
        // Enter in the tree chooses here and closes the window, because it was opened as a picker.
        QTest::keyClick(tree->dbgrid1, Qt::Key_Return);
        EXPECT_FALSE(tree->isVisible());
        return d.result();
    });
    view.Gkala_btn->click();
    EXPECT_EQ(opened, 1);
    // The list was filled before the group existed, so it must have taken up the new row to show
    // its name and code.
    EXPECT_EQ(view.DbedtGkala->currentText(), QStringLiteral("حبوبات"));
    EXPECT_EQ(view.DbedtGkala->currentData().toInt(), 3);
    // Closing the tree keeps the group; "+" in the group list opens it too.
    setModalHook([&](QDialog &d) {
        ++opened;
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    view.DbedtGkala->setFocus();
    // The count goes from 1 to 2 through the key alone, and Escape in the tree leaves group 3 in
    // the record.
    QTest::keyClick(view.DbedtGkala, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(view.DbedtGkala->currentData().toInt(), 3);
}
