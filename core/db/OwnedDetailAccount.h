// What becomes of the detail account (taf) an owner held (a person, a bank, an expense or income
// code) when the owner goes. Every call runs inside the caller's transaction.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QString>

namespace OwnedDetailAccount {

inline const QString kUsedInVouchers =
    QStringLiteral("تفصيلي مربوط به اين کد داراي گردش حسابداري مي باشد ،لذا کدينگ حسابداري مربوطه حذف نشد!");
// A failed statement (the database's text goes to the log).
inline const QString kWriteFailed = QStringLiteral("در ورود اطلاعات خطايي رخ داده است");

// Whether voucher lines (mo) use the detail account.
bool usedInVouchers(const QSqlDatabase &db, int taf);

// Kept and detached from its owner (va 0) while detail-2 accounts use it (the user is told
// detail2Before + their count + detail2After) or voucher lines do (kUsedInVouchers); deleted
// otherwise. Nothing for a code of 0 or below; a failed statement fails with kWriteFailed.
ServiceOutcome release(QSqlDatabase db, int taf, const QString &detail2Before, const QString &detail2After);

}
