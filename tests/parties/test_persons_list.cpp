// The persons list driven as a user drives it: from the ribbon, searching, choosing for callers,
// and the person form opened from it for a new person and for the bulk re-save.
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "core/ActionTable.h"
#include "core/Fmain.h"
#include "core/db/Settings.h"
#include "core/db/CurrentUser.h"
#include "core/db/Connections.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "parties/TForm2Form.h"
#include "parties/dialf.h"
#include "parties/PersonPickOutcomes.h"
#include "parties/PersonsModel.h"
#include "parties/list_name.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Drives the shared persons list with key presses and clicks and reads back its grid, its labels,
// its modal result and the database. A test sets test_show before showing the list; that caller
// code decides what Enter does, from moving the focus to returning a result or filling a
// registered caller's fields. Flags and settings are mostly picked up on showing, so tests hide
// and show the list again after changing them. The list is one global form used by all these
// tests, which is why TearDown clears the modal hook and hides it.
class PersonsListTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // Group 7 has group 3 as its parent, and person 21 is its only member; the subgroup search
        // depends on this.
        addGroups({{0, "کليه اشخاص"}, {3, "مشتريان", -1, 55, 21}, {5, "فروشندگان"}, {7, "عمده", 3}});
        addPersons({{1, 3, "احمدی", "علی", "پارس", "", "100"},
                    {2, 3, "احمدی رضایی", "Mohammad", "", "", "250"},
                    {12, 5, "O'Brien", "Mona", "", "", "0", 771},
                    {21, 7, "کریمی", "xena", "", "", "0", 772},
                    {30, 5, "رضایی", "Moein"}});
        addPhone(2, "09121234567");
        onlyFlags({1, 2, 3, 4, 189, 190, 191, 192, 193});
        ASSERT_TRUE(list_name);
    }
    void TearDown() override
    {
        clearModalHook();
        if (list_name)
            list_name->hide();
        PartiesTest::TearDown();
    }

    Tlist_name &list() { return *list_name; }
    // Codes in the order of the list's rows, so comparisons cover the sorting as well as the
    // filter.
    QList<int> listed()
    {
        QList<int> out;
        for (int r = 0; r < list().sql1->rowCount(); ++r)
            out << list().sql1->value(r, "code").toInt();
        return out;
    }
    bool columnShown(const char *field) { return !list().DBGrid1->isColumnHidden(list().sql1->columnOf(field)); }
    // Shows the list modally for a caller code; `drive` acts on it; the modal result comes back.
    int pickModal(int callerCode, const std::function<void(Tlist_name &)> &drive)
    {
        list().test_show = callerCode;
        setModalHook([&](QDialog &d) {
            d.show();
            drive(list());
            // -1 means that the list was still open after the drive function, which tells an
            // ignored key from a real result.
            const int r = d.isVisible() ? -1 : d.result();
            d.hide();
            return r;
        });
        const int result = runModal(list());
        clearModalHook();
        return result;
    }
};

