// The main window's ribbon, actions, keys, menu search and desktop against real PostgreSQL.
#include "settings/user.h"
#include "RibbonFixture.h"
#include "support/SettingsAndFlags.h"

#include "core/ActionTable.h"
#include "core/DesktopPages.h"
#include "core/db/Globals.h"
#include "core/MenuRows.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Ribbon.h"
#include "core/Shortcuts.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace kdtest;

namespace {

// The search also returns frames that are not tool bars, so the ones marked ribbonGroup are
// counted; a frame without the property reads as false and adds 0.
int barCount(TRibbon *ribbon)
{
    int n = 0;
    for (QFrame *f : ribbon->pager()->findChildren<QFrame *>())
        n += f->property("ribbonGroup").toBool();
    return n;
}

QAction *action(const char *name) { return Fmain->actionByName(QString::fromLatin1(name)); }

}

TEST_F(RibbonTest, MenuRowsAndTheRibbonBuiltFromThem)
{
    EXPECT_EQ(scalar("SELECT count(*) FROM main_menu").toInt(), 30);
    EXPECT_EQ(scalar("SELECT count(*) FROM group_menu").toInt(), 36);
    EXPECT_EQ(scalar("SELECT count(*) FROM btn_menu").toInt(), 275);
    // 275 rows with 275 distinct numbers from 1 to 275: each action index is used exactly once,
    // without a gap.
    EXPECT_EQ(scalar("SELECT count(DISTINCT action_index) FROM btn_menu WHERE action_index BETWEEN 1 AND 275").toInt(), 275);
    EXPECT_EQ(scalar("SELECT image_index FROM btn_menu WHERE action_index = 157").toInt(), 167);
    // The position in the table must match the index, the first row having index 1, so row n
    // stands at offset n - 1.
    for (const ActionRow &row : ActionTable::rows())
        EXPECT_EQ(&row - ActionTable::rows().data() + 1, row.index);

    TRibbon *ribbon = Fmain->Tool_Main_Menu;
    ribbon->Create_menu();
    ASSERT_EQ(ribbon->pager()->count(), 30);
    EXPECT_EQ(barCount(ribbon), 36);
    // The name pattern keeps out other tool buttons inside the pager, such as those Qt makes for
    // its tab bar.
    EXPECT_EQ(ribbon->pager()->findChildren<QToolButton *>(QRegularExpression("^GBTN_")).size(), 275);
    struct Caption { int tab; const char *text; };
    for (const Caption &c : {Caption{0, "تعاريف عناوين"}, Caption{7, "گزارشات بازرگاني"}, Caption{29, "موتور"}})
        EXPECT_EQ(ribbon->pager()->tabText(c.tab), QString::fromUtf8(c.text));
    EXPECT_EQ(ribbon->buttonFor(17)->defaultAction()->text(), "فروش کالا  F2");
    // The button breaks its caption after the first word to fit two lines, while the action keeps
    // the text on one line.
    EXPECT_EQ(ribbon->buttonFor(17)->text(), "فروش\nکالا  F2");
    EXPECT_EQ(ribbon->buttonFor(275)->defaultAction()->text(), "رسید نشده اول دوره");
    auto *bar = ribbon->pager()->widget(0)->findChild<QFrame *>("toolbar_0");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->property("Compact_Caption").toString(), "اشخاص");
    // Buttons follow their action.
    action("daftar_kol")->setText("x");
    // A single word has no place to break, so it arrives on the button unchanged.
    EXPECT_EQ(ribbon->buttonFor(68)->text(), "x");

    // The empty tool bar of tab 8 goes and tab 8 is hidden; the first tab always stays.
    ribbon->Clear_Empty_Menu();
    // Tabs are counted from 0 here, so 7 is the eighth tab.
    EXPECT_FALSE(ribbon->tabShown(7));
    EXPECT_TRUE(ribbon->tabShown(0));
    EXPECT_TRUE(ribbon->Menupage_visible(17));
}

