// The detail accounts that other records own, from the tree: each group's command opens the
// record's editor (answered unseen, or the bank editor through its registered view by keys), the
// record, its detail account, `codtaf` and the link are saved together, and the node follows.
#include "TreeFixture.h"
#include "accounts/tree/Frm_GrohHesabha.h"
#include "accounts/tree/OwnerEditors.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "parties/Form2.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"
#include "treasury/banks/n_bank.h"
#include "treasury/expenses/ExpenseStore.h"
#include "treasury/expenses/IncomeStore.h"

#include "core/db/Connections.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QLineEdit>
#include <QPushButton>

using namespace kdtest;

namespace {

using Tree = TFrm_GrohHesabha;

// These tests play the user of the account tree: they select a node, run a command, and fill in
// the editor that the command opens. SetUp lays down the fixed groups, one subsidiary account
// `moe`, and a picker that always chooses it. The tree hands each editor to a callback set with
// answerSubs, which types values, saves, and reports whether the editor was accepted. Afterwards
// the tests compare the messages shown, the tree's nodes and the stored rows, which must agree
// with one another. One test instead drives the editors' own windows by keys, without the tree.
class OwnerEditors : public TreeTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested for before the database is used.
        TreeTest::SetUp();
        if (HasFatalFailure())
            return;
        // Each group's `va` is the owner kind its accounts carry. An expense account in group 4 is
        // stored with va 3, and an income account in group 5 with va 4.
        const struct {
            int id;
            const char *name;
            int va;
        } fixed[] = {{2, "گروه کالاها", 5}, {3, "بانکها", 2}, {4, "هزينه ها", 3}, {5, "درآمدها", 4}};
        // A group is added only when its key is absent, so a schema that already has these groups
        // keeps its own rows. The key is bound twice, once to insert and once to test.
        for (const auto &g : fixed)
            sql("INSERT INTO g_taf (id_gtaf, nam_gtaf, va) SELECT ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM g_taf WHERE id_gtaf = ?)",
                {g.id, QString::fromUtf8(g.name), g.va, g.id});
        ko = general(30, 61, "هزينه هاي عمومي");
        moe = subsidiary(ko, 6101, "اجاره");
        // The chart window as the subsidiary picker: it stands on `moe`.
        Pickers::registerPicker(PickKind::Account, [this](const PickRequest &r) {
            // A request that says nothing about "details" counts as asking for them, so the caller
            // must switch them off explicitly to make this false.
            detailsAsked = r.options.value(QStringLiteral("details"), true).toBool();
            // Two different values are called code here: the outer one is the account's number as
            // text, while the row's "code" is its database key. The number appears in the row as
            // "como".
            return PickedRow{.chosen = true, .code = "6101", .name = "اجاره",
                             .row = {{"code", moe}, {"como", 6101}, {"sharh", "اجاره"}}};
        });
    }
    void TearDown() override
    {
        // The picker's lambda holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        Pickers::removePicker(PickKind::Account);
        TreeTest::TearDown();
    }
    void select(Tree &t, const QString &text)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on with whatever node
        // was selected before.
        const AccountTreeModel::Node n = find(t.TreeViewGTaf, text);
        ASSERT_TRUE(n) << text.toStdString();
        // The change handler is called directly, as a click on the node would do, so that the
        // tree's commands act on this node.
        t.TreeViewGTafChange(n);
    }
    // Expected texts pass through the same conversion as recorded ones, since a message may be
    // shown in a different form from its constant.
    static QString shown(const QString &m) { return MessageAnswers::asShown(m); }
    // Runs a statement outside the bound-value path (definitions).
    void ddl(const QString &statement) { EXPECT_TRUE(QSqlQuery(mainConnection()).exec(statement)) << statement.toStdString(); }
    int ko = 0, moe = 0;
    // It starts true, so finding it false proves that the picker was really asked, and asked
    // without the detail lists.
    bool detailsAsked = true;
};

