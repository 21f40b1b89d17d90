// The person's balance a treasury voucher shows before itself: credits minus debits of the
// person's rows in kol, the voucher's own rows left out. Each family says which rows are its own.
#pragma once

#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

namespace voucherbalance {

// Over kol_buyer_balance (noa, codkol) INCLUDE (bed, bes, va, n_sanad, cod_n). `own` is a
// condition on the rows (alias k) with its bound values, empty for none; a row it leaves NULL
// counts (the exclusion is NOT COALESCE(own, false)). nullopt on an error.
std::optional<Money> remainderWithout(QSqlDatabase &db, int personCode, const QString &own, const QVariantList &ownValues, QString *error);

}

namespace voucherbalance {

inline std::optional<Money> remainderWithout(QSqlDatabase &db, int personCode, const QString &own, const QVariantList &ownValues, QString *error)
{
    QString sql = QStringLiteral("SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) FROM kol k WHERE %1 AND k.codkol = ?")
                      .arg(PartyPostings::exactly(QStringLiteral("k.noa"), PartyPostings::noa::Person));
    QVariantList binds{personCode};
    if (!own.isEmpty()) {
        sql += QStringLiteral(" AND NOT COALESCE(") + own + QStringLiteral(", false)");
        binds << ownValues;
    }
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, binds, error) || !q.next())
        return std::nullopt;
    return SqlValues::moneyOrZero(q.value(0));
}

}
