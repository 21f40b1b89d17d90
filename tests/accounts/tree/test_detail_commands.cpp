// The detail tree's commands: detail groups, detail and second-level accounts through their
// editors (answered unseen) and removed under their guards, owned rows refused with their owner's
// message, and the editors' own refusals.
#include "accounts/chart/ChartOfAccounts.h"
#include "TreeFixture.h"
#include "accounts/tree/DetailEditors.h"
#include "accounts/tree/Frm_GrohHesabha.h"
#include "accounts/tree/Registration.h"
#include "support/Builders.h"

using namespace kdtest;

namespace {

using Tree = TFrm_GrohHesabha;

// Exercises the commands of the TFrm_GrohHesabha tree and, in one test, the three editors on their
// own. Rows a tree test needs are seeded before FormShow; a node is then found by its text,
// selected through TreeViewGTafChange and acted on with run(). The answerSubs callback plays the
// editors and MessageAnswers the message boxes. Each outcome is checked by the messages shown, by
// the nodes and their keys, or by the database rows and logged events.
class DetailCommands : public TreeTest {
protected:
    static QString shown(const QString &m) { return MessageAnswers::asShown(m); }
};

TEST_F(DetailCommands, EditorsAddAndRelabelTheirNodesWithTheirKeys)
{
    Tree t;
    t.FormShow();
    // Shared with the callback by reference: the loop fills them before each command, and the
    // editor opened by that command types them.
    QString typedNumber, typedName;
    t.answerSubs([&](const QString &, QObject &sub) {
        MessageAnswers answers({1});
        if (auto *g = qobject_cast<TFrm_SabtGTaf *>(&sub)) {
            g->FormShow();
            g->ENam_Gtaf = typedName;
            g->SabtClick();
        } else if (auto *d = qobject_cast<TFrm_SabtTaf *>(&sub)) {
            d->FormShow();
            // The group is still empty when the detail account is added, so the proposed number is
            // 1. An edit shows an existing number, so it is not checked here.
            if (d->isNew())
                EXPECT_EQ(d->E_Cod_Taf, "1");
            // Typed after FormShow, because for a new account FormShow itself fills in the
            // proposed number and would replace what was typed.
            d->E_Cod_Taf = typedNumber;
            d->ENam_taf = typedName;
            d->taeedClick();
        } else if (auto *s = qobject_cast<TFrm_SabtTaf2 *>(&sub)) {
            s->FormShow();
            s->E_Cod_Taf2 = typedNumber;
            s->ENam_taf2 = typedName;
            s->SabtClick();
        }
        // A save must show this one message and no other, whichever editor was opened.
        EXPECT_EQ(answers.texts(), QStringList{shown(QStringLiteral("ثبت با موفقيت انجام شد"))});
        return true;
    });
    struct Step {
        const char *select;   // the node selected first; empty: none
        Tree::Command command;
        const char *number, *name;
        const char *node;     // the node text afterwards
        const char *keyOf;    // the row's key, read back
    };
    // Each step builds on the nodes left by those before it, so they cannot be reordered. The adds
    // go from the group down and the edits from the leaf up, so the parents still have their old
    // text when they are selected. Accounts are labelled number_name, so number 4 with its new
    // name replaces the node starting with 3_; groups show the name alone.
    const Step steps[] = {
        {"", Tree::NewDetailGroup, "", "پروژه ها", "پروژه ها", "SELECT id_gtaf FROM g_taf WHERE nam_gtaf = 'پروژه ها'"},
        {"پروژه ها", Tree::NewDetail, "1", "ساختمان", "1_ساختمان", "SELECT code FROM taf WHERE sharh = 'ساختمان'"},
        {"1_ساختمان", Tree::NewSecondLevel, "3", "فاز يک", "3_فاز يک", "SELECT codetaf2 FROM taf2 WHERE sharh = 'فاز يک'"},
        {"3_فاز يک", Tree::EditSecondLevel, "4", "فاز دو", "4_فاز دو", "SELECT codetaf2 FROM taf2 WHERE sharh = 'فاز دو'"},
        {"1_ساختمان", Tree::EditDetail, "2", "برج", "2_برج", "SELECT code FROM taf WHERE sharh = 'برج' AND cota = 2"},
        {"پروژه ها", Tree::EditDetailGroup, "", "طرحها", "طرحها", "SELECT id_gtaf FROM g_taf WHERE nam_gtaf = 'طرحها'"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.node);
        if (*s.select)
            t.TreeViewGTafChange(find(t.TreeViewGTaf, QString::fromUtf8(s.select)));
        typedNumber = QString::fromUtf8(s.number);
        typedName = QString::fromUtf8(s.name);
        t.run(s.command);
        const AccountTreeModel::Node n = find(t.TreeViewGTaf, QString::fromUtf8(s.node));
        ASSERT_TRUE(n);
        // The key is read back by the name just saved, which proves that the node, added or
        // relabelled, points at the row that was written.
        EXPECT_EQ(t.TreeViewGTaf.key(n), value(QString::fromUtf8(s.keyOf)).toInt());
    }
    // Three adds and three edits ran, so each of the six codes must be logged once.
    for (int event : {201, 99, 163, 164, 100, 202})
        EXPECT_EQ(events(event), 1) << event;
}

TEST_F(DetailCommands, EditorsRefuseTakenNumbersAndKeepWhatWasTyped)
{
    const int a = add(DetailGroup{.nam_gtaf = "الف", .va = 0});
    const int b = add(DetailGroup{.nam_gtaf = "ب", .va = 0});
    const int t7 = add(kdtest::Taf{.cota = 7, .sharh = "هفت", .como = 0, .codgtaf = a});
    const int t8 = add(kdtest::Taf{.cota = 8, .sharh = "هشت", .como = 0, .codgtaf = a});
    const int cash = add(kdtest::Taf{.cota = 1, .sharh = "صندوق", .como = 0, .codgtaf = 6, .va = 7});
    // Takes number 1 under the first account, for the case of a duplicate second-level number.
    add(Taf2{.cotaf2 = 1, .sharh = "يک", .codtaf = t7});
    struct Case {
        const char *what;
        // Each case builds its own editor and copies the messages out before its MessageAnswers is
        // destroyed.
        std::function<void(QStringList &)> run;   // fills the messages seen
        QStringList messages;
    };
    // The cases share one database, so rows saved by one are seen by the next. Editors whose
    // StatusBar1 is not set work as new entries.
    const Case cases[] = {
        {"a new detail number taken in its group: the editor stays open", [&](QStringList &seen) {
             TFrm_SabtTaf e;
             e.Label_ID = a;
             e.FormShow();
             // The group holds 7 and 8. The proposal 9 follows the highest number; it is neither
             // the first free one, 1, nor the count plus one, 3.
             EXPECT_EQ(e.E_Cod_Taf, "9");
             e.E_Cod_Taf = "7";
             e.ENam_taf = "ديگر";
             MessageAnswers answers({1});
             e.taeedClick();
             seen = answers.texts();
             // A refused new account leaves the editor open with the focus on the number and the
             // name untouched, so only the number has to be typed again.
             EXPECT_FALSE(e.closed);
             EXPECT_EQ(e.focused, "E_Cod_Taf");
             EXPECT_EQ(e.ENam_taf, "ديگر");
         }, {" كد گروه حساب تفصيلي تكراري است "}},
        {"the same number in another group", [&](QStringList &seen) {
             TFrm_SabtTaf e;
             e.Label_ID = b;
             e.FormShow();
             // Number 7 is taken in the first group only. Numbers must be unique within a group,
             // not across groups, so this is saved.
             e.E_Cod_Taf = "7";
             e.ENam_taf = "شعبه";
             MessageAnswers answers({1});
             e.taeedClick();
             seen = answers.texts();
             // KodEdit of 1 reports the save to the caller, and StrEdit has the number_name form
             // that the tree uses for its nodes.
             EXPECT_EQ(e.KodEdit, 1);
             EXPECT_EQ(e.StrEdit, "7_شعبه");
         }, {"ثبت با موفقيت انجام شد"}},
        {"a changed account keeping its number", [&](QStringList &seen) {
             TFrm_SabtTaf e;
             e.StatusBar1 = TDetailEditor::Edit;
             // In an edit Label_ID is the account's own key, Label_Code_Taf its group and
             // CodeFromTaf the number it had. The typed 7 equals the old 7, so the account does
             // not count as a duplicate of itself.
             e.Label_ID = t7, e.Label_Code_Taf = a, e.CodeFromTaf = 7;
             e.E_Cod_Taf = "7";
             e.ENam_taf = "هفت تازه";
             MessageAnswers answers({1});
             e.taeedClick();
             seen = answers.texts();
             EXPECT_TRUE(e.closed);
         }, {"ثبت با موفقيت انجام شد"}},
        {"a changed account moved onto a taken number", [&](QStringList &seen) {
             TFrm_SabtTaf e;
             e.StatusBar1 = TDetailEditor::Edit;
             // The old number is 8 and the typed 7 belongs to the other account, so the change is
             // refused.
             e.Label_ID = t8, e.Label_Code_Taf = a, e.CodeFromTaf = 8;
             e.E_Cod_Taf = "7";
             e.ENam_taf = "هشت";
             MessageAnswers answers({1});
             e.taeedClick();
             seen = answers.texts();
             // Unlike a new entry, a refused edit closes the editor; KodEdit staying 0 is what
             // tells the caller that nothing was saved.
             EXPECT_TRUE(e.closed);
             EXPECT_EQ(e.KodEdit, 0);
         }, {" كد گروه حساب تفصيلي تكراري است "}},
        {"an empty name", [&](QStringList &seen) {
             TFrm_SabtTaf2 e;
             e.Label_ID = t7;
             e.E_Cod_Taf2 = "5";
             // A name of blanks only counts as empty, and the focus goes to the name field.
             e.ENam_taf2 = " ";
             MessageAnswers answers({1});
             e.SabtClick();
             seen = answers.texts();
             EXPECT_EQ(e.focused, "ENam_taf2");
         }, {" نام حساب تفصيلي دوم خالي است "}},
        {"a second-level number taken under its account", [&](QStringList &seen) {
             TFrm_SabtTaf2 e;
             e.Label_ID = t7;
             // Number 1 already exists under this account; as with a new detail account, the
             // refusal keeps the editor open.
             e.E_Cod_Taf2 = "1";
             e.ENam_taf2 = "تکرار";
             MessageAnswers answers({1});
             e.SabtClick();
             seen = answers.texts();
             EXPECT_FALSE(e.closed);
         }, {" كد گروه حساب تفصيلي دوم تكراري است "}},
        {"a renamed detail group may take a name another has", [&](QStringList &seen) {
             TFrm_SabtGTaf e;
             e.StatusBar1 = TDetailEditor::Edit;
             e.Label_ID = b;
             // The first group already has this name. The check for a taken name applies to new
             // groups, not to a rename.
             e.ENam_Gtaf = "الف";
             MessageAnswers answers({1});
             e.SabtClick();
             seen = answers.texts();
         }, {"ثبت با موفقيت انجام شد"}},
        {"a new detail group of a name taken", [&](QStringList &seen) {
             TFrm_SabtGTaf e;
             // The spaces around the name are dropped before it is compared, so it still clashes
             // with the existing one.
             e.ENam_Gtaf = " الف ";
             MessageAnswers answers({1});
             e.SabtClick();
             seen = answers.texts();
         }, {" نام گروه تفصيلي تكراري ميباشد "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;
        c.run(seen);
        QStringList expected;
        for (const QString &m : c.messages)
            expected << shown(m);
        EXPECT_EQ(seen, expected);
    }
    // A cash box's second-level account keeps its parent even when second-level accounts stand free.
    setting(333, "1");
    TFrm_SabtTaf2 e;
    e.Kodva = 2;
    e.Label_ID = cash;
    EXPECT_EQ(e.parentOfNew(), std::optional<int>(cash));
    e.Label_ID = t7;
    // Under the same setting an ordinary account passes on no parent, so the exception holds for
    // the cash box account only.
    EXPECT_EQ(e.parentOfNew(), std::nullopt);
}

TEST_F(DetailCommands, RemovalsRefuseInOrderOwnedRowsWithTheirOwnersMessage)
{
    const int plain = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "پروژه ها", .va = 0});
    const int owned = add(DetailGroup{.id_gtaf = 22, .nam_gtaf = "مالک دار", .va = 3});
    const int full = add(DetailGroup{.id_gtaf = 23, .nam_gtaf = "پر", .va = 0});
    // Has no accounts but is linked to a subsidiary below, to show that such a link does not block
    // the removal.
    const int empty = add(DetailGroup{.id_gtaf = 24, .nam_gtaf = "خالي", .va = 0});
    const int withSecond = add(kdtest::Taf{.cota = 1, .sharh = "با دوم", .como = 0, .codgtaf = plain});
    const int bank = add(kdtest::Taf{.cota = 2, .sharh = "بانک ملت", .como = 0, .codgtaf = plain, .va = 2});
    const int posted = add(kdtest::Taf{.cota = 3, .sharh = "با سند", .como = 0, .codgtaf = plain});
    const int bare = add(kdtest::Taf{.cota = 4, .sharh = "ساده", .como = 0, .codgtaf = plain});
    add(kdtest::Taf{.cota = 1, .sharh = "يک", .como = 0, .codgtaf = full});
    add(Taf2{.cotaf2 = 1, .sharh = "دوم الف", .codtaf = withSecond});
    add(Taf2{.cotaf2 = 2, .sharh = "دوم ب", .codtaf = withSecond});
    // The only child of bare: it must be removed before bare itself can be.
    const int s3 = add(Taf2{.cotaf2 = 3, .sharh = "دوم آزاد", .codtaf = bare});
    ASSERT_TRUE(allowDetailGroup(subsidiary(general(30, 11, "صندوق"), 1, "اصلي"), empty));
    // The general and subsidiary codes are 0, so the line can only be found through the detail
    // account's key.
    sql("INSERT INTO mo (num, date1, codk, codm, cod, sharh, bed, bes) VALUES (1, '1403/01/10', 0, 0, ?, 'سند', 5, 0)", {posted});
    (void)owned;
    Tree t;
    t.FormShow();
    // The question ends with the text of the selected node, so each case appends its own.
    const QString q = QStringLiteral("آيا رديف انتخاب شده حذف شود؟\n");
    struct Case {
        const char *node;
        Tree::Command command;
        // One answer for each message: a 2 declines the question, and the second 1 dismisses the
        // refusal or the success message that follows it.
        QList<int> answers;
        QStringList messages;
        bool removed;
    };
    // Ownership, second-level children and voucher lines are refused at once with a single
    // message, while a group that holds accounts is refused only after the question. The counts in
    // the texts come from the seeded rows: 1 account in the full group, 2 second-level accounts
    // under the first account. The free second-level account is declined, then removed, and only
    // then can its parent go.
    const Case cases[] = {
        {"مالک دار", Tree::RemoveDetailGroup, {1}, {" شما اين حساب را درهزينه ها ايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد "},
         false},
        {"پر", Tree::RemoveDetailGroup, {1, 1}, {q + "پر", "گروه تفصيلي انتخاب شده \n1    حساب تفصيلي ميباشد و امكان حذف آن نيست "}, false},
        {"1_با دوم", Tree::RemoveDetail, {1}, {"حساب تفصيلي ذكر شده داراي \n2 حساب تفصيلي دوم ميباشد و امكان حذف آن نيست "}, false},
        {"2_بانک ملت", Tree::RemoveDetail, {1},
         {" شما اين حساب را در اطلاعات بانکهاايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد "}, false},
        {"2_بانک ملت", Tree::EditDetail, {1},
         {" شما اين حساب را در اطلاعات بانکهاايجاد کرده ايد و امکان ويرايش  يا حذف آن وجود ندارد "}, false},
        {"3_با سند", Tree::RemoveDetail, {1}, {chart::kTurnoverMessage}, false},
        {"3_دوم آزاد", Tree::RemoveSecondLevel, {2}, {q + "3_دوم آزاد"}, false},
        {"3_دوم آزاد", Tree::RemoveSecondLevel, {1, 1}, {q + "3_دوم آزاد", "حذف با موفقيت انجام شد"}, true},
        {"4_ساده", Tree::RemoveDetail, {1, 1}, {q + "4_ساده", "حذف با موفقيت انجام شد"}, true},
        {"خالي", Tree::RemoveDetailGroup, {1, 1}, {q + "خالي", " گروه مورد نظر با موفقيت حذف شد "}, true},
    };
    // The attempt to edit the bank account must be refused before any editor is created.
    t.answerSubs([](const QString &, QObject &) {
        ADD_FAILURE() << "an editor opened";
        return false;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        const AccountTreeModel::Node n = find(t.TreeViewGTaf, QString::fromUtf8(c.node));
        ASSERT_TRUE(n);
        // The command works on the selected node, so the selection is made first.
        t.TreeViewGTafChange(n);
        MessageAnswers answers(c.answers);
        t.run(c.command);
        QStringList expected;
        for (const QString &m : c.messages)
            expected << shown(m);
        EXPECT_EQ(answers.texts(), expected);
        // The node must be gone exactly when the removal went through; after a refusal it must
        // still be found by the same text.
        EXPECT_EQ(find(t.TreeViewGTaf, QString::fromUtf8(c.node)) == 0, c.removed);
    }
    EXPECT_EQ(value("SELECT count(*) FROM taf WHERE code IN (?, ?, ?)", {withSecond, bank, posted}).toInt(), 3);
    EXPECT_EQ(value("SELECT count(*) FROM taf WHERE code = ?", {bare}).toInt(), 0);
    // The link to the subsidiary is deleted along with the group, so no row is left pointing at a
    // missing group.
    EXPECT_EQ(value("SELECT count(*) FROM rtion_gtaf_moe WHERE id_gtaf = ?", {empty}).toInt(), 0);
    // One removal of each kind succeeded, so each event code has a single row, holding the key of
    // what was removed.
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 204").toInt(), s3);
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 101").toInt(), bare);
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 203").toInt(), empty);
    // The keys still stand with their nodes.
    EXPECT_EQ(t.TreeViewGTaf.key(find(t.TreeViewGTaf, "3_با سند")), posted);
}

// A voucher line written by another workstation while the question is shown stops the removal.
TEST_F(DetailCommands, AVoucherLineWrittenWhileAskedStopsTheRemoval)
{
    // Nothing blocks this account at the start, so the command gets as far as asking the question.
    const int g = add(DetailGroup{.id_gtaf = 21, .nam_gtaf = "پروژه ها", .va = 0});
    const int ta = add(kdtest::Taf{.cota = 4, .sharh = "ساده", .como = 0, .codgtaf = g});
    Tree t;
    t.FormShow();
    t.TreeViewGTafChange(find(t.TreeViewGTaf, "4_ساده"));
    // The first 1 agrees to the removal and the second dismisses the refusal that must follow.
    MessageAnswers answers({1, 1});
    answers.whileAsked([&](const FarsiMessageHook::Request &) {
        // The hook runs for each message, so the condition limits the insert to the first one, the
        // question. The line is therefore in place before the answer is given.
        if (answers.seen().size() == 1)
            EXPECT_EQ(onOther("INSERT INTO mo (num, date1, codk, codm, cod, sharh, bed, bes) VALUES (1, '1403/01/10', 0, 0, ?, 'سند', 5, 0)",
                              {ta}),
                      "");
    });
    t.run(Tree::RemoveDetail);
    // Voucher lines must be looked for again after the answer, since a check made only before the
    // question would miss this one. value(1) gives an empty text when no second message came, so
    // the comparison fails without reading past the list's end.
    EXPECT_EQ(answers.texts().value(1), shown(chart::kTurnoverMessage));
    EXPECT_EQ(value("SELECT count(*) FROM taf WHERE code = ?", {ta}).toInt(), 1);
}

}