TEST_F(OwnerEditors, ExpenseAndIncomeItemsSaveWithTheirAccountAndTheNodeFollows)
{
    Tree t;
    t.FormShow();
    QStringList opened;
    // What the editor is given to type, by class.
    std::function<void(QObject &)> type;
    // The callback captures `type` by reference, so each step swaps in its own typing. It answers
    // true even when the step saves nothing, so the tree cannot add a node on that answer alone.
    t.answerSubs([&](const QString &className, QObject &sub) {
        opened << className;
        type(sub);
        return true;
    });
    struct Step {
        const char *what, *select;
        Tree::Command command;
        std::function<void(QObject &)> type;
        QStringList messages;
        const char *node;   // the node afterwards; empty: none added or changed
    };
    // The blanks around the text belong to the message and are compared too.
    const QString saved = QStringLiteral("                  ثبت انجام شد             ");
    // The steps build on one another: the first stores code 15, the second renames that item, and
    // the fourth tries to take 15 again.
    const Step steps[] = {
        {"a new expense item proposes the next code and takes a typed one", "هزينه ها", Tree::NewDetail,
         [this](QObject &o) {
             // The cast is unchecked. It holds only because the selected group decides which
             // editor the command opens, so a step's group and its class must be changed together.
             auto &e = static_cast<TFrm_SabtHazieneh &>(o);
             // CodVa is 1 when the editor opens for a new item and 2 when it opens to change one.
             EXPECT_EQ(e.CodVa, 1);
             // No item with a positive code exists yet, so the proposal is 1; typing 15 below
             // shows that it can be overruled.
             EXPECT_EQ(e.code_edt, "1");
             e.FormShow();
             EXPECT_EQ(e.edtMoein, "0");
             e.btnMoeinClick();
             EXPECT_EQ(e.lbMoeinName, "اجاره");
             EXPECT_FALSE(detailsAsked) << "the chart window without its detail lists";
             e.code_edt = "15";
             e.Edit1 = "اجاره دفتر";
             e.BitBtn3Click();
             // After a save KodEdit is 1 for a new item and 2 for a changed one; it stays 0 when
             // nothing was stored. StrEdit is the node's new text, the code and the description
             // joined by "_".
             EXPECT_EQ(e.KodEdit, 1);
             EXPECT_EQ(e.StrEdit, "15_اجاره دفتر");
             EXPECT_TRUE(e.closed);
         },
         {saved}, "15_اجاره دفتر"},
        {"changing it keeps its account", "15_اجاره دفتر", Tree::EditDetail,
         [](QObject &o) {
             auto &e = static_cast<TFrm_SabtHazieneh &>(o);
             EXPECT_EQ(e.CodVa, 2);
             // The code cannot be retyped during a change, so the item keeps the number its
             // account was given.
             EXPECT_FALSE(e.shown("code_edt"));
             e.FormShow();
             // The field shows the subsidiary account's number, 6101, not its key.
             EXPECT_EQ(e.edtMoein, "6101");
             EXPECT_EQ(e.Edit1, "اجاره دفتر");
             e.Edit1 = "اجاره انبار";
             e.BitBtn3Click();
             EXPECT_EQ(e.KodEdit, 2);
         },
         {saved}, "15_اجاره انبار"},
        {"a new item without its subsidiary account: nothing is written", "هزينه ها", Tree::NewDetail,
         [](QObject &o) {
             auto &e = static_cast<TFrm_SabtHazieneh &>(o);
             e.FormShow();
             e.Edit1 = "آب";
             e.BitBtn3Click();
             // After a refusal the focus lands on the field to correct and the editor stays open,
             // so the typed values are not lost.
             EXPECT_EQ(e.focused, "edtMoein");
             EXPECT_FALSE(e.closed);
         },
         {ExpenseStore::kNoAccount}, ""},
        {"a code already taken", "هزينه ها", Tree::NewDetail,
         [](QObject &o) {
             auto &e = static_cast<TFrm_SabtHazieneh &>(o);
             e.FormShow();
             e.btnMoeinClick();
             e.code_edt = "15";
             e.Edit1 = "تکراري";
             e.BitBtn3Click();
             // The editor proposed a free code, but 15 was typed over it. The save refuses it and
             // reports nothing for the tree to add.
             EXPECT_EQ(e.KodEdit, 0);
             EXPECT_FALSE(e.closed);
         },
         {ExpenseStore::kTaken}, ""},
        {"a code that is no number", "هزينه ها", Tree::NewDetail,
         [](QObject &o) {
             auto &e = static_cast<TFrm_SabtHazieneh &>(o);
             e.FormShow();
             e.btnMoeinClick();
             // A word in place of digits is refused with the general write-failure message, and
             // the focus returns to the code.
             e.code_edt = "ده";
             e.Edit1 = "برق";
             e.BitBtn3Click();
             EXPECT_EQ(e.focused, "code_edt");
         },
         {CodeDetailAccount::kWriteFailed}, ""},
        {"a new income item: its prices shown grouped, stored plain", "درآمدها", Tree::NewDetail,
         [](QObject &o) {
             auto &e = static_cast<TFrm_SabtDaramadHa &>(o);
             e.FormShow();
             // An income item has no code until it is stored, so the field holds a text meaning
             // "not registered".
             EXPECT_EQ(e.edtCode, "ثبت نشده");
             e.btnMoeinClick();
             e.Edit1 = "خدمات نصب";
             e.Edit2 = "45";
             e.Edit4 = "1250000";
             // No widget is attached here to report the edit, so the change handler is called by
             // hand. It turns 1250000 into 1,250,000, and the save has to take the commas out
             // again.
             e.Edit4Change();
             EXPECT_EQ(e.Edit4, "1,250,000");
             e.BitBtn3Click();
             EXPECT_EQ(e.KodEdit, 1);
         },
         {" درآمد مورد نظر ثبت شد "}, nullptr},
        {"an income item without a description", "درآمدها", Tree::NewDetail,
         [](QObject &o) {
             auto &e = static_cast<TFrm_SabtDaramadHa &>(o);
             e.FormShow();
             e.btnMoeinClick();
             e.BitBtn3Click();
             EXPECT_EQ(e.focused, "Edit1");
         },
         {IncomeStore::kNoSharh}, ""},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        select(t, QString::fromUtf8(s.select));
        // Counted after the selection and before the command, so a refused step can be shown to
        // leave the tree the same size.
        const int before = int(t.TreeViewGTaf.preOrder().size());
        type = s.type;
        opened.clear();
        // One answer is prepared for each message the step expects. The texts are compared
        // afterwards, so a missing or extra message also fails.
        MessageAnswers answers(QList<int>(s.messages.size(), 1));
        t.run(s.command);
        EXPECT_EQ(opened.size(), 1);
        QStringList expected;
        for (const QString &m : s.messages)
            expected << shown(m);
        EXPECT_EQ(answers.texts(), expected);
        // A null `node` skips this check. The income step uses it because the item's code, and so
        // the node's text, is known only after the save; that node is looked up below.
        if (s.node && *s.node) {
            const AccountTreeModel::Node n = find(t.TreeViewGTaf, QString::fromUtf8(s.node));
            ASSERT_TRUE(n);
            EXPECT_EQ(t.TreeViewGTaf.level(n), 1);
        } else if (s.node) {
            EXPECT_EQ(int(t.TreeViewGTaf.preOrder().size()), before);
        }
    }
    // The expense item, its account (owner kind 3, numbered by the code, in group 4), its codtaf
    // and the link of group 4 to the subsidiary account; the node holds the account's key.
    const int account = value("SELECT codtaf FROM hazen WHERE code = 15").toInt();
    EXPECT_EQ(value("SELECT va || '|' || cota || '|' || codgtaf || '|' || sharh FROM taf WHERE code = ?", {account}).toString(),
              "3|15|4|اجاره انبار");
    EXPECT_EQ(t.TreeViewGTaf.key(find(t.TreeViewGTaf, "15_اجاره انبار")), account);
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe WHERE id_gtaf = 4 AND id_moin = ?", {moe}).toInt(), 1);
    // Five expense steps ran, yet one item is stored: the change reused it and the three refusals
    // left nothing.
    EXPECT_EQ(value("SELECT count(*) FROM hazen WHERE code > 0").toInt(), 1);
    // The income item: numbered by its code, its prices plain.
    const int income = value("SELECT code FROM l_dar WHERE sharh = 'خدمات نصب'").toInt();
    // The cast to bigint drops any decimals the column shows, so the price compares as plain
    // digits.
    EXPECT_EQ(value("SELECT time || '|' || gey1::bigint FROM l_dar WHERE code = ?", {income}).toString(), "45|1250000");
    const int incomeAccount = value("SELECT codtaf FROM l_dar WHERE code = ?", {income}).toInt();
    EXPECT_EQ(value("SELECT va || '|' || cota || '|' || codgtaf FROM taf WHERE code = ?", {incomeAccount}).toString(),
              QStringLiteral("4|%1|5").arg(income));
    EXPECT_EQ(t.TreeViewGTaf.key(find(t.TreeViewGTaf, QStringLiteral("%1_خدمات نصب").arg(income))), incomeAccount);
    // Three saves succeeded, and each of these events is logged once; the refused steps must not
    // log them again.
    for (int event : {102, 103, 105})
        EXPECT_EQ(events(event), 1) << event;
}

