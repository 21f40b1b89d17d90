// The account tree: its two trees loaded from the chart (each node holding its key), the display
// modes of the detail tree, the commands enabled by the selected level, the group, general and
// subsidiary commands with their editors and removals, and the window offscreen by keys.
#include "TreeFixture.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/Frm_AddGrohHesabha.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "accounts/tree/Frm_GrohHesabha.h"
#include "accounts/tree/Frm_Rtion_Gtaf_Moe.h"
#include "core/ui/FormRegistry.h"
#include "accounts/tree/Registration.h"
#include "core/db/Globals.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

using namespace kdtest;

namespace {

using Tree = TFrm_GrohHesabha;

// These tests fill the chart's tables, call FormShow to load the window's two trees, select a node
// through a Change method and run a command or open an editor. Results are then read from the
// trees, from the messages shown and from the tables. Selecting comes before running, because the
// selected node decides which commands apply and which account they act on. The helpers turn a
// whole tree into text lines, so one comparison covers order, level, text and key.
class AccountTree : public TreeTest {
protected:
    // The tree as lines in pre-order: indent by level, text, "#" key.
    static QStringList lines(const AccountTreeModel &m)
    {
        // An account with text 11_x and key 30 on level 1 becomes "  11_x #30": two blanks for one
        // level, then the text and the key.
        QStringList out;
        for (AccountTreeModel::Node n : m.preOrder())
            out << QString(m.level(n) * 2, QLatin1Char(' ')) + m.text(n) + QStringLiteral(" #") + QString::number(m.key(n));
        return out;
    }
    // The key suffix exactly as lines writes it; the expected lists are built with it so that a
    // wrong key on a right text still fails.
    static QString k(int key) { return QStringLiteral(" #") + QString::number(key); }
    static QStringList shown(std::initializer_list<const char *> messages)
    {
        QStringList out;
        for (const char *m : messages)
            out << MessageAnswers::asShown(QString::fromUtf8(m));
        return out;
    }
};

TEST_F(AccountTree, AnEmptyChartGivesTwoEmptyTrees)
{
    // The fixture leaves the seeded groups in both tables, so they are deleted here to reach the
    // empty case.
    sql("DELETE FROM g_hesab");
    sql("DELETE FROM g_taf");
    Tree t;
    t.FormShow();
    EXPECT_EQ(t.TreeView1.nodeCount(), 0);
    EXPECT_EQ(t.TreeViewGTaf.nodeCount(), 0);
    EXPECT_TRUE(t.ComboBoxHesabha.isEmpty());
    // Only the two additions of a group apply.
    for (int c = 0; c < Tree::CommandCount; ++c)
        EXPECT_EQ(t.commandEnabled(Tree::Command(c)), c == Tree::NewGroup || c == Tree::NewDetailGroup) << c;
}

// Loads a small chart whose number order and key order differ, then switches the detail tree
// between showing all groups and showing only those linked to the selected subsidiary account.
TEST_F(AccountTree, GroupsAccountsAndLinksInBothDisplayModes)
{
    sql("DELETE FROM g_hesab WHERE code_ghesab > 2");
    sql("DELETE FROM g_taf");
    const int g1 = group(1), g2 = group(2);
    // A node's text is the number, an underscore and the name. It is composed by the database here
    // so that the seeded names need not be repeated.
    const QString t1 = value("SELECT code_ghesab || '_' || nam_ghesab FROM g_hesab WHERE id_ghesab = ?", {g1}).toString();
    const QString t2 = value("SELECT code_ghesab || '_' || nam_ghesab FROM g_hesab WHERE id_ghesab = ?", {g2}).toString();
    const int ka = general(40, 12345678, "هشت رقمي", 2);
    // Key 30 has number 11 and key 31 has number 5. The tree is expected to list 11 before 5, so
    // nodes stand by key and not by number.
    const int kb = general(30, 11, "صندوق", 1);
    const int kc = general(31, 5, "بانک", 1);
    const int m1 = subsidiary(kb, 2, "تنخواه");
    const int m2 = subsidiary(kb, 1, "اصلي");
    const int dg1 = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "پروژه ها", .va = 0});
    const int dg2 = add(DetailGroup{.id_gtaf = 22, .nam_gtaf = "شعب", .va = 0});
    const int ta = add(Taf{.code = 70, .cota = 3, .sharh = "پروژه الف", .como = 0, .codgtaf = dg1});
    const int tb = add(Taf{.code = 71, .cota = 1, .sharh = "پروژه ب", .como = 0, .codgtaf = dg1});
    const int tc = add(Taf{.code = 72, .cota = 1, .sharh = "مرکز", .como = 0, .codgtaf = dg2});
    const int s1 = add(Taf2{.codetaf2 = 90, .cotaf2 = 2, .sharh = "فاز يک", .codtaf = ta});
    const int s2 = add(Taf2{.codetaf2 = 91, .cotaf2 = 1, .sharh = "فاز دو", .codtaf = tb});
    // Without a parent detail account this one has no place in the tree, and the expected lines
    // leave it out.
    const int s3 = add(Taf2{.codetaf2 = 92, .cotaf2 = 5, .sharh = "آزاد"});
    // The only link in this test: m2 reaches the second group, while m1 and the first group stay
    // without any.
    ASSERT_TRUE(allowDetailGroup(m2, dg2));
    Tree t;
    t.FormShow();
    EXPECT_EQ(lines(t.TreeView1), (QStringList{t1 + k(g1), "  11_صندوق" + k(kb), "    2_تنخواه" + k(m1), "    1_اصلي" + k(m2),
                                               "  5_بانک" + k(kc), t2 + k(g2), "  12345678_هشت رقمي" + k(ka)}));
    // The combo list holds the texts of the account groups alone, in the tree's order.
    EXPECT_EQ(t.ComboBoxHesabha, (QStringList{t1, t2}));
    // Every detail account shows its own second-level accounts; free ones have no node.
    const QStringList all{"پروژه ها" + k(dg1), "  3_پروژه الف" + k(ta), "    2_فاز يک" + k(s1), "  1_پروژه ب" + k(tb),
                          "    1_فاز دو" + k(s2), "شعب" + k(dg2), "  1_مرکز" + k(tc)};
    EXPECT_EQ(lines(t.TreeViewGTaf), all);
    (void)s3;

    // Linked mode: the groups of the selected subsidiary account; other levels empty the tree.
    t.ShowTheG_TafFromMOinClick();
    // Nothing is selected yet, so the linked mode has no account to follow and shows no groups.
    EXPECT_EQ(t.TreeViewGTaf.nodeCount(), 0);
    struct Case {
        const char *node;
        QStringList expected;
    };
    // The linked account comes first and again last, with an unsuited level and an unlinked
    // account between them, to show that an emptied tree fills again.
    const Case cases[] = {
        {"1_اصلي", {"شعب" + k(dg2), "  1_مرکز" + k(tc)}},
        {"11_صندوق", {}},
        {"2_تنخواه", {}},
        {"1_اصلي", {"شعب" + k(dg2), "  1_مرکز" + k(tc)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        t.TreeView1Change(find(t.TreeView1, QString::fromUtf8(c.node)));
        EXPECT_EQ(lines(t.TreeViewGTaf), c.expected);
        // The link command depends on the level and not on existing links, so it is enabled for
        // the unlinked account too. The underscore in the prefix keeps 11_ from passing as 1_.
        EXPECT_EQ(t.commandEnabled(Tree::LinkDetailGroups), QString::fromUtf8(c.node).startsWith("1_") || QString::fromUtf8(c.node).startsWith("2_"));
    }
    t.ShowTheAllG_TafClick();
    // Leaving the linked mode must bring back the full tree, although a subsidiary account is
    // still selected.
    EXPECT_EQ(lines(t.TreeViewGTaf), all);

    // The key of an eight-digit account is its node's, not read back from the text.
    EXPECT_EQ(Tree::GetTreeieewTextForCodHesabHa(QStringLiteral("12345678_هشت رقمي")), -1);
    EXPECT_EQ(t.TreeView1.key(find(t.TreeView1, "12345678_هشت رقمي")), ka);
}

// Nodes are put into a loaded tree with key 0, their rows are stored afterwards, and a second
// reading must give the existing nodes their keys without rebuilding or reordering the tree.
TEST_F(AccountTree, KeysAreReadAgainInPlaceAfterNodesAddedByHand)
{
    sql("DELETE FROM g_taf");
    const int dg = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "پروژه ها", .va = 0});
    const int ta = add(Taf{.code = 70, .cota = 3, .sharh = "الف", .como = 0, .codgtaf = dg});
    // Its key 30 is below the 70 of the account added before it, so the loaded tree shows this one
    // first.
    const int tc = add(Taf{.code = 30, .cota = 5, .sharh = "ج", .como = 0, .codgtaf = dg});
    Tree t;
    t.FormShow();
    const AccountTreeModel::Node group = find(t.TreeViewGTaf, "پروژه ها");
    // An editor adds its node with no key yet; its row's key (from the identity) is not the
    // group's largest, so no place in key order tells the nodes apart: their texts do.
    const AccountTreeModel::Node added = t.TreeViewGTaf.addChild(group, QStringLiteral("4_ب"), 0);
    // The number and name must make up the same text as the node, 4_ and the name, since that text
    // is what joins row and node.
    const int tb = add(Taf{.cota = 4, .sharh = "ب", .como = 0, .codgtaf = dg});
    // Hangs under a node that has no key itself yet, so the new keys have to be found on two
    // levels in one reading.
    const AccountTreeModel::Node second = t.TreeViewGTaf.addChild(added, QStringLiteral("1_يک"), 0);
    const int s = add(Taf2{.cotaf2 = 1, .sharh = "يک", .codtaf = tb});
    t.QueryToTreeView_GTaf_array();
    // The handles taken before the reading are used again: the nodes are the same ones, now with
    // keys.
    EXPECT_EQ(t.TreeViewGTaf.key(added), tb);
    EXPECT_EQ(t.TreeViewGTaf.key(second), s);
    EXPECT_EQ(t.TreeViewGTaf.key(find(t.TreeViewGTaf, "3_الف")), ta);
    // The added node stays last, where it was put by hand, with its child beneath it.
    EXPECT_EQ(lines(t.TreeViewGTaf),
              (QStringList{"پروژه ها" + k(dg), "  5_ج" + k(tc), "  3_الف" + k(ta), "  4_ب" + k(tb), "    1_يک" + k(s)}));
}

