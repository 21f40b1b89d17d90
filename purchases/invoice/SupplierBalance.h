// The supplier's balance on the ledger without one purchase invoice's own postings: one bound
// statement over the person index of kol.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace SupplierBalance {

// Credits less debits of the supplier's person lines, leaving out the invoice's lines ('r', 'k',
// 'd' by n_sanad, 'y' by cod_n) and the receipt lines ('ش', 'س') of every cheque receipt of the
// invoice (issued cheques of kind 8, received cheques spent of kind 17). nullopt on an error.
std::optional<Money> withoutInvoice(QSqlDatabase &db, int supplier, qint64 invoice, QString *error = nullptr);

}
