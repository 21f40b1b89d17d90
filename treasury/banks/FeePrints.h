// The bank fees window's print: the fee list as filtered (report type 142, karmozd_frx), its
// built-in design, its dataset and the ranges it shows under the title.
#pragma once

#include "reports/ReportTemplate.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace report { class Report; }

namespace feeprints {

inline constexpr int kListType = 142;
inline const QString kName = QStringLiteral("karmozd");
inline const QString kTitle = QStringLiteral("کارمزد بانک");
inline const QString kFolder = QStringLiteral("(46)karmozd Bank");
inline const QString kRows = QStringLiteral("karmozd_db");

// Rows of code, bank name, branch, date, amount, description.
void setRows(report::Report &r, const QVector<QVector<QVariant>> &rows);
report::Template listTemplate();

struct Ranges {
    bool dates = false, numbers = false;
    QString fromDate, toDate, fromNumber, toNumber;
};
void fillRanges(report::Report &r, const Ranges &g);

void registerDesigns();

}
