/*
 * Runs the statements of the received-cheque classes through SqlRun with bound values and builds
 * single-row inserts and updates from a column list. writeRow chooses between the two by the id
 * and reads a new key back through value. reseedAfter belongs after the commit and leaves the
 * counter alone while an outer transaction is open.
 */
#include "treasury/received/cheques/ChequeDb.h"

#include "core/db/Identity.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

namespace ChequeDb {

bool run(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error)
{
    return SqlRun::exec(db, sql, binds, error);
}

bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error)
{
    return SqlRun::exec(q, sql, binds, error);
}

QVariant value(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error, const QVariant &fallback)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, binds, error) || !q.next())
        return fallback;
    return q.value(0);
}

bool writeRow(QSqlDatabase db, const QString &table, const QString &key, const QString &columns, const QVariantList &values,
              qint64 &id, QString *error)
{
    // The names must be parted by exactly a comma and one space, because the pieces also set the
    // number of placeholders: "a, b" gives "a = ?, b = ?" or "?, ?".
    const QStringList names = columns.split(QStringLiteral(", "));
    if (id != 0) {
        QStringList sets;
        for (const QString &c : names)
            sets << c + QStringLiteral(" = ?");
        QVariantList binds = values;
        // The key's placeholder stands last in the statement, so the id is bound after the column
        // values.
        binds << id;
        return run(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), key), binds, error);
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QVariant made = value(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4").arg(table, columns, marks.join(QStringLiteral(", ")), key),
                                values, error);
    // An invalid result means the insert failed or returned no row; id then keeps its 0.
    if (!made.isValid())
        return false;
    id = made.toLongLong();
    return true;
}

void reseedAfter(const Transaction &work, QSqlDatabase db, const QString &table, const QString &column)
{
    // Inside a caller's transaction the counter stays: moving it there could hand out a number
    // that another session's uncommitted row holds.
    if (!work.nested())
        Identity::moveBackToMaximum(db, table, column);
}

QString postingFailedText() { return QStringLiteral("ثبت اطلاعات انجام نشد"); }

}
