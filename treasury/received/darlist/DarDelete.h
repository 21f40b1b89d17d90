// Deleting a receipt voucher from its list with everything it posted: its ledger lines, the
// old-model cheques and transfers it registered, its card-reader receipts, its class-model cheques
// and its links to instalments and staff-loan instalments. The refusals and questions come first;
// the removal runs in one transaction, so a failure leaves every table as it was.
#pragma once

#include "treasury/common/VoucherDelete.h"

#include <QSqlDatabase>
#include <QString>

namespace dardelete {

// The list row of the voucher to delete.
struct Row {
    int code = 0;          // dar.code; 0: no voucher
    QString va{};          // the source document's letter
    int n_sanad = 0;       // the source document's number
    int darNumSanad = 0;   // the accounting voucher holding it; 0 or none
    int codName = 0;       // the payer
};

using Dialogs = voucherdelete::Dialogs;
using Outcome = voucherdelete::Outcome;

// Steps 1 to 16; the caller reopens its list after Deleted.
Outcome deleteVoucher(const Row &row, const Dialogs &dialogs, QSqlDatabase db);

// The refusal for old-model cheques of the voucher spent in payment vouchers (P) and purchase
// invoices (K), each list joined by ","; empty when both are empty.
QString spentChequesMessage(const QStringList &payments, const QStringList &purchases);

}