TEST_F(RibbonTest, ScreenshotOfTheRibbon)
{
    session().SoftwareType = 0;
    relogin();
    Fmain->resize(1280, 800);
    Fmain->Tool_Main_Menu->pager()->setCurrentIndex(2);
    EXPECT_EQ(Fmain->Tool_Main_Menu->layoutDirection(), Qt::RightToLeft);
    // Right to left: the first button of a tool bar stands right of the second.
    EXPECT_GT(Fmain->Tool_Main_Menu->buttonFor(26)->x(), Fmain->Tool_Main_Menu->buttonFor(27)->x());
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(Fmain->grab().save(QStringLiteral(KD_ARTIFACTS "/ribbon.png")));
}

TEST_F(RibbonTest, RewriteIsOneTransaction)
{
    // By hand: rows of another module's tables, only the columns the case reads.
    execSql("INSERT INTO main_menu VALUES (99, 99, 'old')");
    // A failing insert of the buttons leaves the previous rows.
    execSql("ALTER TABLE btn_menu ADD CONSTRAINT no_last CHECK (action_index <> 275) NOT VALID");
    QString error;
    // NOT VALID lets the constraint be added although button 275 is already stored, yet new
    // inserts are checked. The rewrite therefore fails at that button, after the work on the
    // earlier rows has begun.
    EXPECT_FALSE(MenuRows::writeDefaults(mainConnection(), &error));
    EXPECT_FALSE(error.isEmpty());
    // 30 default rows and the one added by hand: the rollback has brought back the rows as they
    // were before the call.
    EXPECT_EQ(scalar("SELECT count(*) FROM main_menu").toInt(), 31);
    EXPECT_EQ(scalar("SELECT count(*) FROM btn_menu").toInt(), 275);
    execSql("ALTER TABLE btn_menu DROP CONSTRAINT no_last");
    EXPECT_TRUE(MenuRows::writeDefaults(mainConnection(), &error)) << error.toStdString();
    // The successful rewrite replaces the whole table, so the row added by hand is gone.
    EXPECT_EQ(scalar("SELECT count(*) FROM main_menu").toInt(), 30);
}

