// Keys of the main window and of every form, the program styles and the side panels.
#include "RibbonFixture.h"
#include "support/SettingsAndFlags.h"

#include "core/ActionTable.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/ui/ModalHook.h"
#include "core/Shortcuts.h"
#include "core/SidePanels.h"
#include "messaging/yad.h"
#include "settings/mash.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace kdtest;

namespace {

// A stand-in for the action's target form, registered under its class and instance.
QDialog *&standInFor(const char *action)
{
    // The row is used without a check, so the name must exist in the action table.
    const ActionRow *row = ActionTable::find(action);
    return registerStandIn(QString::fromLatin1(row->formClass), QString::fromLatin1(row->instance));
}

// The values are bound and not pasted in, so any text may be stored. The cache is dropped
// afterwards, as the next read could otherwise return the old value.
void settingWithEmptyShare(int code, const QString &value)
{
    QSqlQuery q(mainConnection());
    // By hand: a new row gets an empty share, which setSetting leaves null.
    q.prepare("INSERT INTO setting (code, name, share) VALUES (?, ?, '') ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name");
    q.addBindValue(code);
    q.addBindValue(value);
    EXPECT_TRUE(q.exec());
    TSettings::resetSettingsCache();
}

// Every modal form opened during a test is accepted at once and its object name noted, so a key is
// judged by the forms it brings up.
class KeysTest : public RibbonTest {
protected:
    void SetUp() override
    {
        RibbonTest::SetUp();
        session().SoftwareType = 0;
        session().InstallationMode = 1;
        setModalHook([this](QDialog &d) {
            shown << d.objectName();
            return int(QDialog::Accepted);
        });
    }
    // The hook holds a pointer to this fixture and must not outlive it.
    void TearDown() override { clearModalHook(); }
    // Grows with each form shown. Tests clear it before a key, or compare the whole sequence.
    QStringList shown;
};

}

TEST_F(KeysTest, EachKeyRunsItsAction)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers shift;
        const char *action;
    };
    // The same key can run different actions: S alone opens daramadha and Ctrl+S sanad_hesabdari,
    // and the semicolon also has one action with Ctrl and one without.
    const Case cases[] = {
        {Qt::Key_P, Qt::NoModifier, "havale_hesabdari"}, {Qt::Key_W, Qt::ShiftModifier, "gardesh_hesab_sandugh"},
        {Qt::Key_N, Qt::ControlModifier, "daftar_telefon"}, {Qt::Key_S, Qt::ControlModifier, "sanad_hesabdari"},
        {Qt::Key_S, Qt::NoModifier, "daramadha"}, {Qt::Key_Semicolon, Qt::ControlModifier, "tanzim_entekhab_sherkat"},
        {Qt::Key_Semicolon, Qt::NoModifier, "kardex_anbar"}, {Qt::Key_D, Qt::ControlModifier, "codhaye_hesabdari_derakhti"},
        {Qt::Key_E, Qt::ControlModifier, "sanad_eftetahie"}, {Qt::Key_F, Qt::ControlModifier, "bargasht_azforoosh"},
        {Qt::Key_O, Qt::ControlModifier, "sefaresh_kala"}, {Qt::Key_R, Qt::ControlModifier, "aghsate_daryafti"},
        {Qt::Key_Backslash, Qt::ControlModifier, "pishfactor_forooshkharid"},
        {Qt::Key_Apostrophe, Qt::ControlModifier, "g_serial"}, {Qt::Key_QuoteLeft, Qt::ControlModifier, "sabt_peygiri"},
    };
    for (const Case &c : cases)
        standInFor(c.action);
    // The work-desk row that the plain letter keys depend on; the part after the loop removes it
    // again.
    setSetting(100, "35-1", "دريافت");
    relogin();
    for (const Case &c : cases) {
        QAction *a = Fmain->actionByName(c.action);
        // Separates an action that is hidden or disabled from a key that leads to the wrong place.
        ASSERT_TRUE(a->isVisible() && a->isEnabled()) << c.action;
        shown.clear();
        QTest::keyClick(Fmain, Qt::Key(c.key), c.shift);
        EXPECT_EQ(shown, QStringList({QString::fromLatin1(ActionTable::find(c.action)->instance)})) << c.action;
    }

    // Without a work-desk row the letter keys rest, the Ctrl-letter keys still act.
    execSql("DELETE FROM setting WHERE code BETWEEN 100 AND 220");
    shown.clear();
    // P opened a form in the loop above. Deleting the row silences it without a new login.
    QTest::keyClick(Fmain, Qt::Key_P);
    EXPECT_TRUE(shown.isEmpty());
    QTest::keyClick(Fmain, Qt::Key_R, Qt::ControlModifier);
    // This is the instance name of aghsate_daryafti, the action Ctrl+R ran in the loop.
    EXPECT_EQ(shown, QStringList({"ges"}));

    // Ctrl+Z sets the common window size.
    QTest::keyClick(Fmain, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Fmain->size(), QSize(1284, 800));
}

