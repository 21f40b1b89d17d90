/*
 * Translates between the detail-2 code a user sees (cotaf2) and the id of its row (codetaf2), in
 * both directions.
 */
#include "treasury/expenses/CodeDetail2.h"

#include "core/db/SqlRun.h"

#include <QSqlQuery>

namespace CodeDetail2 {

// A failed query and no match both give nullopt. With `floating` true the OR lifts the owner
// condition; otherwise the row must sit under the owner's codtaf, and an unknown owner yields NULL
// there and so no match. When several rows share the code, the lowest codetaf2 wins.
std::optional<Found> byDisplayCode(QSqlDatabase db, Owner owner, int ownerCode, int shownCode, bool floating)
{
    const QString codes = owner == Owner::Expense ? QStringLiteral("hazen") : QStringLiteral("l_dar");
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT t.codetaf2, COALESCE(t.sharh, '') FROM taf2 t WHERE t.cotaf2 = ? "
                                     "AND NOT EXISTS (SELECT 1 FROM taf f WHERE f.code = t.codtaf AND f.como = 0 AND f.va = 7) "
                                     "AND (? OR t.codtaf = (SELECT c.codtaf FROM %1 c WHERE c.code = ? ORDER BY c.codtaf LIMIT 1)) "
                                     "ORDER BY t.codetaf2 LIMIT 1")
                          .arg(codes),
                      {shownCode, floating, ownerCode})
        || !q.next())
        return std::nullopt;
    return Found{q.value(0).toInt(), q.value(1).toString().trimmed()};
}

QString displayCode(QSqlDatabase db, int id)
{
    const QVariant v = SqlRun::scalar(db, QStringLiteral("SELECT cotaf2 FROM taf2 WHERE codetaf2 = ?"), {id});
    return v.isNull() ? QString() : v.toString().trimmed();
}

}
