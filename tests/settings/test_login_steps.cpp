// The login's steps and the password rules as plain units, without the login form.
#include "SettingsFixture.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/PasswordHash.h"
#include "core/db/Settings.h"
#include "settings/LoginSteps.h"
#include "settings/PasswordRules.h"
#include "settings/UserStore.h"
#include "app/Startup.h"
#include "support/TestInstallation.h"
#include "support/MessageAnswers.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

TEST(PasswordRules, WhatAChosenPasswordMustBe)
{
    // Blanks at the ends do not count, and what is left must not be empty or read as the number
    // zero, so " 00 " and "-0" are refused. "0a" is no number and "10" is not zero, so both pass.
    const std::pair<const char *, bool> cases[] = {
        {"", false}, {"   ", false}, {"0", false}, {"000", false}, {" 00 ", false}, {"-0", false},
        {"1234", true}, {"0a", true}, {"رمز", true}, {"10", true},
    };
    for (const auto &[text, ok] : cases)
        EXPECT_EQ(PasswordRules::acceptable(QString::fromUtf8(text)), ok) << text;
    // The two entries are compared exactly: a blank at the end makes them differ.
    EXPECT_TRUE(PasswordRules::sameTwice("ab", "ab"));
    EXPECT_FALSE(PasswordRules::sameTwice("ab", "ab "));
}

TEST(LoginSteps, AttemptsWithoutTheForm)
{
    TestDatabase db;
    const QList<int> codes = addUsers(db, {{"علی", "pw-ali"}});
    // The program is not started here, so the test opens the two connections by name itself and
    // points them at the company's schema, which unqualified table names need.
    for (const QString &name : {kMainConnection, kRegistryConnection})
        QSqlQuery(db.connect(name)).exec("SET search_path TO hesab1, public");
    TSettings::resetSettingsCache();

    using LoginSteps::Focus;
    using LoginSteps::Step;
    LoginSteps::State state;
    // The state is handed from call to call and carries the count. An empty password leaves it at
    // 0.
    EXPECT_EQ(LoginSteps::attempt({"علی", ""}, state).step, Step::Nothing);
    EXPECT_EQ(state.attempts, 0);
    const LoginSteps::Result wrong = LoginSteps::attempt({"علی", "bad"}, state);
    EXPECT_EQ(wrong.step, Step::Refused);
    EXPECT_EQ(wrong.focus, Focus::Password);
    EXPECT_EQ(wrong.notice.text, "رمز ورود اشتباه است مجددا آنرا را وارد كنيد");
    // His default cash box is a detail-2 account under the cash boxes' detail account.
    db.exec("INSERT INTO hesab1.taf (code, sharh, codgtaf, va, como) VALUES (61, 'صندوقها', 6, 7, 0)");
    db.exec("INSERT INTO hesab1.taf2 (codetaf2, cotaf2, sharh, codtaf) VALUES (104, 2, 'صندوق فرعي', 61)");
    // The user's found holds the key of the detail-2 row, 104. From it the login fills DefCoffer
    // with 104, CofferDefTaf2 with that row's cotaf2, 2, and the text with its sharh.
    db.exec(QStringLiteral("UPDATE hesab1.userk SET found = 104 WHERE codeuser = %1").arg(codes[0]));
    // Blanks around the typed name are ignored, and the earlier wrong attempt does not stand in
    // the way.
    const LoginSteps::Result right = LoginSteps::attempt({" علی ", "pw-ali"}, state);
    EXPECT_EQ(right.step, Step::LoggedIn);
    EXPECT_EQ(CurrentUserCode, codes[0]);
    EXPECT_EQ(CurrentUser.name, "علی");
    EXPECT_EQ(CurrentUser.DefCoffer, 104);
    EXPECT_EQ(TAccountServices::CofferDefTaf2, 2);
    EXPECT_EQ(TAccountServices::CofferDefTaf2Text, "صندوق فرعي");

    // The seeded first user chooses a first password; the rules are the shared ones.
    LoginSteps::State first;
    EXPECT_EQ(LoginSteps::attempt({"کاربر 1", ""}, first).step, Step::AskFirstPassword);
    // The third and fourth values are the new password and its repeat. They agree, so the refusal
    // comes from the rule on zero, and the focus goes to the new password.
    const LoginSteps::Result zero = LoginSteps::attempt({"کاربر 1", "", "0", "0"}, first);
    EXPECT_EQ(zero.step, Step::Refused);
    EXPECT_EQ(zero.focus, Focus::NewPassword);
    EXPECT_EQ(zero.notice, (Notice{PasswordRules::kZeroOrEmpty, NoticeKind::Information}));
    EXPECT_EQ(LoginSteps::attempt({"کاربر 1", "", "first", "other"}, first).notice.text, PasswordRules::kMismatch);
    EXPECT_EQ(LoginSteps::attempt({"کاربر 1", "", "first", "first"}, first).step, Step::LoggedIn);
    // The hash is read back from the database, which shows that the accepted password was stored
    // and not just let through.
    EXPECT_TRUE(PasswordHash::check("first", db.scalar("SELECT pass FROM hesab1.userk WHERE codeuser = 1").toString()));

    // The fourth attempt of one showing ends the program, even with the right password.
    LoginSteps::State again;
    // A fresh state is filled with three wrong attempts; the next call is then the fourth and ends
    // the login before the right password can count.
    for (int i = 0; i < 3; ++i)
        LoginSteps::attempt({"علی", "bad"}, again);
    const LoginSteps::Result fourth = LoginSteps::attempt({"علی", "pw-ali"}, again);
    EXPECT_EQ(fourth.step, Step::Ended);
    EXPECT_EQ(fourth.notice.text, "متاسفانه شما در وارد كردن رمز سه بار اشتباه كرده ايد");
}

