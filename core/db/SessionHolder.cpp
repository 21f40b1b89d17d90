/*
 * Builds SQL fragments that identify a session by its backend pid and start time in
 * pg_stat_activity.
 */
#include "core/db/SessionHolder.h"

namespace SessionHolder {

QString alive(const QString &alias)
{
    // PostgreSQL hides backend_start from roles without the privilege; a null there leaves the pid
    // alone to decide.
    return QStringLiteral("(%1.holder_pid IS NOT NULL AND EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = "
                          "%1.holder_pid AND (a.backend_start IS NULL OR a.backend_start = %1.holder_start)))")
        .arg(alias);
}

QString heldHere(const QString &alias)
{
    // Two null start times count as equal here.
    return QStringLiteral("(%1.holder_pid = pg_backend_pid() AND %1.holder_start IS NOT DISTINCT FROM "
                          "(SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid()))")
        .arg(alias);
}

QString thisSession()
{
    return QStringLiteral("pg_backend_pid(), (SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid())");
}

}
