// The receipt-voucher list's rules that stand without the editor: the list statement with its
// restriction and search (every value bound), the range check of the bounds, and the refusals of
// editing a voucher made by another document.
#pragma once

#include "treasury/common/VoucherListSql.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace darlist {

using Restriction = voucherlist::Restriction;
using Statement = voucherlist::Statement;
enum class Search { Payer = 0, Babat, Number, Amount, Combined, SecondNumber };

struct Filter {
    int onlyUser = 0;   // flag 1341: the logged-in user's code; 0 for every user
    bool restricted = false;
    Restriction kind = Restriction::Date;
    QString fromDate{}, toDate{};
    QString fromAmount{}, toAmount{};   // with "," grouping
    QString fromNumber{}, toNumber{};
    Search search = Search::Combined;
    QString text{};
};

Statement listStatement(const Filter &f);

// False when a second bound is below its first: numbers, amounts or dates, whatever the kind.
bool rangeValid(const Filter &f);
// The bounds of the kind put back after a wrong range: dates to `today`, amounts or numbers to "0".
void resetRange(Filter &f, const QString &today);

// The refusal of editing a voucher by its source letter and number; empty when it may be edited.
// `kind` is the message kind (0 warning, 1 error, 2 information).
QString editRefusal(const QString &va, int number, int *kind);

// The instalment codes of a caller's condition on gest: "(code = N )" joined by " or". The text
// is read, never run; one not of that form gives none.
QList<int> instalmentCodes(const QString &condition);

}
