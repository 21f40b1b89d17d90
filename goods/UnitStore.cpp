/*
 * Reads, saves and deletes the rows of vahed and lets another save hold the units it names. The
 * writes run in a Transaction on the caller's connection, put the change and its DaysEvent in
 * sequence, and commit last, so an early return leaves the work uncommitted. Deleting and using a
 * unit meet on the row lock: remove takes it FOR UPDATE before checkDelete looks at kala, while
 * lockForUse takes it FOR KEY SHARE and must run inside the transaction that stores the goods.
 */
#include "goods/UnitStore.h"
#include "core/Fmain.h"
#include "core/db/Transaction.h"
#include "core/db/TextLog.h"
#include "core/db/data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Both the log entry and the outcome take their text from q, so call this before q runs another
// statement.
ServiceOutcome unitStoreFailure(const QSqlQuery &q, const QString &where)
{
    writeTextLog(where, q.lastError().text());
    return ServiceOutcome::failed(q.lastError().text());
}

}

namespace UnitStore {

QList<UnitRow> list(const QSqlDatabase &db, QString *error)
{
    QList<UnitRow> rows;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT code, name, type, mu_moadain FROM vahed ORDER BY code"))) {
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    while (q.next()) {
        UnitRow r{q.value(0).toInt(), q.value(1).toString(), std::nullopt, q.value(3).toString()};
        // toInt on a NULL would give 0, which means decimal; the test keeps an unknown type empty.
        if (!q.value(2).isNull())
            r.type = q.value(2).toInt();
        rows.append(r);
    }
    return rows;
}

std::optional<UnitRow> find(const QSqlDatabase &db, int code)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT code, name, type, mu_moadain FROM vahed WHERE code = ?"));
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return std::nullopt;
    UnitRow r{q.value(0).toInt(), q.value(1).toString(), std::nullopt, q.value(3).toString()};
    if (!q.value(2).isNull())
        r.type = q.value(2).toInt();
    return r;
}

int smallestCode(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // An aggregate without GROUP BY returns one row even for an empty table, and COALESCE turns
    // its NULL into 0. A failed query also gives 0, so the caller cannot tell the two apart.
    if (!q.exec(QStringLiteral("SELECT COALESCE(min(code), 0) FROM vahed")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

ServiceOutcome save(QSqlDatabase db, const UnitRow &unit, bool withMoadain, int *savedCode)
{
    // A name of blanks is refused before a transaction is opened. The trimmed text serves this
    // test only; the name is stored as typed, cut to 50 characters.
    if (unit.name.trimmed().isEmpty())
        return ServiceOutcome::failed(kNoName);
    Transaction t(db);
    QSqlQuery q(db);
    int code = unit.code;
    if (code == 0) {
        // RETURNING code serves both cases: an insert hands back the new code, and an update of a
        // code that no longer exists gives no row, which q.next() below turns into kNoUnit.
        q.prepare(withMoadain
                      ? QStringLiteral("INSERT INTO vahed (name, type, mu_moadain) VALUES (?, ?, ?) RETURNING code")
                      : QStringLiteral("INSERT INTO vahed (name, type) VALUES (?, ?) RETURNING code"));
    } else {
        q.prepare(withMoadain
                      ? QStringLiteral("UPDATE vahed SET name = ?, type = ?, mu_moadain = ? WHERE code = ? RETURNING code")
                      : QStringLiteral("UPDATE vahed SET name = ?, type = ? WHERE code = ? RETURNING code"));
    }
    // Values are bound by position, so this order must follow the statements above: name, type,
    // mu_moadain only when withMoadain, and the code last for an update. An empty type is written
    // as 0.
    q.addBindValue(unit.name.left(50));
    q.addBindValue(unit.type.value_or(0));
    if (withMoadain)
        q.addBindValue(unit.muMoadain.left(15));
    if (code != 0)
        q.addBindValue(code);
    if (!q.exec())
        return unitStoreFailure(q, QStringLiteral("vahed"));
    if (!q.next())
        return ServiceOutcome::failed(kNoUnit);
    code = q.value(0).toInt();
    // The event needs the code from RETURNING, and the test reads unit.code because the local code
    // is already overwritten: a new unit that received 12 still logs 87. A failed event refuses
    // the save before the commit.
    if (!data || !data->DaysEvent(unit.code == 0 ? 87 : 88, code))
        return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
    if (!t.commit())
        return ServiceOutcome::failed(db.lastError().text());
    if (savedCode)
        *savedCode = code;
    return {};
}

ServiceOutcome checkDelete(const QSqlDatabase &db, int code)
{
    // Any of the three units: a second or third unit that names nothing would be handed to the
    // next new unit by the identity reseed.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM kala WHERE v1 = ? OR v2 = ? OR v3 = ?)"));
    q.addBindValue(code);
    q.addBindValue(code);
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return unitStoreFailure(q, QStringLiteral("vahed"));
    // Use is tested before the fixed unit, so unit 1 with goods on it answers kUsed and without
    // goods kFixed.
    if (q.value(0).toBool())
        return ServiceOutcome::failed(kUsed);
    if (code == 1)
        return ServiceOutcome::failed(kFixed);
    return {};
}

bool lockForUse(const QSqlDatabase &db, const QList<int> &codes, QString *error)
{
    // Zeros and repeats are dropped because the row count is compared with the size of this list:
    // codes 3, 0, 3, 5 become 3 and 5, and two rows must be found. With nothing left there is
    // nothing to lock.
    QStringList wanted;
    for (int code : codes)
        if (code != 0 && !wanted.contains(QString::number(code)))
            wanted << QString::number(code);
    if (wanted.isEmpty())
        return true;
    QSqlQuery q(db);
    // The subquery is needed since PostgreSQL does not allow a locking clause beside an aggregate.
    // Locking in code order keeps two saves with the same units from waiting on each other, and
    // KEY SHARE lets them hold a row together while blocking FOR UPDATE.
    q.prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM vahed WHERE code = ANY (?::int[]) ORDER BY code "
                             "FOR KEY SHARE) u"));
    q.addBindValue(QLatin1Char('{') + wanted.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (q.value(0).toInt() == wanted.size())
        return true;
    // An empty text tells the caller that a unit is gone, not that the statement failed.
    if (error)
        error->clear();
    return false;
}

ServiceOutcome remove(QSqlDatabase db, int code)
{
    {
        // The inner block ends the transaction object's life before set_ide runs.
        Transaction t(db);
        // The row locked, then the checks on it: a goods save naming this unit holds the row
        // (lockForUse) until it commits, and the check then sees the goods.
        QSqlQuery lock(db);
        lock.prepare(QStringLiteral("SELECT 1 FROM vahed WHERE code = ? FOR UPDATE"));
        lock.addBindValue(code);
        if (!t.began() || !lock.exec())
            return unitStoreFailure(lock, QStringLiteral("vahed"));
        if (!lock.next())
            return ServiceOutcome::failed(kNoUnit);
        ServiceOutcome checked = checkDelete(db, code);
        if (!checked)
            return checked;
        if (!data || !data->DaysEvent(89, code))
            return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM vahed WHERE code = ?"));
        q.addBindValue(code);
        if (!q.exec())
            return unitStoreFailure(q, QStringLiteral("vahed"));
        if (!t.commit())
            return ServiceOutcome::failed(db.lastError().text());
    }
    // Reached only after a successful commit; a refused or failed delete leaves the identity as it
    // was.
    TFmain::set_ide(QStringLiteral("vahed"), QStringLiteral("code"));
    return {};
}

}