// Builds one node for each kind of case in both trees, selects them in turn and compares the
// enabled commands with a list. Afterwards it checks how a number is read from a node's text and
// how a node is selected by text.
TEST_F(AccountTree, CommandsFollowTheSelectedLevel)
{
    sql("DELETE FROM g_taf WHERE id_gtaf <> 20");
    const int kb = general(30, 11, "صندوق", 1);
    const int m = subsidiary(kb, 1, "اصلي");
    (void)m;
    const int fixed = 20;
    // The deletion above spares key 20; the insert covers a company that has no such group, and
    // the conflict clause leaves an existing one alone.
    sql("INSERT INTO g_taf (id_gtaf, nam_gtaf, va) VALUES (20, 'ثابت', 0) ON CONFLICT DO NOTHING");
    // Key 21 is the first beyond the fixed groups, so unlike key 20 it can be edited and removed.
    const int own = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "آزاد", .va = 0});
    const int ta = add(Taf{.code = 70, .cota = 3, .sharh = "الف", .como = 0, .codgtaf = own});
    add(Taf2{.codetaf2 = 90, .cotaf2 = 2, .sharh = "ب", .codtaf = ta});
    const int persons = add(DetailGroup{.id_gtaf = 22, .nam_gtaf = "اشخاص", .va = 1});
    add(Taf{.code = 71, .cota = 7, .sharh = "علي", .como = 0, .codgtaf = persons, .va = 1});
    sql("INSERT INTO g_taf (id_gtaf, nam_gtaf, va) VALUES (2, 'کالاها', 0) ON CONFLICT DO NOTHING");
    // This account differs from the one under the person group in what it allows: a new
    // second-level account is not among its commands.
    add(Taf{.code = 72, .cota = 4, .sharh = "لوازم", .como = 0, .codgtaf = 2, .va = 5});
    (void)fixed;
    Tree t;
    t.FormShow();
    using C = Tree::Command;
    struct Case {
        const char *node;
        bool detailTree;
        QList<C> enabled;   // beside the two group additions
    };
    const QString groupText = value("SELECT code_ghesab || '_' || nam_ghesab FROM g_hesab WHERE code_ghesab = 1").toString();
    // The cases hold plain pointers into these bytes, so the array must be kept in a variable that
    // lives as long as they do.
    const QByteArray g = groupText.toUtf8();
    const Case cases[] = {
        {g.constData(), false, {Tree::EditGroup, Tree::RemoveGroup, Tree::NewGeneral}},
        {"11_صندوق", false, {Tree::EditGeneral, Tree::RemoveGeneral, Tree::NewSubsidiary}},
        {"1_اصلي", false, {Tree::EditSubsidiary, Tree::RemoveSubsidiary, Tree::LinkDetailGroups}},
        // Groups of key 20 or less are neither changed nor removed from the tree.
        {"ثابت", true, {Tree::NewDetail}},
        {"آزاد", true, {Tree::EditDetailGroup, Tree::RemoveDetailGroup, Tree::NewDetail}},
        {"3_الف", true, {Tree::EditDetail, Tree::RemoveDetail, Tree::NewSecondLevel}},
        {"2_ب", true, {Tree::EditSecondLevel, Tree::RemoveSecondLevel}},
        // The accounts of persons and of the records' groups go to their records' editors; a
        // goods group's account takes no second-level account here.
        {"اشخاص", true, {Tree::EditDetailGroup, Tree::RemoveDetailGroup, Tree::NewDetail}},
        {"7_علي", true, {Tree::EditDetail, Tree::RemoveDetail, Tree::NewSecondLevel}},
        {"کالاها", true, {Tree::NewDetail}},
        {"4_لوازم", true, {Tree::EditDetail, Tree::RemoveDetail}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        if (c.detailTree)
            t.TreeViewGTafChange(find(t.TreeViewGTaf, QString::fromUtf8(c.node)));
        else
            t.TreeView1Change(find(t.TreeView1, QString::fromUtf8(c.node)));
        for (int i = 0; i < Tree::CommandCount; ++i) {
            const C command = C(i);
            // Only commands of the tree the node belongs to are compared; the other tree's
            // commands depend on a selection left by an earlier case.
            const bool onItsTree = Tree::onDetailTree(command) == c.detailTree;
            if (!onItsTree)
                continue;
            // The two group additions need no selection, so they are expected wherever they are
            // built and are left out of the lists.
            const bool expected = command == Tree::NewGroup || command == Tree::NewDetailGroup ? Tree::commandBuilt(command)
                                                                                             : c.enabled.contains(command);
            EXPECT_EQ(t.commandEnabled(command), expected) << Tree::caption(command).toStdString();
        }
    }
    // At most six digits are read before the underscore. Six give 123456 and surrounding blanks
    // are dropped, but seven give -1, and no digits at all give 0.
    EXPECT_EQ(Tree::GetTreeieewTextForCodHesabHa(QStringLiteral("12_نام")), 12);
    EXPECT_EQ(Tree::GetTreeieewTextForCodHesabHa(QStringLiteral("123456_نام")), 123456);
    EXPECT_EQ(Tree::GetTreeieewTextForCodHesabHa(QStringLiteral(" 1234 _نام")), 1234);
    EXPECT_EQ(Tree::GetTreeieewTextForCodHesabHa(QStringLiteral("1234567_نام")), -1);
    EXPECT_EQ(Tree::GetTreeieewTextForCodHesabHa(QStringLiteral("_نام")), 0);
    // Blanks around the text do not hinder the match, and the node found becomes the selected one;
    // an unknown text answers false.
    EXPECT_TRUE(t.SelectNodeByText(QStringLiteral("  11_صندوق ")));
    EXPECT_EQ(t.TreeView1.key(t.selectedHesab), kb);
    EXPECT_FALSE(t.SelectNodeByText(QStringLiteral("99_نيست")));
}

