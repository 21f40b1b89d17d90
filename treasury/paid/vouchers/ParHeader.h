// The payment voucher's header row (table par) as the editor holds it.
#pragma once

#include "treasury/common/VoucherHeader.h"

class ParHeader : public VoucherHeader {
public:
    ParHeader() : VoucherHeader(QStringLiteral("par")) {}
    // The stored voucher of a source document (par.va, par.n_sanad); false when it has none.
    bool LocateSource(QSqlDatabase db, const QString &kind, int number);
};

inline bool ParHeader::LocateSource(QSqlDatabase db, const QString &kind, int number)
{
    return load(db, QStringLiteral("va = ? AND n_sanad = ?"), {kind, number});
}
