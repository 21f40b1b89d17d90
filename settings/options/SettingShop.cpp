// "تست ارتباط" of the page "ارتباط با سایت": one request of the chosen platform's client, built
// from the form's boxes, and the link settings stored when it answered.
#include "settings/options/SettingActions.h"

#include "core/db/Settings.h"
#include "core/db/SmsSettings.h"
#include "core/values/Tell.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/shared/ShopClients.h"

#include <stdexcept>

namespace SettingActions {

namespace {

// The result that the Woocommerce, Portal and faratech branches hand to the shared ending. The
// Shetabit branch returns by itself and leaves it untouched.
struct Outcome {
    bool success = false;
    QString error;
};

}

// Returns true only when the chosen client reported success. A false return has already told the
// user why, except when the platform index is none of those in the switch.
bool testShopConnection(TSoftWareSetting_FRM &form)
{
    // Address and user name lose outer spaces before the check, so a box of blanks counts as
    // empty. The password is taken exactly as typed, so its spaces count.
    const QString address = form.text(QStringLiteral("url_site_protal")).trimmed();
    const QString user = form.text(QStringLiteral("user_name_portal")).trimmed();
    const QString password = form.text(QStringLiteral("password_portal"));
    const struct { bool empty; const char *control, *message; } required[] = {
        {address.isEmpty(), "url_site_protal", "آدرس سایت را وار کنید"},
        {user.isEmpty(), "user_name_portal", "نام کاربری را وار کنید"},
        {password.isEmpty(), "password_portal", "رمز غبور را وار کنید"},
    };
    // The rows are tried in order and the first empty box ends the test: with user name and
    // password both missing, only the user name is reported and focused.
    for (const auto &r : required)
        if (r.empty) {
            form.tell(QString::fromUtf8(r.message), mtError);
            form.focused = QString::fromLatin1(r.control);
            return false;
        }
    // The list's position picks the client below and is also what storeLink writes as code 658, so
    // the list's order has to match the cases.
    const int kind = form.index(QStringLiteral("cmb_type_connect_site"));
    QSqlDatabase db = form.connection();
    // A failed write is told here and does not reach the outer catch, which would report it as a
    // connection error.
    const auto store = [&form](const QList<TSettings::Write> &writes) {
        try {
            TSettings::SaveSettingsNow(writes);
        } catch (const std::exception &e) {
            form.tell(QString::fromUtf8(e.what()), mtError);
        }
    };
    const auto storeLink = [&] {
        // The password is stored only in its protected form. An empty result stops before any of
        // the four link settings is written, so they are not changed in part.
        const QString sealed = TSmsSettings::protectSecret(db, password);
        if (sealed.isEmpty()) {
            form.tell(QStringLiteral("کليد رمزگذاري نصب خوانده نشد"), mtError);
            return;
        }
        store({{658, QString::number(kind), QStringLiteral("نوع ارتباط سایت")},
               {650, address, QStringLiteral("آدرس سایت")},
               {649, user, QStringLiteral(" یوزرنیم سایت")},
               {648, sealed, QStringLiteral("پسورد سایت")}});
    };
    Outcome out;
    try {
        switch (kind) {
        case 0: {
            ShopClients::Woocommerce_WP_class c{user, password, address};
            QString stored;
            TSettings::LoadSettings(695, stored);
            // The request authenticates as stored before; the choice shown is stored after an answer.
            c.basicAuth = stored.trimmed() == QLatin1String("1");
            const auto storeAuth = [&] {
                store({{695, QString::number(form.index(QStringLiteral("cmb_type_auth"))), QStringLiteral("نوع ارتباط احراز هویت سایت")}});
            };
            c.Get_Cateories();
            // Runs even when the client reports failure, but not when the request throws. With 0
            // stored and item 1 chosen, this test runs without basicAuth and the next one with it.
            storeAuth();
            out = {c.is_success, c.Error_msg};
            break;
        }
        case 1: {
            ShopClients::Portal_api_class c{user, password, address};
            c.Get_token();
            out = {c.is_success, c.Error_msg};
            break;
        }
        case 2: {
            ShopClients::faratech_class c{user, password, address};
            c.Get_Orders(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
            out = {c.is_success, c.is_success ? QString() : QStringLiteral("خطار در برقراری ارتباط") + c.Error_msg};
            break;
        }
        case 3: {
            ShopClients::Shetabit_api_class c{user, password, address};
            c.Get_token();
            form.tell(c.is_success ? QStringLiteral("ارتباط برقرار شد") : c.Error_msg, mtInformation);
            // This platform keeps the link whatever the test said.
            storeLink();
            // Leaves before the shared ending, which would tell a second message and store the
            // link again.
            return c.is_success;
        }
        default:
            return false;
        }
    } catch (const std::exception &e) {
        // An exception from a client's request lands here before storeLink is reached, so the
        // stored link stays as it was.
        form.tell(QStringLiteral("خطار در برقراری ارتباط") + QString::fromUtf8(e.what()), mtInformation);
        return false;
    }
    if (!out.success) {
        form.tell(out.error, mtInformation);
        return false;
    }
    form.tell(QStringLiteral("ارتباط برقرار شد"), mtInformation);
    storeLink();
    return true;
}

}