// One window and one database run through all the cases, so they build on each other. A case
// compares the messages in order, the row in the table and the node in the tree; at the end the
// audit rows of the three successful removals are checked.
TEST_F(AccountTree, RemovalsRefuseInOrderAndRemoveWithTheirAuditRows)
{
    sql("DELETE FROM g_hesab WHERE code_ghesab > 3");
    // Groups 1 and 2 get two general accounts apiece and group 3 none, which is why the refusal
    // for group 1 speaks of 2 and group 3 can go.
    const int posted = general(30, 11, "صندوق", 1);
    const int two = general(31, 12, "بانک", 1);
    subsidiary(two, 1, "ملت");
    subsidiary(two, 2, "ملي");
    const int used = subsidiary(posted, 1, "اصلي");
    const int free = subsidiary(posted, 2, "فرعي");
    const int dg = add(DetailGroup{.nam_gtaf = "بي حساب", .va = 0});
    // The link belongs to the subsidiary account that will be removed, and must go with it.
    ASSERT_TRUE(allowDetailGroup(free, dg));
    post(posted, used);
    const int emptyGeneral = general(32, 13, "خالي", 2);
    // Key 5 is among the first eleven, which are refused for their key although the account has
    // nothing under it.
    const int seeded = general(5, 14, "پايه", 2);
    const QString g1 = value("SELECT code_ghesab || '_' || nam_ghesab FROM g_hesab WHERE code_ghesab = 1").toString();
    const QString g3 = value("SELECT code_ghesab || '_' || nam_ghesab FROM g_hesab WHERE code_ghesab = 3").toString();
    const int g3key = group(3);
    const int g3code = 3;
    Tree t;
    t.FormShow();
    const QString question = QStringLiteral("آيا رديف انتخاب شده حذف شود؟\n");
    struct Case {
        const char *what;
        QString node;
        Tree::Command command;
        // One answer per message expected: 1 agrees or acknowledges, 2 declines. {1, 1} therefore
        // confirms the question and closes the result that follows.
        QList<int> answers;
        QStringList messages;   // after the question, when asked
        bool asked;
        bool removed;
        const char *remaining;  // a count of the row after
        QVariantList values;
    };
    // The empty general account appears twice: declined first, so it must survive, and removed
    // later. The account with voucher lines is refused before any question is asked, and so has
    // one answer only.
    const Case cases[] = {
        {"a group with general accounts", g1, Tree::RemoveGroup, {1, 1},
         {"گروه حساب انتخاب شده داراي \n2   حساب كل ميباشد و امكان حذف آن نميباشد "}, true, false,
         "SELECT count(*) FROM g_hesab WHERE code_ghesab = 1", {}},
        {"the question answered no", "13_خالي", Tree::RemoveGeneral, {2}, {}, true, false, "SELECT count(*) FROM ko WHERE code = ?",
         {emptyGeneral}},
        {"a general account with two subsidiary accounts", "12_بانک", Tree::RemoveGeneral, {1, 1},
         {"حساب كل ذكر شده داراي \n2 حساب معين ميباشد و امكان حذف آن نميباشد "}, true, false,
         "SELECT count(*) FROM ko WHERE code = ?", {two}},
        {"one of the first eleven accounts", "14_پايه", Tree::RemoveGeneral, {1, 1}, {"اين حسابها را نمي توان حذف كنيد"}, true, false,
         "SELECT count(*) FROM ko WHERE code = ?", {seeded}},
        {"a subsidiary account with voucher lines", "1_اصلي", Tree::RemoveSubsidiary, {1},
         {"کد معین داراي گردش حساب مي باشند و امکان حذف وجود ندارد"}, false, false, "SELECT count(*) FROM moe WHERE code = ?",
         {used}},
        {"a subsidiary account and its links", "2_فرعي", Tree::RemoveSubsidiary, {1, 1}, {"حذف با موفيت انجام شد"}, true, true,
         "SELECT count(*) FROM moe WHERE code = ?", {free}},
        {"a general account", "13_خالي", Tree::RemoveGeneral, {1, 1}, {"حذف با موفيت انجام شد"}, true, true,
         "SELECT count(*) FROM ko WHERE code = ?", {emptyGeneral}},
        {"an empty group", g3, Tree::RemoveGroup, {1, 1}, {" گروه مورد نظر با موفقيت حذف شد "}, true, true,
         "SELECT count(*) FROM g_hesab WHERE code_ghesab = 3", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Looked up anew for each case, because earlier removals have changed the tree.
        const AccountTreeModel::Node node = find(t.TreeView1, c.node);
        ASSERT_TRUE(node);
        t.TreeView1Change(node);
        // Lives for one case, so the texts collected belong to this command alone.
        MessageAnswers answers(c.answers);
        t.run(c.command);
        QStringList expected;
        // The question ends in a line break and is followed by the node's own text, so it names
        // the account about to be removed.
        if (c.asked)
            expected << MessageAnswers::asShown(question + c.node);
        for (const QString &m : c.messages)
            expected << MessageAnswers::asShown(m);
        EXPECT_EQ(answers.texts(), expected);
        // Table and tree are checked together with the next line: a refused removal keeps both the
        // row and the node, a successful one loses both.
        EXPECT_EQ(value(QString::fromUtf8(c.remaining), c.values).toInt(), c.removed ? 0 : 1);
        EXPECT_EQ(find(t.TreeView1, c.node) != 0, !c.removed);
    }
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe WHERE id_moin = ?", {free}).toInt(), 0);
    struct Event {
        int code, number;
    };
    // The audit number is not the same kind of value throughout: the general account is recorded
    // by its number 13 and not its key 32, the subsidiary by its key, the group by its number 3. A
    // count of one shows that the refusals added no row of these kinds.
    for (const Event &e : {Event{95, 13}, Event{98, free}, Event{357, g3code}}) {
        EXPECT_EQ(events(e.code), 1) << e.code;
        EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = ?", {e.code}).toInt(), e.number) << e.code;
    }
    (void)g3key;
    // The keys still stand where the nodes are.
    EXPECT_EQ(t.TreeView1.key(find(t.TreeView1, "12_بانک")), two);
}

// The group is empty when the tree is loaded and when the question appears. A second connection
// adds an account before the answer is given, so the removal has to count again in the database
// and not rely on the tree.
TEST_F(AccountTree, AGeneralAccountAddedByAnotherWorkstationStopsTheGroupsRemoval)
{
    sql("DELETE FROM g_hesab WHERE code_ghesab > 3");
    const QString g3 = value("SELECT code_ghesab || '_' || nam_ghesab FROM g_hesab WHERE code_ghesab = 3").toString();
    const int g3key = group(3);
    Tree t;
    t.FormShow();
    t.TreeView1Change(find(t.TreeView1, g3));
    chart::beforeWrite = [&] { chart::beforeWrite = nullptr; };
    MessageAnswers answers({1, 1});
    // Runs while a message is open. The size test lets the insert happen during the first message
    // only, since the refusal that follows is a message too.
    answers.whileAsked([&](const FarsiMessageHook::Request &) {
        if (answers.seen().size() == 1)
            EXPECT_EQ(onOther("INSERT INTO ko (cod, name, gko) VALUES (77, 'ديگري', ?)", {g3key}), "");
    });
    t.run(Tree::RemoveGroup);
    // The second message counts 1 general account, the one this window has never loaded.
    EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(QStringLiteral("گروه حساب انتخاب شده داراي \n1   حساب كل ميباشد و امكان حذف آن نميباشد ")));
    EXPECT_EQ(value("SELECT count(*) FROM g_hesab WHERE id_ghesab = ?", {g3key}).toInt(), 1);
}

