// Solar-date texts: conversions, checks without messages, the date in words, the day of the year.
#pragma once

#include <QDate>
#include <QString>

class TDates {
public:
    // Solar date of a Gregorian date; in Gregorian mode (setting 502) the Gregorian text
    // "yyyy/mm/dd" unless justShamsi.
    static QString datetoshams(bool justShamsi, const QDate &date);
    // Gregorian "yyyy/mm/dd" of a solar text, as the database function shamsitomiladi gives it
    // (a text whose parts do not read counts as 1279/01/01); empty when there is no such day.
    static QString ShamsiToMiladi(const QString &solarDate);
    // The first eight characters followed by "01".
    static QString getTheBeginningOfTheMonth(const QString &solarDate);
    // A real solar date of the years 1300..1500.
    static bool isValidDate(const QString &date);
    // Year 1300..1500, month 1..12, day 1..31; no month lengths, fiscal year or messages.
    static bool TestDateWithoutMsg(const QString &date);
    // The date in Persian words. Raises EConvertError for a malformed text.
    static QString datetofarsi(const QString &solarDate);
    // Day of the solar year (the year is ignored); 0 for a text shorter than ten characters.
    static int DateToInt(const QString &solarDate);
    // A date's weekday in Persian.
    static QString weekdayName(const QDate &date);
};
