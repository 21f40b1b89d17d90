// The per-line computation of the invoice's additions on a connection that holds tmp_FactorDTL,
// tmp_TmpEzafat and tmp_TmpDefultEzafat: rows refreshed in place when the table holds per-line
// rows, otherwise built afresh per taxable line; every cost rounded to the decimals; each line's
// MaliatCost and MaliatCosta the sums of its rows of type tax and levy.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>

namespace PerLineAdditions {

struct Inputs {
    Money discount{};   // the invoice discount
    Money divisor{};    // lines' total less guarantee and line discounts; 0 or less: no share
    int party = 0;      // the guarantee company of warranty lines
    int decimals = 0;   // setting 608
};
struct Result {
    Money additions{};  // sum of the rows without warranty, rounded
    Money warranty{};   // sum of the warranty rows, rounded
    int warrantyRows = 0;
};

Result compute(QSqlDatabase db, const Inputs &in);

}
