#include "core/db/SqlValues.h"

namespace SqlValues {

QVariant bind(Money amount) { return amount.toString(); }

std::optional<Money> money(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    // A double here would already have lost the exact value: only texts and whole numbers read.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Money::parse(value.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        try {
            return Money::fromWhole(value.toLongLong());
        } catch (const std::exception &) {
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

Money moneyOrZero(const QVariant &value) { return money(value).value_or(Money()); }

}
