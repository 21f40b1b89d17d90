// Solar-date services of the main window, callable as TFmain::name without a window.
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class TFmainCalendar {
public:
    // Solar date of a Gregorian date; in Gregorian mode (setting 502) the Gregorian text
    // "yyyy/mm/dd" unless justShamsi.
    static QString datetoshams(bool justShamsi, const QDate &date);
    // Gregorian "yyyy/mm/dd" of a solar text, as the database function shamsitomiladi gives it
    // (a text whose parts do not read counts as 1279/01/01); empty when there is no such day.
    static QString ShamsiToMiladi(const QString &solarDate);
    // The first eight characters followed by "01".
    static QString getTheBeginningOfTheMonth(const QString &solarDate);
    // Valid solar date of 1300..1500; with fiscalCheck 1 also inside the fiscal year.
    static bool test_date(const QString &date, int fiscalCheck, bool showMessages);
    // Year 1300..1500, month 1..12, day 1..31; no month lengths, fiscal year or messages.
    static bool TestDateWithoutMsg(const QString &date);
    // The date in Persian words. Raises EConvertError for a malformed text.
    static QString datetofarsi(const QString &solarDate);
    // Today's weekday in Persian, by the server's date on db (the local date when db fails).
    static QString DayOfWeak(const QSqlDatabase &db);
    // Day of the solar year (the year is ignored); 0 for a text shorter than ten characters.
    static int DateToInt(const QString &solarDate);
    // "hh:mm" check; an invalid time is reported.
    static bool test_saat(const QString &time);

    // What CheckDateSaleMali needs from the main window and other forms.
    struct FiscalEndHooks {
        std::function<void()> recreateGoodsPicker;    // free Form3 when it exists and create it anew
        std::function<void()> deleteSoftLocks;        // this user's soft locks
        std::function<QString()> todayLabel;          // the main window's date label; unset: today
        std::function<bool()> companyDetailsAllowed;  // the company-details action visible and enabled
        std::function<void()> openCompanySettings;    // starts the 100 ms timer that opens it
        std::function<void()> quitProgram;            // ends the program at once; unset: the close handler
    };
    static inline FiscalEndHooks fiscalEndHooks;
    // Run once after login: warns when the fiscal year has ended. db is the company connection;
    // the register of companies is read as hesab1.fo.
    static void CheckDateSaleMali(const QSqlDatabase &db);
};
