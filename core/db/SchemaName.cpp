/*
 * Admits names by pattern before they are joined into statement text; the existence test binds its
 * name instead.
 */
#include "core/db/SchemaName.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace SchemaName {

bool isSchemaName(const QString &schema)
{
    static const QRegularExpression re(QStringLiteral("^hesab[0-9]+$"));
    return re.match(schema).hasMatch();
}

bool isIdentifier(const QString &name)
{
    // The limit of 63 characters is PostgreSQL's own, beyond which the server would truncate the
    // name.
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString table(const QString &schema, const QString &tableName)
{
    if (!isSchemaName(schema) || !isIdentifier(tableName))
        return {};
    return schema + QLatin1Char('.') + tableName;
}

bool exists(QSqlDatabase &db, const QString &schema)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
    q.addBindValue(schema);
    // A failed query also reads as no schema.
    return q.exec() && q.next();
}

}