TEST_F(PersonsListTest, RibbonOpensTheRegisterForBrowsing)
{
    const ActionRow *row = ActionTable::find("name_ashkhas");
    ASSERT_TRUE(row);
    Fmain->runAction(row->index);
    ASSERT_TRUE(list().isVisible());
    // focusWidget, checked further down, reports the focus of the active window, so the list is
    // made active first.
    QApplication::setActiveWindow(&list());
    EXPECT_EQ(list().test_show, 100);
    EXPECT_FALSE(list().BitBtn5->isEnabled());
    EXPECT_FALSE(Fmain->isEnabled());
    EXPECT_EQ(listed(), (QList<int>{1, 2, 12, 21, 30}));
    for (const char *field : {"code", "fname", "namecherk", "mah_n", "man_n"})
        EXPECT_TRUE(columnShown(field)) << field;
    EXPECT_FALSE(columnShown("secondcode"));
    EXPECT_EQ(list().lblCount->text(), "5");
    // 100 for person 1 and 250 for person 2; the others have no balance.
    EXPECT_EQ(list().lblSum->text(), "350");
    list().resize(1200, 700);
    list().grab().save(QStringLiteral(KD_ARTIFACTS "/persons_list.png"));

    list().DBGrid1->setFocus();
    // When browsing there is no caller to choose for, so Enter moves the focus to the second grid
    // and the list stays open.
    QTest::keyClick(list().DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(list().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list().DBGrid2);
    QTest::keyClick(list().DBGrid2, Qt::Key_Escape);
    EXPECT_FALSE(list().isVisible());
    // The main window was disabled while the list was open and is given back on closing.
    EXPECT_TRUE(Fmain->isEnabled());
}

TEST_F(PersonsListTest, RestrictedUserSeesHisGroupsAndColumns)
{
    onlyFlags({189, 191, 195, 314});
    permitGroups({3});
    list().test_show = 100;
    list().show();
    // Person 21 is left out: permission for group 3 does not reach its subgroup 7 here.
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
    ASSERT_EQ(list().groups().size(), 1);
    EXPECT_EQ(list().groups().first().code, 3);
    EXPECT_FALSE(columnShown("fname"));
    EXPECT_FALSE(columnShown("man_n"));
    EXPECT_FALSE(list().lblSum->isVisible());
    EXPECT_TRUE(columnShown("namecherk"));
    // The company is joined to the last name with an underscore.
    EXPECT_EQ(list().sql1->value(0, "namecherk").toString(), "احمدی_پارس");
    EXPECT_FALSE(list().BitBtn2->isEnabled());
}

TEST_F(PersonsListTest, SearchesTypedIntoTheBox)
{
    struct Case {
        const char *name;
        // Written to setting 321: 2 narrows the list to the matches, while 1 keeps all the rows
        // and moves to a match.
        int mode;
        int field;
        QString text;
        QList<int> listed;
        // The row expected to be current, or 0 when the case does not check it. Locating Mo stops
        // at 2, Mohammad, the first of three first names that begin so.
        int current = 0;
        const char *setting662 = "0";
    } cases[] = {
        {"filter, last name words", 2, 0, "احمدی/رضایی", {2}},
        {"filter, code equals", 2, 2, "12", {12}},
        {"filter, code.name.company", 2, 8, "پارس", {1}},
        {"filter, a quote", 2, 0, "O'B", {12}},
        {"filter, second code", 2, 15, "772", {21}},
        {"locate keeps the group and moves", 1, 1, "Mo", {1, 2, 12, 21, 30}, 2},
        {"locate, code.name", 1, 8, "  ", {1, 2, 12, 21, 30}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the list is shown, so that the search runs in the case's mode.
        setSetting(321, QString::number(c.mode));
        list().test_show = 100;
        list().show();
        list().nserach->setCurrentIndex(c.field);
        // The list is one form for all cases, so the previous case's text has to go before typing.
        list().listbox->clear();
        typePersian(list().listbox, c.text);
        EXPECT_EQ(listed(), c.listed);
        if (c.current) {
            EXPECT_EQ(list().current("code").toInt(), c.current);
        }
        list().hide();
    }
    // Code fields take digits only.
    setSetting(321, "2");
    list().show();
    list().nserach->setCurrentIndex(2);
    QTest::keyClicks(list().listbox, "1a2");
    EXPECT_EQ(list().listbox->text(), "12");
    // The phone search runs on Enter; typing returns to the list.
    list().nserach->setCurrentIndex(11);
    // Setting the text does not run this search; the Enter on the next line does, and it finds
    // person 2 by the start of his phone number.
    list().listbox->setText("0912");
    QTest::keyClick(list().listbox, Qt::Key_Return);
    EXPECT_EQ(listed(), QList<int>{2});
    QTest::keyClicks(list().listbox, "1");
    EXPECT_EQ(listed(), (QList<int>{1, 2, 12, 21, 30}));
    // Setting 662: a group lists its subgroups' persons too.
    list().listbox->clear();
    list().moveToGroup(3);
    EXPECT_EQ(listed(), (QList<int>{1, 2}));
    setSetting(662, "1");
    // The setting alone does not refresh the rows; running the search again does, and it adds
    // person 21 from subgroup 7.
    list().listboxChange();
    EXPECT_EQ(listed(), (QList<int>{1, 2, 21}));
}

TEST_F(PersonsListTest, ModalResultsAndTheLookupCode)
{
    const int ten = pickModal(11111, [](Tlist_name &l) {
        l.moveToCode(12);
        QTest::keyClick(l.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(ten, 10);
    // The closed list keeps its current row, so the choice can still be read after the result.
    EXPECT_EQ(list().current("code").toInt(), 12);
    EXPECT_EQ(pickModal(11113, [](Tlist_name &l) { QTest::keyClick(l.DBGrid1, Qt::Key_Return); }), 11);
    // The cancel result is the list's own 2, not the 0 that QDialog's reject would give.
    EXPECT_EQ(pickModal(11111, [](Tlist_name &l) { QTest::keyClick(l.DBGrid1, Qt::Key_Escape); }), 2);
    // An unregistered caller code leaves the list open.
    EXPECT_EQ(pickModal(57, [](Tlist_name &l) { QTest::keyClick(l.DBGrid1, Qt::Key_Return); }), -1);
}

TEST_F(PersonsListTest, SharedLookupOpensOnTheTypedKey)
{
    QLineEdit code;
    QLabel name;
    // The starting values differ from the expected ones, so the checks fail if the hook never
    // runs.
    int field = -1, caret = -1;
    bool selected = true;
    QString text;
    setModalHook([&](QDialog &d) {
        d.show();
        auto &l = static_cast<Tlist_name &>(d);
        field = l.nserach->currentIndex();
        text = l.listbox->text();
        caret = l.listbox->cursorPosition();
        // The caret stands after the typed letter and nothing is selected, so the next key adds to
        // the text instead of replacing it.
        selected = l.listbox->hasSelectedText();
        l.moveToCode(21);
        QTest::keyClick(l.DBGrid1, Qt::Key_Return);
        const int r = d.result();
        d.hide();
        return r;
    });
    list().test_show = 3;  // a caller's own code; the lookup's 999 replaces it
    EXPECT_TRUE(PickCodeWithLabel(PickKind::Person, &code, &name, "a"));
    EXPECT_EQ(field, 8);
    EXPECT_EQ(text, "a");
    EXPECT_EQ(caret, 1);
    EXPECT_FALSE(selected);
    EXPECT_EQ(code.text(), "21");
    // The label is built from the first name, the last name and the second code, 772.
    EXPECT_EQ(name.text(), "xena کریمی-772");
    EXPECT_TRUE(list().codeX.isEmpty());
    // A digit does not open the list.
    EXPECT_FALSE(PickCodeWithLabel(PickKind::Person, &code, &name, "5"));
}

namespace {
// A caller of the list that enables itself through the form registry, as the reports do.
class StandInCaller : public QWidget {
public:
    explicit StandInCaller(QWidget *parent = nullptr) : QWidget(parent) {}
};
// A QPointer turns null when the widget is deleted, so the registry's variable is not left
// dangling after the delete in the test.
QPointer<StandInCaller> g_fo;
}

TEST_F(PersonsListTest, RegisteredCallerGetsTheChoiceAndIsEnabledOnClose)
{
    FormRegistry::registerForm<StandInCaller>("Tg_fo", "g_fo", g_fo);
    auto *caller = static_cast<StandInCaller *>(FormRegistry::createView(*FormRegistry::byClass("Tg_fo"), true));
    auto *codeEdit = new QLineEdit(caller);
    auto *nameLabel = new QLabel(caller);
    int exits = 0;
    // Ties caller code 38 to the two fields and to a function that runs after the choice; the
    // counter shows it ran once.
    Pickers::registerTarget(38, {codeEdit, nameLabel, [&] { ++exits; }}, caller);
    // Stands for the state a caller is in while the list is open. Nothing in the test enables it
    // again, so the later check proves that the list does.
    caller->setEnabled(false);
    list().test_show = 38;
    list().show();
    list().moveToCode(2);
    QTest::keyClick(list().DBGrid1, Qt::Key_Return);
    EXPECT_FALSE(list().isVisible());
    EXPECT_EQ(codeEdit->text(), "2");
    EXPECT_EQ(nameLabel->text(), "Mohammad احمدی رضایی");
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(caller->isEnabled());
    EXPECT_EQ(list().searchindex, 0);
    delete caller;
    // Taken out after the widget is deleted, so the entry does not stay registered for later
    // tests.
    FormRegistry::remove("Tg_fo");
}

TEST_F(PersonsListTest, NewPersonFromTheListAndBulkResave)
{
    onlyFlags({1, 2, 3, 189, 190, 191, 192});
    list().test_show = 100;
    list().show();
    // The new person takes the list's current group, as the stored gcod of 5 confirms.
    list().moveToGroup(5);
    // New in group 5: its largest code + 1 is 31, free.
    setModalHook([](QDialog &d) {
        auto &f = static_cast<TForm2Form &>(d);
        f.show();
        EXPECT_EQ(qobject_cast<QLineEdit *>(f.named("edtcode"))->text(), "31");
        f.resize(1100, 700);
        f.grab().save(QStringLiteral(KD_ARTIFACTS "/person_form.png"));
        typePersian(f.named("editname"), "تازه");
        // F2 saves and closes the form; its result is passed back to the list, which is waiting in
        // BitBtn2Click.
        QTest::keyClick(&f, Qt::Key_F2);
        const int r = f.result();
        f.hide();
        return r;
    });
    list().BitBtn2Click();
    clearModalHook();
    EXPECT_EQ(db_.scalar("SELECT name || gcod FROM hesab1.name_mo WHERE code = 31").toString(), "تازه5");
    // The save of a new person also creates his detail account.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.taf WHERE cota = 31 AND va = 1"), 1);

    // The bulk re-save from a middle row keeps series, club and payroll data.
    setSetting(473, "1");
    ASSERT_TRUE(insertRow(mainConnection(), "tbl_master", {{"id", 4}, {"name", "سری الف"}, {"kind", 2}}));
    db_.exec("UPDATE hesab1.name_mo SET serinumber = 4, clubmember = 1, clubscore = 9, is_salary = 1,"
             " code_personley_salary = 'P' || code, jensiat_salary = 'مرد', typebime_salary = 1, ismarried_salary = 0,"
             " start_salary_work = '1402/01/01' WHERE code > 0");
    // The save refuses invalid dates, so all persons get valid ones before the bulk run.
    db_.exec("UPDATE hesab1.name_mo SET datestart = '1403/02/01', tartavalod = '1300/01/01'");
    list().moveToGroup(0);
    // The run starts at the current row and goes to the end of the list: 21, 30 and 31 are saved,
    // while 1, 2 and 12 above are not.
    ASSERT_TRUE(list().moveToCode(21));
    list().Button1Click();
    EXPECT_EQ(db_.scalar("SELECT string_agg(numsanad::text, ',' ORDER BY numsanad) FROM hesab1.event WHERE eventcode = 6").toString(),
              "21,30,31");
    // Counts all six persons, so the re-saved rows kept these columns and the others were not
    // disturbed.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.name_mo WHERE serinumber = 4 AND clubmember = 1 AND clubscore = 9"
                    " AND is_salary = 1 AND code_personley_salary = 'P' || code"),
              6);
    // Person 31 had his account from the first save; the bulk run added those of 21 and 30.
    EXPECT_EQ(count("SELECT count(*) FROM hesab1.taf WHERE va = 1"), 3);
}

TEST_F(PersonsListTest, PictureAndDetailsPanels)
{
    QPixmap pixmap(40, 30);
    pixmap.fill(Qt::darkGreen);
    const QString file = QStringLiteral(KD_ARTIFACTS "/person_picture.png");
    // The person row holds only the file's path, so the picture has to exist on disk before F10 is
    // pressed.
    ASSERT_TRUE(pixmap.save(file));
    ASSERT_TRUE(add(ListEntry{.va = "j", .sharh = "معلم"}));
    db_.exec(QStringLiteral("UPDATE hesab1.name_mo SET pic = '%1', codemelli = '0012345679', moaref = 'حسن', man_n = 1234567,"
                            " shoghl = (SELECT code FROM hesab1.tabaghehbandi WHERE sharh = 'معلم') WHERE code = 1")
                 .arg(file));
    list().test_show = 100;
    list().show();
    ASSERT_TRUE(list().moveToCode(1));

    // F10 shows the picture over a disabled list; its place is kept with automatic showing.
    QTest::keyClick(list().DBGrid1, Qt::Key_F10);
    ASSERT_TRUE(list().Panel11->isVisible());
    EXPECT_FALSE(list().DBGrid1->isEnabled());
    EXPECT_FALSE(list().Image1->pixmap().isNull());
    list().Panel11->move(40, 50);
    // Dragged by its picture: the grab point is the middle of the picture.
    auto mouse = [&](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, list().Image1->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list().Image1, &e);
    };
    const QPoint middle(list().Image1->width() / 2, list().Image1->height() / 2);
    mouse(QEvent::MouseButtonPress, middle);
    mouse(QEvent::MouseMove, middle + QPoint(30, 20));
    mouse(QEvent::MouseButtonRelease, middle + QPoint(30, 20));
    // The panel started at 40, 50 and was dragged by 30, 20, which gives 70, 70. The release adds
    // no movement of its own.
    EXPECT_EQ(list().Panel11->pos(), QPoint(70, 70));
    list().grab().save(QStringLiteral(KD_ARTIFACTS "/persons_picture_panel.png"));
    list().BitBtn13->click();
    EXPECT_FALSE(list().Panel11->isVisible());
    EXPECT_TRUE(list().DBGrid1->isEnabled());
    // Closing stored the place as settings 8 and 9, with the share of 9 marking automatic showing;
    // the next show of the list reads them back.
    EXPECT_EQ(db_.scalar("SELECT string_agg(code || ':' || name || ':' || coalesce(share, ''), ',' ORDER BY code)"
                         " FROM hesab1.setting WHERE code IN (8, 9)").toString(),
              "8:70:,9:70:set");
    list().hide();
    list().show();
    EXPECT_TRUE(list().Panel11->isVisible());
    EXPECT_EQ(list().Panel11->pos(), QPoint(70, 70));
    list().BitBtn11->click();

    // The details of the current person; Esc hides them.
    list().BitBtn16->click();
    ASSERT_TRUE(list().Panel19->isVisible());
    // The labels are found by object name, lbl_ plus the field name, so renaming a label in the
    // panel breaks this lookup.
    auto detail = [&](const char *field) { return list().Panel19->findChild<QLabel *>(QStringLiteral("lbl_") + field)->text(); };
    EXPECT_EQ(detail("codemelli"), "0012345679");
    // The person row stores a code for this field, and the panel shows the text that belongs to
    // it.
    EXPECT_EQ(detail("shoghl"), "معلم");
    EXPECT_EQ(detail("moaref"), "حسن");
    QTest::keyClick(list().BitBtn15, Qt::Key_Escape);
    EXPECT_FALSE(list().Panel19->isVisible());
    EXPECT_TRUE(list().DBGrid1->isEnabled());

    // Balances grouped; with setting 308 plain until the separator box is ticked.
    const QModelIndex balance = list().sql1->index(list().currentRow(), list().sql1->columnOf("man_n"));
    EXPECT_EQ(balance.data().toString(), "1,234,567");
    setSetting(308, "1");
    list().hide();
    list().show();
    ASSERT_TRUE(list().ChCurrenyForAzri->isVisible());
    ASSERT_TRUE(list().moveToCode(1));
    // A new index is taken because showing the list again loads it anew, and a model index should
    // not be kept across that.
    const QModelIndex plain = list().sql1->index(list().currentRow(), list().sql1->columnOf("man_n"));
    EXPECT_EQ(plain.data().toString(), "1234567");
    list().ChCurrenyForAzri->click();
    // Read through the same index: ticking the box changes only how the balance is displayed,
    // without a reload.
    EXPECT_EQ(plain.data().toString(), "1,234,567");
    list().hide();
}

TEST_F(PersonsListTest, SavedLayoutShowsColumnsButNotThoseTheFlagsDeny)
{
    onlyFlags({1, 2, 3, 4, 190, 191, 192, 193});   // no 189: the code column is denied
    list().show();
    // The list is shown and hidden once before its layout is read for changing.
    list().hide();
    // The user's layout: the code and the second code shown, the first name hidden.
    auto layout = FormLayouts::stored(mainConnection(), "list_name", 0);
    ASSERT_TRUE(layout);
    const auto persons = std::find_if(layout->grids.begin(), layout->grids.end(),
                                      [](const FormLayouts::Grid &g) { return g.name == "DBGrid1"; });
    // The iterator is dereferenced next, so a layout without this grid has to stop the test here.
    ASSERT_NE(persons, layout->grids.end());
    ASSERT_GT(persons->columns.size(), 5);
    for (FormLayouts::Grid &g : layout->grids)
        for (FormLayouts::Column &c : g.columns)
            if (c.name == "code" || c.name == "secondcode" || c.name == "fname")
                c.visible = c.name != "fname";
    // Read under user 0 but stored under the current user's code, so it acts as his own layout.
    ASSERT_TRUE(FormLayouts::store(mainConnection(), "list_name", CurrentUserCode, *layout));
    list().show();
    // The layout asks for the code column, but the missing flag 189 wins over it.
    EXPECT_FALSE(columnShown("code"));
    EXPECT_TRUE(columnShown("secondcode"));
    EXPECT_FALSE(columnShown("fname"));
    EXPECT_TRUE(columnShown("namecherk"));
    // A new search keeps the layout.
    QTest::keyClicks(list().listbox, "M");
    EXPECT_TRUE(columnShown("secondcode"));
    EXPECT_FALSE(columnShown("code"));
}

// The balance tables the list keeps for its detail-2 balances hold amounts exactly.
TEST_F(PersonsListTest, TheBalanceTablesHoldExactAmounts)
{
    for (const char *table : {"tmp_tblx_kol", "tmp_tblx"}) {
        SCOPED_TRACE(table);
        // Temporary tables belong to one database session, so only the main connection can see
        // these.
        QSqlQuery q(mainConnection());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // By hand: the stored amount read back through RETURNING is what is asserted.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO pg_temp.%1 (%2 sumcost) VALUES (%3 123456789012345.6789) "
                                          "RETURNING sumcost::text").arg(table, table == QLatin1String("tmp_tblx") ? "codetaf2," : "",
                                                                         table == QLatin1String("tmp_tblx") ? "1," : ""))
                    && q.next()) << q.lastError().text().toStdString();
        // The amount has 19 significant digits, more than a double can hold, so a floating-point
        // column would give back another number.
        EXPECT_EQ(q.value(0).toString(), "123456789012345.6789");
    }
}

