/*
 * Turns a typed name filter into one query on kala and returns the matching goods as plain values,
 * ordered by name and then by code.
 */
#include "sales/lines/GoodsSearch.h"
#include "core/db/SearchCondition.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace GoodsSearch {

QList<Found> find(QSqlDatabase &db, const QString &text, int limit)
{
    const SearchCondition filter = EliminateSlash(QStringLiteral("k.name"), text);
    QSqlQuery q(db);
    // The fixed test on k.code lets the filter be appended with AND, or left out when empty. The
    // left join keeps goods that have no matching unit.
    SqlRun::exec(q,
                 QStringLiteral("SELECT k.code, k.name, COALESCE(k.gey, 0), v.name, COALESCE(k.mogod, 0) FROM kala k "
                                "LEFT JOIN vahed v ON v.code = k.v1 WHERE k.code > 0 %1 ORDER BY k.name, k.code LIMIT %2")
                     .arg(filter.isEmpty() ? QString() : QStringLiteral("AND ") + filter.sql)
                     .arg(limit),
                 filter.values);
    QList<Found> found;
    while (q.next())
        found << Found{.code = q.value(0).toInt(), .name = q.value(1).toString(), .unit = q.value(3).toString(),
                       .gey = SqlValues::moneyOrZero(q.value(2)), .stock = q.value(4).toDouble()};
    return found;
}

}
