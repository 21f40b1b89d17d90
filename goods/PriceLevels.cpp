#include "goods/PriceLevels.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>
#include <QVariant>
#include <stdexcept>

namespace {

// numerator / denominator to the nearest whole number, halves to the even one.
qint64 priceDivideHalfEven(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    if (r < 0) {
        r += denominator;
        --q;
    }
    if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0))
        ++q;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("amount out of range");
    return qint64(q);
}

}

namespace PriceLevels {

Money withProfit(Money purchase, Money percent)
{
    // In ten-thousandths: P + P x p / 100, with p itself in ten-thousandths.
    const __int128 scale = Money::kScale;
    const __int128 numerator = __int128(purchase.raw()) * scale * 100 + __int128(purchase.raw()) * percent.raw();
    return Money::fromWhole(priceDivideHalfEven(numerator, scale * scale * 100));
}

std::optional<Money> derive(const QSqlDatabase &db, Money purchase, Money percent, bool round)
{
    const Money value = withProfit(purchase, percent);
    if (!round)
        return value;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT fn_get_rounded_ghey(CAST(? AS numeric))::bigint"));
    q.addBindValue(SqlValues::bind(value));
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Money::fromWhole(q.value(0).toLongLong());
}

Money times(Money quantity, Money price)
{
    return Money::fromRaw(priceDivideHalfEven(__int128(quantity.raw()) * price.raw(), Money::kScale));
}

Money amountOf(const QString &text)
{
    return Money::parse(text).value_or(Money());
}

}
