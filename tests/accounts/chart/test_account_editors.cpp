// The account group, general and subsidiary account editors driven unseen, opened by the chart
// window's commands: what each proposes, refuses and writes, how the window follows, the
// removals in their order, and two workstations meeting in a save or a removal.
#include "EditorsFixture.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "accounts/chart/Frm_AddGrohHesabha.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the three editors without showing them: a test sets their fields, calls the same click
// handlers a user would reach, and then reads the messages, the signals and the rows left in the
// database. The group editor is built directly, while the general and subsidiary editors come from
// a chart window's command, so that the window's own reaction can be checked as well. FormShow has
// to run before a proposed number is read. The last three tests add a second connection that
// writes in the middle of a save or a removal, to show that the answer given to the user still
// fits the data.
class AccountEditors : public EditorsTest {
protected:
    // An editor that closes is destroyed by a deferred delete, which waits for an event loop these
    // tests don't run. Sending those events by hand frees it now, so a test can check that it is
    // gone or open the next one.
    static void freeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Passes the expected texts through the same conversion as the recorded ones, so that both
    // sides of a comparison have the form the user sees.
    static QStringList shown(std::initializer_list<const char *> messages)
    {
        QStringList out;
        for (const char *m : messages)
            out << MessageAnswers::asShown(QString::fromUtf8(m));
        return out;
    }
    // Looks the account up by its number, not its key, and joins name, group key and the two
    // choices with colons. A null in one of the columns would make the whole text null, so a
    // half-written row can't pass for a full one.
    QString generalRow(int cod)
    {
        return value("SELECT name || ':' || gko || ':' || noa || ':' || mah FROM ko WHERE cod = ?", {cod}).toString();
    }
};

const char *const kSaved = "ثبت اطلاعات با موفقيت انجام شد";
// The closing space belongs to the text and is compared with it.
const char *const kDuplicate = "شماره کد تکراري است لطفا کدي ديگري را انتخاب نماييد ";
const char *const kTurnover =
    "اين حساب داراي گردش حساب مي باشد ابتدا سندهاي مربوطه را حذف كنيد سپس حساب را آن را حذف كنيد";

}

