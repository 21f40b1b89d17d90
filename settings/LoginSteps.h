// The login's steps, apart from its form: one attempt checks the typed name and password, loads
// the logged-in user and applies the refusals; the form shows what comes back.
#pragma once

#include "core/values/ServiceOutcome.h"
#include "settings/LoginState.h"
#include "settings/UserStore.h"

#include <QString>

namespace LoginSteps {

// What was typed into the login.
struct Typed {
    QString name, password, newPassword, repeatPassword;
};

enum class Step {
    Nothing,           // an empty password: no attempt is counted
    AskFirstPassword,  // the user has no password yet: the form shows the two new fields
    Refused,           // the form stays; the notice says why
    Ended,             // the notice is shown and the program ends
    LoggedIn,          // CurrentUser is this user's; the after-login steps follow
};
// The field a refusal puts the focus on.
enum class Focus { None, Password, NewPassword, RepeatPassword };

struct Result {
    Step step = Step::Nothing;
    Notice notice;
    Focus focus = Focus::None;
    UserStore::UserRow user;
};

// One attempt (the log-in button or Enter).
Result attempt(const Typed &typed, State &state);
// The setting-derived fields of CurrentUser (settings 409, 369, 333, 407, 408, 410, 411, flag 521).
void taf2set();

}
