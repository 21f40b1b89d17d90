// The buyer's balance on a sales invoice: credits less debits of his person lines in kol, without
// the lines of the invoice shown (its postings 'f', 'c', 'ب', its transfers and card receipts 'w',
// its cheque receipt lines 'س'), and his received cheques still open without those of the invoice.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace BuyerBalance {

// From the buyer's stored sums in name_mo, less the invoice's rows (his ledger summed when he has
// no person row); nullopt on a server error.
std::optional<Money> withoutInvoice(QSqlDatabase &db, int buyer, qint64 invoice, QString *error = nullptr);
// Open cheques ('v', 'm', or 'K' due after `today`) without those the invoice brought in.
Money openCheques(QSqlDatabase &db, int buyer, qint64 invoice, const QString &today);

}
