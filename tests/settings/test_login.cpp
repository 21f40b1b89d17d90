// The login driven as a user would: name and password typed, Enter pressed.
#include "SettingsFixture.h"
#include "core/db/CurrentUser.h"
#include "core/Fmain.h"
#include "core/db/Settings.h"
#include "core/db/Permissions.h"
#include "core/db/PasswordHash.h"
#include "settings/pas.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// These texts are compared whole with what the program shows, so each blank and each Arabic or
// Persian form of a letter in them counts.
const QString kWrong = "رمز ورود اشتباه است مجددا آنرا را وارد كنيد";
const QString kThreeTimes = "متاسفانه شما در وارد كردن رمز سه بار اشتباه كرده ايد";
const QString kInactive = "کاربر گرامي شما مجوز ورود به نرم افزار را نداريد";
const QString kWorkstation = "کاربر گرامي شما مجوز ورود به نرم افزار با این سیستم را نداريد";
const QString kCompany = "کاربر گرامی شما به حساب مورد نظر دسترسی ندارید";

// FormStays means that the login is still visible and no exit code is set; ProgramEnds means that
// an exit code is set.
enum class Outcome { LoggedIn, FormStays, ProgramEnds };
}

TEST(Login, TableOfCases)
{
    struct Case {
        const char *what;
        UserSpec user;
        QStringList typed;
        bool companyRefused;
        QStringList messages;
        Outcome outcome;
    };
    // The case with four passwords has the right one last: three wrong ones are answered one by
    // one, and the fourth attempt is refused whatever was typed. The two workstation cases differ
    // only in the address stored with the user, a foreign one and this machine's own.
    const QList<Case> cases = {
        {"right name and password", {"علی", "pw-ali"}, {"pw-ali"}, false, {}, Outcome::LoggedIn},
        {"name in other letter case and blanks", {"Reza", "pw-reza"}, {"pw-reza"}, false, {}, Outcome::LoggedIn},
        {"wrong password", {"مریم", "pw-maryam"}, {"bad"}, false, {kWrong}, Outcome::FormStays},
        {"fourth attempt ends even when right", {"سارا", "pw-sara"}, {"x1", "x2", "x3", "pw-sara"}, false,
         {kWrong, kWrong, kWrong, kThreeTimes}, Outcome::ProgramEnds},
        {"inactive user", {"حسن", "pw-hasan", QString(1000, '1'), 1}, {"pw-hasan"}, false, {kInactive}, Outcome::ProgramEnds},
        {"workstation not allowed", {"نرگس", "pw-narges", QString(1000, '1'), 0, "10.254.254.254"}, {"pw-narges"}, false,
         {kWorkstation}, Outcome::ProgramEnds},
        {"this workstation allowed", {"کاوه", "pw-kaveh", QString(1000, '1'), 0, TFmain::GetLocalIp()}, {"pw-kaveh"}, false,
         {}, Outcome::LoggedIn},
        {"no company allowed", {"لیلا", "pw-leila"}, {"pw-leila"}, true, {kCompany}, Outcome::FormStays},
    };
    TestDatabase db(Contents::Company);
    QList<UserSpec> specs;
    for (const Case &c : cases)
        specs << c.user;
    // All users are added once, in the order of the table, so codes[i] belongs to cases[i].
    const QList<int> codes = addUsers(db, specs);
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        // The row names this user's code, so only he is refused the company; the users of the
        // other cases are not touched.
        if (c.companyRefused)
            db.exec(QStringLiteral("INSERT INTO hesab1.permission (usercode, operationtype, operationcode, status) "
                                   "VALUES (%1, 5, 1, 0)").arg(codes[i]));
        // A new program for each case, so the count of attempts and the exit code start afresh.
        RunningProgram program(db);
        ASSERT_TRUE(program.started);
        // One answer for each message expected, so a case with no messages has no answers ready
        // either.
        MessageAnswers answers(QList<int>(c.messages.size(), 1));
        // Tied to the table's order: the second case is stored as "Reza" and typed in small
        // letters with blanks around it.
        const QString name = i == 1 ? QStringLiteral("  reza ") : c.user.name;
        for (const QString &password : c.typed) {
            typeLogin(name, password);
            // Once an exit code is set the login is over, and nothing more is typed into it.
            if (program.inst->exitCode())
                break;
            if (c.outcome != Outcome::LoggedIn)
                EXPECT_TRUE(pas->Pass_EDT->text().isEmpty() || c.outcome == Outcome::FormStays);
        }
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(program.inst->exitCode().has_value(), c.outcome == Outcome::ProgramEnds);
        if (c.outcome == Outcome::LoggedIn) {
            EXPECT_FALSE(pas->isVisible());
            EXPECT_TRUE(Fmain->isEnabled());
            EXPECT_EQ(CurrentUserCode, codes[i]);
            // The name is the stored one, "Reza", and not what was typed.
            EXPECT_EQ(CurrentUser.name, c.user.name);
            // The flags are 2000 long, although a user here is stored with 1000 ones. Flag numbers
            // start at 1, so 1000 is the last one set and 1001 the first one not set.
            EXPECT_EQ(CurrentUserFlags.size(), 2000);
            EXPECT_TRUE(Permissions::flag(1000));
            EXPECT_FALSE(Permissions::flag(1001));
        }
        if (c.outcome == Outcome::FormStays) {
            EXPECT_TRUE(pas->isVisible());
            EXPECT_FALSE(Fmain->isEnabled());
            // The refused company counts as an attempt just as a wrong password does.
            EXPECT_EQ(pas->attempts(), 1);
        }
        if (c.messages.value(0) == kWrong && c.outcome == Outcome::FormStays)
            EXPECT_TRUE(pas->Pass_EDT->text().isEmpty());
    }
}

