#include "core/db/SoftLocks.h"
#include "core/db/SessionHolder.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SoftLocks {

namespace {

bool run(QSqlQuery &q, QString *error = nullptr)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    writeTextLog(QStringLiteral("current_transaction_user"), q.lastError().text());
    return false;
}

// The solar date of now, ":" and the time of day.
QString stamp()
{
    const QDateTime now = Clock::currentDateTime();
    return solar::fromGregorian(now.date()) + QLatin1Char(':') + now.time().toString(QStringLiteral("hh:mm:ss"));
}

}

QString ChequeKindCaption(const QString &kind)
{
    if (kind == kReceivedCheque)
        return QStringLiteral("چک دریافتی");
    if (kind == kPaidCheque)
        return QStringLiteral("چک پرداختی ");
    return {};
}

QString refusal(const QString &kind)
{
    return ChequeKindCaption(kind) + QStringLiteral(" توسط کاربر ديگري در حال استفاده است!");
}

Taking take(QSqlDatabase db, int key, const QString &kind, const QString &job, int userCode)
{
    Taking result;
    Transaction work(db);
    QSqlQuery q(db);
    // One taker of an object at a time: a second claimant waits here for the first to commit and
    // then finds his row.
    q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('kavordusem soft lock ' || ?), ?)"));
    q.addBindValue(kind);
    q.addBindValue(key);
    if (!work.began() || !run(q, &result.error))
        return result;
    // A lock left by a session that has ended is free.
    q.prepare(QStringLiteral("DELETE FROM current_transaction_user m WHERE m.code_transaction = ? AND m.type_obj = ? "
                             "AND NOT %1").arg(SessionHolder::alive(QStringLiteral("m"))));
    q.addBindValue(key);
    q.addBindValue(kind);
    if (!run(q, &result.error))
        return result;
    q.prepare(QStringLiteral("SELECT id_user FROM current_transaction_user WHERE code_transaction = ? AND type_obj = ? "
                             "ORDER BY id LIMIT 1"));
    q.addBindValue(key);
    q.addBindValue(kind);
    if (!run(q, &result.error))
        return result;
    if (q.next() && q.value(0).toInt() != userCode) {
        // Refused; the rows of ended sessions cleared above stay cleared.
        result.holder = q.value(0).toInt();
        work.commit();
        return result;
    }
    // The holder's own session renews its row; the same user on another workstation adds a row
    // of his own, so the first keeps holding the lock when the second session ends.
    q.prepare(QStringLiteral("UPDATE current_transaction_user m SET job = ?, time = ? WHERE m.code_transaction = ? "
                             "AND m.type_obj = ? AND m.id_user = ? AND %1 RETURNING id")
                  .arg(SessionHolder::heldHere(QStringLiteral("m"))));
    q.addBindValue(job);
    q.addBindValue(stamp());
    q.addBindValue(key);
    q.addBindValue(kind);
    q.addBindValue(userCode);
    if (!run(q, &result.error))
        return result;
    if (!q.next()) {
        q.prepare(QStringLiteral("INSERT INTO current_transaction_user (code_transaction, type_obj, job, id_user, time, "
                                 "holder_pid, holder_start) VALUES (?, ?, ?, ?, ?, %1)").arg(SessionHolder::thisSession()));
        q.addBindValue(key);
        q.addBindValue(kind);
        q.addBindValue(job);
        q.addBindValue(userCode);
        q.addBindValue(stamp());
        if (!run(q, &result.error))
            return result;
    }
    result.taken = work.commit();
    return result;
}

bool release(QSqlDatabase db, int key, const QString &kind, int userCode)
{
    // This workstation's rows of the user, and any a session that has ended left behind; the
    // same user's lock on another workstation stays.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM current_transaction_user m WHERE m.code_transaction = ? AND m.type_obj = ? "
                             "AND m.id_user = ? AND (%1 OR NOT %2)")
                  .arg(SessionHolder::heldHere(QStringLiteral("m")), SessionHolder::alive(QStringLiteral("m"))));
    q.addBindValue(key);
    q.addBindValue(kind);
    q.addBindValue(userCode);
    return run(q);
}

bool releaseLeftBehind(QSqlDatabase db, int userCode)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM current_transaction_user m WHERE m.id_user = ? AND NOT %1")
                  .arg(SessionHolder::alive(QStringLiteral("m"))));
    q.addBindValue(userCode);
    return run(q);
}

}