// Builds the editor without a chart window: first the refusals, then three saves that follow on
// from one another, then a change, and finally a table without groups.
TEST_F(AccountEditors, GroupEditorProposesTestsInOrderAndSaves)
{
    // Gives group 1 a line, so that the last case of the table has a taken one to run into.
    sql("UPDATE g_hesab SET type = 1 WHERE code_ghesab = 1");
    struct Case {
        const char *what;
        // Runs after the form is shown and a good name is set, so it spoils one thing and the
        // message can be traced to it.
        std::function<void(TFrm_AddGrohHesabha &)> change;
        const char *message;
        int field;
    };
    // The values also pin the trimming: a letter between two spaces counts as one letter and is
    // too short, and a known name behind a leading space is still found as taken. Number 0 is
    // treated like a missing number.
    const Case cases[] = {
        {"no number", [](TFrm_AddGrohHesabha &g) { g.Ecode_Ghesab = ""; }, "  کدحساب را وارد نکرده ايد ", TFrm_AddGrohHesabha::NumberField},
        {"number 0", [](TFrm_AddGrohHesabha &g) { g.Ecode_Ghesab = "0"; }, "  کدحساب را وارد نکرده ايد ", TFrm_AddGrohHesabha::NumberField},
        {"a name of one letter", [](TFrm_AddGrohHesabha &g) { g.ENam_Ghesab = " ب "; }, " نام گروه حساب را وارد نكرده ايد  ",
         TFrm_AddGrohHesabha::NameField},
        {"a taken number", [](TFrm_AddGrohHesabha &g) { g.Ecode_Ghesab = "3"; }, "شماره گروه حساب تکراري است", TFrm_AddGrohHesabha::NumberField},
        {"a taken name", [](TFrm_AddGrohHesabha &g) { g.ENam_Ghesab = " درآمدها"; }, "نام گروه حساب وارده تكراري ميباشد ",
         TFrm_AddGrohHesabha::NumberField},
        {"no line", [](TFrm_AddGrohHesabha &g) { g.setStatementClass(TFrm_AddGrohHesabha::ProfitAndLoss); },
         "کاربر گرامي لطفا نوع حساب را مشخص نماييد", TFrm_AddGrohHesabha::LineField},
        {"a taken line", [](TFrm_AddGrohHesabha &g) { g.type_cmb = 0; }, "کاربر گرامي امکان ثبت نوع حساب تکراري وجود ندارد",
         TFrm_AddGrohHesabha::LineField},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh editor for each case, so that nothing spoiled by the case before carries over.
        TFrm_AddGrohHesabha g;
        g.FormShow();
        // One past the nine seeded groups. The refused saves write nothing, so the proposal is the
        // same in each round.
        EXPECT_EQ(g.Ecode_Ghesab, "10");
        EXPECT_EQ(g.statementClass(), TFrm_AddGrohHesabha::BalanceSheet);
        EXPECT_EQ(g.typeN(), 1);
        g.ENam_Ghesab = "بانکها";
        c.change(g);
        // Minus one stands for no signal at all, which keeps a missing focus request apart from a
        // request for a field.
        int focused = -1;
        QObject::connect(&g, &TChartEditor::focusField, [&](int f) { focused = f; });
        MessageAnswers answers({1});
        EXPECT_FALSE(g.taeedClick());
        EXPECT_EQ(answers.texts(), shown({c.message}));
        EXPECT_EQ(answers.seen().value(0).kind, mtError);
        EXPECT_EQ(focused, c.field);
        EXPECT_FALSE(g.closed());
    }
    // Still the nine seeded groups: none of the refusals left a row behind.
    EXPECT_EQ(value("SELECT count(*) FROM g_hesab").toInt(), 9);

    // Two letters, a profit-and-loss line; then two control groups, which hold no line.
    struct Saved {
        const char *name;
        int statementClass, line;
        const char *row;
    };
    // The order matters, since each proposal builds on the row saved before it: 10, then 11, then
    // 12. Line index 1 under profit and loss is stored as 7, and a control group is stored with 0.
    // The second control group shows that 0 is not tested as a taken line.
    const Saved saves[] = {
        {"سود", TFrm_AddGrohHesabha::ProfitAndLoss, 1, "10:سود:1:7"},
        {"انتظامي 1", TFrm_AddGrohHesabha::Control, -1, "11:انتظامي 1:2:0"},
        {"انتظامي 2", TFrm_AddGrohHesabha::Control, -1, "12:انتظامي 2:2:0"},
    };
    for (const Saved &s : saves) {
        SCOPED_TRACE(s.name);
        TFrm_AddGrohHesabha g;
        g.FormShow();
        g.ENam_Ghesab = QString::fromUtf8(s.name);
        // The class goes before the line, because changing the class leaves no line chosen, as the
        // "no line" case above shows.
        g.setStatementClass(s.statementClass);
        g.type_cmb = s.line;
        // Neither Accepted nor Rejected, so a finished signal that never came would show.
        int result = -1;
        QObject::connect(&g, &TChartEditor::finished, [&](int r) { result = r; });
        MessageAnswers answers({1});
        EXPECT_TRUE(g.taeedClick());
        EXPECT_EQ(answers.texts(), shown({kSaved}));
        EXPECT_EQ(result, QDialog::Accepted);
        // The row is found through Label_ID, which also proves that the save put the new group's
        // key there.
        EXPECT_EQ(value("SELECT code_ghesab || ':' || nam_ghesab || ':' || va_ghesab || ':' || type FROM g_hesab WHERE id_ghesab = ?",
                        {g.Label_ID}).toString(), s.row);
    }
    EXPECT_EQ(value("SELECT string_agg(numsanad::text, ',' ORDER BY numsanad) FROM event WHERE eventcode = 355").toString(), "10,11,12");

    // A changed group keeps its own line, also under a new number.
    TFrm_AddGrohHesabha edit;
    // The mode and the key must both be set before FormShow, which reads the group's row into the
    // fields instead of proposing a new number.
    edit.StatusBar1 = TChartEditor::Edit;
    edit.Label_ID = group(10);
    edit.FormShow();
    EXPECT_EQ(edit.ENam_Ghesab, "سود");
    EXPECT_EQ(edit.statementClass(), TFrm_AddGrohHesabha::ProfitAndLoss);
    // The stored value comes back unchanged: 7, as saved for this group in the loop above.
    EXPECT_EQ(edit.typeN(), 7);
    edit.Ecode_Ghesab = "20";
    MessageAnswers answers({1});
    EXPECT_TRUE(edit.taeedClick());
    EXPECT_EQ(value("SELECT code_ghesab || ':' || type FROM g_hesab WHERE nam_ghesab = 'سود'").toString(), "20:7");
    EXPECT_EQ(events(356), 1);

    // With no group at all the proposal is 0, and saving asks for a number.
    sql("DELETE FROM g_hesab");
    // The recorder from the change above is still in force here, so it gets one more answer below
    // and only its last text is compared.
    TFrm_AddGrohHesabha empty;
    empty.FormShow();
    // The proposal for an empty table is the very number the editor refuses, so the user has to
    // type one.
    EXPECT_EQ(empty.Ecode_Ghesab, "0");
    answers.push(1);
    EXPECT_FALSE(empty.taeedClick());
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("  کدحساب را وارد نکرده ايد "));
}

