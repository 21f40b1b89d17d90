/*
 * Converts between Gregorian dates and solar text through one shared Qt Jalali calendar, which is
 * built on first use.
 */
#include "core/SolarCalendar.h"

#include <QCalendar>

namespace solar {

namespace {
const QCalendar &jalali()
{
    static const QCalendar cal(QCalendar::System::Jalali);
    return cal;
}
}

QString fromGregorian(const QDate &date)
{
    if (!date.isValid())
        return {};
    const QCalendar::YearMonthDay p = jalali().partsFromDate(date);
    // Zero padding fixes the width, so 20 March 2024 gives 1403/01/01 and four-digit years sort in
    // date order as text.
    return QStringLiteral("%1/%2/%3").arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0')).arg(p.day, 2, 10, QLatin1Char('0'));
}

QDate toGregorian(const QString &solarText)
{
    const QStringList parts = solarText.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    bool a = false, b = false, c = false;
    const int y = parts[0].toInt(&a), m = parts[1].toInt(&b), d = parts[2].toInt(&c);
    if (!a || !b || !c)
        return {};
    // Unpadded 1403/1/1 is accepted too; month 13 gives an invalid date.
    return jalali().dateFromParts(y, m, d);
}

QString today() { return fromGregorian(QDate::currentDate()); }

}
