#include "core/db/RecordMarks.h"
#include "core/db/Connections.h"
#include "core/db/SessionHolder.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace RecordMarks {

namespace {

// A mark's holder is alive while its backend is.
const QString kHolderAlive = SessionHolder::alive(QStringLiteral("m"));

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
    return otherHolder(db, userCode, nameForm, id) > 0;
}

int otherHolder(QSqlDatabase &db, int userCode, const QString &nameForm, int id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COALESCE((SELECT m.id_user FROM form_log_user m WHERE m.name_form = ? "
                             "AND m.id_in_form = ? AND m.id_user <> ? AND %1 LIMIT 1), 0)").arg(kHolderAlive));
    q.addBindValue(nameForm);
    q.addBindValue(id);
    q.addBindValue(userCode);
    return run(q) && q.next() ? q.value(0).toInt() : 0;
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
        "VALUES (?, ?, ?, %1) "
        "ON CONFLICT (name_form, id_in_form) DO UPDATE SET holder_pid = EXCLUDED.holder_pid, "
        "holder_start = EXCLUDED.holder_start WHERE form_log_user.id_user = EXCLUDED.id_user RETURNING 1")
                  .arg(SessionHolder::thisSession()));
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
