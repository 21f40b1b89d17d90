/*
 * Converts, checks and words solar dates held as "yyyy/mm/dd" text, checks times, and warns after
 * login when the fiscal year is over. The date methods leave parsing and calendar arithmetic to
 * the solar functions and add the accepted ranges and messages. Only datetoshams and test_date
 * look at the Gregorian mode setting. CheckDateSaleMali reaches the main window through the shared
 * fiscalEndHooks, so these must be filled before it runs; it skips an unset action or uses a
 * fallback.
 */
#include "core/FmainCalendar.h"
#include "core/Fmain.h"
#include "core/values/AmountText.h"
#include "core/values/ConvertError.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/db/Globals.h"
#include "core/values/NumberText.h"
#include "core/values/SettingHooks.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "platform/ProcessExit.h"

#include <QSqlQuery>

namespace {

constexpr int kGregorianModeSetting = 502;

const QStringList kDayOrdinals = QStringLiteral("يكم|دوم|سوم|چهارم|پنجم|ششم|هفتم|هشتم|نهم|دهم|يازدهم|دوازدهم|سيزدهم|چهاردهم|پانزدهم|شانزدهم|هفدهم|هجدهم|نوزدهم|بيستم|بيست ويكم|بيست ودوم|بيست وسوم|بيست وچهارم|بيست وپنجم|بيست وششم|بيست وهفتم|بيست وهشتم|بيست ونهم|سي ام|سي و يكم").split(QLatin1Char('|'));
// Each name starts with a blank, because datetofarsi joins the month to the day without adding
// one.
const QStringList kMonthNames = QStringLiteral(" فروردين| ارديبهشت| خرداد| تير| مرداد| شهريور| مهر| آبان| آذر| دي| بهمن| اسفند").split(QLatin1Char('|'));
// Indexed by Qt::DayOfWeek - 1 (Monday first).
const QStringList kWeekdays = QStringLiteral("دوشنبه|سه شنبه|چهارشنبه|پنج شنبه|جمعه|شنبه|يکشنبه").split(QLatin1Char('|'));

bool inYearRange(const solar::Date &d) { return d.year >= 1300 && d.year <= 1500; }

}

QString TFmainCalendar::datetoshams(bool justShamsi, const QDate &date)
{
    if (SettingHooks::on(kGregorianModeSetting) && !justShamsi)
        return date.toString(QStringLiteral("yyyy/MM/dd"));
    return solar::fromGregorian(date);
}