// Follows one general account, number 8, from its creation in group 2 through a change that moves
// it to group 3, with the refusals in between. The same window stays open throughout, so each step
// also starts from where the last one left its lists.
TEST_F(AccountEditors, GeneralAccountsFromTheChartWindow)
{
    sql("UPDATE g_hesab SET type = 0 WHERE code_ghesab = 2");
    Ttar t;
    t.FormShow();
    // Not under "کليه حسابها"; nothing to change in an empty list.
    for (auto command : {&Ttar::SpeedButton1Click, &Ttar::SpeedButton2Click}) {
        // The new-account command is refused because the row for all accounts is current, and the
        // change command because there is no account to change.
        MessageAnswers answers({1});
        EXPECT_FALSE(run(t, command).general);
        EXPECT_EQ(answers.seen().value(0).kind, mtError);
    }
    ASSERT_TRUE(t.locate(Ttar::Groups, "code_ghesab", 2));
    Opened opened = run(t, &Ttar::SpeedButton1Click);
    // The editor is dereferenced from here on, so the test has to stop if none was opened.
    ASSERT_TRUE(opened.general);
    TFrm_SabtHesabhayKol *g = opened.general;
    // Becomes null when the editor is destroyed, while the plain pointer would dangle.
    QPointer<TFrm_SabtHesabhayKol> alive(g);
    EXPECT_TRUE(opened.modal);
    // 2 marks a new account; the change command further down leaves 0 here.
    EXPECT_EQ(g->KodVa, 2);
    EXPECT_EQ(g->GKol_lcb, group(2));
    EXPECT_EQ(g->ComboBoxHesabhaSabt, "دارايي هاي غير جاري");
    EXPECT_TRUE(g->Panel9Visible);   // the status is chosen in a group of line 0
    EXPECT_EQ(g->groups().size(), 9);
    g->FormShow();
    // There are no general accounts yet, so numbering starts at 1.
    EXPECT_EQ(g->Edit1, "1");

    // The tests, each keeping the editor open.
    struct Case {
        const char *number, *name, *message;
    };
    // Added only after the proposal was read, so that number 7 is taken while the editor is
    // already open.
    general(20, 7, "صندوق");
    const Case cases[] = {
        {" ", "بانک", "كد حساب كل مشخص نشده است"},
        {"8", " ", "شرح حساب كل مشخص نشده است"},
        {"7", "بانک", kDuplicate},
    };
    // The same editor goes through all three cases, which works only because a refused save leaves
    // it open.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        g->Edit1 = c.number;
        g->Edit2 = c.name;
        MessageAnswers answers({1});
        EXPECT_FALSE(g->BitBtn6Click());
        EXPECT_EQ(answers.texts(), shown({c.message}));
        EXPECT_FALSE(g->closed());
    }
    g->Edit1 = "8";
    g->Edit2 = "بانک";
    g->Noa = 1;
    g->Mah = 2;
    {
        MessageAnswers answers({1});
        EXPECT_TRUE(g->BitBtn6Click());
        EXPECT_EQ(answers.texts(), shown({kSaved}));
    }
    // With the choices 1 and 2 set above, the row reads name, key of group 2, 1, 2.
    EXPECT_EQ(generalRow(8), QStringLiteral("بانک:%1:1:2").arg(group(2)));
    // For a general account the event holds the account's number, 8. For a subsidiary account,
    // tested further down, it holds the row's key.
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 93").toInt(), 8);
    // The window shows the new account in its group; the closed editor is gone.
    EXPECT_EQ(t.current(Ttar::Groups)->value("code_ghesab").toInt(), 2);
    // The window was not refreshed by the test: saving in the editor moved it to the new account.
    EXPECT_EQ(t.current(Ttar::General)->value("cod").toInt(), 8);
    freeClosed();
    EXPECT_TRUE(alive.isNull());

    // A new account proposes the largest number of all groups + 1.
    ASSERT_TRUE(t.locate(Ttar::Groups, "code_ghesab", 5));
    opened = run(t, &Ttar::SpeedButton1Click);
    ASSERT_TRUE(opened.general);
    EXPECT_FALSE(opened.general->Panel9Visible);   // not in a seeded group, which has no line
    opened.general->FormShow();
    // Group 5 has no account of its own, yet the proposal is 9, because the largest number, 8 in
    // group 2, counts for all groups.
    EXPECT_EQ(opened.general->Edit1, "9");
    // Closes the editor without saving, so number 9 stays unused.
    opened.general->BitBtn7Click();
    freeClosed();

    // Change: the group list moves to the account's group; its fields and choices handed over.
    t.setCurrentRow(Ttar::Groups, 0);
    ASSERT_TRUE(t.locate(Ttar::General, "cod", 8));
    opened = run(t, &Ttar::SpeedButton2Click);
    ASSERT_TRUE(opened.general);
    g = opened.general;
    EXPECT_FALSE(opened.modal);
    EXPECT_EQ(g->KodVa, 0);
    EXPECT_EQ(t.current(Ttar::Groups)->value("code_ghesab").toInt(), 2);
    // FormShow has not been called on this editor: the command itself has already filled in the
    // fields.
    EXPECT_EQ(g->Edit1, "8");
    EXPECT_EQ(g->KodEdit, 8);
    // KodEdit keeps the account's number from before the change, and CodeFromKo keeps the key of
    // its row.
    EXPECT_EQ(g->CodeFromKo, t.current(Ttar::General)->value("code").toInt());
    // The text joins the group's key and name with an underscore, while a new account shows the
    // name alone.
    EXPECT_EQ(g->ComboBoxHesabhaSabt, QStringLiteral("%1_دارايي هاي غير جاري").arg(group(2)));
    EXPECT_EQ(g->Noa, 1);
    EXPECT_EQ(g->Mah, 2);
    EXPECT_TRUE(g->Panel9Visible);
    // The unchanged number is not tested; another account's number is.
    g->Edit2 = "بانک ملت";
    // Changing the group key alone is enough to move the account to group 3, and the window is
    // expected to follow it there.
    g->GKol_lcb = group(3);
    {
        MessageAnswers answers({1});
        EXPECT_TRUE(g->BitBtn6Click());
    }
    EXPECT_EQ(generalRow(8), QStringLiteral("بانک ملت:%1:1:2").arg(group(3)));
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 94").toInt(), 8);
    EXPECT_EQ(t.current(Ttar::Groups)->value("code_ghesab").toInt(), 3);
    freeClosed();
    ASSERT_TRUE(t.locate(Ttar::General, "cod", 8));
    g = run(t, &Ttar::SpeedButton2Click).general;
    ASSERT_TRUE(g);
    // Number 7 belongs to the account added earlier, so unlike the unchanged 8 it is tested and
    // refused.
    g->Edit1 = "7";
    MessageAnswers answers({1});
    EXPECT_FALSE(g->BitBtn6Click());
    EXPECT_EQ(answers.texts(), shown({kDuplicate}));
    // The row is still as the previous save left it.
    EXPECT_EQ(generalRow(8), QStringLiteral("بانک ملت:%1:1:2").arg(group(3)));

    // A read-only fiscal year: the commands do nothing, silently.
    session().FiscalYearReadOnly = true;
    for (auto command : {&Ttar::SpeedButton1Click, &Ttar::SpeedButton2Click, &Ttar::SpeedButton3Click})
        EXPECT_FALSE(run(t, command).general);
    // The session outlives this window, so the flag is put back.
    session().FiscalYearReadOnly = false;
}

