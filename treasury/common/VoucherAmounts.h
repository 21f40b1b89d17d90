// How the receipt and payment voucher editors read and show their amount boxes.
#pragma once

#include "core/values/Amounts.h"
#include "core/values/ConvertError.h"
#include "core/values/Money.h"

#include <QString>

namespace voucheramounts {

// The amount a box holds ("," grouping and Persian digits allowed); 0 when it does not read.
Money amountOf(const QString &text);
// The box's amount in Persian words; empty when it is empty or does not read.
QString inWords(const QString &amount);
// A box that holds nothing or "0".
bool isZeroText(const QString &text);

}

namespace voucheramounts {

inline Money amountOf(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money{}); }

inline QString inWords(const QString &amount)
{
    if (amount.trimmed().isEmpty())
        return {};
    try {
        return TAmounts::farsi_ad(TAmounts::ada2(amount));
    } catch (const EConvertError &) {
        return {};
    }
}

inline bool isZeroText(const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == QStringLiteral("0"); }

}