TEST_F(OwnerEditors, SystemIncomesMissingRecordsAndCancelledEditors)
{
    // The income with code 0 belongs to the system. It is linked to its account in a second step,
    // once the account has a key.
    sql("INSERT INTO l_dar (code, sharh, moe) VALUES (0, 'درآمد فروش', ?)", {moe});
    const int system = add(kdtest::Taf{.cota = 0, .sharh = "درآمد فروش", .como = 0, .codgtaf = 5, .va = 4});
    sql("UPDATE l_dar SET codtaf = ? WHERE code = 0", {system});
    // These two accounts carry an owner kind, but no expense item or goods group stands behind
    // them, so the tree has nothing to open for them.
    add(kdtest::Taf{.cota = 9, .sharh = "بي صاحب", .como = 0, .codgtaf = 4, .va = 3});
    add(kdtest::Taf{.cota = 8, .sharh = "كالاي بي گروه", .como = 0, .codgtaf = 2, .va = 5});
    Tree t;
    t.FormShow();
    QStringList opened;
    t.answerSubs([&](const QString &className, QObject &) {
        opened << className;
        // False stands for an editor closed without a save, so the tree must discard the attempt.
        return false;   // closed without saving
    });
    struct Case {
        const char *node;
        Tree::Command command;
        QStringList messages;
        const char *opens;
    };
    // A node reads as number and name joined by "_", so the account with cota 9 is found under
    // "9_". The first three cases must stop at a message; the last two open an editor that is then
    // cancelled.
    const Case cases[] = {
        {"0_درآمد فروش", Tree::EditDetail, {IncomeStore::kSystemEdit}, ""},
        {"9_بي صاحب", Tree::EditDetail, {QStringLiteral("هزينه اي ثبت نشده است")}, ""},
        {"8_كالاي بي گروه", Tree::EditDetail, {QStringLiteral("گروه كالايي ثبت نشده است")}, ""},
        {"هزينه ها", Tree::NewDetail, {}, "TFrm_SabtHazieneh"},
        {"بانکها", Tree::NewDetail, {}, "Tn_bank"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        select(t, QString::fromUtf8(c.node));
        // The whole list is kept, not only its size, so a replaced or moved node would show as
        // well.
        const auto nodes = t.TreeViewGTaf.preOrder();
        opened.clear();
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        t.run(c.command);
        QStringList expected;
        for (const QString &m : c.messages)
            expected << shown(m);
        EXPECT_EQ(answers.texts(), expected);
        // An empty `opens` means that no editor may have been opened at all.
        EXPECT_EQ(opened, *c.opens ? QStringList{QString::fromUtf8(c.opens)} : QStringList{});
        EXPECT_EQ(t.TreeViewGTaf.preOrder(), nodes) << "a cancelled editor leaves the nodes";
    }
    EXPECT_EQ(value("SELECT count(*) FROM hazen WHERE code > 0").toInt(), 0);
}

// A failure after the record is written undoes the record too.
TEST_F(OwnerEditors, AFailedDetailAccountLeavesNoRecord)
{
    ddl("CREATE FUNCTION kd_refuse_taf() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''refused''; END'");
    // The trigger refuses every new detail account but leaves the expense and income tables
    // writable, so the save breaks midway.
    ddl("CREATE TRIGGER kd_refuse_taf BEFORE INSERT ON taf FOR EACH ROW EXECUTE FUNCTION kd_refuse_taf()");
    // Round 0 saves an expense item, round 1 an income item; both must end with the same single
    // message.
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind);
        MessageAnswers answers({1});
        if (kind == 0) {
            TFrm_SabtHazieneh e;
            e.FormShow();
            e.btnMoeinClick();
            e.Edit1 = "تلفن";
            e.BitBtn3Click();
            EXPECT_EQ(e.KodEdit, 0);
            // The window stays open, so the user can try again without typing everything anew.
            EXPECT_FALSE(e.closed);
        } else {
            TFrm_SabtDaramadHa e;
            e.FormShow();
            e.btnMoeinClick();
            e.Edit1 = "تعمير";
            e.BitBtn3Click();
            EXPECT_EQ(e.KodEdit, 0);
        }
        EXPECT_EQ(answers.texts(), QStringList{shown(CodeDetailAccount::kWriteFailed)});
    }
    ddl("DROP TRIGGER kd_refuse_taf ON taf");
    EXPECT_EQ(value("SELECT count(*) FROM hazen WHERE code > 0").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM l_dar WHERE sharh = 'تعمير'").toInt(), 0);
    // The link between the detail group and the subsidiary account must be undone too. A link left
    // behind would open the group for an account that no saved item uses.
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe WHERE id_moin = ?", {moe}).toInt(), 0);
    // Events may be logged only for saves that stand, so neither attempt leaves one.
    for (int event : {102, 105})
        EXPECT_EQ(events(event), 0) << event;
}

