#include "core/db/RecordMarks.h"
#include "core/db/Connections.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace RecordMarks {

namespace {

// A mark's holder is alive while its backend is (the start time guards against a reused pid).
const QString kHolderAlive = QStringLiteral(
    "(m.holder_pid IS NOT NULL AND EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = m.holder_pid "
    "AND (a.backend_start IS NULL OR a.backend_start = m.holder_start)))");

bool run(QSqlQuery &q)
{
    if (q.exec())
        return true;
    writeTextLog(QStringLiteral("form_log_user"), q.lastError().text());
    return false;
}

}

bool heldByOther(QSqlDatabase &db, int userCode, const QString &nameForm, int id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM form_log_user m WHERE m.name_form = ? "
                             "AND m.id_in_form = ? AND m.id_user <> ? AND %1)").arg(kHolderAlive));
    q.addBindValue(nameForm);
    q.addBindValue(id);
    q.addBindValue(userCode);
    return run(q) && q.next() && q.value(0).toBool();
}

bool take(QSqlDatabase &db, int userCode, const QString &nameForm, int id)
{
    // Inside a caller's transaction this is a savepoint: the caller's work is never committed here.
    Transaction work(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM form_log_user WHERE id_user = ? AND name_form = ?"));
    q.addBindValue(userCode);
    q.addBindValue(nameForm);
    bool ok = run(q);
    // A mark left by a session that ended is cleared before the record is claimed.
    q.prepare(QStringLiteral("DELETE FROM form_log_user m WHERE m.name_form = ? AND m.id_in_form = ? AND NOT %1")
                  .arg(kHolderAlive));
    q.addBindValue(nameForm);
    q.addBindValue(id);
    ok = ok && run(q);
    // The unique key makes a second claimant wait for the first and then find the record taken.
    q.prepare(QStringLiteral(
        "INSERT INTO form_log_user (id_user, name_form, id_in_form, holder_pid, holder_start) "
        "VALUES (?, ?, ?, pg_backend_pid(), (SELECT backend_start FROM pg_stat_activity WHERE pid = pg_backend_pid())) "
        "ON CONFLICT (name_form, id_in_form) DO UPDATE SET holder_pid = EXCLUDED.holder_pid, "
        "holder_start = EXCLUDED.holder_start WHERE form_log_user.id_user = EXCLUDED.id_user RETURNING 1"));
    q.addBindValue(userCode);
    q.addBindValue(nameForm);
    q.addBindValue(id);
    const bool taken = ok && run(q) && q.next();
    if (!taken)
        return false;   // the guard undoes the deletes
    return work.commit();
}

bool release(QSqlDatabase &db, int userCode, const QString &nameForm)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM form_log_user WHERE id_user = ? AND name_form = ?"));
    q.addBindValue(userCode);
    q.addBindValue(nameForm);
    return run(q);
}

bool releaseAll(QSqlDatabase &db, int userCode)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM form_log_user WHERE id_user = ?"));
    q.addBindValue(userCode);
    return run(q);
}

}
