/*
 * Gives a thread its own connection by cloning the main one's settings under a new name, opening
 * it and applying the session settings for the schema. open_ turns true after all of these steps;
 * otherwise error_ holds the reason.
 */
#include "core/db/WorkerConnection.h"
#include "core/db/Connections.h"
#include "core/db/SchemaName.h"
#include "core/db/SessionSettings.h"

#include <QSqlError>
#include <QSqlQuery>

WorkerConnection::WorkerConnection(const QString &name, const QString &schema) : name_(name)
{
    if (!SchemaName::isSchemaName(schema)) {
        error_ = QStringLiteral("schema name");
        return;
    }
    {
        // The string form of the clone is the one meant for another thread than the original's.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(kMainConnection, name_);
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            error_ = db.lastError().text();
            return;
        }
        SessionSettings::apply(db, schema);
    }
    open_ = true;
}

WorkerConnection::~WorkerConnection()
{
    {
        // Kept in an inner block because removeDatabase wants no QSqlDatabase copy of the
        // connection left alive.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}
