// Rate pairing of the currency list: one unit of a currency in the local unit, and its inverse.
// Exact decimal arithmetic on the typed text (no floating point), as rates are kept as typed.
#pragma once

#include <QString>

namespace currency {

// 1 ÷ rate to ten decimals, halves to even, with trailing zeros of the fraction dropped ("4" gives
// "0.25", "3" gives "0." and ten threes, "0.25" gives "4"). Empty for a text that is not a positive
// decimal of digits and at most one "." (Persian digits count as digits).
QString reciprocal(const QString &rate);

// Whether leaving a rate edit pairs the other edit: the text changed since it was entered, and it
// is not a value of 1 or 0, does not end with ".", and is not empty.
bool pairsOnLeave(const QString &onEntry, const QString &now);

}
