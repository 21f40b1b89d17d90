// The prints of the persons list: its second-detail panel (report type 228, "taf2_ashkhas"), the
// panel's accounts with the current person's balance, numbered, with date, time and pages; and
// the list itself (report type 2, "Form1Gardesh"), a row per listed person under the filter's
// tab and ranges.
#pragma once

#include "reports/ReportTemplate.h"

#include <QString>
#include <optional>
#include <utility>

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

namespace personsprint {

inline constexpr int kType = 2;
inline const QString kName = QStringLiteral("Form1Gardesh");
inline const QString kTitle = QStringLiteral("گردش اشخاص");
inline const QString kFolder = QStringLiteral("(72)Gardesh Ashkhas");
inline const QString kSource = QStringLiteral("Tgarde.gardesh_FRX");
inline const QString kRows = QStringLiteral("qryname_mo_DB");

// The list's fields (lower-case columns of the persons list) with the names templates use.
const QList<report::FieldAlias> &aliases();
report::Template design();

// What the header objects show: the tab and the ranges, each none while its box says no limit.
struct Header {
    QString tab;
    std::optional<std::pair<QString, QString>> debtDates, amounts, codes;
    detail2print::Memos memos;
};
// NameTab, the three range groups and the memos, where the template has them.
void fillHeader(report::Report &r, const Header &h);

void registerDesign();

}