// The main window opens maximised and stays so through the login, with or without a stored place
// (settings 12 to 15); a window restored by the user keeps its normal state at the next login.
TEST(Login, TheMainWindowStaysMaximisedThroughTheLogin)
{
    struct Case { const char *what; QRect stored; };
    const Case cases[] = {
        {"no stored place", QRect()},
        {"a stored place", QRect(40, 30, 900, 650)},
        {"a place stored on a larger screen", QRect(1400, 2500, 2560, 1400)},
    };
    TestDatabase db(Contents::Company);
    addUsers(db, {{"علی", "pw-ali"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The database serves all three cases, so the place stored by the one before must go
        // first.
        db.exec("DELETE FROM hesab1.setting WHERE code BETWEEN 12 AND 15");
        // An invalid rectangle stands for no stored place. The second case writes 30 (top), 40
        // (left), 900 (width) and 650 (height) under the codes 12 to 15.
        if (c.stored.isValid())
            for (auto [code, value] : {std::pair{12, c.stored.top()}, {13, c.stored.left()},
                                       {14, c.stored.width()}, {15, c.stored.height()}})
                db.exec(QStringLiteral("INSERT INTO hesab1.setting (code, name) VALUES (%1, '%2')").arg(code).arg(value));
        // The rows were written by plain SQL, which the settings cache does not notice; without
        // this the program could start with the values of the case before.
        TSettings::resetSettingsCache();
        RunningProgram program(db);
        ASSERT_TRUE(program.started);
        EXPECT_TRUE(Fmain->isMaximized());
        typeLogin("علی", "pw-ali");
        ASSERT_FALSE(pas->isVisible());
        EXPECT_TRUE(Fmain->isMaximized());
        Fmain->showNormal();
        // The change of window state is delivered through events, so they have to run before the
        // state and the geometry are read.
        QApplication::processEvents();
        EXPECT_FALSE(Fmain->isMaximized());
        // Even the place stored far down on a larger screen must come back where the user can see
        // some of the window.
        EXPECT_TRUE(Fmain->screen()->availableGeometry().intersects(Fmain->geometry()));
        const QRect normal = Fmain->geometry();
        // Brings the login back in the running program, so the second login meets a window that is
        // no longer maximised.
        Fmain->N36Click();
        typeLogin("علی", "pw-ali");
        ASSERT_FALSE(pas->isVisible());
        EXPECT_FALSE(Fmain->isMaximized());
        EXPECT_EQ(Fmain->geometry(), normal);
    }
}

TEST(Login, EmptyPasswordDoesNothingAndEscEnds)
{
    TestDatabase db(Contents::Company);
    addUsers(db, {{"علی", "pw-ali"}});
    RunningProgram program(db);
    ASSERT_TRUE(program.started);
    typeLogin("علی", "");
    // An empty password is not counted, so pressing Enter too early costs none of the attempts.
    EXPECT_EQ(pas->attempts(), 0);
    EXPECT_TRUE(pas->isVisible());
    EXPECT_FALSE(program.inst->exitCode().has_value());
    QTest::keyClick(pas->Pass_EDT, Qt::Key_Escape);
    EXPECT_EQ(program.inst->exitCode(), 0);
}

// The seeded first user has no password: the login asks for a first one and stores its hash.
TEST(Login, FirstPasswordOfTheSeededUser)
{
    TestDatabase db(Contents::Company);
    // With no users added, only the seeded one is there.
    addUsers(db, {});
    RunningProgram program(db);
    ASSERT_TRUE(program.started);
    // The same empty password that does nothing for a user who has one opens the fields for a new
    // one here.
    typeLogin("کاربر 1", "");
    ASSERT_TRUE(pas->NewPass_EDT->isVisible());
    {
        // Two refusals are expected, in this order: "00" counts as zero even though both fields
        // agree, then the two texts differ.
        MessageAnswers answers({1, 1});
        QTest::keyClicks(pas->NewPass_EDT, "00");
        QTest::keyClicks(pas->RepeatPass_EDT, "00");
        pas->BitBtn1->click();
        // keyClicks() adds to what a field holds, so both are emptied before the next try.
        pas->NewPass_EDT->clear();
        pas->RepeatPass_EDT->clear();
        QTest::keyClicks(pas->NewPass_EDT, "first");
        QTest::keyClicks(pas->RepeatPass_EDT, "other");
        pas->BitBtn1->click();
        EXPECT_EQ(answers.texts(), (QStringList{"کاربر گرامی شما نمی توانید کلمه رمز 0 یا خالی انتخاب کنید",
                                                "دو کلمه رمز با هم همخواني ندارد"}));
    }
    // Only the repeat is typed again: the new password still holds "first" after the mismatch.
    // Return in this field then does what the button did above.
    pas->RepeatPass_EDT->clear();
    QTest::keyClicks(pas->RepeatPass_EDT, "first");
    QTest::keyClick(pas->RepeatPass_EDT, Qt::Key_Return);
    EXPECT_FALSE(pas->isVisible());
    EXPECT_EQ(CurrentUserCode, 1);
    const QString stored = db.scalar("SELECT pass FROM hesab1.userk WHERE codeuser = 1").toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::check("first", stored));
}

// Passwords rest only as salted hashes; a legacy value is rewritten at its login; nothing of a
// password or its hash reaches the error log.
TEST(Passwords, StoredOnlyAsSaltedHashesNeverLogged)
{
    TestDatabase db(Contents::Company);
    UserSpec legacy{"قدیمی", ""};
    // The third user is stored in the old coding, which is no hash. His login with the plain
    // password has to succeed and leave a hash in its place.
    legacy.storedPass = PasswordHash::Codingpas("4321");
    const QList<int> codes = addUsers(db, {{"الف", "same-pw"}, {"ب", "same-pw"}, legacy});
    RunningProgram program(db);
    ASSERT_TRUE(program.started);
    typeLogin("قدیمی", "4321");
    ASSERT_FALSE(pas->isVisible());
    EXPECT_EQ(CurrentUserCode, codes[2]);

    QSqlQuery q(db.connect("check"));
    // The seeded user has no password and is left out by the condition, which leaves the three
    // users added here.
    ASSERT_TRUE(q.exec("SELECT pass FROM hesab1.userk WHERE pass IS NOT NULL"));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    ASSERT_EQ(stored.size(), 3);
    for (const QString &s : stored) {
        // The prefix names the hash algorithm. The legacy value passes only because the login
        // above has rewritten it.
        EXPECT_TRUE(s.startsWith("$argon2id$")) << s.toStdString();
        EXPECT_FALSE(s.contains("same-pw") || s.contains("4321"));
    }
    EXPECT_NE(stored[0], stored[1]) << "each user has a salt of its own";

    // If no log was written the text is empty and the checks pass, since nothing was given away.
    QFile log(program.inst->base() + "log_Error_kavordusem.txt");
    const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    for (const QString &s : stored)
        EXPECT_FALSE(text.contains(s.toUtf8()));
    for (const char *secret : {"same-pw", "4321", "$argon2id$"})
        EXPECT_FALSE(text.contains(secret)) << secret;
}
