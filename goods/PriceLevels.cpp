/*
 * Wraps Money's checked arithmetic and parsing for callers that want a plain value: an
 * unrepresentable product throws, unreadable text becomes zero.
 */
#include "goods/PriceLevels.h"

#include <stdexcept>

namespace PriceLevels {

Money times(Money quantity, Money price)
{
    const auto product = quantity.mulDiv(price, Money::fromWhole(1), Money::Rounding::HalfEven, 4);
    if (!product)
        throw std::overflow_error("amount out of range");
    return *product;
}

Money amountOf(const QString &text)
{
    return Money::parse(text).value_or(Money());
}

}