TEST_F(KeysTest, ShortcutCodesByTradeLine)
{
    struct Case {
        int softwareType;
        int code;
        const char *action;
    };
    // The last case repeats code 103, which opens a form under type 22, with type 0, where it must
    // open nothing: the meaning of a code depends on the trade line.
    const Case cases[] = {{0, 24, "kharid_kala"}, {0, 34, "pardakht"}, {0, 35, "daryaft"}, {0, 62, "kardex_anbar"},
                          {22, 103, "tarif_vam"}, {22, 105, "zamenin"}, {0, 103, nullptr}};
    for (const Case &c : cases) {
        if (c.action)
            standInFor(c.action);
        // Set before the login, so the login already runs under the new trade line.
        session().SoftwareType = c.softwareType;
        relogin();
        shown.clear();
        Shortcuts::FormShortCut(*Fmain, c.code);
        const QStringList expected = c.action ? QStringList{QString::fromLatin1(ActionTable::find(c.action)->instance)} : QStringList{};
        EXPECT_EQ(shown, expected) << c.code;
    }
}

TEST_F(KeysTest, F1ShowsTheCalculatorWithTheReturnDifference)
{
    QDialog *&barf = standInFor("bargasht_azforoosh");
    // Placed in the program's own pointer as an open return form. The calculator looks for the
    // label by its object name and takes over its text, thousands separators included.
    barf = new StandInForm;
    auto *label = new QLabel("1,234,500", barf);
    label->setObjectName("lbl_mab_ekhtelaf");
    settingWithEmptyShare(48, "1");
    ASSERT_TRUE(mash);
    QTest::keyClick(Fmain, Qt::Key_F1);
    EXPECT_TRUE(mash->isVisible());
    EXPECT_EQ(mash->display->text(), "1,234,500");
    // Hidden again so that the visibility check after Alt+F1 means something.
    mash->hide();

    // On the car line Alt+F1 opens the loan calculator instead.
    registerStandIn("Tmohasebesood", "mohasebesood");
    // There is no new login here, so the key handler has to read the software type when the key is
    // pressed.
    session().SoftwareType = 15;
    QTest::keyClick(Fmain, Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(shown, QStringList({"mohasebesood"}));
    EXPECT_FALSE(mash->isVisible());
    // Ctrl+F1 is the trade line's own main form.
    registerStandIn("Tfrmcenter", "frmcenter");
    QTest::keyClick(Fmain, Qt::Key_F1, Qt::ControlModifier);
    // The list was not cleared, so it shows both forms in the order they opened.
    EXPECT_EQ(shown, QStringList({"mohasebesood", "frmcenter"}));
    // Deleting the form takes its label along. The pointer belongs to the program and must not be
    // left pointing at it.
    delete barf;
    barf = nullptr;
}

TEST_F(KeysTest, ProgramStyleFromSetting609)
{
    struct Case {
        const char *value;
        const char *style;
        bool plain;
    };
    // An unknown name such as "Carbon" falls back to the Windows style, yet SkinSetting() is still
    // false: it follows the stored text, not the style in use. Only an empty text or "Windows"
    // counts as plain.
    for (const Case &c : {Case{"", "Windows", true}, Case{"Windows", "Windows", true}, Case{"Kavor Dark", "Kavor Dark", false},
                          Case{"Carbon", "Windows", false}}) {
        settingWithEmptyShare(609, QString::fromLatin1(c.value));
        Fmain->set_skin();
        EXPECT_EQ(TFmain::currentStyle(), c.style) << c.value;
        EXPECT_EQ(TFmain::SkinSetting(), c.plain) << c.value;
        // The tooltip rule belongs to every style, while the dark colour checked next must appear
        // under the dark one only.
        EXPECT_TRUE(qApp->styleSheet().contains("QToolTip")) << c.value;
        EXPECT_EQ(qApp->styleSheet().contains("#2B2F36"), QString(c.style) == "Kavor Dark") << c.value;
    }
    QString names;
    TFmain::getstyle(names);
    // The names come as one text with an @ after each, the last included, and Windows stands
    // first.
    EXPECT_TRUE(names.startsWith("Windows@"));
    EXPECT_TRUE(names.endsWith("@"));
}

TEST_F(KeysTest, SidePanelButtonsAndTheCalendarDoubleClick)
{
    TSidePanels *side = Fmain->Side;
    // The button is disabled until its form is registered and the availability worked out again.
    // In any other order the click below would do nothing.
    EXPECT_FALSE(side->cxButton18->isEnabled());
    registerStandIn("TFM_PoshtibaniList", "FM_PoshtibaniList");
    side->applyAvailability();
    side->cxButton18->click();
    side->cxButton10->click();
    EXPECT_EQ(shown, QStringList({"FM_PoshtibaniList", "FM_PoshtibaniList"}));

    QString help;
    // Notes the path in place of opening it, so no help viewer starts during the test.
    TSidePanels::openHelp = [&](const QString &path) { help = path; };
    setSetting(100, "35-1", "دريافت");
    Fmain->show();
    QTest::keyClick(Fmain, Qt::Key_V);
    EXPECT_TRUE(help.endsWith("help/help.CHM"));

    // Without flag 182 the day's double-click opens nothing.
    CurrentUserFlags[181] = '0';
    emit side->SolarMonthCalendar1->activated(QDate(2026, 3, 21));
    // The main window is disabled while the reminders are open, so an enabled one shows that
    // nothing opened.
    EXPECT_TRUE(Fmain->isEnabled());
    CurrentUserFlags[181] = '1';
    emit side->SolarMonthCalendar1->activated(QDate(2026, 3, 21));
    ASSERT_TRUE(yad);
    QWidget *reminders = nullptr;
    // Finds the reminders window among the visible top-level windows by its object name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("yad") && w->isVisible())
            reminders = w;
    ASSERT_TRUE(reminders);
    // 21 March 2026 is the first day of the solar year 1405, so the double-clicked day arrives
    // converted.
    EXPECT_EQ(yad->edit_date3, "1405/01/01");
    EXPECT_FALSE(Fmain->isEnabled());
    reminders->close();
    // The closed window is destroyed by a deferred delete, which ordinary event handling may hold
    // back. Sending these events now lets the next lines see the cleared pointer and the enabled
    // main window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(yad, nullptr);
    EXPECT_TRUE(Fmain->isEnabled());
}

// Under a Persian layout the keys type Persian letters and digits; the keys still act by their place.
TEST_F(KeysTest, PersianLayoutKeysActByTheirPlace)
{
    struct Case {
        const char *action;
        quint32 scanCode;
        char16_t letter;  // what the Persian layout types on that key
        Qt::KeyboardModifiers shift;
    };
    // Each letter is the Persian one on that key, and the scan code tells the place: scan code 39
    // types "س" but runs the action of S. The first case has no Shift, though W was pressed with
    // Shift above; both run the same action.
    const Case cases[] = {
        {"gardesh_hesab_sandugh", 25, u'ص', Qt::NoModifier}, {"havale_hesabdari", 33, u'ح', Qt::NoModifier},
        {"daramadha", 39, u'س', Qt::NoModifier}, {"kardex_anbar", 47, u'ک', Qt::NoModifier},
        {"daftar_telefon", 57, u'د', Qt::ControlModifier}, {"aghsate_daryafti", 27, u'ق', Qt::ControlModifier},
        {"g_serial", 48, u'گ', Qt::ControlModifier}, {"sabt_peygiri", 49, u'\u200D', Qt::ControlModifier},
    };
    for (const Case &c : cases)
        standInFor(c.action);
    standInFor("foroosh_kala");
    setSetting(100, "35-1", "دريافت");
    relogin();
    auto press = [](quint32 scanCode, char16_t letter, Qt::KeyboardModifiers shift) {
        // With Ctrl held the event carries no text, so the handler cannot rely on it and has to go
        // by the key's place.
        const QString text = shift & Qt::ControlModifier ? QString() : QString(QChar(letter));
        QKeyEvent down(QEvent::KeyPress, int(letter), shift, scanCode, 0, 0, text);
        QApplication::sendEvent(Fmain, &down);
    };
    for (const Case &c : cases) {
        shown.clear();
        // Drops digits gathered earlier, so they cannot join the keys of this case.
        Shortcuts::resetKeyCodeBuffer();
        press(c.scanCode, c.letter, c.shift);
        EXPECT_EQ(shown, QStringList({QString::fromLatin1(ActionTable::find(c.action)->instance)})) << c.action;
    }

    // Ctrl+L locks by the key's place too.
    int locks = 0;
    // The handler is shared by the whole program. It is kept here and put back before the local
    // counter goes away.
    const auto lock = Shortcuts::onCtrlL;
    Shortcuts::onCtrlL = [&] { ++locks; };
    press(46, u'م', Qt::ControlModifier);
    Shortcuts::onCtrlL = lock;
    EXPECT_EQ(locks, 1);

    // Two-digit codes typed as Persian and as Arabic-Indic digits.
    for (const char16_t *digits : {u"۲۳", u"٢٣"}) {
        shown.clear();
        Shortcuts::resetKeyCodeBuffer();
        press(11, digits[0], Qt::NoModifier);
        press(12, digits[1], Qt::NoModifier);
        EXPECT_EQ(shown, QStringList({"factor"}));
    }
}