// The callback plays the user in the editors that the tree opens: it fills the fields, saves and
// hands back the save's result. The test then looks at how the tree shows the new or changed row,
// going down from group to general to subsidiary account.
TEST_F(AccountTree, EditorsOpenedFromTheTreeUpdateItsNodes)
{
    sql("DELETE FROM g_hesab WHERE code_ghesab > 3");
    const int kb = general(30, 11, "صندوق", 1);
    Tree t;
    t.FormShow();
    QStringList opened;
    t.answerSubs([&](const QString &className, QObject &sub) {
        // Kept in order, so the end of the test can tell that each command opened its editor once
        // and nothing else.
        opened << className;
        if (auto *g = qobject_cast<TFrm_AddGrohHesabha *>(&sub)) {
            MessageAnswers answers({1});
            g->FormShow();
            // The same editor serves adding and changing. When changing, only the name is written,
            // so the number 40 must come from the stored row.
            if (g->isNew()) {
                g->Ecode_Ghesab = QStringLiteral("40");
                g->ENam_Ghesab = QStringLiteral("گروه تازه");
            } else {
                g->ENam_Ghesab = QStringLiteral("نام تازه");
            }
            return g->taeedClick();
        }
        if (auto *k = qobject_cast<TFrm_SabtHesabhayKol *>(&sub)) {
            MessageAnswers answers({1});
            k->FormShow();
            EXPECT_EQ(k->KodVa, 1);
            if (k->isNew()) {
                k->Edit1 = QStringLiteral("21");
                k->Edit2 = QStringLiteral("بانک");
            } else {
                // The editor opens already filled from the selected node, with the account's
                // number shown and its key held behind it.
                EXPECT_EQ(k->Edit1, "11");
                EXPECT_EQ(k->CodeFromKo, kb);
                k->Edit2 = QStringLiteral("صندوق مرکزي");
            }
            return k->BitBtn6Click();
        }
        if (auto *m = qobject_cast<TFrm_SabtMoein *>(&sub)) {
            MessageAnswers answers({1});
            m->FormShow();
            EXPECT_EQ(m->Kodva, 1);
            m->Edit4 = QStringLiteral("3");
            m->Edit5 = QStringLiteral("تنخواه");
            return m->BitBtn1Click();
        }
        // An editor of another class counts as not saved.
        return false;
    });
    t.run(Tree::NewGroup);
    // The new group's key is given by the database, so it is read from there and compared with the
    // node's key.
    const int newGroup = value("SELECT id_ghesab FROM g_hesab WHERE code_ghesab = 40").toInt();
    ASSERT_GT(newGroup, 0);
    const AccountTreeModel::Node groupNode = find(t.TreeView1, "40_گروه تازه");
    ASSERT_TRUE(groupNode);
    EXPECT_EQ(t.TreeView1.key(groupNode), newGroup);
    EXPECT_EQ(t.ComboBoxHesabha.last(), "40_گروه تازه");

    t.TreeView1Change(groupNode);
    t.run(Tree::EditGroup);
    // Read through the handle taken before the edit: the node's text was replaced in place, the
    // node itself kept.
    EXPECT_EQ(t.TreeView1.text(groupNode), "40_نام تازه");

    t.TreeView1Change(find(t.TreeView1, "40_نام تازه"));
    t.run(Tree::NewGeneral);
    // The tree read again, the saved account selected.
    ASSERT_TRUE(t.selectedHesab);
    EXPECT_EQ(t.TreeView1.text(t.selectedHesab), "21_بانک");
    EXPECT_EQ(t.TreeView1.key(t.selectedHesab), value("SELECT code FROM ko WHERE cod = 21").toInt());
    // The account was added while group 40 was selected and must hang under it, not under the
    // group of account 11.
    EXPECT_EQ(t.TreeView1.key(t.TreeView1.parentOf(t.selectedHesab)), newGroup);

    t.TreeView1Change(find(t.TreeView1, "11_صندوق"));
    t.run(Tree::EditGeneral);
    // The edited account is still the selected one, and the next command adds its subsidiary
    // account under it.
    EXPECT_EQ(t.TreeView1.text(t.selectedHesab), "11_صندوق مرکزي");

    t.run(Tree::NewSubsidiary);
    EXPECT_EQ(t.TreeView1.text(t.selectedHesab), "3_تنخواه");
    EXPECT_EQ(t.TreeView1.key(t.selectedHesab), value("SELECT code FROM moe WHERE coko = ? AND como = 3", {kb}).toInt());
    EXPECT_EQ(opened, (QStringList{"TFrm_AddGrohHesabha", "TFrm_AddGrohHesabha", "TFrm_SabtHesabhayKol", "TFrm_SabtHesabhayKol",
                                   "TFrm_SabtMoein"}));
}

