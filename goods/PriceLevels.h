// Price levels of a goods item derived from its purchase price: profit, then the optional rounding
// of the database (fn_get_rounded_ghey), and the exact products the goods record needs.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace PriceLevels {

// P + P x percent / 100 to a whole amount, half to even. The percent is exact to four decimals.
Money withProfit(Money purchase, Money percent);
// The level price: withProfit, then, when `round`, the database's rounding to 5,000.
// nullopt when the rounding query fails (the caller shows nothing of it and keeps the old text).
std::optional<Money> derive(const QSqlDatabase &db, Money purchase, Money percent, bool round);
// quantity x price, exact to four decimals (half to even beyond them).
Money times(Money quantity, Money price);
// A typed amount or percent read as the edits hold it ("1,234.5"), 0 when it is not a number.
Money amountOf(const QString &text);

}
