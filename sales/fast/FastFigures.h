// What the fast invoice's totals come to, apart from the form: amounts read as the form reads
// them (every "," and "." removed: "1,234.5" is 12345), the payable with the buyer's earlier
// balance, the received total and the remainder, each with its state text.
#pragma once

#include "core/values/Money.h"

#include <QString>

namespace FastFigures {

// An amount box's text as a whole amount; empty or not a number is 0.
Money amount(const QString &text);
// Thousands separators, no decimals.
QString grouped(Money m);

// The states "بي حساب", "بدهكار", "بستانكار".
enum class Side { Settled, Debtor, Creditor };
QString text(Side s);
Side side(const QString &text);
// A signed balance as its size and state: below 0 debtor, above 0 creditor (`negativeIs` says
// which state a negative value has).
Side sideOf(Money signedValue, Side negativeIs);

struct Inputs {
    Money mabkol, takhfif, takhfif_dar, avarez, edtkeraye, man, m_chek, dar_n;
    bool chhazenekeraye = false;   // freight posted to expenses: not asked of the buyer
    Side mah = Side::Settled;      // the buyer's earlier balance
};
struct Outcome {
    Money asked;                   // P: what this invoice asks of the buyer
    Money gabelpardakht;           // T, unsigned, with its state
    Side mah_g = Side::Settled;
    Money g_d;                     // received total
    Money mand;                    // R, unsigned, with its state
    Side manh = Side::Settled;
    Money khales;                  // net: without freight and the earlier balance
};
Outcome totals(const Inputs &in);

}