// The same course for subsidiary accounts, whose numbers run separately under each general account
// and whose events hold the row's key.
TEST_F(AccountEditors, SubsidiaryAccountsFromTheChartWindow)
{
    Ttar t;
    t.FormShow();
    {
        MessageAnswers answers({1});
        // Without a single general account there is nothing to put a subsidiary account under, so
        // no editor opens.
        EXPECT_FALSE(run(t, &Ttar::SpeedButton4Click).subsidiary);
        EXPECT_EQ(answers.texts(), shown({"حساب کل براي ايجاد معين وحود ندارد"}));
    }
    const int cash = general(20, 11, "صندوق");
    const int bank = general(21, 12, "بانک");
    subsidiary(bank, 1, "ملت");
    // The accounts were written straight to the database, so the window has to read its lists
    // again before it can find them.
    t.FormShow();
    ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));

    // New: number 1 under an account without subsidiaries; a number taken under another
    // general account is free here, one taken here is not.
    const auto add = [&](const char *number, const char *name, QStringList messages) {
        // One round from opening to closing. A null number keeps the proposed one, and the
        // proposal is returned so that the caller can follow the counting.
        Opened opened = run(t, &Ttar::SpeedButton4Click);
        EXPECT_TRUE(opened.modal);
        TFrm_SabtMoein *m = opened.subsidiary;
        EXPECT_EQ(m->Kol_lcb, cash);
        EXPECT_EQ(m->Kodva, 2);
        m->FormShow();
        const QString proposed = m->Edit4;
        if (number)
            m->Edit4 = number;
        m->Edit5 = name;
        MessageAnswers answers({1});
        m->BitBtn1Click();
        EXPECT_EQ(answers.texts(), messages);
        // Closes an editor that refused to save; without this it would still be open when the next
        // round starts.
        m->BitBtn2Click();
        freeClosed();
        return proposed;
    };
    // The account under the bank already has number 1, yet the cash account also starts at 1. Two
    // saves raise the proposal to 3, where it stays for the three refusals because they write
    // nothing.
    EXPECT_EQ(add(nullptr, "صندوق مرکزي", shown({kSaved})), "1");
    EXPECT_EQ(add(nullptr, "تنخواه", shown({kSaved})), "2");
    EXPECT_EQ(add("1", "تکراري", shown({kDuplicate})), "3");
    EXPECT_EQ(add("", "بي شماره", shown({"كد معين مشخص نشده است"})), "3");
    EXPECT_EQ(add("5", " ", shown({"شرح حساب معين مشخص نشده است"})), "3");
    EXPECT_EQ(value("SELECT string_agg(como || sharh, ',' ORDER BY como) FROM moe WHERE coko = ?", {cash}).toString(),
              "1صندوق مرکزي,2تنخواه");
    const int central = value("SELECT code FROM moe WHERE coko = ? AND como = 1", {cash}).toInt();
    // Two events for five attempts. The keys follow directly on each other because the two saves
    // were made one after the other.
    EXPECT_EQ(value("SELECT string_agg(numsanad::text, ',' ORDER BY numsanad) FROM event WHERE eventcode = 96").toString(),
              QStringLiteral("%1,%2").arg(central).arg(central + 1));
    EXPECT_EQ(t.current(Ttar::Subsidiary)->value("como").toInt(), 2);

    // Change: shown without blocking, read by its key. With voucher lines it stays under its
    // general account (a warning) but its name may change.
    post(cash, central);
    ASSERT_TRUE(t.locate(Ttar::Subsidiary, "como", 1));
    Opened opened = run(t, &Ttar::SpeedButton5Click);
    TFrm_SabtMoein *m = opened.subsidiary;
    ASSERT_TRUE(m);
    EXPECT_FALSE(opened.modal);
    // Label_moeCode is the row's key and CodeFromMoen its present number, so the row can still be
    // found once the number in the field is changed.
    EXPECT_EQ(m->Label_moeCode, central);
    EXPECT_EQ(m->CodeFromMoen, 1);
    m->FormShow();
    EXPECT_EQ(m->Edit4, "1");
    EXPECT_EQ(m->Edit5, "صندوق مرکزي");
    // Moves the account and changes its number in one attempt. The refusal must come from the
    // move, since the number 7 is kept for the next attempt and accepted there.
    m->Kol_lcb = bank;
    m->Edit4 = "7";
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(m->BitBtn1Click());
        EXPECT_EQ(answers.texts(), shown({"کد معین دارای سند حسابداری میباشد مجاز به تغییر حساب کل آن نمی باشید"}));
        EXPECT_EQ(answers.seen().value(0).kind, mtWarning);
    }
    m->Kol_lcb = cash;
    m->Edit5 = "صندوق اصلي";
    {
        MessageAnswers answers({1});
        EXPECT_TRUE(m->BitBtn1Click());
    }
    // Same general account, number 7 and the new name: voucher lines block only the move.
    EXPECT_EQ(value("SELECT coko || ':' || como || ':' || sharh FROM moe WHERE code = ?", {central}).toString(),
              QStringLiteral("%1:7:صندوق اصلي").arg(cash));
    EXPECT_EQ(value("SELECT numsanad FROM event WHERE eventcode = 97").toInt(), central);
    freeClosed();

    // A read-only fiscal year: the save stops without a word.
    ASSERT_TRUE(t.locate(Ttar::Subsidiary, "como", 2));
    m = run(t, &Ttar::SpeedButton5Click).subsidiary;
    ASSERT_TRUE(m);
    m->FormShow();
    // Set after the editor is open, so it is the save itself, not the command, that has to notice
    // the read-only year.
    session().FiscalYearReadOnly = true;
    m->Edit5 = "بسته";
    EXPECT_FALSE(m->BitBtn1Click());
    EXPECT_FALSE(m->closed());
    session().FiscalYearReadOnly = false;
    // Stopping without a message could hide a write, so the table is checked too.
    EXPECT_EQ(value("SELECT count(*) FROM moe WHERE sharh = 'بسته'").toInt(), 0);
}

