// The classification lists: the list controller driven with no window, its entry dialog, the
// picker, the checks of a delete, the move of sales-order statuses, and two workstations.
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "settings/Frm_SabtTabaghehbandy.h"
#include "settings/Frm_TabGhBandy.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

namespace {

// Tab positions as setTabIndex() takes them. They have to follow the order of the form's tabs: the
// cases enter rows with va "s" for kCities, "b" for kBanks, "z" for kSubGroups and "1" for
// kSalesOrder, so a tab inserted before one of these shifts the numbers here.
constexpr int kCities = 2, kBanks = 4, kSubGroups = 7, kSalesOrder = 45;

class ClassificationLists : public CompanyTest {
protected:
    // Writes the row straight into the table, past the dialog's checks, and hands back the code
    // the database gave it. A parent of -1 marks an entry with no parent.
    int entry(const QString &va, const QString &sharh, int parent = -1)
    {
        QSqlQuery q(mainConnection());
        // By hand: rows of another module's tables, only the columns the case reads.
        q.prepare("INSERT INTO tabaghehbandi (va, sharh, parent) VALUES (?, ?, ?) RETURNING code");
        q.addBindValue(va);
        q.addBindValue(sharh);
        q.addBindValue(parent);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toInt();
    }
    // Joins the texts in the order of their codes, so one comparison checks both the content and
    // the order of a list. A list with no rows gives an empty string.
    QString texts(const QString &va)
    {
        QSqlQuery q(mainConnection());
        q.prepare("SELECT string_agg(sharh, ',' ORDER BY code) FROM tabaghehbandi WHERE va = ?");
        q.addBindValue(va);
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }
    int count(const QString &sql) { return db_.scalar(sql).toInt(); }
    // The entry dialog as the user fills it: a description, and F2.
    static std::function<void(TFrm_SabtTabaghehbandy &)> typing(const QString &text, int parent = -2)
    {
        // The text is captured by value, because the function is kept in showEntry and runs later.
        // The default -2 leaves the dialog's parent as it is; -1 could not serve for that, since
        // it already means "no parent".
        return [text, parent](TFrm_SabtTabaghehbandy &e) {
            e.description = text;
            if (parent != -2)
                e.selectedParent = parent;
            e.Save();
        };
    }
};

}

TEST_F(ClassificationLists, APickerFixedOnTheSalesOrderStatuses)
{
    const int first = entry("1", "ثبت اوليه");
    entry("1", "ارسال شده");
    entry("s", "تهران");
    TFrm_TabGhBandy list;
    // Test_Show is one above the tab's index: 46 opens tab 45, whose letter is "1". Left unset, as
    // in the editor below, it fixes no list.
    list.Test_Show = 46;
    // Any value that is not a code of the list will do: choose() must overwrite it with the chosen
    // code.
    list.Tag = 100;
    list.FormShow();
    EXPECT_EQ(list.currentLetter(), "1");
    EXPECT_FALSE(list.tabsVisible());
    EXPECT_TRUE(list.moveButtonsVisible());
    EXPECT_EQ(list.rows().size(), 2);
    list.setTabIndex(kCities);   // the list cannot be left
    EXPECT_EQ(list.tabIndex(), kSalesOrder);
    QSignalSpy finished(&list, &TFrm_TabGhBandy::finished);
    // No row was set, so this takes the one that is current after FormShow(), the first by code.
    EXPECT_TRUE(list.choose());
    EXPECT_EQ(list.String_Show, "ثبت اوليه");
    EXPECT_EQ(list.Tag, first);
    EXPECT_EQ(list.code, QString::number(first));
    EXPECT_EQ(finished.count(), 1);

    // The ribbon's editor: every tab, and nothing is chosen.
    TFrm_TabGhBandy editor;
    editor.FormShow();
    EXPECT_TRUE(editor.tabsVisible());
    EXPECT_EQ(editor.tabIndex(), 0);
    EXPECT_FALSE(editor.choose());
    EXPECT_TRUE(FormRegistry::isRegistered("TFrm_TabGhBandy"));
}

