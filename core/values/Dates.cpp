/*
 * Converts, checks and spells out solar date texts, leaving the parsing and calendar arithmetic to
 * the solar functions. The methods differ in how they take an unreadable text: the two checks
 * return false, ShamsiToMiladi falls back to a fixed date, and datetofarsi raises.
 */
#include "core/values/Dates.h"
#include "core/values/AmountText.h"
#include "core/values/ConvertError.h"
#include "core/values/SettingHooks.h"
#include "core/values/SolarCalendar.h"

namespace {

constexpr int kGregorianModeSetting = 502;

const QStringList kDayOrdinals = QStringLiteral("يكم|دوم|سوم|چهارم|پنجم|ششم|هفتم|هشتم|نهم|دهم|يازدهم|دوازدهم|سيزدهم|چهاردهم|پانزدهم|شانزدهم|هفدهم|هجدهم|نوزدهم|بيستم|بيست ويكم|بيست ودوم|بيست وسوم|بيست وچهارم|بيست وپنجم|بيست وششم|بيست وهفتم|بيست وهشتم|بيست ونهم|سي ام|سي و يكم").split(QLatin1Char('|'));
// Each name starts with a blank, which is what separates it from the day in datetofarsi.
const QStringList kMonthNames = QStringLiteral(" فروردين| ارديبهشت| خرداد| تير| مرداد| شهريور| مهر| آبان| آذر| دي| بهمن| اسفند").split(QLatin1Char('|'));
// Indexed by Qt::DayOfWeek - 1 (Monday first).
const QStringList kWeekdays = QStringLiteral("دوشنبه|سه شنبه|چهارشنبه|پنج شنبه|جمعه|شنبه|يکشنبه").split(QLatin1Char('|'));

bool inYearRange(const solar::Date &d) { return d.year >= 1300 && d.year <= 1500; }

}

QString TDates::datetoshams(bool justShamsi, const QDate &date)
{
    if (SettingHooks::on(kGregorianModeSetting) && !justShamsi)
        return date.toString(QStringLiteral("yyyy/MM/dd"));
    return solar::fromGregorian(date);
}

QString TDates::ShamsiToMiladi(const QString &solarDate)
{
    // Only the first ten characters are read, so a time after a full date is ignored.
    const auto d = solar::parse(solarDate.left(10));
    const qint64 jdn = d ? solar::dayNumber(*d) : solar::dayNumber(1279, 1, 1);
    const QDate g = QDate::fromJulianDay(jdn);
    return g.isValid() ? g.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString TDates::getTheBeginningOfTheMonth(const QString &solarDate)
{
    // Works by position without parsing, so month and day must be zero-padded: 1403/07/19 gives
    // 1403/07/01.
    return solarDate.left(8) + QStringLiteral("01");
}


bool TDates::isValidDate(const QString &date)
{
    const auto d = solar::parse(date);
    return d && inYearRange(*d) && solar::isValid(d->year, d->month, d->day);
}

bool TDates::TestDateWithoutMsg(const QString &date)
{
    const auto d = solar::parse(date);
    // Looser than isValidDate: 1403/07/31 passes although month 7 has 30 days.
    return d && inYearRange(*d) && d->month >= 1 && d->month <= 12 && d->day >= 1 && d->day <= 31;
}

QString TDates::datetofarsi(const QString &solarDate)
{
    const solar::Date d = solar::parseOrRaise(solarDate);
    QString out;
    // The range tests guard the list indexes; a day or month outside them is left out of the
    // words.
    if (d.day >= 1 && d.day <= 31)
        out += kDayOrdinals[d.day - 1];
    if (d.month >= 1 && d.month <= 12)
        out += kMonthNames[d.month - 1];
    return out + QLatin1Char(' ') + amounttext::words(QString::number(d.year));
}


// The date must be valid, since only then is dayOfWeek() in 1..7.
QString TDates::weekdayName(const QDate &date) { return kWeekdays[date.dayOfWeek() - 1]; }

int TDates::DateToInt(const QString &solarDate)
{
    const QString t = solarDate.trimmed();
    // Tested before parsing, so an empty or half-typed date gives 0, while a malformed text of
    // full length raises.
    if (t.size() < 10)
        return 0;
    const solar::Date d = solar::parseOrRaise(t);
    return solar::dayOfYear(d.month, d.day);
}