// Removes accounts from one window, with the refusals first and the three real removals last. It
// checks the messages, the row, the window's list and the events.
TEST_F(AccountEditors, RemovalsAskAndRefuseInOrder)
{
    // The arguments are key 11 and number 1: the refusal below goes by the key, not by the number
    // the user sees.
    general(11, 1, "کليدي");
    const int bare = general(20, 2, "بي معين");
    const int parent = general(21, 3, "با معين");
    const int used = general(22, 4, "معين ها");
    const int lined = general(23, 5, "با سند");
    const int child = subsidiary(parent, 1, "معين");
    const int posted = subsidiary(used, 1, "با سند");
    const int free = subsidiary(used, 2, "آزاد");
    const int inGroup = subsidiary(used, 3, "گروه اشخاص");
    post(used, posted);
    // Subsidiary 0 means that the line stands on the general account itself.
    post(lined, 0);
    ASSERT_TRUE(add(PersonGroup{.code = 1, .name = "گروه", .moe = inGroup, .parent = 0}));
    Ttar t;
    t.FormShow();
    const char *askGeneral = "از حذف كردن حساب كل جاري مطمئن هستيد ؟";
    const char *askSubsidiary = "از حذف كردن حساب معين جاري مطمئن هستيد ؟";
    struct Case {
        const char *what;
        int general;       // the general account's number
        int subsidiary;    // the subsidiary account's number; 0 removes the general account
        int key;
        // One answer for each message: 1 agrees and 2 declines. A refusal that follows the
        // question needs an answer of its own, hence two of them.
        QList<int> answers;
        QStringList messages;
        bool removed;
    };
    // The order carries the test. General account 3 must be refused while its subsidiary account
    // still exists, and that one is removed only later; account 2 is first kept by the answer no
    // and then removed. The first two cases show that these refusals come before the question, the
    // later ones that voucher lines and persons' groups are reported after it.
    const Case cases[] = {
        {"a general key of 11", 1, 0, 11, {1}, shown({"اين حسابها را نمي توان حذف كنيد"}), false},
        {"a general account with a subsidiary", 3, 0, parent, {1},
         shown({"در اين حساب كل سرفصلهاي معين وجود دارد ابتدا حسابهاي مربوط را پاك كنيد"}), false},
        {"answered no", 2, 0, bare, {2}, shown({askGeneral}), false},
        {"a general account with voucher lines", 5, 0, lined, {1, 1}, shown({askGeneral, kTurnover}), false},
        {"a subsidiary with voucher lines", 4, 1, posted, {1, 1}, shown({askSubsidiary, kTurnover}), false},
        {"a subsidiary of a persons' group", 4, 3, inGroup, {1, 1},
         shown({askSubsidiary, "در تعریف گروه اشخاص از این حساب معین استفاده شده است ، شما نمی توانید آن را حذف کنید."}), false},
        {"a free subsidiary", 4, 2, free, {1}, shown({askSubsidiary}), true},
        {"the last subsidiary of its general account", 3, 1, child, {1}, shown({askSubsidiary}), true},
        {"a general account without anything", 2, 0, bare, {1}, shown({askGeneral}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Ttar::List list = c.subsidiary ? Ttar::Subsidiary : Ttar::General;
        // The general account comes first, because the subsidiary list holds only the accounts
        // under the current one.
        ASSERT_TRUE(t.locate(Ttar::General, "cod", c.general));
        if (c.subsidiary)
            ASSERT_TRUE(t.locate(Ttar::Subsidiary, "como", c.subsidiary));
        MessageAnswers answers(c.answers);
        (t.*(c.subsidiary ? &Ttar::SpeedButton6Click : &Ttar::SpeedButton3Click))();
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM %1 WHERE code = ?").arg(c.subsidiary ? "moe" : "ko"), {c.key}).toInt(),
                  c.removed ? 0 : 1);
        // Locating must fail once the row is removed and succeed otherwise, so this checks that
        // the window's list agrees with the table.
        EXPECT_EQ(t.locate(list, c.subsidiary ? "como" : "cod", c.subsidiary ? c.subsidiary : c.general), !c.removed);
    }
    // Three removals, three events: the general account by its number 2, the subsidiary accounts
    // by their keys. The refused cases add none.
    EXPECT_EQ(value("SELECT string_agg(eventcode || ':' || numsanad, ',' ORDER BY eventcode, numsanad) FROM event").toString(),
              QStringLiteral("95:2,98:%1,98:%2").arg(child).arg(free));
    // Nothing to remove.
    sql("DELETE FROM moe WHERE coko = ?", {used});
    t.FormShow();
    ASSERT_TRUE(t.locate(Ttar::General, "cod", 4));
    MessageAnswers answers({1});
    t.SpeedButton6Click();
    EXPECT_EQ(answers.texts(), shown({"حسابي براي حذف وجود ندارد"}));
}

// The number is free when the editor tests it and taken when the editor writes it. The save must
// then end in the ordinary message about a duplicate, not in a second account with that number.
TEST_F(AccountEditors, TwoWorkstationsSavingOneNumber)
{
    const int cash = general(20, 11, "صندوق");
    Ttar t;
    t.FormShow();
    ASSERT_TRUE(t.locate(Ttar::Groups, "code_ghesab", 1));
    ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));
    struct Case {
        const char *what;
        void (Ttar::*command)();
        QString otherSaves;   // the other workstation's save, between this one's test and its write
        QVariantList values;
        // Joins the count with the name, so the expected text says both that there is one row and
        // that it is the other workstation's.
        const char *count;    // rows of the number afterwards, and whose
    };
    const Case cases[] = {
        {"a general account", &Ttar::SpeedButton1Click, "INSERT INTO ko (cod, name, gko) VALUES (12, 'ديگري', ?)", {group(1)},
         "SELECT count(*) || name FROM ko WHERE cod = 12 GROUP BY name"},
        {"a subsidiary account", &Ttar::SpeedButton4Click, "INSERT INTO moe (coko, como, sharh) VALUES (?, 1, 'ديگري')", {cash},
         "SELECT count(*) || sharh FROM moe WHERE como = 1 GROUP BY sharh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the window on the account it saved, so the starting point is set
        // again.
        ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));
        Opened opened = run(t, c.command);
        TChartEditor *editor = opened.general ? static_cast<TChartEditor *>(opened.general) : opened.subsidiary;
        ASSERT_TRUE(editor);
        if (opened.general) {
            opened.general->FormShow();
            // One past account 11, and the same number the other workstation is about to insert.
            EXPECT_EQ(opened.general->Edit1, "12");
            opened.general->Edit2 = "بانک";
        } else {
            opened.subsidiary->FormShow();
            EXPECT_EQ(opened.subsidiary->Edit4, "1");
            opened.subsidiary->Edit5 = "بانک";
        }
        const auto save = [&] { return opened.general ? opened.general->BitBtn6Click() : opened.subsidiary->BitBtn1Click(); };
        // Called after the editor's own test and before its write. It clears itself first, since
        // the second save below must go through without another insert.
        chart::beforeWrite = [&] {
            chart::beforeWrite = nullptr;
            EXPECT_EQ(onOther(c.otherSaves, c.values), "");
        };
        {
            MessageAnswers answers({1});
            EXPECT_FALSE(save());
            EXPECT_EQ(answers.texts(), shown({kDuplicate}));
        }
        EXPECT_FALSE(editor->closed());
        EXPECT_EQ(value(c.count).toString(), "1ديگري");
        // The event belongs to the save: with the account refused, no event stays either.
        EXPECT_EQ(events(opened.general ? 93 : 96), 0);
        // Nothing typed is lost: another number saves.
        (opened.general ? opened.general->Edit1 : opened.subsidiary->Edit4) = "13";
        MessageAnswers answers({1});
        EXPECT_TRUE(save());
        EXPECT_EQ(answers.texts(), shown({kSaved}));
        freeClosed();
    }
}

