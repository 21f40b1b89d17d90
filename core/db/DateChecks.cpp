/*
 * Checks dates and times typed by the user, reporting what is wrong, and names the current
 * weekday. The date check goes from form to fiscal year, and the first failure ends it.
 */
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "core/values/NumberText.h"
#include "core/values/SettingHooks.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"

#include <QSqlQuery>

namespace {

constexpr int kGregorianModeSetting = 502;

}

bool TDateChecks::test_date(const QString &date, int fiscalCheck, bool showMessages)
{
    // In this mode any text passes, and the fiscal year is not checked either.
    if (SettingHooks::on(kGregorianModeSetting))
        return true;
    if (!TDates::isValidDate(date)) {
        if (showMessages)
            Tell::show(QStringLiteral("تاريخ اشتباه است لطفا دوباره تايپ كنيد"), mtError);
        return false;
    }
    // The fiscal bounds are compared as text, so the date is first brought to the form
    // solar::format gives.
    const QString text = solar::format(*solar::parse(date));
    if (fiscalCheck == 1 && (text < session().FiscalStartDate || text > session().FiscalEndDate)) {
        if (showMessages)
            Tell::ask(QStringLiteral("تاريخ در فروشگاه معتبر نمي باشد."), mtError, 1, 2);
        return false;
    }
    return true;
}

QString TDateChecks::DayOfWeak(const QSqlDatabase &db)
{
    // The local date stands unless the server's answer replaces it.
    QDate today = Clock::today();
    QSqlQuery q(db);
    if (db.isOpen() && q.exec(QStringLiteral("SELECT current_date")) && q.next())
        today = q.value(0).toDate();
    return TDates::weekdayName(today);
}

bool TDateChecks::test_saat(const QString &time)
{
    // The first five characters must be present and not blank before hour and minute are cut out.
    bool ok = time.size() >= 5;
    for (int i = 0; ok && i < 5; ++i)
        ok = time[i] != QLatin1Char(' ');
    if (ok) {
        const auto hour = numtext::parseInt32(QStringView(time).mid(0, 2));
        const auto minute = numtext::parseInt32(QStringView(time).mid(3, 2));
        // 24 is accepted only as the end of the day: 24:00 passes, 24:01 does not.
        if (hour && *hour >= 25)
            ok = false;
        else if (hour && *hour == 24 && minute && *minute != 0)
            ok = false;
    }
    if (!ok)
        Tell::warn(QStringLiteral("ساعت اشتباه است لطفا دوباره تايپ كنيد"), QStringLiteral("خطا"));
    return ok;
}
