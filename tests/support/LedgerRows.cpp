/*
 * Turns the chosen rows of a table into one text, built by the database in a single query.
 */
#include "support/LedgerRows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace kdtest {

QString rowsText(const QString &table, const QString &key, const QString &where, const QString &order, QSqlDatabase db)
{
    QSqlQuery q(db);
    // Fetches no rows, only the column names, from which the key is then left out.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table)))
        return QStringLiteral("<no table %1>").arg(table);
    QStringList columns;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i) != key)
            columns << r.fieldName(i);
    // With no matching row string_agg gives NULL, which comes back as an empty text.
    if (!q.exec(QStringLiteral("SELECT string_agg(ROW(%1)::text, E'\\n' ORDER BY %2) FROM %3 WHERE %4")
                    .arg(columns.join(QStringLiteral(", ")), order, table, where))
        || !q.next())
        return QStringLiteral("<failed>");
    return q.value(0).toString();
}

}
