// The detail account (taf) that an expense code (owner kind 3) or an income code (kind 4) owns:
// the detail-account groups, its write on a save, the link of its group to the subsidiary
// account, and what becomes of it when the code goes. A taf row that voucher lines (mo) use is
// never deleted: it is detached from its owner (va 0) instead.
#pragma once

#include "core/db/OwnedDetailAccount.h"
#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace CodeDetailAccount {

inline const QString kDuplicate = QStringLiteral("کد تفصيلي انتخاب شده تکراري مي باشد");
inline const QString kLinkFailed = QStringLiteral("ثبت رابطه بين دفتر معين و تفصيلي ثبت نشد ");
inline const QString &kUsedInVouchers = OwnedDetailAccount::kUsedInVouchers;

// A failed statement of a save (the database's text goes to the log).
inline const QString kWriteFailed = QStringLiteral("در ورود اطلاعات خطايي رخ داده است");

struct Group {
    int id = 0;
    QString name{};
};
// G_Taf in id order.
QList<Group> groups(const QSqlDatabase &db);
// The first group of that name; 0 when none.
int groupByName(const QList<Group> &groups, const QString &name);
// The group of the owner's detail account (va, cota); 0 when it has none.
int groupOf(const QSqlDatabase &db, int va, int ownerCode);

// Whether voucher lines use the detail account.
using OwnedDetailAccount::usedInVouchers;

// Writes the owner's detail account inside the caller's transaction: the row it has (codtaf) when
// that row is in group `group`, else a new one; every other row the owner kind holds for the code
// goes (detached when used). The account in *account.
ServiceOutcome write(QSqlDatabase db, int va, int ownerCode, int codtaf, int group, const QString &sharh,
                     int *account);
// Every row of the owner kind for the code: deleted, or detached when voucher lines use it.
bool dropOwned(QSqlDatabase db, int va, int ownerCode, int keep = 0);

// The group's link to the subsidiary account (sabt_codemoin_in_nbank) in a savepoint of the
// caller's transaction: a failure undoes only the link and comes back as its notice.
ServiceOutcome link(QSqlDatabase db, int group, int subsidiary);

// What becomes of a deleted code's detail account.
using OwnedDetailAccount::release;

}
