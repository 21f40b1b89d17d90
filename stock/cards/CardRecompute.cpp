/*
 * Clears stock card rows without a goods code, then has StockValuation revalue the remaining goods
 * one after another, ending at the first failure.
 */
#include "stock/cards/CardRecompute.h"

#include "core/db/SqlRun.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"

#include <QList>
#include <QSqlQuery>

namespace cards {

RecomputeOutcome recompute(QSqlDatabase &db)
{
    RecomputeOutcome out;
    const auto failed = [&](int goods) {
        out.ok = false;
        out.goods = goods;
        return out;
    };
    // This delete belongs to no item's transaction. A NULL code left in place would be read by
    // toInt() below as goods 0.
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM kardex_an WHERE codekala IS NULL"), {}, &out.error))
        return failed(0);
    QList<int> goods;
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT DISTINCT codekala FROM kardex_an ORDER BY codekala"), {}, &out.error))
        return failed(0);
    while (q.next())
        goods << q.value(0).toInt();
    // A failure leaves that item's card as it was; the items before it keep their new values.
    for (int code : goods) {
        Transaction t(db);
        if (!t.began() || !StockValuation::revalue(db, code, StockValuation::kRefreRules, &out.error) || !t.commit())
            return failed(code);
        // Counted only after the commit, so done excludes the failed item.
        ++out.done;
    }
    return out;
}

}
