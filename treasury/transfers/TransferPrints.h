// The transfer voucher list's prints: one voucher with its currency lines (report type 108,
// havaletak_frx) and the list as filtered (type 107, HavaleHesabdar_FRX). Their built-in designs,
// the datasets the list hands them and the memos it fills before printing.
#pragma once

#include "reports/ReportTemplate.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

namespace report { class Report; }

namespace transferprints {

inline constexpr int kListType = 107;
inline constexpr int kVoucherType = 108;
inline const QString kFolder = QStringLiteral("(36)havale");
inline const QString kVoucherName = QStringLiteral("Havale");
inline const QString kVoucherTitle = QStringLiteral("حواله حسابداري");
inline const QString kListName = QStringLiteral("List");
inline const QString kListTitle = QStringLiteral("ليست حواله حسابداري");
// The list's rows (one, the current voucher, for the voucher print) and the voucher's currency lines.
inline const QString kListRows = QStringLiteral("Havale_List");
inline const QString kCurrencyRows = QStringLiteral("havaletak_db");

// Havale_List's columns, in the order the rows carry them.
QStringList listColumns();
void setListRows(report::Report &r, const QVector<QVector<QVariant>> &rows);
// havaletak_db: the voucher's currency lines (kind "8", a debit count), one per distinct line.
// False with the server's text in *error.
bool setCurrencyRows(report::Report &r, int voucher, QString *error = nullptr);
// Whether the voucher print shows its currency table: the voucher has currency lines, currency
// amounts are on (setting 308 "1") and not turned off for prints (647).
bool currencyTableShown(report::Report &r, bool currencyOn);

report::Template voucherTemplate();
report::Template listTemplate();
// Without the list's currency column the tick and its title go, the amount takes the left edge
// and the description the freed width; in whichever design of the type is loaded.
void fillListColumns(report::Report &r, bool withCurrency);

struct VoucherMemos {
    QString user, unit;
    bool currencyTable = false;
};
void fillVoucherMemos(report::Report &r, const VoucherMemos &m);
// The list's limit in its header: `kind` 0 date, 1 amount, 2 number, 3 payer, 4 receiver; for the
// two persons `from` is the person's name.
struct ListLimit {
    bool on = false;
    int kind = 0;
    QString from, to;
};
void fillListLimit(report::Report &r, const ListLimit &l);

void registerDesigns();

}
