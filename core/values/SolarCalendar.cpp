/*
 * Converts between solar dates, Julian day numbers and Gregorian dates. Conversions pass through
 * the day number: dayNumber counts whole 33-year cycles, then years, months and days, and
 * fromDayNumber undoes those steps in the same order. The text functions sit on top, reading fixed
 * character positions.
 */
#include "core/values/SolarCalendar.h"
#include "core/values/Clock.h"
#include "core/values/ConvertError.h"
#include "core/values/NumberText.h"

#include <algorithm>

namespace solar {

namespace {

// Days of one 33-year cycle: 33 * 365 + 8 leap days.
constexpr qint64 kCycleDays = 12053;
// Julian day number of 1/1 of solar year 22, the first year of a cycle; chosen so that
// 1403/01/01 falls on 2024-03-20.
constexpr qint64 kEpoch = 1955990;

// C++ division rounds toward zero, which would misplace years before 22. Year 21 gives -1:
// floorDiv yields cycle -1 and floorMod yields 32, the last year of that cycle.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

// Days from the cycle's first day to 1/1 of its year r (0..32): 365 r + leap years before r.
qint64 yearOffsetInCycle(qint64 r) { return 365 * r + (r + 3) / 4; }

qint64 yearStart(qint64 year)
{
    // For 1403, a is 1381: 41 full cycles and year 28, so 1955990 + 494173 + 10227 = 2460390,
    // which is 2024-03-20.
    const qint64 a = year - 22;
    return kEpoch + floorDiv(a, 33) * kCycleDays + yearOffsetInCycle(floorMod(a, 33));
}

int daysBeforeMonth(int month) { return month <= 6 ? 31 * (month - 1) : 186 + 30 * (month - 7); }

}

bool isLeap(int year)
{
    const qint64 r = floorMod(qint64(year) - 22, 33);
    // Year 32 divides by 4 too, but the next cycle opens with a leap year, so it is excluded.
    return r % 4 == 0 && r < 29;
}

bool isGregorianLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int monthLength(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isLeap(year) ? 30 : 29;
}

bool isValid(int year, int month, int day) { return day >= 1 && day <= monthLength(year, month); }

int dayOfYear(int month, int day) { return month <= 6 ? day + 31 * (month - 1) : day + 30 * (month - 1) + 6; }

qint64 dayNumber(int year, int month, int day)
{
    // Month 0 becomes month 12 of the year before. The day is simply added, so day 0 is the last
    // day of the previous month.
    const qint64 y = year + floorDiv(month - 1, 12);
    const int m = int(floorMod(month - 1, 12)) + 1;
    return yearStart(y) + daysBeforeMonth(m) + day - 1;
}

Date fromDayNumber(qint64 jdn)
{
    const qint64 d = jdn - kEpoch;
    const qint64 cycle = floorDiv(d, kCycleDays);
    const qint64 rest = d - cycle * kCycleDays;
    // The cycle's last day, rest 12052, gives 33 here; year 33 would start at 12054, so r drops to
    // 32.
    qint64 r = rest / 365;              // at most one year too far
    if (yearOffsetInCycle(r) > rest)
        --r;
    const int doy = int(rest - yearOffsetInCycle(r)); // 0-based
    Date out;
    out.year = int(22 + 33 * cycle + r);
    if (doy < 186) {
        out.month = doy / 31 + 1;
        out.day = doy % 31 + 1;
    } else {
        out.month = (doy - 186) / 30 + 7;
        out.day = (doy - 186) % 30 + 1;
    }
    return out;
}

Date addMonths(const Date &d, int months)
{
    const int index = d.year * 12 + (d.month - 1) + months;
    Date out;
    // Rounds down for negative indexes as well: -1 gives year -1, month 12.
    out.year = index >= 0 ? index / 12 : (index - 11) / 12;
    out.month = index - out.year * 12 + 1;
    out.day = std::min(d.day, monthLength(out.year, out.month));
    return out;
}

QString format(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3").arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

std::optional<Date> parse(const QString &text)
{
    const auto y = numtext::parseInt32(QStringView(text).mid(0, 4));
    const auto m = numtext::parseInt32(QStringView(text).mid(5, 2));
    const auto d = numtext::parseInt32(QStringView(text).mid(8, 2));
    // Separators are not checked, and text after the tenth character is ignored.
    if (text.size() < 10 || !y || !m || !d)
        return std::nullopt;
    return Date{*y, *m, *d};
}

Date parseOrRaise(const QString &text)
{
    const auto d = parse(text);
    if (!d)
        throw EConvertError(text);
    return *d;
}

QString fromGregorian(const QDate &date)
{
    if (!date.isValid())
        return {};
    return format(fromDayNumber(date.toJulianDay()));
}

QDate toGregorian(const QString &solarText)
{
    const auto d = parse(solarText.trimmed());
    // Checked first because dayNumber would silently carry month 13 into the next year.
    if (!d || !isValid(d->year, d->month, d->day))
        return {};
    return QDate::fromJulianDay(dayNumber(*d));
}

QString today() { return fromGregorian(Clock::today()); }

}