TEST_F(RibbonTest, VisibilityByFlagsSettingsAndTradeLine)
{
    // Registers a form for each of these classes under the class name without its leading T. An
    // action whose form is not registered stays disabled, which would hide the effect of the
    // flags.
    for (const char *cls : {"Tfactor", "Tgna", "Thavalkharid", "Tchek_d", "Tfrm_CheckDaryafti_AvalDoreList"})
        registerStandIn(cls, QString::fromLatin1(cls).mid(1));
    struct Case {
        const char *what;
        // Flags cleared after grantAll has set up the user.
        QList<int> withoutFlags;
        // Flags set on top of grantAll. Some flags withhold instead of granting: 1505 hides the
        // opening cheques in the new model, and grantAll leaves it clear.
        QList<int> withFlags;
        int softwareType;
        bool newCheque;
        const char *action;
        bool visible;
        bool enabled;
    };
    // Visibility and enabling are separate results: a missing flag 16 hides sales, while the
    // cement purchase order outside code 13 stays visible but disabled.
    const Case cases[] = {
        {"sales with flag 16", {}, {}, 0, true, "foroosh_kala", true, true},
        {"sales without flag 16", {16}, {}, 0, true, "foroosh_kala", false, true},
        {"sales hidden for warehouse line", {}, {}, 18, true, "foroosh_kala", false, true},
        {"person groups disabled without 156", {156}, {}, 0, true, "grooh_ashkhas", false, false},
        {"opening cheques, new model, no 1505", {}, {}, 0, true, "daryafti_avaldore", true, true},
        {"opening cheques, new model, 1505 set", {}, {1505}, 0, true, "daryafti_avaldore", false, true},
        {"opening cheques, old model needs 13", {13}, {}, 0, false, "daryafti_avaldore", false, true},
        {"cement purchase order only with code 13", {}, {}, 0, true, "havale_kharid", true, false},
        {"cement purchase order with code 13", {}, {}, 13, true, "havale_kharid", true, true},
        {"new-model action hidden after login", {}, {}, 0, true, "Checkque_dar_avaDoreh_act", false, true},
        {"unregistered target stays visible, disabled", {}, {}, 0, true, "poshtnevisi_chek", true, false},
        {"registered target enabled", {}, {}, 0, true, "Cart_Khan", true, true},
        {"design-hidden empty action", {}, {}, 0, true, "g_sud", false, true},
    };
    // The flags and the session are shared by the cases, so each one starts from grantAll and sets
    // its own values.
    for (const Case &c : cases) {
        grantAll();
        // Flags are numbered from 1 and the bytes from 0, so flag 16 is byte 15.
        for (int f : c.withoutFlags)
            CurrentUserFlags[f - 1] = '0';
        for (int f : c.withFlags)
            CurrentUserFlags[f - 1] = '1';
        session().SoftwareType = c.softwareType;
        session().InstallationMode = 1;
        session().UseNewChequeModel = c.newCheque;
        // The login applies the flags and session values to the actions, so it has to follow the
        // changes above.
        relogin();
        EXPECT_EQ(action(c.action)->isVisible(), c.visible) << c.what;
        // A hidden action is not checked for being enabled, so the last column has no effect in
        // rows that expect it hidden.
        if (c.visible)
            EXPECT_EQ(action(c.action)->isEnabled(), c.enabled) << c.what;
    }
    EXPECT_EQ(action("daryaft")->text(), "دريافت  F4");

    // Trade-line tabs: gold shows for the gold line with flag 774, the car showroom by code.
    session().SoftwareType = 19;
    // Tabs 26 and 22 swap between types 19 and 15, so both the showing and the hiding of each are
    // seen.
    relogin();
    EXPECT_TRUE(Fmain->Tool_Main_Menu->tabShown(26));
    EXPECT_FALSE(Fmain->Tool_Main_Menu->tabShown(22));
    session().SoftwareType = 15;
    relogin();
    EXPECT_FALSE(Fmain->Tool_Main_Menu->tabShown(26));
    EXPECT_TRUE(Fmain->Tool_Main_Menu->tabShown(22));
    EXPECT_EQ(action("havale_anbar")->text(), "حواله انبار");
    // The trade line changes captions too: havale_anbar has another text under type 14 than under
    // 15.
    session().SoftwareType = 14;
    relogin();
    EXPECT_EQ(action("havale_anbar")->text(), "فاکتور ضايعات");
}

