// The day-weighted average balance of a statement (the statement window's F10): each balance
// counts for the days until the next row's date, the last one for one day, divided by the days
// from the first date to the chosen one.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QString>
#include <optional>

namespace statement {

struct AverageRow {
    QString date;      // solar "yyyy/mm/dd"; empty on the brought-forward row
    Money balance;     // the row's balance (absolute, as shown)
};

// The average up to `until`, rounded to a whole amount (halves to even); nullopt when the
// weighted sum is zero (nothing is shown then).
std::optional<Money> averageBalance(const QList<AverageRow> &rows, const QString &until);

}
