// The follow-up book's report Peygiry_FRX (report type 188, "Peygiri rozane"): its built-in
// design over the dataset peygiri_DB, the rows the book hands it and the memos it fills.
#pragma once

#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>

namespace report { class Report; }
struct BookRow;

namespace followupprint {

inline constexpr int kType = 188;
inline const QString kName = QStringLiteral("Peygiri rozane");
inline const QString kTitle = QStringLiteral("پيگيري روزانه");
inline const QString kRows = QStringLiteral("peygiri_DB");
inline const QString kSource = QStringLiteral("Tfpeykher.Peygiry_FRX");

report::Template peygiryTemplate();
void setRows(report::Report &r, const QList<BookRow> &rows);

// What the memos show: the registration range while it filters, the person while one is chosen,
// the group (or "کليه" for group 0), today and the time.
struct Memos {
    bool range = false;
    QString from, to;
    bool person = false;
    QString personName;
    bool group = false;
    QString groupName;
    QString today, time;
};
void fillMemos(report::Report &r, const Memos &m);
// The vertical caption of a previewed report, on its page header when it has one.
void addVerticalCaption(report::Template &t);

void registerDesign();

}