TEST_F(RibbonTest, EveryWayRunsTheSameFormAndTheNextActionFreesTheRegisteredOne)
{
    // The result is a reference to the pointer that holds the open form, so the test sees it being
    // set and cleared by the main window.
    QDialog *&dar = registerStandIn("Tdar", "dar");
    QDialog *&chek_d = registerStandIn("Tchek_d", "chek_d");
    QDialog *&teraz = registerStandIn("Tteraz", "teraz");
    session().SoftwareType = 0;
    session().InstallationMode = 1;
    // F2 takes the first work-desk row: shortcut code 35 is the receipt.
    setSetting(100, "35-1", "دريافت");
    relogin();
    ASSERT_TRUE(action("daryaft")->isEnabled());

    QStringList shown;
    bool mainDisabledWhileOpen = true;
    // The hook stands in for the user: it gets each modal form while it is open, notes its name
    // and accepts it at once, so the calls below return without waiting.
    setModalHook([&](QDialog &d) {
        shown << d.objectName();
        // Stays true only if the main window was disabled for each of the forms, not just for the
        // last.
        mainDisabledWhileOpen = mainDisabledWhileOpen && !Fmain->isEnabled();
        return int(QDialog::Accepted);
    });
    Fmain->Tool_Main_Menu->buttonFor(26)->click();
    QTest::keyClick(Fmain, Qt::Key_F2);
    // The typed code for the receipt is 34, while the work-desk row uses 35; the two numberings
    // are separate, though both lead to the same action.
    QTest::keyClicks(Fmain, "34");
    Fmain->MenuSearch->Edt_Search_menu->setText("دريافت  F4");
    // Asserted because the next line takes the first result, which an empty list does not have.
    ASSERT_EQ(Fmain->MenuSearch->results().size(), 1);
    Fmain->MenuSearch->results().first()->click();
    // One entry for each way: ribbon button, F2, typed code and menu search.
    EXPECT_EQ(shown, QStringList({"dar", "dar", "dar", "dar"}));
    EXPECT_TRUE(mainDisabledWhileOpen);
    EXPECT_TRUE(Fmain->isEnabled());
    // A modal form is released after it closes and its pointer is cleared.
    EXPECT_EQ(dar, nullptr);

    // A leftover form registered under code 3 is freed by the next action with flag f.
    chek_d = new StandInForm;
    // A QPointer turns null when the object is destroyed, so it proves the deletion itself; the
    // check on chek_d proves that the registered pointer was cleared as well.
    QPointer<QDialog> leftover(chek_d);
    Fmain->OpenFormCode = 3;
    action("daryaft")->trigger();
    EXPECT_TRUE(leftover.isNull());
    EXPECT_EQ(chek_d, nullptr);
    EXPECT_EQ(Fmain->OpenFormCode, 0);
    // Code 3 again, now with no form behind it: free_f must cope with the null pointer and still
    // reset the code.
    Fmain->OpenFormCode = 3;
    Fmain->free_f();
    EXPECT_EQ(Fmain->OpenFormCode, 0);

    // A modeless balance sheet keeps the main window disabled until it closes.
    action("tarazname_dore_amalkard")->trigger();
    ASSERT_TRUE(teraz);
    EXPECT_TRUE(teraz->isVisible());
    EXPECT_FALSE(Fmain->isEnabled());
    // The action hands its variant to the form through this value before showing it.
    EXPECT_EQ(static_cast<StandInForm *>(teraz)->setup.value("mode"), "1");
    teraz->close();
    // Code 36 ties teraz to the clean-up, as 3 does for chek_d, so the next action deletes the
    // closed balance sheet.
    Fmain->OpenFormCode = 36;
    EXPECT_TRUE(Fmain->isEnabled());
    QPointer<QDialog> balance(teraz);
    action("daryaft")->trigger();
    EXPECT_TRUE(balance.isNull());
    // The hook refers to local variables of this test and must be gone before they are.
    clearModalHook();
}

TEST_F(RibbonTest, TwoDigitCodesAndKeysRespectModeAndVisibility)
{
    registerStandIn("Tfactor", "factor");
    session().SoftwareType = 0;
    QStringList shown;
    setModalHook([&](QDialog &d) {
        shown << d.objectName();
        return int(QDialog::Accepted);
    });
    struct Case { int mode; const char *keys; int opened; };
    // "23" runs sales in mode 1 but not in mode 2, and "05" opens nothing. In "x23" the letter is
    // passed over and the two digits after it still form the code.
    for (const Case &c : {Case{1, "23", 1}, Case{2, "23", 0}, Case{1, "05", 0}, Case{1, "x23", 1}}) {
        session().InstallationMode = c.mode;
        relogin();
        shown.clear();
        // A digit left over from the case before would pair with the first one typed here and make
        // another code.
        Shortcuts::resetKeyCodeBuffer();
        QTest::keyClicks(Fmain, c.keys);
        EXPECT_EQ(shown.size(), c.opened) << c.keys << " mode " << c.mode;
    }
    // With no work-desk row, F2 does nothing; three rows leave F5 without a code.
    execSql("DELETE FROM setting WHERE code BETWEEN 100 AND 220");
    // The argument is the position of the row, starting at 1 for F2, so 4 belongs to F5; 0 means
    // that the key has no code.
    EXPECT_EQ(Shortcuts::FoundShortCut(1), 0);
    setSetting(100, "23-1", "a");
    setSetting(101, "24-1", "b");
    setSetting(102, "x-1", "c");
    // The code is the number before the dash: "23-1" gives 23. The third row, "x-1", has no number
    // there and gives 0, as does the missing fourth row.
    EXPECT_EQ(Shortcuts::FoundShortCut(1), 23);
    EXPECT_EQ(Shortcuts::FoundShortCut(3), 0);
    EXPECT_EQ(Shortcuts::FoundShortCut(4), 0);
    clearModalHook();
}

