/*
 * Reads grid text as exact money and derives the weighted average of days, the profit and the
 * remainder. Each amount passes through amountOf, so unreadable text counts as zero. The sums stay
 * exact, but the profit is worked out from the already rounded average.
 */
#include "treasury/received/averaging/RasAverage.h"

#include "core/values/SettingHooks.h"

#include <algorithm>

namespace ras {

namespace {

// Counts the divisions by ten: 1000 gives 3, while 10000000 gives 7 and is cut to 4.
int decimalsOf(qint64 factor)
{
    int d = 0;
    for (qint64 f = factor; f >= 10; f /= 10)
        ++d;
    // Money keeps four decimals.
    return std::min(d, 4);
}

}

qint64 decimalFactor()
{
    const int decimals = SettingHooks::text(563).trimmed().toInt();
    if (decimals <= 0)
        return 0;
    qint64 f = 1;
    for (int i = 0; i < std::min(decimals, 7); ++i)
        f *= 10;
    return f;
}

Money amountOf(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    return Money::parse(t).value_or(Money());
}

Result compute(const QList<Row> &rows, const QString &percent, qint64 factor)
{
    Money s, w;
    for (const Row &r : rows) {
        const Money a = amountOf(r.amount);
        bool ok = false;
        const qint64 d = r.days.trimmed().toLongLong(&ok);
        s += a;
        w += a * (ok ? d : 0);
    }
    Result out;
    if (!w.isZero() && !s.isZero())
        out.average = w.mulDiv(Money::fromWhole(1), s, Money::Rounding::HalfEven, 0).value_or(Money()).whole();
    out.total = factor == 0 ? s.roundHalfEven(0) : s;
    const Money p = amountOf(percent);
    // Amounts 100 and 300 with 10 and 20 days weigh 7000; 7000 / 400 = 17.5 rounds to 18, and 3
    // percent gives 400 * 3 * 18 / 3000 = 7.2.
    const Money exact = s.mulDiv(p * out.average, Money::fromWhole(3000), Money::Rounding::HalfEven, 4).value_or(Money());
    if (factor > 0) {
        const int decimals = decimalsOf(factor);
        out.profit = exact.roundHalfEven(decimals);
        out.remainder = (s - exact).roundHalfEven(decimals);
    } else {
        out.profit = exact.roundHalfEven(0);
        out.remainder = s - out.profit;
    }
    return out;
}

}
