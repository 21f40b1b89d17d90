// The payment voucher prints: the voucher's paying items gathered into the working table
// tmp_tmpprint, the built-in designs of the voucher (report type 12) and of the vouchers list
// (type 7), their datasets and aliases, and the named memos the list fills before printing.
#pragma once

#include "core/db/Connections.h"
#include "core/values/Money.h"
#include "reports/ReportTemplate.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class WorkingTable;
namespace report { class Report; }

namespace parprint {

inline constexpr int kVoucherType = 12;
inline constexpr int kListType = 7;
// The datasets the two reports know.
inline const QString kVoucherRows = QStringLiteral("SanadePardakht_FRX");
inline const QString kListRows = QStringLiteral("sql1_DB_Pardakht");
// The template names of the first print: name, title, and the folder of both types.
inline const QString kVoucherName = QStringLiteral("Sanad Pardakhti");
inline const QString kVoucherTitle = QStringLiteral("سند پرداخت");
inline const QString kListName = QStringLiteral("Pardakht List");
inline const QString kListTitle = QStringLiteral("ليست سند پرداخت");
inline const QString kFolder = QStringLiteral("(33)Asanade Pardakhti");
// The band the preview marks.
inline const QString kPreviewBand = QStringLiteral("pageheader1");

// The name of the working table (tmp_tmpprint) and its columns.
inline const QString kPrintTable = QStringLiteral("TMPPrint");
QString printTableColumns();

// Fills the emptied table with voucher `code`'s paying items: cash, paid through a person or a
// bank, issued cheques of both models, received cheques spent of both models, transfers. The sum
// of their amounts in *sum. False with the server's or the cheque classes' error in *error.
bool fill(WorkingTable &table, int code, Money *sum, QString *error, QSqlDatabase db = mainConnection());

// The table's rows, numbered in field Row, as the voucher report's dataset.
bool setVoucherRows(report::Report &report, const WorkingTable &table);
QList<report::FieldAlias> voucherAliases();
QList<report::FieldAlias> listAliases();

// The built-in designs.
report::Template voucherTemplate();
report::Template listTemplate();

// A payee's balance brought forward: the opening balance and its kind when it is not zero, else
// the current balance and its kind when it is above zero, else "0".
QString balanceBroughtForward(const QVariant &man_f, const QVariant &mah_f, const QVariant &man_n, const QVariant &mah_n);

struct Company {
    QString name, address, phone;
};
// As the company details form holds them.
Company companyDetails(QSqlDatabase db = mainConnection());

struct VoucherMemos {
    QString code, payee, babat, date, words, time, balance, today;
    Company company;
};
struct ListMemos {
    bool restricted = false;
    QString caption, from, to, today;
    Company company;
};
// Named memos into whichever design is loaded; a memo the design lacks is skipped.
void fillVoucherMemos(report::Report &report, const VoucherMemos &m);
void fillListMemos(report::Report &report, const ListMemos &m);

// The software's name turned up the page header's side, once per report.
void addPreviewCaption(report::Report &report);

// The designs of both types in the catalogue, by their sources.
void registerDesigns();

}
