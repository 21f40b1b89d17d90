// Solar-date services of the data module, callable as Tdata::name without a data module.
#pragma once

#include <QString>

class TdataCalendar {
public:
    // Day number counted from 1380/01/01 (day 1). Raises EConvertError for a malformed text.
    static int datatointMe(const QString &date);
    // Day of the solar year.
    static int Tedaddays(int day, int month);
    // Days from the first date to the second; 0 when the first is later.
    static int roze(const QString &from, const QString &to);
    // The same, 0 also when a date cannot be read (a document without its date yet).
    static int rozeOrZero(const QString &from, const QString &to);
    // The date moved by a number of days (negative moves back).
    static QString date_add(const QString &date, int days);
};
