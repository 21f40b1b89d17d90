// Small rules the additions, the line editors and the serial entry share.
#pragma once

#include "core/values/Money.h"

#include <QString>

namespace AdditionRules {

// A numbered setting read as a whole number of decimals or digits; anything else counts as 0.
int wholeSetting(const QString &value);
// The line's amount discount (TAkhMab) takes part in its net: the book trade, or setting 342 on
// outside the two-unit, stone, glass and curtain trades.
bool lineAmountDiscountCounts(int softwareType, bool setting342On);
// SQL text rounding a numeric expression to a whole number with halves to even.
QString halfEvenSql(const QString &expression);
// An amount as typed or shown ("1,200", "-50"); 0 for empty or not a number.
Money amount(const QString &text);

}
