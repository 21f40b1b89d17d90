// The prints of the expense and income windows: one expense (report type 175) and the expense
// list (174), one income voucher (144) and the income list (143). Their built-in designs, the
// datasets the windows hand them (hazine_db, daramad_db) with their aliases, and the named memos
// filled before printing.
#pragma once

#include "reports/ReportTemplate.h"
#include "treasury/common/TreasuryPrints.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report { class Report; }
struct ExpenseLine;

namespace entryprints {

// Expenses.
inline constexpr int kOneExpense = 175;
inline constexpr int kExpenseList = 174;
inline const QString kExpenseRows = QStringLiteral("hazine_db");
inline const QString kOneExpenseName = QStringLiteral("hazine_frx");
inline const QString kExpenseListName = QStringLiteral("listhazne_frx");
inline const QString kExpenseTitle = QStringLiteral("هزينه ها");
inline const QString kExpenseFolder = QStringLiteral("(47) Hazine");
// Incomes.
inline constexpr int kIncomeList = 143;
inline constexpr int kIncomeVoucher = 144;
inline const QString kIncomeRows = QStringLiteral("daramad_db");
inline const QString kIncomeListName = QStringLiteral("daramad");
inline const QString kIncomeVoucherName = QStringLiteral("sanad daramad");
inline const QString kIncomeTitle = QStringLiteral("درآمدها");
inline const QString kIncomeFolder = QStringLiteral("(47)Daramadha");

// hazine_db over the given lines (the current one, or the filtered list in the grid's order).
void setExpenseRows(report::Report &r, const QList<const ExpenseLine *> &lines);
QList<report::FieldAlias> expenseAliases();
// daramad_db: the columns and rows the income window hands over.
QStringList incomeColumns();
void setIncomeRows(report::Report &r, const QVector<QVector<QVariant>> &rows);

report::Template oneExpenseTemplate();
report::Template expenseListTemplate();
report::Template incomeListTemplate();
report::Template incomeVoucherTemplate();

// The memos both windows fill.
using treasuryprints::Stamp;
using treasuryprints::stampNow;
using treasuryprints::fillStamp;
// The expense list's date range; hidden with its captions when the limit is off.
void fillExpenseRange(report::Report &r, bool limited, const QString &from, const QString &to);
// The income list's range by its kind: 0 dates, 1 numbers, 2 amounts; hidden when not limited.
void fillIncomeRange(report::Report &r, bool limited, int kind, const QString &from, const QString &to);

// The four designs in the catalogue.
void registerDesigns();

}
