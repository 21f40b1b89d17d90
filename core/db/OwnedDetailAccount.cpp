/*
 * Decides whether an account is deleted or only detached, from a count in taf2 and then a look at
 * mo. The notices gathered on the way also carry the decision to the final statement.
 */
#include "core/db/OwnedDetailAccount.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"

#include <QVariant>

namespace OwnedDetailAccount {

namespace {

ServiceOutcome failure(const QString &error)
{
    writeTextLog(QStringLiteral("taf"), error);
    return ServiceOutcome::failed(kWriteFailed);
}

}

bool usedInVouchers(const QSqlDatabase &db, int taf)
{
    QSqlDatabase d = db;
    return SqlRun::scalar(d, QStringLiteral("SELECT EXISTS (SELECT 1 FROM mo WHERE cod = ?)"), {taf}).toBool();
}

ServiceOutcome release(QSqlDatabase db, int taf, const QString &detail2Before, const QString &detail2After)
{
    if (taf <= 0)
        return {};
    QString error;
    const QVariant detail2 = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM taf2 WHERE codtaf = ?"), {taf}, &error);
    // A count yields a row even when nothing matches, so an invalid value means the statement
    // failed, not zero.
    if (!detail2.isValid())
        return failure(error);
    ServiceOutcome out;
    if (detail2.toInt() > 0)
        out.tell(detail2Before + QString::number(detail2.toInt()) + detail2After, NoticeKind::Error);
    else if (usedInVouchers(db, taf))
        out.tell(kUsedInVouchers, NoticeKind::Warning);
    // Any notice means the account is in use, so a new reason to keep it must also add one.
    const bool kept = !out.notices.isEmpty();
    if (!SqlRun::exec(db, kept ? QStringLiteral("UPDATE taf SET va = 0 WHERE code = ?") : QStringLiteral("DELETE FROM taf WHERE code = ?"),
                      {taf}, &error))
        return failure(error);
    return out;
}

}
