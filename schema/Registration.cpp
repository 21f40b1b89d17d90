/*
 * Fills the SchemaHooks slots with the builder's functions, so code that knows the hooks alone can
 * upgrade a schema, stamp its version or run a script.
 */
#include "schema/Registration.h"
#include "core/db/SchemaHooks.h"
#include "schema/SchemaBuilder.h"
#include "schema/SchemaUpgrade.h"

#include <QFile>
#include <QSqlQuery>

void registerSchema()
{
    SchemaHooks::buildIfNeeded = [](QSqlDatabase &db, const QString &schema) {
        UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, schema);
        // The lock travels with the result, because the caller still has to stamp the version
        // under it.
        return SchemaBuild{outcome.ran, outcome.ok, outcome.previousVersion, outcome.message, outcome.lock};
    };
    SchemaHooks::stampVersion = SchemaUpgrade::stampVersion;
    SchemaHooks::runScript = [](QSqlDatabase &db, const QString &script) {
        QFile file(script);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QSqlQuery q(db);
        for (const QString &statement : SchemaBuilder::splitStatements(QString::fromUtf8(file.readAll())))
            q.exec(statement);
    };
}
