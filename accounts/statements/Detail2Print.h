// The print of the persons list's second-detail panel (report type 228, "taf2_ashkhas"): the
// panel's accounts with the current person's balance, numbered, with date, time and pages.
#pragma once

#include "reports/ReportTemplate.h"

#include <QString>

namespace report {
class Report;
}

namespace detail2print {

inline constexpr int kType = 228;
inline const QString kName = QStringLiteral("taf2_ashkhas");
inline const QString kTitle = QStringLiteral("گردش حساب  تفصیلی 2 اشخاص");
inline const QString kFolder = QStringLiteral("(72)Gardesh Ashkhas");
inline const QString kSource = QStringLiteral("Tgarde.taf2_frx");
inline const QString kRows = QStringLiteral("taf2_db");

report::Template design();

struct Memos {
    QString today, time, company, address, phone;
};
// memo19, memo21, memo24, memo25 and time, where the design has them.
void fillMemos(report::Report &r, const Memos &m);

void registerDesign();

}
