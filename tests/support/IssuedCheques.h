// Issued cheques of the class model for tests, a line each: an unsaved cheque for a voucher's
// list, and a cheque or a blank leaf stored through the class.
//   list.push_back(issuedCheque({.bank = b, .number = "100", .amount = 500, .payee = 40}));
//   const qint64 leaf = storeIssuedCheque(b, {.number = "101", .book = 1, .blank = true});
#pragma once

#include "treasury/paid/IssuedCheque.h"

#include <QString>
#include <memory>

namespace kdtest {

struct IssuedChequeSpec {
    int bank = 0;
    const char *number = "100";
    qint64 amount = 0;
    int payee = 0;
    const char *due = "1403/03/01";
    const char *series = "12";
    const char *issued = "1403/02/01";
};

// An issued cheque of the class model, in the issued state, not saved.
[[nodiscard]] std::unique_ptr<TCheckque_Pardakhti> issuedCheque(const IssuedChequeSpec &s);

// A cheque stored on its own: a blank leaf of cheque book `book`, or a cheque of 1000 issued on
// 1403/02/01, due 1403/03/01, to the person (or to the expense when one is given).
struct ChequeSpec {
    QString number{};
    QString series = QStringLiteral("1");
    int book = 0;
    bool blank = false;
    int person = 40;
    int expense = 0;
    QString sayad{};
};

// Saved through SaveCheck on `bank`; its id (the test fails when the class refuses).
qint64 storeIssuedCheque(int bank, const ChequeSpec &s);

}
