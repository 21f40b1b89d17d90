// Putting a received cheque of the old model (table chek) into a bank for collection: the state
// moves from "m" (in hand) or "g" (returned unpaid) to "v" with the bank as holder, and the
// cheque's kol rows and audit event 120 are written in the same transaction. The state changes
// only while it is still "m" or "g", in one conditional UPDATE, so two workstations (or two
// windows of one user) deposit a cheque once.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace ChequeDeposit {

// Held: another user holds the cheque's soft lock (he is editing it or has it on a voucher).
enum class Result { Deposited, Changed, Held, NotFound, Failed };

struct Outcome {
    Result result = Result::Failed;
    QString message{};     // what to tell when not deposited
    int payer = 0;         // code_p of a deposited cheque
};

QString changedMessage();    // "ماهیت چک تغییر داده شده است لطفا دوباره تلاش کنید"
QString question();          // the confirmation before the deposit

// Step 1: the cheque still exists with the state shown in the caller's list (empty: not compared).
Outcome checkUnchanged(QSqlDatabase db, int num_ch, const QString &shownPas);
// Steps 3 to 7 and 9: the state change, event 120 and the kol rows in one transaction, then the
// payer's balance. Nothing is written unless the state was still "m" or "g" (and the shown one)
// and no other user holds the cheque's soft lock, both tested under the row's lock.
Outcome deposit(QSqlDatabase db, int num_ch, const QString &shownPas, int bankCode);

}
