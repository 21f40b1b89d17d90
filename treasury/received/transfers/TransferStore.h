// Received bank transfers (table hav_d): the uniqueness rule of a bank and a transfer number, the
// stand-alone transfer's save with its two ledger lines, and the list's edit and delete rules.
// Plain units on a given connection; the forms tell.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>

namespace TransferNumbers {

// Whether the user's transfers are checked for a repeated bank and number (flag 883).
bool controlled();
// Inside the caller's transaction: the advisory lock on a bank and number, held until it ends.
// Every writer of hav_d numbers takes it before its test.
bool lock(QSqlDatabase db, int cod_b, const QString &num);
// Another hav_d row of any origin with that bank and number (compared as text); the row
// `exceptCode` left out (0 for none).
bool taken(QSqlDatabase db, int cod_b, const QString &num, int exceptCode = 0);

}

namespace ReceivedTransfers {

struct Entry {
    int code = 0;   // 0 for a new transfer
    QString date1{}, sharh{}, num{};
    int cod_p = 0, cod_b = 0, taf2 = 0;
    Money mab{};
};

enum class Result { Saved, Duplicate, ReadOnly, Failed };
struct Outcome {
    Result result = Result::Failed;
    int code = 0;
    QString error{};
};

QString duplicateText();   // "شماره حواله تکراري است "

// Row (noa "g"), the bank and payer lines, audit 53/54 and the balances in one transaction; with
// flag 883 the bank and number are tested there under their lock.
Outcome save(QSqlDatabase db, const Entry &e);

// The list's edit refusals (no row, accounting voucher, a receipt voucher's, an invoice's, a
// motorcycle invoice's transfer), told; true when the edit may open. A read-only year: false.
bool mayEdit(int code);
// The list's delete: refusals, the question, then lines, row and audit 55 in one transaction and
// the counter moved back to the largest code left. True when deleted.
bool remove(int code);

}
