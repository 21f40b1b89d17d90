// The text-message service settings panel driven by keys: what it shows from the stored
// settings, the caption that follows the panel, each empty box's message, and the saves.
#include "ModemPeer.h"
#include "SmsFixture.h"
#include "core/db/Globals.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SmsSettings.h"
#include "messaging/sms/SmsServiceSettingsForm.h"
#include "support/SettingsAndFlags.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the settings form through its widgets and compares what it shows and stores with the rows
// of hesab1.setting. A test prepares settings, calls open to build the model and the form over it,
// fills boxes with typeInto and choosePanel, and presses F2 to save or Esc to leave. The results
// are then read with stored, straight from the database. Settings have to be in place before open,
// because the form takes its values while it opens.
class SmsSettingsTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        ASSERT_TRUE(peer.ready());
        modemPorts(peer.device(), 7);
        // The rows go by plain SQL, which the settings cache doesn't notice, so the cache is reset
        // after it. Otherwise the form could still show values that are no longer stored.
        db_.exec("DELETE FROM hesab1.setting WHERE code IN (381, 382, 383, 497, 498, 499, 500)");
        TSettings::resetSettingsCache();
    }
    void open()
    {
        settings = std::make_unique<TSmsServiceSettings>();
        // The model loads first, then the form is built on it and refreshed. The window is
        // activated last so that the key presses of the tests reach it.
        settings->FormShow();
        view = std::make_unique<TSmsServiceSettingsForm>(*settings);
        view->refresh();
        view->show();
        activate(*view);
    }
    // Gives null when the widget is of another class, which typeInto uses to tell a plain box from
    // a list.
    QLineEdit *box(const char *name) const { return qobject_cast<QLineEdit *>(view->named(name)); }
    QComboBox *list(const char *name) const { return qobject_cast<QComboBox *>(view->named(name)); }
    // Replaces the text of a box, or of a list's own edit line when the name belongs to a list. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void typeInto(const char *name, const QString &text) const
    {
        QLineEdit *e = box(name);
        if (!e)
            e = list(name)->lineEdit();
        ASSERT_NE(e, nullptr) << name;
        e->setFocus();
        e->selectAll();
        // Needed for an empty text: no letters are typed then, and without this key the selected
        // old value would stay in the box.
        QTest::keyClick(e, Qt::Key_Backspace);
        typeLetters(e, text);
    }
    // A panel chosen as a person does: the list focused, Home, then Down to the item.
    void choosePanel(int index) const
    {
        // A negative index leaves the list as it opened, which is how the case without a panel is
        // made.
        if (index < 0)
            return;
        QComboBox *c = list("panel_cmb");
        c->setFocus();
        // Home gives a fixed start whatever was chosen before, so index 6 is Home and six times
        // Down, and index 0 is Home alone.
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        QApplication::processEvents();
    }
    // The aggregate returns a row even when the setting is missing, and coalesce turns its NULL
    // into "(none)". A missing setting can so be told from one saved as an empty text.
    QString stored(int code) const
    {
        return db_.scalar(QStringLiteral("SELECT coalesce(max(name), '(none)') FROM hesab1.setting WHERE code = %1").arg(code)).toString();
    }

    ModemPeer peer;
    std::unique_ptr<TSmsServiceSettings> settings;
    // Declared after settings because it refers to that object: members are destroyed in reverse
    // order, so the form goes first.
    std::unique_ptr<TSmsServiceSettingsForm> view;
};

}

TEST_F(SmsSettingsTest, OpensWithTheStoredValues)
{
    // SetUp removed these settings, so they are stored again before the form opens.
    account(14, "0");
    setSetting(kSetting381ModemPort, "3");
    setSetting(kSetting382ModemSpeed, "9600");
    open();
    // "0" is not the web panel: the modem option, its boxes the only ones enabled.
    EXPECT_TRUE(qobject_cast<QRadioButton *>(view->named("modem_rb"))->isChecked());
    EXPECT_FALSE(box("telnum_edt")->isEnabled());
    EXPECT_TRUE(list("port_cmb")->isEnabled());
    EXPECT_EQ(list("port_cmb")->currentText(), "3");
    EXPECT_EQ(list("speed_cmb")->currentText(), "9600");
    // Only the port whose device opens is offered.
    QStringList ports;
    for (int i = 0; i < list("port_cmb")->count(); ++i)
        ports << list("port_cmb")->itemText(i);
    EXPECT_EQ(ports, QStringList{"3"});
    // The web values are filled in even though their boxes are disabled.
    EXPECT_EQ(box("telnum_edt")->text(), "30001234");
    // The position in the list is the panel number itself, and the save test relies on this too:
    // item 6 is stored as "6".
    EXPECT_EQ(list("panel_cmb")->currentIndex(), 14);
    EXPECT_EQ(qobject_cast<QLabel *>(view->named("pass_lbl"))->text(), "apikey: ");
    // The key is in the box, shown masked.
    EXPECT_EQ(box("pass_edt")->text(), kSmsSecret);
    EXPECT_EQ(box("pass_edt")->echoMode(), QLineEdit::Password);
    view->grab().save(QStringLiteral(KD_ARTIFACTS "/sms-service-settings.png"));
}

