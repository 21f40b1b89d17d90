/*
 * Keeps the taf row an owner code holds, found by the pair va (owner kind) and cota (owner code).
 * write settles on one row, by reuse or insert, and then has dropOwned clear the others; link
 * works on its own and can fail without undoing that row. write and dropOwned open no transaction,
 * so undoing a partial change is up to the caller.
 */
#include "treasury/expenses/CodeDetailAccount.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

ServiceOutcome detailFailure(const QSqlQuery &q)
{
    writeTextLog(QStringLiteral("taf"), q.lastError().text());
    return ServiceOutcome::failed(CodeDetailAccount::kWriteFailed);
}

bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    return SqlRun::exec(q, sql, values);
}

}

namespace CodeDetailAccount {

QList<Group> groups(const QSqlDatabase &db)
{
    QList<Group> out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT id_gtaf, COALESCE(nam_gtaf, '') FROM g_taf ORDER BY id_gtaf")))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

int groupByName(const QList<Group> &groups, const QString &name)
{
    for (const Group &g : groups)
        if (g.name == name)
            return g.id;
    return 0;
}

int groupOf(const QSqlDatabase &db, int va, int ownerCode)
{
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("SELECT codgtaf FROM taf WHERE va = ? AND cota = ? ORDER BY code LIMIT 1"), {va, ownerCode})
        || !q.next())
        return 0;
    return q.value(0).toInt();
}

bool dropOwned(QSqlDatabase db, int va, int ownerCode, int keep)
{
    QSqlQuery q(db);
    // Opposite EXISTS tests split the rows into used and unused. With rows 40, 41 and 42, `keep`
    // 41 and voucher lines on 40, row 40 gets va 0, 42 is deleted and 41 stays.
    return exec(q,
                QStringLiteral("UPDATE taf t SET va = 0 WHERE t.va = ? AND t.cota = ? AND t.code <> ? "
                               "AND EXISTS (SELECT 1 FROM mo WHERE mo.cod = t.code)"),
                {va, ownerCode, keep})
           && exec(q,
                   QStringLiteral("DELETE FROM taf t WHERE t.va = ? AND t.cota = ? AND t.code <> ? "
                                  "AND NOT EXISTS (SELECT 1 FROM mo WHERE mo.cod = t.code)"),
                   {va, ownerCode, keep});
}

ServiceOutcome write(QSqlDatabase db, int va, int ownerCode, int codtaf, int group, const QString &sharh,
                     int *account)
{
    QSqlQuery q(db);
    int kept = 0;
    if (codtaf != 0) {
        // The match is on group and owner but not on va, so a row detached earlier (va 0) can be
        // taken back; the UPDATE below sets its va again. If the owner's row 40 is in group 3 and
        // the save asks for group 5, nothing matches, a new row is inserted, and dropOwned deletes
        // or detaches 40.
        if (!exec(q, QStringLiteral("SELECT code FROM taf WHERE code = ? AND codgtaf = ? AND cota = ?"),
                  {codtaf, group, ownerCode}))
            return detailFailure(q);
        int found = 0;
        while (q.next()) {
            kept = q.value(0).toInt();
            ++found;
        }
        if (found > 1)
            return ServiceOutcome::failed(kDuplicate);
    }
    if (kept != 0) {
        if (!exec(q, QStringLiteral("UPDATE taf SET va = ?, sharh = ?, cota = ?, codgtaf = ? WHERE code = ?"),
                  {va, sharh, ownerCode, group, kept}))
            return detailFailure(q);
    } else {
        if (!exec(q,
                  QStringLiteral("INSERT INTO taf (va, sharh, cota, codgtaf) VALUES (?, ?, ?, ?) RETURNING code"),
                  {va, sharh, ownerCode, group})
            || !q.next())
            return detailFailure(q);
        kept = q.value(0).toInt();
    }
    if (!dropOwned(db, va, ownerCode, kept))
        return detailFailure(q);
    *account = kept;
    return {};
}

ServiceOutcome link(QSqlDatabase db, int group, int subsidiary)
{
    // In PostgreSQL a failed statement blocks the rest of the transaction until a rollback, so the
    // call gets its own savepoint. A result other than 0 also counts as a failure, but only a
    // database error is logged.
    Transaction savepoint(db);
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("SELECT sabt_codemoin_in_nbank(?, ?, 1)"), {group, subsidiary}) || !q.next()
        || q.value(0).toInt() != 0) {
        if (q.lastError().isValid())
            writeTextLog(QStringLiteral("rtion_gtaf_moe"), q.lastError().text());
        savepoint.rollback();
        return ServiceOutcome::failed(kLinkFailed);
    }
    savepoint.commit();
    return {};
}


}
