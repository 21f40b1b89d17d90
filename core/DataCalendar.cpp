/*
 * Counts with solar dates by turning their text into day numbers and back; text that does not
 * parse raises EConvertError.
 */
#include "core/DataCalendar.h"
#include "core/ConvertError.h"
#include "core/SolarCalendar.h"

namespace {
solar::Date parseOrRaise(const QString &text)
{
    const auto d = solar::parse(text.trimmed());
    if (!d)
        throw EConvertError(text);
    return *d;
}
}

int TdataCalendar::datatointMe(const QString &date)
{
    // The + 1 makes 1380/01/01 day 1 and 1380/01/02 day 2.
    return int(solar::dayNumber(parseOrRaise(date)) - solar::dayNumber(1380, 1, 1) + 1);
}

int TdataCalendar::Tedaddays(int day, int month) { return solar::dayOfYear(month, day); }

int TdataCalendar::roze(const QString &from, const QString &to)
{
    // Compared as text, so both dates need the same zero padding. A reversed pair gives 0, as does
    // the same day twice; neighbouring days give 1.
    if (from > to)
        return 0;
    return int(solar::dayNumber(parseOrRaise(to)) - solar::dayNumber(parseOrRaise(from)));
}

QString TdataCalendar::date_add(const QString &date, int days)
{
    return solar::format(solar::fromDayNumber(solar::dayNumber(parseOrRaise(date)) + days));
}