TEST_F(OwnerEditors, GoodsGroupRenamedWithItsAccount)
{
    // Group 0 is the parent of the goods group below and is added only when absent.
    sql("INSERT INTO gkala (code, name, g_kala) SELECT 0, 'كليه كالاها', -1 WHERE NOT EXISTS (SELECT 1 FROM gkala WHERE code = 0)");
    ASSERT_TRUE(add(GoodsGroup{.code = 7, .name = "لوازم", .g_kala = 0, .moe = moe}));
    // The account's number equals the goods group's code, 7, and both have the same name, so the
    // node reads "7_لوازم".
    const int account = add(kdtest::Taf{.cota = 7, .sharh = "لوازم", .como = 0, .codgtaf = 2, .va = 5});
    const QVariant detailGroup = value("SELECT codtaf FROM gkala WHERE code = 7");
    Tree t;
    t.FormShow();
    t.answerSubs([&](const QString &className, QObject &sub) {
        EXPECT_EQ(className, "TFrm_sabtGKala");
        auto &e = static_cast<TFrm_sabtGKala &>(sub);
        EXPECT_EQ(e.CodeKala, 7);
        EXPECT_EQ(e.ngkala, "لوازم");
        {
            // The inner block ends this recorder before the next save starts its own, so the
            // refusal's message is not counted there. A name of one blank counts as no name.
            MessageAnswers answers({1});
            e.ngkala = " ";
            e.BitBtn6Click();
            EXPECT_EQ(answers.texts(), QStringList{shown("نام گروه كالا را مشخص نكرده ايد")});
        }
        e.ngkala = "لوازم برقي";
        e.sharh = "همه";
        // No answers are prepared, because the valid save must not ask or report anything.
        MessageAnswers answers;
        e.BitBtn6Click();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        // The callback answers with the editor's own state, so a save that did not close the
        // window counts as cancelled.
        return e.closed;
    });
    select(t, "7_لوازم");
    t.run(Tree::EditDetail);
    const AccountTreeModel::Node n = find(t.TreeViewGTaf, "7_لوازم برقي");
    ASSERT_TRUE(n);
    // The node has new text but the same key: the account was renamed in place, not replaced.
    EXPECT_EQ(t.TreeViewGTaf.key(n), account);
    EXPECT_EQ(value("SELECT name || '|' || sharh FROM gkala WHERE code = 7").toString(), "لوازم برقي|همه");
    EXPECT_EQ(value("SELECT sharh FROM taf WHERE code = ?", {account}).toString(), "لوازم برقي");
    // The goods group keeps the detail-account group its own module keeps in codtaf.
    const QVariant kept = value("SELECT codtaf FROM gkala WHERE code = 7");
    EXPECT_NE(kept.toInt(), account);
    EXPECT_EQ(events(113), 1);
    (void)detailGroup;
}