QString TFmainCalendar::ShamsiToMiladi(const QString &solarDate)
{
    // Characters after the tenth, such as a time, are dropped. The day number then links the two
    // calendars: QDate reads it as a Julian day.
    const auto d = solar::parse(solarDate.left(10));
    const qint64 jdn = d ? solar::dayNumber(*d) : solar::dayNumber(1279, 1, 1);
    const QDate g = QDate::fromJulianDay(jdn);
    return g.isValid() ? g.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString TFmainCalendar::getTheBeginningOfTheMonth(const QString &solarDate)
{
    // Relies on a zero-padded text: "1402/05/17" keeps "1402/05/" and gives "1402/05/01".
    return solarDate.left(8) + QStringLiteral("01");
}

bool TFmainCalendar::test_date(const QString &date, int fiscalCheck, bool showMessages)
{
    // In Gregorian mode no text is refused, and the fiscal year is not checked either.
    if (SettingHooks::on(kGregorianModeSetting))
        return true;
    const auto d = solar::parse(date);
    if (!d || !inYearRange(*d) || !solar::isValid(d->year, d->month, d->day)) {
        if (showMessages)
            FarsiShowMessage(QStringLiteral("تاريخ اشتباه است لطفا دوباره تايپ كنيد"), mtError);
        return false;
    }
    // The limits are compared as text and both belong to the year. This needs the same fixed-width
    // form on both sides: an unpadded "1402/5/7" would sort after "1402/12/29".
    const QString text = solar::format(*d);
    if (fiscalCheck == 1 && (text < session().FiscalStartDate || text > session().FiscalEndDate)) {
        if (showMessages)
            FarsiMessageDlg(QStringLiteral("تاريخ در فروشگاه معتبر نمي باشد."), mtError, 1, 2);
        return false;
    }
    return true;
}

bool TFmainCalendar::TestDateWithoutMsg(const QString &date)
{
    // Looser than test_date: "1402/12/31" passes, and the Gregorian mode setting plays no part.
    const auto d = solar::parse(date);
    return d && inYearRange(*d) && d->month >= 1 && d->month <= 12 && d->day >= 1 && d->day <= 31;
}

QString TFmainCalendar::datetofarsi(const QString &solarDate)
{
    const solar::Date d = solar::parseOrRaise(solarDate);
    QString out;
    // The range tests guard the list indexes; a day or month outside them is left out of the words
    // instead of raising an error.
    if (d.day >= 1 && d.day <= 31)
        out += kDayOrdinals[d.day - 1];
    if (d.month >= 1 && d.month <= 12)
        out += kMonthNames[d.month - 1];
    return out + QLatin1Char(' ') + amounttext::words(QString::number(d.year));
}

QString TFmainCalendar::DayOfWeak(const QSqlDatabase &db)
{
    // The local date is the fallback; it stays when db is closed or the query gives no row.
    QDate today = Clock::today();
    QSqlQuery q(db);
    if (db.isOpen() && q.exec(QStringLiteral("SELECT current_date")) && q.next())
        today = q.value(0).toDate();
    return kWeekdays[today.dayOfWeek() - 1];
}

int TFmainCalendar::DateToInt(const QString &solarDate)
{
    const QString t = solarDate.trimmed();
    // A short text gives 0 before parsing, while a malformed one of ten characters or more raises.
    // "1402/02/03" gives 34: 31 days of the first month plus 3.
    if (t.size() < 10)
        return 0;
    const solar::Date d = solar::parseOrRaise(t);
    return solar::dayOfYear(d.month, d.day);
}

bool TFmainCalendar::test_saat(const QString &time)
{
    // The length is tested first, so the loop never reads past the end of a short text.
    bool ok = time.size() >= 5;
    for (int i = 0; ok && i < 5; ++i)
        ok = time[i] != QLatin1Char(' ');
    if (ok) {
        // Hour 24 is accepted only as the end of the day: "24:00" passes, "24:01" and "25:00" do
        // not.
        const auto hour = numtext::parseInt32(QStringView(time).mid(0, 2));
        const auto minute = numtext::parseInt32(QStringView(time).mid(3, 2));
        if (hour && *hour >= 25)
            ok = false;
        else if (hour && *hour == 24 && minute && *minute != 0)
            ok = false;
    }
    if (!ok)
        PersianMessageDlg(QStringLiteral("ساعت اشتباه است لطفا دوباره تايپ كنيد"), QStringLiteral("خطا"),
                          QMessageBox::Warning, QMessageBox::Ok, 2);
    return ok;
}

void TFmainCalendar::CheckDateSaleMali(const QSqlDatabase &db)
{
    // The picker and the soft locks are dealt with on every call, before the date is looked at, so
    // they do not depend on the fiscal year's state.
    const FiscalEndHooks &h = fiscalEndHooks;
    if (h.recreateGoodsPicker)
        h.recreateGoodsPicker();
    try {
        if (h.deleteSoftLocks)
            h.deleteSoftLocks();
    } catch (...) {
        // a lock left behind is cleared at the next start; it must not stop the login
    }
    const QString today = h.todayLabel ? h.todayLabel() : solar::today();
    // A comparison of texts; on the end date itself the method already goes on to the warning.
    if (today < session().FiscalEndDate)
        return;

    QSqlQuery q(db);
    // Adds the column that the SELECT and UPDATE below need; when it exists, nothing changes. The
    // result is not checked: if the flag cannot be read, the warning is simply shown.
    q.exec(QStringLiteral("ALTER TABLE hesab1.fo ADD COLUMN IF NOT EXISTS show_message_end_time smallint DEFAULT 0"));
    // "hesab12" is company 12: the text after the first "b".
    const int code = session().DbName.mid(session().DbName.indexOf(QLatin1Char('b')) + 1).toInt();
    q.prepare(QStringLiteral("SELECT show_message_end_time FROM hesab1.fo WHERE code = ?"));
    q.addBindValue(code);
    if (q.exec() && q.next() && q.value(0).toInt() == 1)
        return;

    const quint8 answer = FarsiMessageDlgCustom(
        QStringLiteral("کاربر گرامي تاريخ پايان دوره مالي فعال گذشته است، براي اينکه امکان ثبت اطلاعات داشته باشيد بايد تاريخ پايان دوره مالي را اصلاح کنيد."),
        // Captions by result: Cancel 2, Yes 6, No 7 (the first caption is for OK, unseen here).
        mtWarning, 3, 0, QString(), QStringLiteral(" عدم نمایش پیغام "), QStringLiteral(" ادامه میدم "),
        QStringLiteral(" اصلاح اطلاعات "), false);
    // The flag sits in the company's row, so it silences the warning for everyone who opens this
    // company, not just this user. Answer 6 has no branch: the login simply goes on.
    if (answer == 2) {
        q.prepare(QStringLiteral("UPDATE hesab1.fo SET show_message_end_time = 1 WHERE code = ?"));
        q.addBindValue(code);
        q.exec();
    } else if (answer == 7) {
        // An unset companyDetailsAllowed counts as no permission and leads to the second question,
        // where only answer 1 ends the program.
        if (h.companyDetailsAllowed && h.companyDetailsAllowed()) {
            if (h.openCompanySettings)
                h.openCompanySettings();
        } else if (FarsiMessageDlgCustom(QStringLiteral("کاربر گرامی شما مجوز دسترسی به مشخصات شرکت را ندارید"),
                                         mtInformation, 2, 0, QStringLiteral(" خروج از برنامه"),
                                         QStringLiteral("ادامه میدهم"), QString(), QString(), false) == 1) {
            // "Ends the program at once": through the close handler, which also stops the
            // embedded server and writes what the close writes.
            if (h.quitProgram)
                h.quitProgram();
            else if (Fmain)
                Fmain->closeAtOnce();
            else
                ProcessExit::endProcess(0);
        }
    }
}