// Runs every command on a general and on a subsidiary account, including those not enabled there,
// and expects no editor, no message and no change.
TEST_F(AccountTree, AReadOnlyYearChangesNothingAndSaysNothing)
{
    const int kb = general(30, 11, "صندوق", 1);
    subsidiary(kb, 1, "اصلي");
    Tree t;
    t.FormShow();
    // Set after the rows are written and the tree is loaded, so only the commands meet the
    // read-only year.
    session().FiscalYearReadOnly = true;
    t.answerSubs([](const QString &, QObject &) {
        ADD_FAILURE() << "an editor opened";
        return false;
    });
    const QStringList before = lines(t.TreeView1);
    // Given no answers, it merely collects what is shown; one message of any kind would make the
    // list below non-empty.
    MessageAnswers none;
    for (const char *node : {"11_صندوق", "1_اصلي"}) {
        t.TreeView1Change(find(t.TreeView1, QString::fromUtf8(node)));
        for (int c = 0; c < Tree::CommandCount; ++c)
            t.run(Tree::Command(c));
    }
    EXPECT_TRUE(none.texts().isEmpty());
    EXPECT_EQ(lines(t.TreeView1), before);
    EXPECT_EQ(value("SELECT count(*) FROM ko WHERE code = ?", {kb}).toInt(), 1);
}

