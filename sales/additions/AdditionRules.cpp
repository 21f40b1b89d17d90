/*
 * Turns typed or stored text into numbers, with zero for what cannot be read, and holds the trade
 * test and the rounding SQL that sales code shares.
 */
#include "sales/additions/AdditionRules.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"

#include <QList>

namespace AdditionRules {

int wholeSetting(const QString &value)
{
    return numtext::parseInt32(value.trimmed()).value_or(0);
}

bool lineAmountDiscountCounts(int softwareType, bool setting342On)
{
    return softwareType == 6 || (setting342On && !QList<int>{1, 2, 3, 4, 8}.contains(softwareType));
}

QString halfEvenSql(const QString &e)
{
    // Halves go to even: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 4.
    return QStringLiteral("(CASE WHEN abs((%1) - trunc(%1)) = 0.5 THEN 2 * round((%1) / 2) ELSE round(%1) END)").arg(e);
}

Money amount(const QString &text)
{
    return Money::parse(TAmounts::ada2(text)).value_or(Money());
}

}
