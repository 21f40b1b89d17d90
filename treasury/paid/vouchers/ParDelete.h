// Deleting a payment voucher from its list with everything its save wrote: ledger lines, the
// cheques it issued in both models, the received cheques it spent, its transfers and fees, and its
// instalment links. The refusals and questions come first; the removal runs in one transaction,
// so a failure or a refused cheque leaves every table as it was.
#pragma once

#include "treasury/received/darlist/DarDelete.h"

#include <QSqlDatabase>
#include <QString>

namespace pardelete {

// The list row of the voucher to delete.
struct Row {
    int code = 0;          // par.code; 0: no voucher
    QString va{};          // the source document's letter
    int n_sanad = 0;       // the source document's number
    int numSanad = 0;      // the accounting voucher holding it; 0 for none
};

using Dialogs = dardelete::Dialogs;
using Outcome = dardelete::Outcome;

// Guards and deleting steps; the caller reopens its list after Deleted.
Outcome deleteVoucher(const Row &row, const Dialogs &dialogs, QSqlDatabase db);

// The voucher's removal alone, inside the caller's transaction (a document deleting the voucher
// made from it): refused only for a code of 0 or less ("کد پرداخت یافت نشد.") and a voucher not
// stored (" پرداخت یافت نشد."); otherwise its ledger lines, cheques of both models, transfers,
// fees, instalment links and the par row go. No question, no balances: the caller's.
bool Delete_Pardakhat(int codePardakht, QSqlDatabase db, QString *error);

}