TEST_F(RibbonTest, DesktopDefaultsByTradeLineAndOwnButtons)
{
    // The lowest serial number marks the first button of user 1's desktop.
    auto firstAction = [] {
        return scalar("SELECT action_name FROM desktop_btn WHERE srl_user = 1 ORDER BY srl_btn_desktop LIMIT 1").toString();
    };
    session().SoftwareType = 0;
    relogin();
    EXPECT_EQ(scalar("SELECT count(*) FROM desktop_page WHERE srl_user = 1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT page_caption FROM desktop_page WHERE srl_user = 1").toString(), "ميزکار");
    // The first login without a stored desktop creates one page and its sixteen default buttons.
    EXPECT_EQ(scalar("SELECT count(*) FROM desktop_btn WHERE srl_user = 1 AND sub_system = 0").toInt(), 16);
    EXPECT_EQ(firstAction(), "foroosh_kala");
    EXPECT_EQ(scalar("SELECT x || ',' || y FROM desktop_btn WHERE action_name = 'foroosh_kala'").toString(), "1,1");

    struct Line { int softwareType; const char *first; const char *caption; };
    // A login under another trade line replaces the default buttons: the count stays 16 instead of
    // growing to 32, and the F2 mark moves to the first action of that line.
    for (const Line &l : {Line{19, "factor_tala", "فاکتور طلا  F2"}, Line{22, "tarif_vam", "تعريف انواع وام  F2"}}) {
        session().SoftwareType = l.softwareType;
        relogin();
        EXPECT_EQ(firstAction(), l.first);
        EXPECT_EQ(scalar("SELECT count(*) FROM desktop_btn WHERE srl_user = 1").toInt(), 16);
        EXPECT_EQ(action(l.first)->text(), QString::fromUtf8(l.caption));
    }

    // A ribbon button added to the page is stored and comes back at the next login.
    TDesktopPages *desk = Fmain->Desktop;
    // Notes which ribbon button was meant; AddDesktopClick then puts that one on the page.
    desk->rememberRibbonButton(action("daftar_kol"), 67);
    desk->AddDesktopClick(1);
    EXPECT_EQ(scalar("SELECT count(*) FROM desktop_btn WHERE action_name = 'daftar_kol'").toInt(), 1);
    // Adding the same action twice must not store a second row.
    desk->AddDesktopClick(1);
    EXPECT_EQ(scalar("SELECT count(*) FROM desktop_btn WHERE action_name = 'daftar_kol'").toInt(), 1);
    relogin();
    // The stored name is also the object name of the widget, so it finds the button that the login
    // rebuilt.
    const QString name = scalar("SELECT btn_name FROM desktop_btn WHERE action_name = 'daftar_kol'").toString();
    auto *button = Fmain->Main_Page->findChild<QToolButton *>(name);
    ASSERT_TRUE(button);
    // The desktop button shares the ribbon's action object, so its caption and state follow the
    // same source.
    EXPECT_EQ(button->defaultAction(), action("daftar_kol"));
    // Removal goes by the button's name and takes just that row, leaving the sixteen defaults.
    desk->N1Click(name);
    EXPECT_EQ(scalar("SELECT count(*) FROM desktop_btn WHERE action_name = 'daftar_kol'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM desktop_btn WHERE srl_user = 1").toInt(), 16);
}

// The users action opens the users form modeless over the disabled main window; closing it
// gives the main window back.
TEST_F(RibbonTest, UsersActionOpensTheUsersForm)
{
    ASSERT_TRUE(Fmain->actionByName("karbaran")->isEnabled());
    // Runs the action by its index, without a click or a key.
    Fmain->runAction(118);
    ASSERT_TRUE(user && user->isVisible());
    EXPECT_FALSE(Fmain->isEnabled());
    user->close();
    // Lets whatever closing the form has queued run before the main window is checked.
    QApplication::processEvents();
    EXPECT_TRUE(Fmain->isEnabled());
}