// Shows the real window on top of the same tree object and drives it by keys, menu and buttons.
// Here view.TreeView1 is the widget and t.TreeView1 the tree it shows, so moving in the first must
// change the selection kept in t.
TEST_F(AccountTree, TheWindowOffscreenByKeysAndItsButtonBar)
{
    sql("DELETE FROM g_hesab WHERE code_ghesab > 3");
    const int kb = general(30, 11, "صندوق", 1);
    subsidiary(kb, 1, "اصلي");
    subsidiary(kb, 2, "تنخواه");
    const int dg = add(DetailGroup{.nam_gtaf = "پروژه ها", .va = 0});
    const int ta = add(Taf{.cota = 3, .sharh = "پروژه الف", .como = 0, .codgtaf = dg});
    add(Taf2{.cotaf2 = 1, .sharh = "فاز يک", .codtaf = ta});
    Tree t;
    TFrm_GrohHesabhaForm view(t);
    view.show();
    // Key presses go to the active window's focus widget, so the window is activated and the tree
    // focused before the first key.
    activate(view);
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768);
    EXPECT_EQ(Frm_GrohHesabha, &t);
    // Down steps over visible rows only. With the groups open, Home reaches the first group and
    // Down its first general account; closed, Down would go to the next group.
    view.TreeView1->expandAll();
    view.TreeViewGTaf->expandAll();
    view.TreeView1->setFocus();
    QApplication::processEvents();
    // Down walks the account tree; the menu lists only what applies.
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    EXPECT_EQ(t.TreeView1.text(t.selectedHesab), "11_صندوق");
    // Sets up the menu for the current selection without opening it, so its actions can be read
    // directly.
    view.prepareMenu(view.PopupMenu1);
    QStringList visible;
    for (QAction *a : view.PopupMenu1->actions())
        if (!a->isSeparator() && a->isVisible())
            visible << a->text();
    // For a general account the list holds the group addition, its own three commands and the two
    // display modes.
    EXPECT_EQ(visible, (QStringList{"ايجاد گروه حسابهاي جديد", "ويرايش حساب كل", "حذف حساب كل", "اضافه کردن کدهاي معين",
                                    "نمايش گروه هاي تفصيلي مربوط به اين حساب", "نمايش تمام گروه هاي تفصيلي"}));
    grab(view, "account_tree");
    {
        // F7 in the tree: the removal's question, answered no.
        MessageAnswers answers({2});
        press(Qt::Key_F7);
        // The question is the only message: after the answer no, nothing is removed and nothing
        // more is said.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("آيا رديف انتخاب شده حذف شود؟\n11_صندوق"))});
    }
    // The button bar answers by the tree in focus.
    struct Case {
        const char *button;
        QWidget *focus;
        const char *message;
    };
    // The selection is still a general account, which fits none of these buttons, so they answer
    // with a request to choose the right level. The focus is set per case because the bar looks at
    // the tree in focus.
    const Case cases[] = {
        {"bar_0_1", view.TreeView1, "لطفا گروه حساب مورد نظر را اتنخاب کنيد"},
        {"bar_0_1", view.TreeViewGTaf, "لطفا گروه حساب مورد نظر را اتنخاب کنيد"},
        {"bar_2_1", view.TreeViewGTaf, "لطفا حساب معين مربوطه را انتخاب کنيد"},
        {"bar_1_0", view.TreeView1, "لطفا گروه حساب کل را که ميخواهيد حساب کل در آن ايجاد کنيد را انتخاب کنيد"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        c.focus->setFocus();
        QApplication::processEvents();
        MessageAnswers answers({1});
        auto *b = view.findChild<QPushButton *>(QString::fromLatin1(c.button));
        // Stops the test if no button has this object name, before the pointer is used.
        ASSERT_TRUE(b);
        b->click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
    }
}

}

