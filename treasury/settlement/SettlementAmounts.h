// Amount texts of the settlement forms: read as the voucher editors read theirs (with their
// decimals), shown with "," between groups.
#pragma once

#include "core/values/Amounts.h"
#include "treasury/common/VoucherAmounts.h"

namespace settlement {

inline Money amountOf(const QString &text) { return voucheramounts::amountOf(text); }
inline QString grouped(Money m) { return TAmounts::vel1(m.toString()); }

}
