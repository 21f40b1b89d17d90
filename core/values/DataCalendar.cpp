/*
 * Does arithmetic on solar date texts by turning them into day numbers, then subtracting or
 * shifting those, so month and year ends need no handling here.
 */
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "core/values/ConvertError.h"

int TdataCalendar::datatointMe(const QString &date)
{
    return int(solar::dayNumber(solar::parseOrRaise(date.trimmed())) - solar::dayNumber(1380, 1, 1) + 1);
}

int TdataCalendar::Tedaddays(int day, int month) { return solar::dayOfYear(month, day); }

int TdataCalendar::roze(const QString &from, const QString &to)
{
    // Compared as text, which follows date order for zero-padded, year-first dates; a reversed
    // pair returns before either text is parsed.
    if (from > to)
        return 0;
    return int(solar::dayNumber(solar::parseOrRaise(to.trimmed())) - solar::dayNumber(solar::parseOrRaise(from.trimmed())));
}

int TdataCalendar::rozeOrZero(const QString &from, const QString &to)
{
    try {
        return roze(from, to);
    } catch (const EConvertError &) {
        return 0;
    }
}

QString TdataCalendar::date_add(const QString &date, int days)
{
    return solar::format(solar::fromDayNumber(solar::dayNumber(solar::parseOrRaise(date.trimmed())) + days));
}
