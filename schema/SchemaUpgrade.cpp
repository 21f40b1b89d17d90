#include "schema/SchemaUpgrade.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "schema/SchemaBuilder.h"

#include <QSqlQuery>

namespace SchemaUpgrade {

QString storedVersion(QSqlDatabase &db, const QString &schema)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT to_regclass('%1.setting') IS NOT NULL").arg(schema)) || !q.next()
        || !q.value(0).toBool())
        return QStringLiteral("0");
    if (!q.exec(QStringLiteral("SELECT trim(name) FROM %1.setting WHERE code = 54").arg(schema)) || !q.next())
        return QStringLiteral("0");
    const QString text = q.value(0).toString();
    bool isNumber = false;
    text.toLongLong(&isNumber);
    // A text that is not a number counts as a schema never built.
    return isNumber ? text : QStringLiteral("0");
}

UpgradeOutcome runIfNeeded(QSqlDatabase &db, const QString &schema)
{
    UpgradeOutcome outcome;
    outcome.previousVersion = storedVersion(db, schema);
    if (outcome.previousVersion == kProgramVersion)
        return outcome;
    outcome.ran = true;
    if (schema.compare(kRegistrySchema, Qt::CaseInsensitive) != 0
        && storedVersion(db, kRegistrySchema) != kProgramVersion) {
        QString registry = kRegistrySchema;
        const SchemaRunResult r = SchemaBuilder::build(db, registry);
        outcome.ok = outcome.ok && r.ok();
        if (r.ok())
            stampVersion(db, registry);
    }
    QString target = schema;
    const SchemaRunResult r = SchemaBuilder::build(db, target);
    outcome.ok = outcome.ok && r.ok();
    return outcome;
}

bool stampVersion(QSqlDatabase &db, const QString &schema)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1.setting (code, name) VALUES (54, ?) "
                             "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name").arg(schema));
    q.addBindValue(kProgramVersion);
    return q.exec();
}

}
