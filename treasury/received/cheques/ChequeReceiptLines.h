// The kol lines of a received-cheque receipt (letter "س"): one line per cheque by the kind's
// posting rule, and the two lines of a bank fee.
#pragma once

#include "core/db/Postings.h"

#include <QList>
#include <QSqlDatabase>
#include <optional>

class TCheckque_daryafti;
class TCheckque_daryafti_Resid;
class TCheckque_daryafti_karmozd;

namespace ChequeReceiptLines {

// The cheque's line in the receipt; none for a kind that posts nothing or a spend behind a refund
// that names neither a person nor an expense. `previous` is the receipt before this one in the
// cheque's history (the bank of a collection, the spend of a refund).
std::optional<Postings::KolRow> chequeLine(const TCheckque_daryafti_Resid &receipt, const TCheckque_daryafti &cheque,
                                           const TCheckque_daryafti_Resid *previous, QSqlDatabase db);
// The bank's credit and the fee expense's debit (-3) of one fee with its Karmoz entry code.
QList<Postings::KolRow> feeLines(const TCheckque_daryafti_Resid &receipt, const TCheckque_daryafti_karmozd &fee, int entryCode,
                                 const QString &bankText);

}