TEST_F(SmsSettingsTest, TheCaptionFollowsThePanel)
{
    open();
    choosePanel(14);
    EXPECT_EQ(qobject_cast<QLabel *>(view->named("pass_lbl"))->text(), "apikey: ");
    choosePanel(0);
    EXPECT_EQ(qobject_cast<QLabel *>(view->named("pass_lbl"))->text(), "رمز عبور : ");
}

// Each empty box its message, the values before it saved, the channel left as it was.
TEST_F(SmsSettingsTest, EachEmptyBoxItsMessage)
{
    struct Case {
        const char *name;
        QString telnum, user, pass;
        int panel;
        QString message;
        // What settings 497 and 498 hold after the refused save. The boxes are saved in turn up to
        // the first empty one: with no user, 497 is already "3000" while 498 is still "(none)".
        QString saved497, saved498;
    };
    const Case cases[] = {
        {"no sender", "", "shop", "x", 3, "کاربر گرامي لطفا شماره مبدا را وارد نماييد", "(none)", "(none)"},
        {"no user", "3000", "", "x", 3, "کاربر گرامي لطفا نام کاربري را وارد نماييد", "3000", "(none)"},
        {"no password", "3000", "shop", "", 3, "کاربر گرامي لطفا رمز ورود را وارد نماييد", "3000", "shop"},
        {"no panel", "3000", "shop", "x", -1, "کاربر گرامي لطفا نوع پنل را وارد نماييد", "3000", "shop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db_.exec("DELETE FROM hesab1.setting WHERE code IN (497, 498, 499, 500, 383)");
        TSettings::resetSettingsCache();
        // Neither save writes 7: the web panel stores "1" and the modem "2". Any change of the
        // channel therefore shows.
        setSetting(kSetting383SmsChannel, "7");
        open();
        qobject_cast<QRadioButton *>(view->named("web_rb"))->click();
        typeInto("telnum_edt", c.telnum);
        typeInto("user_edt", c.user);
        typeInto("pass_edt", c.pass);
        choosePanel(c.panel);
        // Has to exist before the key press, because the message comes up while F2 is being
        // handled.
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(stored(497), c.saved497);
        EXPECT_EQ(stored(498), c.saved498);
        EXPECT_EQ(stored(383), "7");
    }
    // Settings aren't cleared between these two, so the channel is still the "7" of the last case
    // above. Each round opens a new form and types over both lists.
    for (const auto &[port, speed, message] : {std::tuple{"", "9600", "کاربر گرامي لطفا  نام پورت را وارد نماييد"},
                                               std::tuple{"3", "", "کاربر گرامي لطفا  سرعت پورت را وارد نماييد"}}) {
        SCOPED_TRACE(message);
        open();
        qobject_cast<QRadioButton *>(view->named("modem_rb"))->click();
        typeInto("port_cmb", port);
        typeInto("speed_cmb", speed);
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(message)});
        EXPECT_EQ(stored(383), "7");
    }
}

TEST_F(SmsSettingsTest, SavesTheWebPanelWithThePasswordProtected)
{
    open();
    qobject_cast<QRadioButton *>(view->named("web_rb"))->click();
    typeInto("telnum_edt", "30007777");
    typeInto("user_edt", "shop");
    typeInto("pass_edt", kSmsSecret);
    choosePanel(6);
    {
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{"کاربر گرامي عمليات ثبت با موفقيت انجام شد"});
        expectNoSecret(answers);
    }
    EXPECT_FALSE(view->isVisible());
    // Saving the web panel turns this on, and saving the modem, in the next test, leaves it off.
    EXPECT_TRUE(settings->creditButtons);
    EXPECT_EQ(stored(497), "30007777");
    EXPECT_EQ(stored(500), "6");
    EXPECT_EQ(stored(383), "1");
    EXPECT_TRUE(stored(499).startsWith("ds1:"));
    EXPECT_FALSE(stored(499).contains("k3y"));
    EXPECT_EQ(TSmsSettings::load().user_pas, kSmsSecret);
}

TEST_F(SmsSettingsTest, SavesTheModemAndEscSavesNothing)
{
    open();
    qobject_cast<QRadioButton *>(view->named("modem_rb"))->click();
    typeInto("port_cmb", "3");
    typeInto("speed_cmb", "115200");
    {
        MessageAnswers answers({1});
        press(Qt::Key_F2);
    }
    EXPECT_FALSE(settings->creditButtons);
    EXPECT_EQ(stored(381), "3");
    EXPECT_EQ(stored(382), "115200");
    EXPECT_EQ(stored(383), "2");

    // The second half builds on the first: the channel is now "2", and 497 has been missing since
    // SetUp. Choosing the web option and typing a number must change neither until F2 is pressed.
    open();
    qobject_cast<QRadioButton *>(view->named("web_rb"))->click();
    typeInto("telnum_edt", "1111");
    press(Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(stored(497), "(none)");
    EXPECT_EQ(stored(383), "2");
}
