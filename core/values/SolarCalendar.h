// Solar (Persian) calendar arithmetic on day numbers; text form "yyyy/mm/dd".
// One rule for every conversion, addition, difference and check: the 33-year leap cycle
// (a year is leap when (year - 22) mod 33 is 0, 4, 8, ..., 28). The database functions of
// schema/company/030_solar_core.sql use the same cycle and the same day numbers.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace solar {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Date &) const = default;
};

// Leap solar year by the 33-year cycle.
bool isLeap(int year);
// Gregorian leap year.
bool isGregorianLeap(int year);
// Months 1 to 6 have 31 days, 7 to 11 have 30, month 12 has 29 or 30; 0 outside 1..12.
int monthLength(int year, int month);
bool isValid(int year, int month, int day);
// Day of the solar year, 1-based: d + 31(m-1) for m <= 6, d + 30(m-1) + 6 for m >= 7.
int dayOfYear(int month, int day);

// Julian day number of a solar date (the same numbering as QDate::toJulianDay). Parts outside
// their range are counted on (month 13 is the first month of the next year and so on).
qint64 dayNumber(int year, int month, int day);
inline qint64 dayNumber(const Date &d) { return dayNumber(d.year, d.month, d.day); }
Date fromDayNumber(qint64 jdn);

// `months` months on (or back) from `d`; a day past the new month's end becomes its last day.
Date addMonths(const Date &d, int months);

// "yyyy/mm/dd" with the month and day in two digits.
QString format(int year, int month, int day);
inline QString format(const Date &d) { return format(d.year, d.month, d.day); }
// Year at characters 1-4, month at 6-7, day at 9-10, each a whole number (Persian digits
// allowed); nullopt when a part does not read. The date itself is not checked.
std::optional<Date> parse(const QString &text);
// The same; raises EConvertError for a text that does not read.
Date parseOrRaise(const QString &text);

// "yyyy/mm/dd" of a Gregorian date; empty for an invalid date.
QString fromGregorian(const QDate &date);
// The Gregorian date of a solar text; invalid when the text is not a valid solar date.
QDate toGregorian(const QString &solarText);
// Today in solar form, by the program's clock.
QString today();

}
