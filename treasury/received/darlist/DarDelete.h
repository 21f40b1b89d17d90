// Deleting a receipt voucher from its list with everything it posted: its ledger lines, the
// old-model cheques and transfers it registered, its card-reader receipts, its class-model cheques
// and its links to instalments and staff-loan instalments. The refusals and questions come first;
// the removal runs in one transaction, so a failure leaves every table as it was.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace dardelete {

// The list row of the voucher to delete.
struct Row {
    int code = 0;          // dar.code; 0: no voucher
    QString va{};          // the source document's letter
    int n_sanad = 0;       // the source document's number
    int darNumSanad = 0;   // the accounting voucher holding it; 0 or none
    int codName = 0;       // the payer
};

struct Dialogs {
    // A question (warning, "بله"/"خير"); true for "بله".
    std::function<bool(const QString &)> ask;
    // A notice: kind 0 warning, 1 error, 2 information, 3 the plain box.
    std::function<void(const QString &, int)> tell;
};

enum class Outcome { Deleted, Refused, Failed };

// Steps 1 to 16; the caller reopens its list after Deleted.
Outcome deleteVoucher(const Row &row, const Dialogs &dialogs, QSqlDatabase db);

// The refusal for old-model cheques of the voucher spent in payment vouchers (P) and purchase
// invoices (K), each list joined by ","; empty when both are empty.
QString spentChequesMessage(const QStringList &payments, const QStringList &purchases);

}
