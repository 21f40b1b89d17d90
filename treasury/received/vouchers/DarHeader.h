// The receipt voucher's header row (table dar) as the editor holds it.
#pragma once

#include "treasury/common/VoucherHeader.h"

class DarHeader : public VoucherHeader {
public:
    DarHeader() : VoucherHeader(QStringLiteral("dar")) {}
};
