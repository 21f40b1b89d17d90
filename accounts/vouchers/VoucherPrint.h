// Printing the voucher list and one voucher through the print choice (report type 50), with a
// list design built here as the type's default.
#pragma once

#include "VoucherList.h"
#include "reports/ListReport.h"

class QWidget;

namespace vouchers {

inline constexpr int kVoucherReportType = 50;

// The listed vouchers (only the ticked ones when any is ticked), in number order.
report::ListReport voucherListReport(const VoucherListFilter &filter, const QList<int> &ticked);
// One voucher's lines.
report::ListReport voucherLinesReport(int number);
// Previews a list through the print choice of type 50.
void previewThroughPrintChoice(const report::ListReport &list, QWidget *parent = nullptr);

}
