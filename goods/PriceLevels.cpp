#include "goods/PriceLevels.h"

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

Money times(Money quantity, Money price)
{
    return Money::fromRaw(priceDivideHalfEven(__int128(quantity.raw()) * price.raw(), Money::kScale));
}

Money amountOf(const QString &text)
{
    return Money::parse(text).value_or(Money());
}

double percentOf(const QString &text)
{
    return double(amountOf(text).raw()) / double(Money::kScale);
}

}