TEST_F(ClassificationLists, SearchByTextAndByCodeInTheCurrentList)
{
    const int tehran = entry("s", "تهران");
    entry("s", "كرج");               // stored with Arabic kaf
    entry("9", "تهران");             // a province of the same name
    TFrm_TabGhBandy list;
    list.setTabIndex(kCities);
    // The second search types a Persian kaf and still finds the text stored with the Arabic one.
    // "%" finds nothing, so it is taken as a plain character and not as a wildcard. An empty text
    // lists both cities for either search field, and the province never shows.
    struct Case {
        int field;
        const char *text;
        int rows;
    } cases[] = {{TFrm_TabGhBandy::ByText, "ته", 1}, {TFrm_TabGhBandy::ByText, "کرج", 1},
                 {TFrm_TabGhBandy::ByText, "%", 0}, {TFrm_TabGhBandy::ByText, "", 2},
                 {TFrm_TabGhBandy::ByCode, "", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        list.setSearchField(c.field);
        list.setSearchText(QString::fromUtf8(c.text));
        EXPECT_EQ(list.rows().size(), c.rows);
    }
    list.setSearchField(TFrm_TabGhBandy::ByCode);
    list.setSearchText(QString::number(tehran));
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows()[0].sharh, "تهران");
}

TEST_F(ClassificationLists, AddingAndEditingRefuseATextTheListHas)
{
    entry("b", "ملت");
    const int province = entry("9", "فارس");
    TFrm_TabGhBandy list;
    list.setTabIndex(kBanks);
    // The order counts: the two refusals leave the bank list as it was, and the third case adds
    // the entry that the edits below work on. Its text is typed as "  فارس " and stored without
    // the blanks; the same text among the provinces is no duplicate.
    struct Case {
        const char *typed;
        const char *message;
        const char *banks;   // the list afterwards
    } cases[] = {
        {"ملت", " اطلاعات وارده تکراري ميباشد لطفا  بررسي کنيد ", "ملت"},
        {"   ", "لطفا شرح را وارد کنيد", "ملت"},
        {"  فارس ", " اطلاعات با موفقيت ثبت شد ", "ملت,فارس"},   // a province's text, in another list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Made anew for each case, so texts() holds only this case's messages. Each case must show
        // exactly one.
        MessageAnswers answers({1});
        list.showEntry = typing(QString::fromUtf8(c.typed));
        list.newEntry();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        EXPECT_EQ(texts("b"), QString::fromUtf8(c.banks));
    }
    // The new entry is current; an edit to the text of another entry of the list is refused.
    EXPECT_EQ(list.current()->sharh, "فارس");
    {
        MessageAnswers answers({1});
        list.showEntry = typing("ملت");
        list.editEntry();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(" اطلاعات وارده تکراري ميباشد لطفا  بررسي کنيد ")});
    }
    MessageAnswers answers({1});
    list.showEntry = typing("سپه");
    list.editEntry();
    // The edit changed the bank's entry alone: the province of the same old text keeps both its
    // text and its parent.
    EXPECT_EQ(texts("b"), "ملت,سپه");
    EXPECT_EQ(texts("9"), "فارس");
    EXPECT_EQ(count(QString("SELECT parent FROM hesab1.tabaghehbandi WHERE code = %1").arg(province)), -1);

    // A read-only year opens no dialog.
    session().FiscalYearReadOnly = true;
    // The function fails the test if it is called at all, so both newEntry() and editEntry() must
    // stop before they reach showEntry.
    list.showEntry = [](TFrm_SabtTabaghehbandy &) { ADD_FAILURE() << "dialog opened"; };
    list.newEntry();
    list.editEntry();
    // The flag belongs to the session and not to the list, so it would outlive this case.
    session().FiscalYearReadOnly = false;
}

TEST_F(ClassificationLists, TheEntryDialogOffersParentsOfItsKindButItselfAndItsChildren)
{
    const int a = entry("z", "لبنيات");
    const int b = entry("z", "شير", a);
    const int c = entry("z", "نوشابه");
    entry("s", "تهران");
    TFrm_SabtTabaghehbandy dialog;
    dialog.Noe_TabaghehBandy = "z";
    dialog.EditCode = a;
    // With a being edited, a itself and its child b drop out and the city is of another kind. That
    // leaves the "no parent" choice and c, shown as its code, a dash and its text.
    QStringList offered;
    for (const auto &o : dialog.parentOptions())
        offered << o.text;
    EXPECT_EQ(offered, (QStringList{"بدون سرگروه", QString("%1 - نوشابه").arg(c)}));
    dialog.EditCode = 0;
    // With no entry being edited nothing is held back: the "no parent" choice and the three
    // entries of kind "z" make four.
    EXPECT_EQ(dialog.parentOptions().size(), 4);
    EXPECT_EQ(dialog.kindLabel(), "زير گروه کالا");
    // A letter with no label of its own gets the general one.
    dialog.Noe_TabaghehBandy = "x";
    EXPECT_EQ(dialog.kindLabel(), "نوع طبقه بندي");
    (void)b;
}

