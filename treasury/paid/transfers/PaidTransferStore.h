// Paid bank transfers (table hav_p): the repeated-number rule, the stand-alone transfer's save
// (row, two "l" ledger lines, its bank fee with two "j" lines) and its delete. Plain units on a
// given connection, one transaction each; the forms tell.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace PaidTransferNumbers {

// Whether the user's paid transfers are checked for a repeated transfer number (flag 885).
bool controlled();
// Inside the caller's transaction: the advisory lock on a transfer number, held until it ends.
bool lock(QSqlDatabase db, const QString &num);
// Another hav_p row with that number (compared as text), leaving out the row `exceptCode` (0 for
// none) and the transfers of one owning document (kind and number; an empty kind for none).
bool taken(QSqlDatabase db, const QString &num, int exceptCode = 0, const QString &ownerKind = {}, int ownerNumber = 0);

}

namespace PaidTransfers {

struct Entry {
    int code = 0;   // 0 for a new transfer
    QString date1{}, num{}, bank{}, bank2{}, sharh{};
    int cod_p = 0, taf2 = 0;
    Money mab{};
    Money fee{};            // a bank source's fee; 0 or less: none (a stored one is removed)
    bool fromCoffer = false;
    int cofferTaf2 = 0;     // the cash box's detail-2 id; 0 the general cash box
    int bankCode = 0;       // the paying bank, for a bank source
};

enum class Result { Saved, Duplicate, ReadOnly, Frozen, Failed };
struct Outcome {
    Result result = Result::Failed;
    int code = 0;
    int voucher = 0;   // Frozen: the accounting voucher holding the lines
    QString error{};
};

QString duplicateText();   // "شماره حواله تکراري است "

// Row (noa "l"), the payee's and the source's lines (stored lines reused in order), the fee record
// with its lines, audit 50 or 51, in one transaction; with flag 885 the number is tested there
// under its lock. The old and the new payee's balances are recomputed after the commit.
Outcome save(QSqlDatabase db, const Entry &e);

// The transfer's own earlier credit on a source: its cash line on that cash box (fromCoffer) or
// its bank line on that bank; 0 when unsaved or none.
Money ownCredit(QSqlDatabase db, int code, bool fromCoffer, int cofferTaf2, int bankCode);

struct Stored {
    QString noa{};
    int n_sanad = 0;
    int cod_p = 0;
};
std::optional<Stored> stored(QSqlDatabase db, int code);

// The fee lines, the fee records, the "l" lines, the row and audit 52 in one transaction; after
// the commit the payee's balance is recomputed and the counter moved back to the largest code.
Outcome remove(QSqlDatabase db, int code);

}
