// A customer's credit limits against a document that adds to what he owes: the total limit, or
// the cash and cheque limits, general or of one detail-2 account, less his outstanding received
// cheques and the remainder of his account, both without the document's own rows.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>

namespace CreditCheck {

// The balance nature the caller shows for the person: 0 settled, 1 debtor, 2 creditor.
enum Nature : int { Settled = 0, Debtor = 1, Creditor = 2 };

struct Request {
    QString person;
    QString document;    // the document being saved; its own cheques and rows are left out
    Money cheque;
    Money cash;
    QString detail2;     // "0" or empty for none
    Money total;         // 0: cash plus cheque; otherwise used as is, without detail-2 limits
    int nature = Settled;
    QString today;       // solar date: passed-on cheques due after it still count
};

struct Decision {
    bool allowed = true;
    QString message;     // the refusal to show; empty when allowed
    // The terms the decision used (for the callers' displays and the tests).
    Money totalLimit, cashLimit, chequeLimit, cheques, remainder;
};

Decision check(QSqlDatabase &db, const Request &request);

// "اعتبار کافي نمي باشد"
QString refusalText();

}