// With a default company configured, its schema serves as the registry: the registry
// connection reads it and a user saved there logs in.
TEST(LoginSteps, AUserSavedUnderTheDefaultCompanyLogsIn)
{
    TestDatabase db(Contents::Company);
    TestInstallation inst(&db);
    // The option is written with a capital, while the schema is expected in small letters,
    // "hesab2".
    inst.writeOption("Default/DefaultDataBase", "Hesab2");
    // The first start on the company builds its schema and says so.
    QStringList told;
    // Set before the start, which shows a message while it builds the schema; the hook answers 1
    // in the user's place so that the start can go on.
    FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) { told << r.text; return 1; });
    ASSERT_TRUE(startKavorDusem());
    kdtest::installUnexpectedDialogGuard();
    EXPECT_EQ(UserStore::loginSchema(), "hesab2");
    QSqlQuery q(registryConnection());
    // Asks the server itself which schema the registry connection works in, rather than relying on
    // the name loginSchema() returns.
    ASSERT_TRUE(q.exec("SELECT current_schema()") && q.next());
    EXPECT_EQ(q.value(0).toString(), "hesab2");

    UserStore::UserEdit e;
    e.isNew = true;
    e.name = "سارا";
    e.password = e.repeat = "s-pw";
    e.flags = QByteArray(2000, '1');
    e.menuStyle = "bsWindows10";
    const UserStore::SaveResult saved = UserStore::save(e);
    ASSERT_TRUE(saved.ok) << saved.refusal.text.toStdString();
    // Looked up in both schemas by full name, so a user written to the wrong company is noticed
    // even if the login would find him.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab2.userk WHERE nameuser = 'سارا'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.userk WHERE nameuser = 'سارا'").toInt(), 0);
    LoginSteps::State state;
    // The login must find the row just saved: the code it sets as the current user is the one
    // save() returned.
    EXPECT_EQ(LoginSteps::attempt({"سارا", "s-pw"}, state).step, LoginSteps::Step::LoggedIn);
    EXPECT_EQ(CurrentUserCode, saved.code);
}
