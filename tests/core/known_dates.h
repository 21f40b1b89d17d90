// Solar dates with their Gregorian days, shared by the program's and the database's calendar tests.
#pragma once

#include <QDate>

namespace kdtest {

struct KnownDate {
    const char *solar;
    int year, month, day;   // Gregorian
};

inline constexpr KnownDate kKnownDates[] = {
    {"1300/01/01", 1921, 3, 21},   // first day of the range
    {"1300/12/30", 1922, 3, 21},   // 1300 is leap
    {"1301/01/01", 1922, 3, 22},
    {"1354/01/01", 1975, 3, 21},
    {"1375/01/01", 1996, 3, 20},
    {"1399/01/01", 2020, 3, 20},
    {"1399/10/12", 2021, 1, 1},
    {"1399/11/01", 2021, 1, 20},
    {"1399/12/30", 2021, 3, 20},
    {"1400/01/01", 2021, 3, 21},
    {"1400/03/25", 2021, 6, 15},
    {"1402/06/31", 2023, 9, 22},   // last 31-day month ends
    {"1402/07/01", 2023, 9, 23},
    {"1402/12/29", 2024, 3, 19},   // 1402 is common
    {"1403/01/01", 2024, 3, 20},
    {"1403/02/12", 2024, 5, 1},
    {"1403/03/26", 2024, 6, 15},
    {"1403/10/02", 2024, 12, 22},
    {"1403/12/30", 2025, 3, 20},
    {"1404/01/01", 2025, 3, 21},
    {"1407/12/29", 2029, 3, 19},   // 1407 is common,
    {"1408/01/01", 2029, 3, 20},   // 1408 is leap
    {"1408/12/30", 2030, 3, 20},
    {"1409/01/01", 2030, 3, 21},
    {"1420/01/01", 2041, 3, 20},
    {"1500/01/01", 2121, 3, 21},
    {"1500/12/29", 2122, 3, 20},   // last day of the range
};

inline QDate gregorianOf(const KnownDate &k) { return QDate(k.year, k.month, k.day); }

// The first and last days that every conversion must agree on.
inline constexpr const char *kFirstDay = "1300/01/01";
inline constexpr const char *kLastDay = "1500/12/29";

}