// The checks made before the question can be out of date by the time it is answered. Here the
// obstacle appears while the question is on screen, so the removal has to look again before it
// deletes.
TEST_F(AccountEditors, WorkSavedBetweenTheQuestionAndTheRemovalStopsIt)
{
    const int withChild = general(20, 11, "صندوق");
    const int posted = general(21, 12, "بانک");
    const int moe = subsidiary(posted, 1, "ملت");
    // Only the key is wanted for now. The account itself must go, because a subsidiary account
    // would stop the removal of general account 12 before the question is asked.
    sql("DELETE FROM moe");
    Ttar t;
    t.FormShow();
    struct Case {
        const char *what;
        int general, subsidiary;
        QString otherSaves;
        QVariantList values;
        const char *message;
    };
    const Case cases[] = {
        {"a subsidiary account added", 11, 0, "INSERT INTO moe (coko, como, sharh) VALUES (?, 1, 'تنخواه')", {withChild},
         "در اين حساب كل سرفصلهاي معين وجود دارد ابتدا حسابهاي مربوط را پاك كنيد"},
        {"a voucher line on the general account", 12, 0,
         "INSERT INTO mo (num, date1, codk, codm, sharh, bed, bes) VALUES (1, '1403/01/10', ?, 0, 'سند', 5, 0)", {posted}, kTurnover},
        {"a voucher line on the subsidiary account", 12, 1,
         "INSERT INTO mo (num, date1, codk, codm, sharh, bed, bes) VALUES (2, '1403/01/10', ?, ?, 'سند', 5, 0)", {posted, moe},
         kTurnover},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the subsidiary account back under the key that the third case's voucher line
        // already names.
        if (c.subsidiary)
            ASSERT_TRUE(add(Moe{.code = moe, .coko = posted, .como = 1, .sharh = "ملت"}));
        t.FormShow();
        ASSERT_TRUE(t.locate(Ttar::General, "cod", c.general));
        if (c.subsidiary)
            ASSERT_TRUE(t.locate(Ttar::Subsidiary, "como", c.subsidiary));
        // The other workstation saves while this one's user reads the question.
        QStringList texts;
        // Answers yes to everything, but lets the other workstation save on the first message,
        // which is the question. By then the window has asked on the strength of the old data.
        FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
            if (texts.isEmpty())
                EXPECT_EQ(onOther(c.otherSaves, c.values), "");
            texts << r.text;
            return 1;
        });
        (t.*(c.subsidiary ? &Ttar::SpeedButton6Click : &Ttar::SpeedButton3Click))();
        // The hook refers to variables of this round, so it must be replaced before they go out of
        // scope.
        installUnexpectedDialogGuard();
        // The question and then the refusal; the next line reads the second text, so the test
        // stops here if there is only one.
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[1], MessageAnswers::asShown(QString::fromUtf8(c.message)));
        EXPECT_EQ(value("SELECT count(*) FROM ko").toInt(), 2);
        EXPECT_EQ(value("SELECT count(*) FROM moe WHERE code = ?", {moe}).toInt(), c.subsidiary ? 1 : 0);
        EXPECT_EQ(events(95) + events(98), 0);
        // Takes away the subsidiary account added by the first case and keeps the one under the
        // reserved key.
        sql("DELETE FROM moe WHERE code <> ?", {moe});
    }
}