TEST_F(ClassificationLists, ADeleteIsCheckedAskedAndAudited)
{
    const int dairy = entry("z", "لبنيات");
    entry("z", "شير", dairy);
    const int drinks = entry("z", "نوشابه");
    const int job = entry("j", "مهندس");
    // These two rows are what blocks the deletes: the goods row refers to drinks through
    // codezirgroh, the person row to job through t_city. The dairy entry is blocked by its child
    // instead.
    ASSERT_TRUE(add(Goods{.code = 1, .name = "دوغ", .more = {{"codezirgroh", drinks}}}));
    ASSERT_TRUE(add(Person{.code = 2, .name = "احمدي", .more = {{"t_city", job}}}));
    TFrm_TabGhBandy list;
    // The child of dairy was entered right after it, so its code is dairy + 1. It is used twice,
    // answered 2 for "no" and then 1 for "yes"; the order cannot be turned round, as the row is
    // gone after the "yes".
    struct Case {
        int tab;
        int code;
        QList<int> answers;
        const char *message;
        bool deleted;
    } cases[] = {
        {kSubGroups, dairy, {1}, "دارای زیرگروه می باشد  و امکان حذف آن نيست ", false},
        {kSubGroups, drinks, {1}, " در اطلاعات کالاها اطاعات وارد شده و امکان حذف آن نيست ", false},
        {12, job, {1}, " در اطلاعات اشخاص اطلاعات وارد شده و امکان حذف آن نيست ", false},
        {kSubGroups, dairy + 1, {2}, "آيا رديف انتخاب شده حذف شود؟", false},   // "no"
        {kSubGroups, dairy + 1, {1}, "آيا رديف انتخاب شده حذف شود؟", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        list.setTabIndex(c.tab);
        list.setSearchField(TFrm_TabGhBandy::ByCode);
        // The search is set and then emptied, so the whole list is shown again and the loop below
        // can look the entry up by its code.
        list.setSearchText(QString::number(c.code));
        list.setSearchText(QString());
        for (int i = 0; i < list.rows().size(); ++i)
            if (list.rows()[i].code == c.code)
                list.setCurrentRow(i);
        // This has to stop the case: with another row current, deleteEntry() would work on the
        // wrong entry.
        ASSERT_EQ(list.current()->code, c.code);
        // Counted before the delete, because an earlier case may have left events. Only a delete
        // that really happens adds one; a refusal or a "no" adds none.
        const int audits = count("SELECT count(*) FROM hesab1.event WHERE eventcode = 397");
        MessageAnswers answers(c.answers);
        EXPECT_EQ(list.deleteEntry(), c.deleted);
        // A blocked entry shows its reason alone, without the question whether to delete.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        EXPECT_EQ(count(QString("SELECT count(*) FROM hesab1.tabaghehbandi WHERE code = %1").arg(c.code)), c.deleted ? 0 : 1);
        EXPECT_EQ(count("SELECT count(*) FROM hesab1.event WHERE eventcode = 397"), audits + (c.deleted ? 1 : 0));
    }
}

TEST_F(ClassificationLists, MovingASalesOrderStatusKeepsTheOrdersOnTheirText)
{
    const int first = entry("1", "ثبت");
    const int second = entry("1", "ارسال");
    QSqlQuery q(mainConnection());
    // By hand: rows of another module's tables, only the columns the case reads.
    ASSERT_TRUE(q.exec(QString("INSERT INTO kalaorder (codlp, status) VALUES (1, %1), (2, %2)").arg(first).arg(second)));
    TFrm_TabGhBandy list;
    list.Test_Show = 46;
    list.FormShow();
    list.setCurrentRow(1);
    EXPECT_FALSE(list.moveDown());   // the last one
    EXPECT_EQ(texts("1"), "ثبت,ارسال");
    list.setCurrentRow(0);
    EXPECT_FALSE(list.moveUp());     // the first one
    // A move changes which code holds which text. The code first now carries "ارسال" and second
    // carries "ثبت", so order 1 must be switched from first to second, and order 2 the other way,
    // for the joined texts below to stay the same.
    EXPECT_TRUE(list.moveDown());
    EXPECT_EQ(texts("1"), "ارسال,ثبت");
    // The current row follows the moved entry, so a further move would act on the same status.
    EXPECT_EQ(list.currentRow(), 1);
    // Each order still shows the status text it had.
    EXPECT_EQ(db_.scalar("SELECT string_agg(t.sharh, ',' ORDER BY o.codlp) FROM hesab1.kalaorder o "
                         "JOIN hesab1.tabaghehbandi t ON t.code = o.status").toString(),
              "ثبت,ارسال");
}

TEST_F(ClassificationLists, TwoWorkstationsAddingOneTextSaveItOnce)
{
    // A adds inside an open transaction; B's add waits for A's lock, then finds the text.
    QSqlQuery a(mainConnection());
    ASSERT_TRUE(a.exec("BEGIN"));
    ASSERT_TRUE(a.exec("SELECT update_tabaghehbandi(0, 's', 'شيراز', NULL, 1, -1)") && a.next());
    EXPECT_EQ(a.value(0).toInt(), 0);
    // B runs in a process of its own, because a blocked call in this thread could never reach the
    // COMMIT that frees it.
    QProcess b;
    // The session of psql knows nothing of the program's connections, so it sets the search path
    // itself. The switches leave only the bare result on the output. B passes a capital "S" where
    // A passed "s", and both must count as one list.
    b.start("psql", {"-X", "-q", "-t", "-A", "-h", server().host, "-p", QString::number(server().port), "-U",
                     server().user, "-d", db_.name(), "-c",
                     "SET search_path TO hesab1, public; SELECT update_tabaghehbandi(0, 'S', 'شيراز', NULL, 1, -1)"});
    ASSERT_TRUE(b.waitForStarted());
    bool waiting = false;
    // Waits up to 200 times 25 ms, about five seconds, until the server shows an advisory lock not
    // yet granted. Committing before that would not prove that B had to wait.
    for (int i = 0; i < 200 && !waiting; ++i) {
        waiting = db_.scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted").toInt() > 0;
        if (!waiting)
            QTest::qWait(25);
    }
    EXPECT_TRUE(waiting);
    ASSERT_TRUE(a.exec("COMMIT"));
    ASSERT_TRUE(b.waitForFinished(10000));
    // The function answers 0 for the add that went through and -11 for a text the list already
    // has.
    EXPECT_EQ(QString::fromUtf8(b.readAllStandardOutput()).trimmed(), "-11");
    EXPECT_EQ(texts("s"), "شيراز");
}

TEST_F(ClassificationLists, ThePickerOfTheMainWindowAndTheLookupByText)
{
    const int shiraz = entry("9", "فارس");
    QString text, code;
    {
        // The window is shown first, since a child of a hidden window is never visible and the
        // check of the tab bar would then prove nothing. Return in the grid picks the current row
        // and closes the dialog.
        setModalHook([](QDialog &d) {
            auto &view = static_cast<TFrm_TabGhBandyForm &>(d);
            view.show();
            view.grab().save(KD_ARTIFACTS "/classification_picker.png");
            EXPECT_FALSE(view.TabControl1->isVisible());
            QTest::keyClick(view.grid, Qt::Key_Return);
            return d.result();
        });
        tabaghebandi(52, "استان", text, code, "");
        clearModalHook();
    }
    EXPECT_EQ(text, "فارس");
    EXPECT_EQ(code, QString::number(shiraz));
    // Every window is cancelled from here on. With the province's text as the last argument the
    // code is still the province's; with an empty one it becomes "0".
    setModalHook([](QDialog &) { return int(QDialog::Rejected); });
    tabaghebandi(52, "استان", text, code, "فارس");
    EXPECT_EQ(code, QString::number(shiraz));
    tabaghebandi(52, "استان", text, code, "");
    EXPECT_EQ(code, "0");
    clearModalHook();

    QString outCode, outText = "unchanged";
    XchangeTabaghebani("9", " فارس ", outCode, outText, 0);
    EXPECT_EQ(outCode, QString::number(shiraz));
    outText = "unchanged";
    // The "s" list lacks this text. The code left by the call before is emptied, while outText is
    // not touched.
    XchangeTabaghebani("s", "فارس", outCode, outText, 0);
    EXPECT_EQ(outCode, "");
    EXPECT_EQ(outText, "unchanged");

    // The classification picker replaces the stand-in for its kind.
    setModalHook([](QDialog &d) {
        QTest::keyClick(static_cast<TFrm_TabGhBandyForm &>(d).grid, Qt::Key_Return);
        return d.result();
    });
    // The option takes the tab's index, 51, where tabaghebandi() above took 52 for the same list.
    const PickedRow row = Pickers::choose({.kind = PickKind::Classification, .options = {{"tab", 51}}});
    clearModalHook();
    EXPECT_TRUE(row.chosen);
    EXPECT_EQ(row.name, "فارس");
}