TEST_F(OwnerEditors, BankAndPersonEditorsFromTheirGroups)
{
    const int persons = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "اشخاص", .va = 1});
    // The codegtaf of the persons' group points to detail group 21. That is how a new person
    // started from this node lands in the right group.
    const int buyers = add(PersonGroup{.code = 3, .name = "مشتريان", .moe = moe, .codegtaf = persons, .parent = -1});
    ASSERT_TRUE(add(Person{.code = 41, .name = "رضايي", .fname = "علي", .gcod = buyers}));
    // The person's identifiers are not required here.
    for (int flag : {451, 452, 743, 1293})
        allow(flag, false);
    Tree t;
    t.FormShow();
    // The bank editor through its registered view, by keys.
    t.answerSubs([&](const QString &className, QObject &sub) {
        // One callback serves both editors and tells them apart by class name.
        if (className == QLatin1String("TForm2")) {
            auto &p = static_cast<TForm2 &>(sub);
            // Person 41 is the last one stored, so 42 is proposed.
            EXPECT_EQ(p.edtcode, "42") << "after the last person's code";
            EXPECT_EQ(p.groupCode(), buyers);
            // For a person KodEdit starts at -100, unlike the expense and income editors, where an
            // unsaved item reads 0.
            EXPECT_EQ(p.KodEdit, -100);
            p.FormShow();
            EXPECT_FALSE(p.enabled("DBLookupListBox1")) << "the group is the tree's";
            p.fname = "مريم";
            p.editname = "كريمي";
            // "No phone, no address: save anyway?" yes, yes.
            MessageAnswers answers({1, 1});
            EXPECT_TRUE(p.SavePerson()) << answers.texts().join('|').toStdString();
            return true;
        }
        EXPECT_EQ(className, "Tn_bank");
        // The bank editor runs as a modal dialog, which would block the test. The hook has to be
        // in place before runView; it fills in the dialog, saves, and supplies the result the
        // dialog ends with.
        setModalHook([](QDialog &d) {
            auto &f = static_cast<Tn_bank &>(d);
            // The banks' group, key 3, is already chosen because the command started from its
            // node.
            EXPECT_EQ(f.detailGroup->currentData().toInt(), 3);
            f.bankName->setEditText("ملت");
            f.shobe->setText("مرکزي");
            f.num_h->setText("5005");
            f.n_sa->setText("شرکت نمونه");
            {
                MessageAnswers answers;
                // The button asks the registered picker, which answers with `moe`; choosing it
                // must bring up no message.
                f.moeButton->click();
            }
            MessageAnswers answers;
            f.btnSave->click();
            EXPECT_EQ(answers.texts(), QStringList{}) << answers.texts().join('|').toStdString();
            return d.result();
        });
        const int result = FormRegistry::runView(className, sub);
        // The hook is cleared at once, so it cannot catch a later dialog and treat it as a bank
        // editor.
        setModalHook({});
        // Result 1 is QDialog::Accepted, so a rejected dialog counts as cancelled.
        return result == 1;
    });
    select(t, "بانکها");
    t.run(Tree::NewDetail);
    const int bankAccount = value("SELECT codtaf FROM bank WHERE num_h = '5005'").toInt();
    ASSERT_GT(bankAccount, 0);
    // The number was assigned during the save, so the expected node text is put together from the
    // stored account.
    const QString bankNode = value("SELECT cota || '_' || sharh FROM taf WHERE code = ?", {bankAccount}).toString();
    ASSERT_TRUE(find(t.TreeViewGTaf, bankNode)) << bankNode.toStdString();
    EXPECT_EQ(t.TreeViewGTaf.key(find(t.TreeViewGTaf, bankNode)), bankAccount);

    select(t, "اشخاص");
    t.run(Tree::NewDetail);
    // A person's record keeps its account in `codetaf`, while a bank's uses `codtaf`.
    const int personAccount = value("SELECT codetaf FROM name_mo WHERE code = 42").toInt();
    ASSERT_GT(personAccount, 0);
    const QString personNode = value("SELECT cota || '_' || sharh FROM taf WHERE code = ?", {personAccount}).toString();
    const AccountTreeModel::Node n = find(t.TreeViewGTaf, personNode);
    ASSERT_TRUE(n) << personNode.toStdString();
    EXPECT_EQ(t.TreeViewGTaf.key(n), personAccount);

    // The persons' root group takes no person.
    const int all = add(DetailGroup{.id_gtaf = 22, .nam_gtaf = "كليه اشخاص", .va = 1});
    // Person group 0 is the root of the persons' groups. Pointing it at detail group 22 makes that
    // node stand for all persons.
    sql("UPDATE gsh SET codegtaf = ? WHERE code = 0", {all});
    // Group 22 was added after the tree was loaded, so the tree is read again before the node can
    // be selected.
    t.QueryToTreeView_GTaf();
    select(t, "كليه اشخاص");
    MessageAnswers answers({1});
    t.run(Tree::NewDetail);
    EXPECT_EQ(answers.texts(), QStringList{shown("در گروه كليه اشخاص نمي توانيد شخصي ايجاد كنيد")});
}

}