// F6 opens the current person's statement; a person without postings is told so.
TEST_F(PersonsListTest, F6OpensTheCurrentPersonsStatement)
{
    // The fixture's flags with 111 added.
    onlyFlags({1, 2, 3, 4, 111, 189, 190, 191, 192, 193});
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("INSERT INTO kol (noa, codkol, bed, va, n_sanad, date1) VALUES ('m', 12, 900, 's', 1, '1402/01/01')"));
    QStringList shown;
    list().test_show = 1;
    setModalHook([&](QDialog &d) {
        if (d.objectName() == QLatin1String("kol")) {
            shown << d.windowTitle();
            return 0;
        }
        d.show();
        list().moveToCode(12);
        QTest::keyClick(list().DBGrid1, Qt::Key_F6);
        list().moveToCode(30);
        {
            // The inner scope keeps the prepared answer to this one message, shown because person
            // 30 has no postings.
            MessageAnswers answers({1});
            QTest::keyClick(list().DBGrid1, Qt::Key_F6);
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اين شخص كاركردي نداشته است ")});
        }
        d.hide();
        return 0;
    });
    runModal(list());
    clearModalHook();
    // Only person 12 opened a statement window.
    EXPECT_EQ(shown.size(), 1);
}

// F9: the phone window lists the current person's numbers; it dials nothing and says so.
TEST_F(PersonsListTest, F9ShowsThePersonsNumbers)
{
    addPhone(2, "02188776655");
    QStringList numbers;
    QString current;
    // Starts as true, so the check at the end fails if the phone window never opened.
    bool dialable = true;
    setModalHook([&](QDialog &d) {
        if (auto *phone = qobject_cast<Tdial *>(&d)) {
            for (int i = 0; i < phone->EditTelephoneNumber->count(); ++i)
                numbers << phone->EditTelephoneNumber->itemText(i);
            current = phone->EditTelephoneNumber->currentText();
            // One enabled button is enough to make this true, so the final check needs all three
            // to be disabled.
            dialable = phone->dialButton->isEnabled() || phone->hangUpButton->isEnabled() || phone->settingsButton->isEnabled();
            EXPECT_FALSE(phone->dialButton->toolTip().isEmpty());
            return 0;
        }
        d.show();
        list().moveToCode(2);
        QTest::keyClick(list().DBGrid1, Qt::Key_F9);
        d.hide();
        return 0;
    });
    list().test_show = 1;
    runModal(list());
    clearModalHook();
    EXPECT_EQ(numbers, (QStringList{"09121234567", "02188776655"}));
    // The first number in the list is the one preselected.
    EXPECT_EQ(current, "09121234567");
    EXPECT_FALSE(dialable);
}