namespace {

// Opens the links editor on one subsidiary account, saves different ticks and checks both the
// stored pairs and the detail tree, which is in linked mode and must follow each save. The cases
// run in order on the same rows, so each starts from what the one before stored.
TEST_F(AccountTree, TheLinksEditorSavesTheTickedGroupsAndTheTreeFollows)
{
    sql("DELETE FROM g_taf");
    const int kb = general(30, 11, "صندوق", 1);
    const int moe = subsidiary(kb, 1, "اصلي");
    const int other = subsidiary(kb, 2, "فرعي");
    const int g1 = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "الف", .va = 0});
    const int g2 = add(DetailGroup{.id_gtaf = 22, .nam_gtaf = "ب", .va = 0});
    const int g3 = add(DetailGroup{.id_gtaf = 23, .nam_gtaf = "پ", .va = 0});
    // A pair stored twice collapses into one row.
    ASSERT_TRUE(allowDetailGroup(moe, g1));
    ASSERT_TRUE(allowDetailGroup(moe, g1));
    // The other account's link must come through every save unchanged; it closes each of the
    // expected strings.
    ASSERT_TRUE(allowDetailGroup(other, g2));
    Tree t;
    t.FormShow();
    t.ShowTheG_TafFromMOinClick();
    t.TreeView1Change(find(t.TreeView1, "1_اصلي"));
    // Before the first save the doubled pair shows the same group twice.
    EXPECT_EQ(lines(t.TreeViewGTaf), (QStringList{"الف" + k(g1), "الف" + k(g1)}));
    // Puts all the pairs into one string, such as 5:21,6:22 for accounts 5 and 6, sorted so that
    // the order of saving does not matter. It covers both accounts, so a save reaching too far
    // would show.
    const QString links = QStringLiteral("SELECT string_agg(id_moin || ':' || id_gtaf, ',' ORDER BY id_moin, id_gtaf) FROM rtion_gtaf_moe");
    struct Case {
        const char *what;
        QList<bool> ticks;   // g1, g2, g3; empty: as shown
        QStringList tree;
        QString stored;
    };
    const QString M = QString::number(moe) + ':', O = QString::number(other) + ':' + QString::number(g2);
    const Case cases[] = {
        {"saved as shown", {}, {"الف" + k(g1)}, M + QString::number(g1) + ',' + O},
        {"two others ticked", {false, true, true}, {"ب" + k(g2), "پ" + k(g3)}, M + QString::number(g2) + ',' + M + QString::number(g3) + ',' + O},
        {"none ticked", {false, false, false}, {}, O},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t.answerSubs([&](const QString &className, QObject &sub) {
            EXPECT_EQ(className, "TFrm_Rtion_Gtaf_Moe");
            // Within the callback this name hides the query text above; the comparison after the
            // run uses the query again.
            auto &links = static_cast<TFrm_Rtion_Gtaf_Moe &>(sub);
            EXPECT_EQ(links.CodeFromMoin, moe);
            links.FormShow();
            // All three groups are offered, linked or not, in the order of the ticks in the cases.
            EXPECT_EQ(links.CheckListBox1.size(), 3);
            for (int i = 0; i < int(c.ticks.size()); ++i)
                links.setTicked(i, c.ticks[i]);
            MessageAnswers answers({1});
            links.SabtClick();
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("ثبت اطلاعات با موفقيت انجام شد"))});
            // The save itself closes the editor, and the tree is told so through this result.
            return links.closed;
        });
        t.run(Tree::LinkDetailGroups);
        // The command reads the linked groups again by itself; the account is not selected a
        // second time.
        EXPECT_EQ(lines(t.TreeViewGTaf), c.tree);
        EXPECT_EQ(value(links).toString(), c.stored);
    }
    // The cheque forms open it by its class with the account in the set-up.
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("TFrm_Rtion_Gtaf_Moe")));
}

}