// After a login the tool bars are wide enough for their shown buttons, so captions never overlap.
TEST_F(RibbonTest, ToolBarsAreNeverNarrowerThanTheirButtons)
{
    Fmain->resize(1100, 720);
    QApplication::processEvents();
    // Counts the bars compared, so the test cannot pass merely because none was visible.
    int checked = 0;
    for (QFrame *bar : Fmain->findChildren<QFrame *>()) {
        // Tool bars on tabs that are not in front are not visible and are left out, as Qt need not
        // have given them their final width.
        if (!bar->property("ribbonGroup").toBool() || !bar->isVisible())
            continue;
        EXPECT_GE(bar->width(), bar->minimumSizeHint().width()) << bar->property("Compact_Caption").toString().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A button shows exactly while its action does; a tool bar left with no shown button goes.
TEST_F(RibbonTest, HiddenActionsLeaveNoButtons)
{
    session().SoftwareType = 0;
    session().InstallationMode = 1;
    grantAll();
    CurrentUserFlags[16 - 1] = '0';
    relogin();
    TRibbon *ribbon = Fmain->Tool_Main_Menu;
    ASSERT_FALSE(action("foroosh_kala")->isVisible());
    // isHidden tells what was set on the button itself; isVisible would also be false for a button
    // whose tab is not in front.
    EXPECT_TRUE(ribbon->buttonFor(17)->isHidden());
    EXPECT_FALSE(ribbon->buttonFor(18)->isHidden());
    // The button follows its action at once, without another login.
    action("foroosh_kala")->setVisible(true);
    EXPECT_FALSE(ribbon->buttonFor(17)->isHidden());

    // A restricted user: the withholding flags set, nothing else but sales and receipts.
    const int fullBars = barCount(ribbon);
    // Starts from a user with no flag at all, so the list below is the complete set. The earlier
    // bar count was taken first, for the comparison further down.
    CurrentUserFlags = QByteArray(2000, '0');
    for (int f : {16, 35, 1369, 1480, 1498, 1505, 1506, 1507, 1521, 1528, 1559, 1561, 1563})
        CurrentUserFlags[f - 1] = '1';
    relogin();
    int shown = 0;
    for (QToolButton *b : ribbon->pager()->findChildren<QToolButton *>(QRegularExpression("^GBTN_"))) {
        // Compares each button with its action in both directions: neither a shown button of a
        // hidden action nor a hidden button of a visible one is accepted.
        EXPECT_EQ(b->isHidden(), !b->defaultAction()->isVisible()) << b->objectName().toStdString();
        shown += !b->isHidden();
    }
    EXPECT_GT(shown, 0);
    for (QFrame *bar : ribbon->pager()->findChildren<QFrame *>()) {
        if (!bar->property("ribbonGroup").toBool())
            continue;
        // One shown button is enough to keep a bar; a bar that is still there without any fails
        // here.
        bool any = false;
        for (QToolButton *b : bar->findChildren<QToolButton *>())
            any = any || !b->isHidden();
        EXPECT_TRUE(any) << bar->property("Compact_Caption").toString().toStdString();
    }
    EXPECT_LT(barCount(ribbon), fullBars);
    // Asks whether the button would show if its page did, so the tab need not be in front yet.
    EXPECT_TRUE(ribbon->buttonFor(17)->isVisibleTo(ribbon->pager()->widget(1)));
    Fmain->resize(1280, 800);
    ribbon->pager()->setCurrentIndex(1);
    Fmain->show();
    QApplication::processEvents();
    EXPECT_TRUE(Fmain->grab().save(QStringLiteral(KD_ARTIFACTS "/ribbon-restricted.png")));
}

// The hints show the two-digit codes, so that users can find them; three name their Ctrl key.
TEST_F(RibbonTest, HintsShowTheTwoDigitCodes)
{
    // A null hint means that the action has no code and its tooltip is its own text.
    struct Case { const char *action; const char *hint; };
    const Case cases[] = {
        {"foroosh_kala", "23: فروش کالا "}, {"daryaft", "34: دريافت "}, {"grooh_ashkhas", "10: گروه اشخاص "},
        {"sabt_serial_kala", nullptr}, {"codhaye_hesabdari_derakhti", "کدهای حسابداري - درختي:ctrl + d"},
        {"sanad_eftetahie", "سند افتتاحيه: ctrl + e"}, {"Coding_bazargani", "تعاریف کدینگ بازرگانی: ctrl+b"},
        {"BaskolV2", "باسکول ورژن 2"},
    };
    for (const Case &c : cases) {
        QAction *a = action(c.action);
        const QString expected = c.hint ? QString::fromUtf8(c.hint) : a->text();
        EXPECT_EQ(a->toolTip(), expected) << c.action;
    }
    EXPECT_EQ(Fmain->Tool_Main_Menu->buttonFor(17)->toolTip(), "23: فروش کالا ");
    // Every shown code is one that runs its action.
    for (QAction *a : Fmain->ActionList1) {
        // The text before the first colon is read as a number: "23: ..." gives 23, while a hint
        // that starts with words gives 0 and is skipped.
        const int code = a->toolTip().section(':', 0, 0).toInt();
        if (code > 0 && a->toolTip().contains(": "))
            EXPECT_EQ(Shortcuts::twoDigitCode(a->objectName()), code) << a->objectName().toStdString();
    }
}

// The theme picker beside the tabs stores the chosen style in the registry's row and in the
// company's copy, then the login shows again to rebuild the ribbon with it.
TEST_F(RibbonTest, ThemePickerStoresTheStyleInBothCopies)
{
    TRibbon *ribbon = Fmain->Tool_Main_Menu;
    ASSERT_TRUE(ribbon->Image8);
    EXPECT_EQ(ribbon->pager()->cornerWidget(Qt::TopLeftCorner), ribbon->Image8);
    EXPECT_EQ(ribbon->Image8->toolTip(), "تغییر تم منو صفحه اصلی");
    EXPECT_FALSE(ribbon->Image8->icon().isNull());
    // The company's copy in a schema of its own.
    execSql("CREATE SCHEMA hesab5");
    execSql("CREATE TABLE hesab5.userk AS SELECT * FROM hesab1.userk");
    // With hesab5 first, a table name without a schema means the company's copy, while the
    // registry's row stays in hesab1. The two can then be checked apart.
    execSql("SET search_path TO hesab5, public");
    setModalHook([](QDialog &d) {
        EXPECT_EQ(d.objectName(), "PickThemMainMenu");
        auto *list = d.findChild<QListWidget *>("styleList");
        EXPECT_EQ(list->count(), 23);
        // List rows count from 0 and styles from 1, so row 20 is style 21, the value checked after
        // the login.
        list->setCurrentRow(20);
        return int(QDialog::Accepted);
    });
    ribbon->Image8->click();
    clearModalHook();
    // Put back before the login below, which has to work on hesab1 again.
    execSql("SET search_path TO hesab1, public");
    EXPECT_EQ(scalar("SELECT tabmenustyle FROM hesab1.userk WHERE codeuser = 1").toString(), "bsWindows10");
    EXPECT_EQ(scalar("SELECT tabmenustyle FROM hesab5.userk WHERE codeuser = 1").toString(), "bsWindows10");
    // The login form is shown by the picker itself; it is hidden here, and relogin goes through
    // the login in its place.
    EXPECT_TRUE(pas && pas->isVisible());
    pas->hide();
    relogin();
    EXPECT_EQ(ribbon->currentStyle(), 21);
}

TEST_F(RibbonTest, SoftwareTypeNames)
{
    struct Case { int mode; int type; const char *name; };
    const Case cases[] = {{1, 0, "عمومي"}, {1, 9, "نمايندگی خودرو"}, {1, 22, "صندوق وام قرض الحسنه"},
                          {1, 50, "نسخه ويژه کاور دوسم"}, {2, 7, "بيمه"}, {3, 0, "آژانس مسافرتي"},
                          {1, 20, "قبلی"}, {4, 0, "قبلی"}};
    for (const Case &c : cases) {
        session().InstallationMode = c.mode;
        session().SoftwareType = c.type;
        // The name starts with a marker text. A known pair of mode and type overwrites it, while
        // an unknown one, such as 1/20 or 4/0, must leave it as it was.
        QString name = "قبلی";
        TFmain::get_str_softType(name);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.mode << "/" << c.type;
    }
    // The session is shared with other tests, so the values changed in the loop are set back to
    // the general type in mode 1.
    session().InstallationMode = 1;
    session().SoftwareType = 0;
}
