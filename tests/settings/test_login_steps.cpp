// The login's steps and the password rules as plain units, without the login form.
#include "SettingsFixture.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/PasswordHash.h"
#include "core/Fmain.h"
#include "settings/LoginSteps.h"
#include "settings/PasswordRules.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

TEST(PasswordRules, WhatAChosenPasswordMustBe)
{
    const std::pair<const char *, bool> cases[] = {
        {"", false}, {"   ", false}, {"0", false}, {"000", false}, {" 00 ", false}, {"-0", false},
        {"1234", true}, {"0a", true}, {"رمز", true}, {"10", true},
    };
    for (const auto &[text, ok] : cases)
        EXPECT_EQ(PasswordRules::acceptable(QString::fromUtf8(text)), ok) << text;
    EXPECT_TRUE(PasswordRules::sameTwice("ab", "ab"));
    EXPECT_FALSE(PasswordRules::sameTwice("ab", "ab "));
}

TEST(LoginSteps, AttemptsWithoutTheForm)
{
    TestDatabase db;
    const QList<int> codes = addUsers(db, {{"علی", "pw-ali"}});
    for (const QString &name : {kMainConnection, kRegistryConnection})
        QSqlQuery(db.connect(name)).exec("SET search_path TO hesab1, public");
    TFmain::resetSettingsCache();

    using LoginSteps::Focus;
    using LoginSteps::Step;
    LoginSteps::State state;
    EXPECT_EQ(LoginSteps::attempt({"علی", ""}, state).step, Step::Nothing);
    EXPECT_EQ(state.attempts, 0);
    const LoginSteps::Result wrong = LoginSteps::attempt({"علی", "bad"}, state);
    EXPECT_EQ(wrong.step, Step::Refused);
    EXPECT_EQ(wrong.focus, Focus::Password);
    EXPECT_EQ(wrong.notice.text, "رمز ورود اشتباه است مجددا آنرا را وارد كنيد");
    const LoginSteps::Result right = LoginSteps::attempt({" علی ", "pw-ali"}, state);
    EXPECT_EQ(right.step, Step::LoggedIn);
    EXPECT_EQ(CurrentUserCode, codes[0]);
    EXPECT_EQ(CurrentUser.name, "علی");

    // The seeded first user chooses a first password; the rules are the shared ones.
    LoginSteps::State first;
    EXPECT_EQ(LoginSteps::attempt({"کاربر 1", ""}, first).step, Step::AskFirstPassword);
    const LoginSteps::Result zero = LoginSteps::attempt({"کاربر 1", "", "0", "0"}, first);
    EXPECT_EQ(zero.step, Step::Refused);
    EXPECT_EQ(zero.focus, Focus::NewPassword);
    EXPECT_EQ(zero.notice, (Notice{PasswordRules::kZeroOrEmpty, NoticeKind::Information}));
    EXPECT_EQ(LoginSteps::attempt({"کاربر 1", "", "first", "other"}, first).notice.text, PasswordRules::kMismatch);
    EXPECT_EQ(LoginSteps::attempt({"کاربر 1", "", "first", "first"}, first).step, Step::LoggedIn);
    EXPECT_TRUE(PasswordHash::check("first", db.scalar("SELECT pass FROM hesab1.userk WHERE codeuser = 1").toString()));

    // The fourth attempt of one showing ends the program, even with the right password.
    LoginSteps::State again;
    for (int i = 0; i < 3; ++i)
        LoginSteps::attempt({"علی", "bad"}, again);
    const LoginSteps::Result fourth = LoginSteps::attempt({"علی", "pw-ali"}, again);
    EXPECT_EQ(fourth.step, Step::Ended);
    EXPECT_EQ(fourth.notice.text, "متاسفانه شما در وارد كردن رمز سه بار اشتباه كرده ايد");
}
