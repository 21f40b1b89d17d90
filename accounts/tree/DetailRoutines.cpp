/*
 * Wraps the database routines of the detail levels as C++ calls and builds the two guarded
 * removals on top of them. The wrappers bind their values in the order of the placeholders and
 * turn the single answer row into a result code and a key. A removal locks the row, tests the
 * guards, calls the routine with `Remove`, writes the audit row and commits, all on one connection
 * and in one transaction.
 */
#include "accounts/tree/DetailRoutines.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <functional>

#include <QSqlQuery>
#include <QVariantList>

namespace chart {

namespace {

// A statement that did not run counts as the task's own failure.
int routineFailureOf(int task)
{
    return task == Insert ? -10 : task == Change ? -33 : -35;
}

// Reads the answer by position: the result first, then the new key, where NULL becomes 0. A
// statement that fails or returns no row gets the failure code of its task, so a removal that
// could not run gives -35.
RoutineResult callRoutine(QSqlDatabase db, const QString &sql, const QVariantList &values, int task)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, values) || !q.next())
        return {.result = routineFailureOf(task)};
    return {.result = q.value(0).toInt(), .newKey = q.value(1).toInt()};
}

// For routines that answer with a bare code and no key; a failed statement or a missing row gives
// -10.
int singleRoutine(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, values) || !q.next())
        return -10;
    return q.value(0).toInt();
}

// An empty value is bound as a typed null, so the routine receives NULL and not the number 0.
QVariant nullOrInt(std::optional<int> v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

}

RoutineResult Update_GTaf(QSqlDatabase db, int idGtaf, const QString &namGtaf, int task)
{
    return callRoutine(db, QStringLiteral("SELECT result, new_key FROM update_gtaf(?, ?, ?)"), {idGtaf, namGtaf, task}, task);
}

RoutineResult Update_Taf(QSqlDatabase db, int kodEdit, int code, int cota, const QString &sharh, int como, int codgtaf,
                         int task)
{
    return callRoutine(db, QStringLiteral("SELECT result, new_key FROM update_taf(?, ?, ?, ?, ?, ?, ?)"),
                {kodEdit, code, cota, sharh, como, codgtaf, task}, task);
}

RoutineResult Update_Taf2(QSqlDatabase db, int kodEdit, int codetaf2, int cotaf2, const QString &sharh,
                          std::optional<int> codtaf, int task)
{
    return callRoutine(db, QStringLiteral("SELECT result, new_key FROM update_taf2(?, ?, ?, ?, ?, ?)"),
                {kodEdit, codetaf2, cotaf2, sharh, nullOrInt(codtaf), task}, task);
}

int Add_TO_TempTable_Relation(QSqlDatabase db, int idMoin, int idGtaf)
{
    return singleRoutine(db, QStringLiteral("SELECT add_to_temptable_relation(0, ?, ?)"), {idMoin, idGtaf});
}

int Sabt_TempTable_RtionToMaintable(QSqlDatabase db, int idMoin)
{
    return singleRoutine(db, QStringLiteral("SELECT sabt_temptable_rtiontomaintable(?)"), {idMoin});
}

namespace {

// The lock statement has to return the name as its first column and find a row; without one the
// removal ends as nothing to remove. The guards run after the lock, so what they find about the
// row cannot be changed by another writer of that row before the commit.
ServiceOutcome removeLockedDetailRow(QSqlDatabase db, const QString &lockRow, int key, const std::function<ServiceOutcome()> &guards,
                           const std::function<int()> &remove, int event)
{
    Transaction t(db);
    QSqlQuery q(db);
    if (!t.began() || !SqlRun::exec(q, lockRow, {key}) || !q.next())
        return ServiceOutcome::failed(kNothingToRemove);
    // Read before the removal, because the audit row needs the name once the account is gone.
    const QString name = q.value(0).toString();
    const ServiceOutcome allowed = guards();
    if (!allowed)
        return allowed;
    // Called only when set, since calling an empty std::function throws.
    if (const std::function<void()> seam = beforeWrite)
        seam();
    // The tests stop at the first failure, so the commit is reached only after the removal and the
    // audit row have both worked.
    if (remove() != 0 || !TdataAudit::DaysEventOn(db, event, key, name) || !t.commit())
        return ServiceOutcome::failed(QStringLiteral("حذف با موفقيت انجام نشد"));
    return {};
}

}

ServiceOutcome removeDetailAccount(QSqlDatabase db, int taf)
{
    // For a removal only the key and the task carry meaning here; the other arguments are blanks.
    return removeLockedDetailRow(db, QStringLiteral("SELECT sharh FROM taf WHERE code = ? FOR UPDATE"), taf,
                        [&] { return canRemoveDetail(db, taf); },
                        [&] { return Update_Taf(db, 0, taf, 0, {}, 0, 0, Remove).result; }, kDetailEvents.removed);
}

ServiceOutcome removeSecondLevelAccount(QSqlDatabase db, int taf2)
{
    return removeLockedDetailRow(db, QStringLiteral("SELECT sharh FROM taf2 WHERE codetaf2 = ? FOR UPDATE"), taf2,
                        [&] { return canRemoveSecondLevel(db, taf2); },
                        [&] { return Update_Taf2(db, 0, taf2, 0, {}, 0, Remove).result; }, kSecondLevelEvents.removed);
}

}
