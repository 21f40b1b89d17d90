/*
 * Takes and frees soft locks on the main connection and tells the user when a take is refused.
 */
#include "core/ui/DocumentLocks.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FarsiMessageDialog.h"

bool AcquireDocumentLock(int key, const QString &kind, const QString &job, int userCode)
{
    const SoftLocks::Taking t = SoftLocks::take(mainConnection(), key, kind, job, userCode);
    // A take that failed with an error text shows no refusal, since nobody need hold the lock
    // then.
    if (!t.taken && t.error.isEmpty())
        FarsiShowMessage(SoftLocks::refusal(kind), mtError);
    return t.taken;
}

bool ReleaseDocumentLock(const QVariant &key, const QString &kind, int userCode)
{
    if (key.isNull() || !key.isValid())
        return false;
    SoftLocks::release(mainConnection(), key.toInt(), kind, userCode ? userCode : CurrentUserCode);
    return true;
}