namespace {

// The editors' windows offscreen, by keys: Enter moves on, "+" opens the subsidiary picker, F2
// saves the goods group, Esc closes without a save.
TEST_F(OwnerEditors, TheEditorsWindowsByKeys)
{
    {
        // The editor object holds the values and the window only shows them. Keys are sent to the
        // window, and the results are read from `e`.
        TFrm_SabtHazieneh e;
        e.CodVa = 1;
        TFrm_SabtHazienehForm view(e);
        view.show();
        activate(view);
        EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(view.windowTitle(), "ثبت فهرست هزينه ها");
        EXPECT_EQ(focused()->objectName(), "Edit1");
        typeLetters(focused(), QStringLiteral("آب"));
        // Up leads from the description back to the subsidiary account, the field where "+" opens
        // the picker.
        press(Qt::Key_Up);
        EXPECT_EQ(focused()->objectName(), "edtMoein");
        press(Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(e.lbMoeinName, "اجاره");
        grab(view, "expense_editor");
        press(Qt::Key_Escape);
        // Esc closes the editor without accepting it, so the typed description and the chosen
        // account are dropped.
        EXPECT_TRUE(e.closed);
        EXPECT_FALSE(e.accepted);
        EXPECT_EQ(value("SELECT count(*) FROM hazen WHERE code > 0").toInt(), 0);
    }
    {
        TFrm_SabtDaramadHa e;
        e.CodVa = 1;
        TFrm_SabtDaramadHaForm view(e);
        view.show();
        activate(view);
        // The income editor must fit a screen 1366 pixels wide.
        EXPECT_LE(view.width(), 1366);
        grab(view, "income_editor");
        view.reject();
    }
    sql("INSERT INTO gkala (code, name, g_kala) SELECT 0, 'كليه كالاها', -1 WHERE NOT EXISTS (SELECT 1 FROM gkala WHERE code = 0)");
    ASSERT_TRUE(add(GoodsGroup{.code = 8, .name = "ابزار", .g_kala = 0, .moe = moe}));
    TFrm_sabtGKala e;
    // The code and name are set by hand because no tree opened this editor; from the tree they
    // arrive already filled in.
    e.CodeKala = 8;
    e.ngkala = QStringLiteral("ابزار");
    TFrm_sabtGKalaForm view(e);
    view.show();
    activate(view);
    EXPECT_EQ(focused()->objectName(), "ngkala");
    // End moves the cursor behind the existing name, so the letters are added to it: "ابزار"
    // becomes "ابزار دستي".
    press(Qt::Key_End);
    typeLetters(focused(), QStringLiteral(" دستي"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused()->objectName(), "sharh");
    grab(view, "goods_group_editor");
    {
        // F2 must save without any question, so no answers are prepared.
        MessageAnswers answers;
        press(Qt::Key_F2);
    }
    EXPECT_TRUE(e.closed);
    // KodEdit speaks of the account, not of the goods group: group 8 already existed, yet the
    // value is 1 because its account is new.
    EXPECT_EQ(e.KodEdit, 1) << "the group had no account: one is made, numbered by its code";
    EXPECT_EQ(e.StrEdit, "8_ابزار دستي");
    EXPECT_EQ(value("SELECT name FROM gkala WHERE code = 8").toString(), "ابزار دستي");
}

}
