/*
 * Runs the attachment routines and the lookups of document names as SQL with bound values through
 * SqlRun. The caller supplies the connection, and nothing is kept between calls.
 */
#include "settings/shared/ScanStore.h"

#include "core/db/SqlRun.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ScanStore {

int insert(QSqlDatabase db, const Attachment &a, QString *error)
{
    // Values are bound by position: here the date comes before typeSanad, while scan_update takes
    // them the other way round.
    const QVariant id = SqlRun::scalar(db, QStringLiteral("SELECT scan_insert(?, ?, ?, ?, ?, ?)"),
                                       {a.status, a.orderId, a.image, a.comment, a.date, a.typeSanad}, error);
    return id.toInt();
}

QString update(QSqlDatabase db, int id, const Attachment &a)
{
    QString error;
    const QVariant refusal = SqlRun::scalar(db, QStringLiteral("SELECT error FROM scan_update(?, ?, ?, ?, ?, ?, ?)"),
                                            {id, a.status, a.orderId, a.image, a.comment, a.typeSanad, a.date}, &error);
    // No value at all is a failure, told by the server's text or, without one, by the fixed
    // message. A blank value is the routine's consent.
    if (!refusal.isValid())
        return error.isEmpty() ? QStringLiteral(" آي دي معتبر نيست") : error;
    return refusal.toString().trimmed().isEmpty() ? QString() : refusal.toString();
}

bool remove(QSqlDatabase db, int id, QString *error)
{
    return SqlRun::exec(db, QStringLiteral("SELECT scan_delete(?)"), {id}, error);
}

QList<Name> names(QSqlDatabase db)
{
    QList<Name> list;
    QSqlQuery q(db);
    // A failed query and a list without rows both come back as an empty list.
    if (SqlRun::exec(q, QStringLiteral("SELECT code, sharh FROM tabaghehbandi WHERE va = ? ORDER BY code"), {kNamesKind}))
        while (q.next())
            list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

int nameCode(QSqlDatabase db, const QString &sharh)
{
    if (sharh.isEmpty())
        return 0;
    // Of names that occur twice, the lowest code wins.
    return SqlRun::scalar(db, QStringLiteral("SELECT code FROM tabaghehbandi WHERE va = ? AND sharh = ? ORDER BY code LIMIT 1"),
                          {kNamesKind, sharh}).toInt();
}

QString nameText(QSqlDatabase db, int code)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = ? AND code = ?"), {kNamesKind, code})
        .toString();
}

bool addName(QSqlDatabase db, const QString &sharh)
{
    // Only va and sharh are given, so the code is left to the table.
    return SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (va, sharh) VALUES (?, ?)"), {kNamesKind, sharh});
}

}