// A posting and a removal at the same moment: whichever locks the account first wins, the other
// waits for it and is then refused. Never an account removed under a voucher line.
TEST_F(AccountEditors, APostingAndARemovalAtOnce)
{
    // A new connection starts with the default search path, so the poster has to be given this one
    // to reach the same tables.
    const QString path = value("SELECT current_setting('search_path')").toString();
    // Counts the other sessions of this database that are waiting on a lock, leaving out the one
    // that asks. A failed query counts as nobody waiting.
    const auto othersWaitingOnALock = [](QSqlDatabase db) {
        QSqlQuery q(db);
        return q.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                      "AND wait_event_type = 'Lock'") && q.next() && q.value(0).toInt() > 0;
    };
    // Polls up to 2000 times, 5 ms apart, so it gives up after about ten seconds instead of
    // hanging. The closing call reports the condition as it is then.
    const auto until = [](const std::function<bool()> &condition) {
        for (int i = 0; i < 2000 && !condition(); ++i)
            QThread::msleep(5);
        return condition();
    };
    struct Poster {
        // Read by the test while the poster's thread is still running, hence atomic. The error
        // text is read only after the thread is joined.
        std::atomic<bool> posted{false};
        QString error;
    };
    // The other workstation's voucher line, on a connection of its own thread; `holdOpen` keeps
    // its transaction open until the removal waits for it.
    const auto post = [&](Poster &p, int ko, bool holdOpen) {
        {
            // A Qt database connection may be used only in the thread that created it, so the
            // poster clones one for itself. The enclosing block ends the last handle to it before
            // removeDatabase is called.
            QSqlDatabase c = QSqlDatabase::cloneDatabase(kMainConnection, QStringLiteral("kd-poster"));
            if (c.open()) {
                QSqlQuery q(c);
                q.exec(QStringLiteral("SET search_path TO ") + path);
                if (holdOpen)
                    q.exec("BEGIN");
                // Ledger rows by hand, exactly the columns the case sets.
                if (!q.exec(QStringLiteral("INSERT INTO mo (num, date1, codk, codm, sharh, bed, bes) "
                                           "VALUES (1, '1403/01/10', %1, 0, 'سند', 5, 0)").arg(ko)))
                    p.error = q.lastError().text();
                p.posted = true;
                if (holdOpen) {
                    // Keeps the inserted line uncommitted until the removal is seen waiting, so
                    // the overlap doesn't depend on timing.
                    until([&] { return othersWaitingOnALock(c); });
                    q.exec("COMMIT");
                }
            }
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("kd-poster"));
    };
    const char *askGeneral = "از حذف كردن حساب كل جاري مطمئن هستيد ؟";
    const char *gone = "حساب اين سند در همين حال از کدهاي حسابداري حذف شد؛ حساب را دوباره انتخاب کنيد";

    // The removal first: the line waits for the removal's commit, then finds its account gone.
    {
        const int ko = general(20, 11, "صندوق");
        Ttar t;
        t.FormShow();
        ASSERT_TRUE(t.locate(Ttar::General, "cod", 11));
        Poster p;
        std::thread poster;
        QSqlDatabase watcher = other();
        // Runs when the removal already holds the account but has not yet deleted it. It starts
        // the poster and returns once the poster is blocked; only then does the removal go on and
        // release it with its commit.
        chart::beforeWrite = [&] {
            chart::beforeWrite = nullptr;
            poster = std::thread([&] { post(p, ko, false); });
            EXPECT_TRUE(until([&] { return othersWaitingOnALock(watcher); }));
        };
        MessageAnswers answers({1});
        t.SpeedButton3Click();
        // The thread uses local variables by reference and fills in the error, so it must end
        // before either is touched.
        poster.join();
        EXPECT_EQ(answers.texts(), shown({askGeneral}));
        EXPECT_EQ(value("SELECT count(*) FROM ko WHERE code = ?", {ko}).toInt(), 0);
        // The text comes back as the error of the plain INSERT, so the database itself refuses the
        // line, whatever program posts it.
        EXPECT_TRUE(p.error.contains(QString::fromUtf8(gone))) << p.error.toStdString();
        EXPECT_EQ(value("SELECT count(*) FROM mo WHERE codk = ?", {ko}).toInt(), 0);
    }
    // The line first: the removal waits for the line's commit, then sees it.
    {
        const int ko = general(21, 12, "بانک");
        Ttar t;
        t.FormShow();
        ASSERT_TRUE(t.locate(Ttar::General, "cod", 12));
        Poster p;
        std::thread poster([&] { post(p, ko, true); });
        // The removal may start only once the line is inserted and its lock held; otherwise the
        // removal could get there first.
        EXPECT_TRUE(until([&] { return p.posted.load(); }));
        MessageAnswers answers({1, 1});
        // Blocks this thread until the poster commits, which the poster does as soon as it sees
        // the wait. The removal then finds the line and reports it, hence the two answers.
        t.SpeedButton3Click();
        poster.join();
        EXPECT_EQ(answers.texts(), shown({askGeneral, kTurnover}));
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(value("SELECT count(*) FROM ko WHERE code = ?", {ko}).toInt(), 1);
        EXPECT_EQ(value("SELECT count(*) FROM mo WHERE codk = ?", {ko}).toInt(), 1);
    }
}
