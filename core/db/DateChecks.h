// Date and time checks that tell the user what is wrong, and the server's weekday.
#pragma once

#include <QSqlDatabase>
#include <QString>

class TDateChecks {
public:
    // Valid solar date of 1300..1500; with fiscalCheck 1 also inside the fiscal year.
    static bool test_date(const QString &date, int fiscalCheck, bool showMessages);
    // "hh:mm" check; an invalid time is reported.
    static bool test_saat(const QString &time);
    // Today's weekday in Persian, by the server's date on db (the local date when db fails).
    static QString DayOfWeak(const QSqlDatabase &db);
};
