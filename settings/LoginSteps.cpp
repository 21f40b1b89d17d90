/*
 * Takes one login attempt from the typed fields to a Result that tells the form its step, notice
 * and focus. The attempt finds the matching user, loads it into the global CurrentUser, applies
 * the account, address and company refusals, and only after these stores a password. State carries
 * the attempt count and a pending first password between calls, so successive attempts must be
 * given the same object.
 */
#include "settings/LoginSteps.h"
#include "core/Fmain.h"
#include "core/db/AccountServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/PasswordHash.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "settings/PasswordRules.h"

#include <QSqlQuery>

namespace LoginSteps {

namespace {

constexpr int kAttemptLimit = 3;

Result stop(Step step, const QString &text, Focus focus = Focus::None, NoticeKind kind = NoticeKind::Error)
{
    Result r;
    r.step = step;
    r.notice = {text, kind};
    r.focus = focus;
    return r;
}

// Replaces the global user state with this row. The reset to us() has to come before taf2set, or
// it would wipe the fields taf2set fills. Names are cut to 20 characters, and CurrentUserName
// takes the cut form.
void loadCurrentUser(const UserStore::UserRow &u)
{
    CurrentUser = us();
    CurrentUser.name = u.name.left(20);
    CurrentUser.se = u.title.left(20);
    CurrentUser.Code = u.code;
    CurrentUser.RememberDays = u.days;
    CurrentUserCode = u.code;
    CurrentUserName = CurrentUser.name;
    UserDefaultCoffer = u.found;
    CurrentUserFlags = Permissions::normalised(u.flags);
    taf2set();
    CurrentUser.DefCoffer = u.found;
    TAccountServices::CofferDefTaf2 = TAccountServices::CofferExchenge(u.found, 0, TAccountServices::CofferDefTaf2Text, false);
}

// Company access is read from hesab1's permission rows of kind 5; a company without rows is open.
bool companyRefused(int userCode)
{
    QSqlQuery q(registryConnection());
    q.prepare(QStringLiteral("SELECT 1 FROM hesab1.permission WHERE operationtype = 5 AND operationcode = ? "
                             "AND status = 0 AND usercode = ? LIMIT 1"));
    q.addBindValue(UserStore::loginCompanyCode());
    q.addBindValue(userCode);
    return q.exec() && q.next();
}

QStringList passwordSchemas()
{
    // hesab1 is added only when the login schema is a different one, so no schema is listed twice.
    QStringList s{UserStore::loginSchema()};
    if (!s.contains(QStringLiteral("hesab1")))
        s << QStringLiteral("hesab1");
    return s;
}

}

Result attempt(const Typed &typed, State &state)
{
    // Once firstPasswordUser is set, an empty password no longer stops here, and the next call
    // goes on to the new password fields.
    if (typed.password.isEmpty() && state.firstPasswordUser == 0) {
        // A user who has no password yet chooses one here; nothing else happens on an empty field.
        const QList<UserStore::UserRow> rows = UserStore::usersNamed(typed.name);
        Result r;
        // Several users of that name, or one with a stored password, leave the step at Nothing.
        if (rows.size() == 1 && rows.first().pass.isEmpty()) {
            state.firstPasswordUser = rows.first().code;
            r.step = Step::AskFirstPassword;
            r.user = rows.first();
        }
        return r;
    }

    // Counted before the check: calls 1 to 3 are examined, while the fourth ends before the users
    // are read. A refused first password uses up an attempt too.
    ++state.attempts;
    if (state.attempts > kAttemptLimit)
        return stop(Step::Ended, QStringLiteral("متاسفانه شما در وارد كردن رمز سه بار اشتباه كرده ايد"));

    QList<UserStore::UserRow> matched;
    for (const UserStore::UserRow &r : UserStore::usersNamed(typed.name)) {
        // While a first password is pending, the match is by the remembered code and a still empty
        // stored password; typed.password is not looked at.
        const bool ok = state.firstPasswordUser ? r.code == state.firstPasswordUser && r.pass.isEmpty()
                                                : PasswordHash::check(typed.password, r.pass);
        if (ok)
            matched << r;
    }
    if (state.firstPasswordUser && !matched.isEmpty()) {
        if (!PasswordRules::acceptable(typed.newPassword))
            return stop(Step::Refused, PasswordRules::kZeroOrEmpty, Focus::NewPassword, NoticeKind::Information);
        if (!PasswordRules::sameTwice(typed.newPassword, typed.repeatPassword))
            return stop(Step::Refused, PasswordRules::kMismatch, Focus::RepeatPassword);
    }
    if (matched.isEmpty()) {
        // Forgetting the pending user lets a later empty password start the first-password step
        // again.
        state.firstPasswordUser = 0;
        return stop(Step::Refused, QStringLiteral("رمز ورود اشتباه است مجددا آنرا را وارد كنيد"), Focus::Password);
    }
    if (matched.size() > 1)
        return stop(Step::Ended, QStringLiteral("خطای رمز تکراری برای چند کاربر. لطفا جهت رفع با کاور دوسم 0219876 تماس حاصل فرمایید."));

    const UserStore::UserRow &u = matched.first();
    loadCurrentUser(u);
    if (u.enable == 1)
        return stop(Step::Ended, QStringLiteral("کاربر گرامي شما مجوز ورود به نرم افزار را نداريد"));
    // An empty limit admits every address; otherwise the trimmed value must equal the local
    // address exactly.
    const QString ip = u.ipLimited.trimmed();
    if (!ip.isEmpty() && ip != TFmain::GetLocalIp())
        return stop(Step::Ended, QStringLiteral("کاربر گرامي شما مجوز ورود به نرم افزار با این سیستم را نداريد"));
    if (companyRefused(u.code))
        return stop(Step::Refused, QStringLiteral("کاربر گرامی شما به حساب مورد نظر دسترسی ندارید"));

    // The first password, or a legacy value, is stored as a salted hash now the login stands.
    if (state.firstPasswordUser)
        UserStore::setPassword(u.code, typed.newPassword, passwordSchemas());
    else if (!PasswordHash::isHash(u.pass))
        UserStore::setPassword(u.code, typed.password, passwordSchemas());
    Result r;
    r.step = Step::LoggedIn;
    r.user = u;
    return r;
}

void taf2set()
{
    CurrentUser.Taf2Person = TSettings::LoadSettings(409);
    CurrentUser.Taf2PersonEjbar = TSettings::LoadSettings(369);
    CurrentUser.Taf2float = TSettings::LoadSettings(333);
    CurrentUser.Taf2coffer = TSettings::LoadSettings(407);
    CurrentUser.Taf2cofferEjbar = TSettings::LoadSettings(408);
    CurrentUser.KalaExit = TSettings::LoadSettings(410);
    QString v;
    TSettings::LoadSettings(411, v);
    // Text that is not a whole number becomes 0.
    CurrentUser.KalaExitCode = v.trimmed().toInt();
    CurrentUser.DefCofferAccess = Permissions::flag(521);
}

}
