// The exact products and typed numbers of the goods record's prices (the level prices themselves
// come from the main window's Getgeylevels).
#pragma once

#include "core/values/Money.h"

#include <QString>

namespace PriceLevels {

// quantity x price, exact to four decimals (half to even beyond them).
Money times(Money quantity, Money price);
// A typed amount or percent read as the edits hold it ("1,234.5"), 0 when it is not a number.
Money amountOf(const QString &text);

}
