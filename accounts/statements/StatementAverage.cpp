/*
 * Sums balances weighted by days in one pass over the rows, which must be in date order with equal
 * dates side by side, and divides by the length of the whole span.
 */
#include "accounts/statements/StatementAverage.h"

#include "core/values/DataCalendar.h"

namespace statement {

namespace {

// The brought-forward row of older statements carried this text as its date.
const QString kFirstOfPeriod = QStringLiteral(" اول دوره");

qint64 daysOrOne(const QString &from, const QString &to)
{
    const int n = TdataCalendar::rozeOrZero(from, to);
    return n == 0 ? 1 : n;
}

}

std::optional<Money> averageBalance(const QList<AverageRow> &rows, const QString &until)
{
    int i = 0;
    while (i < rows.size() && rows[i].date.trimmed().isEmpty())
        ++i;
    if (i >= rows.size())
        return std::nullopt;
    Money sum;
    // This row has no real date, so its balance is added once, unweighted, and the span starts at
    // the next row.
    if (rows[i].date == kFirstOfPeriod) {
        sum = rows[i].balance;
        ++i;
        if (i >= rows.size())
            return std::nullopt;
    }
    const QString first = rows[i].date;
    while (i < rows.size()) {
        const QString date = rows[i].date;
        Money balance = rows[i].balance;
        ++i;
        // A date's last balance stands for the whole day.
        while (i < rows.size() && rows[i].date == date)
            balance = rows[i++].balance;
        // With 100 held for 10 days, then a last balance of 300, and 20 days from the first date
        // to `until`, the sum is 100 * 10 + 300 = 1300 and the average 65.
        if (i < rows.size())
            sum += balance * daysOrOne(date, rows[i].date);
        else
            sum += balance;
    }
    if (sum.isZero())
        return std::nullopt;
    return sum.mulDiv(Money::fromWhole(1), Money::fromWhole(daysOrOne(first, until)), Money::Rounding::HalfEven, 0);
}

}
