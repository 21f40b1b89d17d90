#include "schema/SchemaUpgrade.h"
#include "core/db/SchemaName.h"
#include "core/db/Globals.h"
#include "core/db/TextLog.h"
#include "core/values/Version.h"
#include "schema/SchemaBuilder.h"

#include <QSqlQuery>

namespace SchemaUpgrade {

namespace {

// Told to the user when any statement of a run failed; the details are in the error log.
const QString kRunFailedText = QStringLiteral(
    "عمليات بروزرساني اطلاعات با خطا مواجه شد. شرح خطا در فايل log_Error_kavordusem.txt ثبت شد");

struct Pass {
    bool ran = false;
    bool ok = true;
    bool misfits = false;   // stored rows that a change did not fit were logged
    QString previousVersion;
    std::shared_ptr<SchemaLock> lock;
};

// One schema: skip when current; else lock, read again, build.
Pass buildWhenStale(QSqlDatabase &db, const QString &schema)
{
    Pass pass;
    pass.previousVersion = storedVersion(db, schema);
    if (pass.previousVersion == kProgramVersion)
        return pass;
    auto lock = std::make_shared<SchemaLock>(db, schema);
    if (!lock->held()) {
        pass.ok = false;
        return pass;
    }
    // Another workstation may have built it while this one waited for the lock.
    pass.previousVersion = storedVersion(db, schema);
    if (pass.previousVersion == kProgramVersion)
        return pass;
    pass.ran = true;
    const SchemaRunResult run = SchemaBuilder::build(db, schema);
    pass.ok = run.ok();
    pass.misfits = !run.misfits.isEmpty();
    if (pass.ok)
        pass.lock = lock;
    return pass;
}

}

QString storedVersion(QSqlDatabase &db, const QString &schema)
{
    if (!SchemaBuilder::isSchemaName(schema))
        return QStringLiteral("0");
    QSqlQuery q(db);
    const QString settings = SchemaName::table(schema, QStringLiteral("setting"));
    if (!q.exec(QStringLiteral("SELECT to_regclass('%1') IS NOT NULL").arg(settings)) || !q.next()
        || !q.value(0).toBool())
        return QStringLiteral("0");
    if (!q.exec(QStringLiteral("SELECT trim(name) FROM %1 WHERE code = 54").arg(settings)) || !q.next())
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
    if (!SchemaBuilder::isSchemaName(schema)) {
        writeTextLog(QStringLiteral("schema"), QStringLiteral("not a schema name: ") + schema);
        outcome.ok = false;
        outcome.previousVersion = QStringLiteral("0");
        outcome.message = kRunFailedText;
        return outcome;
    }
    bool misfits = false;
    if (schema != kRegistrySchema) {
        Pass registry = buildWhenStale(db, kRegistrySchema);
        if (registry.ran && registry.ok && !stampVersion(db, kRegistrySchema))
            registry.ok = false;
        outcome.ok = registry.ok;
        misfits = registry.misfits;
    }
    Pass target = buildWhenStale(db, schema);
    outcome.ran = target.ran;
    outcome.previousVersion = target.previousVersion;
    outcome.ok = outcome.ok && target.ok;
    if (outcome.ok) {
        outcome.lock = target.lock;
        // Rows that did not fit a change were logged; the run still counts, so this is told once.
        if (misfits || target.misfits)
            outcome.message = kRunFailedText;
    } else {
        target.lock.reset();
        outcome.message = kRunFailedText;
    }
    return outcome;
}

bool stampVersion(QSqlDatabase &db, const QString &schema)
{
    if (!SchemaBuilder::isSchemaName(schema))
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (code, name) VALUES (54, ?) "
                             "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name").arg(SchemaName::table(schema, QStringLiteral("setting"))));
    q.addBindValue(kProgramVersion);
    return q.exec();
}

}
