#include "core/db/GroupTree.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace GroupTree {

std::optional<QList<int>> subtree(const QSqlDatabase &db, const QString &table, const QString &parentColumn, int root)
{
    if (!SchemaName::isIdentifier(table) || !SchemaName::isIdentifier(parentColumn))
        return std::nullopt;
    QSqlQuery q(db);
    // UNION keeps each code once, so a loop of parents adds nothing new and the walk ends.
    if (!SqlRun::exec(q,
                      QStringLiteral("WITH RECURSIVE sub(code) AS (SELECT CAST(? AS integer) UNION "
                                     "SELECT t.code FROM %1 t JOIN sub s ON t.%2 = s.code) SELECT code FROM sub")
                          .arg(table, parentColumn),
                      {root}))
        return std::nullopt;
    QList<int> codes;
    while (q.next())
        codes.append(q.value(0).toInt());
    return codes;
}

bool lockForWriting(QSqlDatabase db, const QString &table, QString *error)
{
    if (!SchemaName::isIdentifier(table))
        return false;
    // LOCK cannot be prepared: the statement runs as text (the name is checked above).
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

bool exists(QSqlDatabase db, const QString &sql, const QVariantList &binds, bool *failed)
{
    const QVariant v = SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (") + sql + QLatin1Char(')'), binds);
    if (!v.isValid())
        *failed = true;
    return v.toBool();
}

}
