// Amounts to and from the database: numeric(19,4) bound and read as exact text, never as double
// (the connections read numerics as text; see Tdata::openConnection).
#pragma once

#include "core/values/Money.h"

#include <QVariant>
#include <optional>

namespace SqlValues {

// The bound value of an amount: its exact text.
QVariant bind(Money amount);
// An amount read from a numeric column; nullopt for NULL or a value that is not an amount.
std::optional<Money> money(const QVariant &value);
// The same, with NULL and bad values read as zero.
Money moneyOrZero(const QVariant &value);

}
