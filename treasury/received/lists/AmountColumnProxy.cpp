/*
 * Shows the amount column as a whole number grouped in thousands; a value that does not parse as
 * Money appears as zero, and other columns and roles pass through unchanged.
 */
#include "treasury/received/lists/AmountColumnProxy.h"

#include "core/values/Amounts.h"
#include "core/values/Money.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

QVariant AmountColumnProxy::data(const QModelIndex &index, int role) const
{
    const auto *sql = qobject_cast<const QSqlQueryModel *>(sourceModel());
    if (role == Qt::DisplayRole && sql && index.column() == sql->record().indexOf(column_))
        return TAmounts::vel1(Money::parse(QIdentityProxyModel::data(index, role).toString()).value_or(Money()).toString(0));
    return QIdentityProxyModel::data(index, role);
}
