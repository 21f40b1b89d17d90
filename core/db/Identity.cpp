/*
 * Sets the sequence behind a table's identity column so that the next number is one above the
 * largest stored value. Names are checked first, then a separate transaction locks the table, and
 * only under that lock is the maximum read and the sequence set. The result tells a busy table
 * apart from other failures.
 */
#include "core/db/Identity.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Identity {

namespace {

bool checkedTable(const QString &table)
{
    const QStringList parts = table.split(QLatin1Char('.'));
    if (parts.size() == 2)
        return !SchemaName::table(parts[0], parts[1]).isEmpty();
    return parts.size() == 1 && SchemaName::isIdentifier(parts[0]);
}

// SQLSTATE of a lock that NOWAIT could not take.
const QString kLockNotAvailable = QStringLiteral("55P03");

}

Move moveBackToMaximum(QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!checkedTable(table) || !SchemaName::isIdentifier(column))
        return Move::BadName;
    // Inside the caller's transaction the lock would be held until the caller commits.
    if (Transaction::inTransaction(db))
        return Move::InTransaction;
    Transaction work(db);
    if (!work.began())
        return Move::Failed;
    QSqlQuery q(db);
    // Names checked above; identifiers cannot be bound.
    if (!q.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE NOWAIT").arg(table)))
        return q.lastError().nativeErrorCode() == kLockNotAvailable ? Move::Busy : Move::Failed;
    // With false as its third argument, setval makes the given number itself the next one: a
    // maximum of 41 gives 42, and an empty table gives 1.
    if (!SqlRun::exec(q, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)")
                             .arg(table, column),
                      {table, column})) {
        writeTextLog(QStringLiteral("set_ide"), q.lastError().text());
        return Move::Failed;
    }
    return work.commit() ? Move::Moved : Move::Failed;
}

}
