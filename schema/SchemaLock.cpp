/*
 * Ties a PostgreSQL advisory lock to an object's lifetime: the constructor blocks until it has the
 * lock, the destructor gives it back on the same connection with the same key.
 */
#include "schema/SchemaLock.h"
#include "core/db/TextLog.h"

#include <QSqlError>
#include <QSqlQuery>

QString SchemaLock::keyExpression()
{
    // A 64-bit key from the schema name, apart from other advisory locks of the program.
    return QStringLiteral("hashtextextended('kavordusem schema build ' || ?, 0)");
}

SchemaLock::SchemaLock(QSqlDatabase db, const QString &schema) : db_(db), schema_(schema)
{
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(keyExpression()));
    q.addBindValue(schema_);
    // A query that ran without error means the lock was granted.
    held_ = q.exec();
    if (!held_)
        writeTextLog(QStringLiteral("schema ") + schema_, q.lastError().databaseText());
}

SchemaLock::~SchemaLock()
{
    if (!held_)
        return;
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(keyExpression()));
    q.addBindValue(schema_);
    q.exec();
}
