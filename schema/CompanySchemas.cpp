/*
 * Creates, backs up and restores company schemas in PostgreSQL, and ends the sessions that use
 * one. Plain SQL goes through the given connection, while dumps and restores run pg_dump and
 * pg_restore against the same server. Schema names are written straight into SQL text and tool
 * arguments, so the public functions that do this check them with isSchemaName first. A restore
 * makes all its checks before its first change, and sets the old schema aside under another name
 * so that it can be put back.
 */
#include "schema/CompanySchemas.h"
#include "core/db/Globals.h"
#include "core/db/PgTools.h"
#include "core/db/SchemaName.h"
#include "core/values/SessionName.h"
#include "core/db/TextLog.h"
#include "schema/SchemaBuilder.h"
#include "schema/SchemaUpgrade.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace CompanySchemas {

namespace {

const QString kLogKind = QStringLiteral("company schema");

const QString kConfirmReplaceRegistry = QStringLiteral(
    "بانک اطلاعاتي اصلي موجود است. آيا مايل به جايگزيني آن با فايل پشتيبان هستيد ؟");

// The tools run as the connection's role, against its server.
PgTools::Run runTool(QSqlDatabase &db, const QString &tool, const QStringList &args, int timeoutMs)
{
    return PgTools::run(tool, PgTools::targetOf(db), args, timeoutMs, PgTools::serverMajor(db));
}

bool exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    // Logs the statement along with the server's error, so callers need only act on the false.
    writeTextLog(kLogKind, q.lastError().databaseText() + QStringLiteral(" | ") + sql);
    return false;
}

// The schema a backup file holds, from its table of contents; empty when there is none.
QString schemaInBackup(QSqlDatabase &db, const QString &file)
{
    const QString toc = runTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file},
                                PgTools::kListTimeoutMs).output;
    // Matches a contents line such as "7; 2615 16402 SCHEMA - company_01 postgres" and captures
    // company_01. Only the first schema entry counts.
    static const QRegularExpression re(QStringLiteral("^\\d+; \\d+ \\d+ SCHEMA - (\\S+) "),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(toc);
    return m.hasMatch() ? m.captured(1) : QString();
}

}

QString clientTool(QSqlDatabase &db, const QString &tool) { return PgTools::path(tool, PgTools::serverMajor(db)); }

bool exists(QSqlDatabase &db, const QString &schema) { return SchemaName::exists(db, schema); }

ServiceOutcome Create_new_Database(QSqlDatabase &db, const QString &schema)
{
    if (!SchemaBuilder::isSchemaName(schema))
        return ServiceOutcome::failed(QString());
    UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, schema);
    if (!outcome.ok)
        return ServiceOutcome::failed(outcome.message);
    // The version is stamped only after an upgrade that ran and succeeded; a schema that needed
    // none keeps its stamp.
    if (outcome.ran && !SchemaUpgrade::stampVersion(db, schema))
        return ServiceOutcome::failed(QString());
    return {};
}

ServiceOutcome backupSchema(QSqlDatabase &db, const QString &schema, const QString &file)
{
    if (!SchemaBuilder::isSchemaName(schema))
        return ServiceOutcome::failed(QString());
    const PgTools::Run run = runTool(db, QStringLiteral("pg_dump"),
                                     {QStringLiteral("--format=custom"), QStringLiteral("--schema=") + schema,
                                      QStringLiteral("--file=") + file, db.databaseName()},
                                     PgTools::kDumpTimeoutMs);
    return run.ok ? ServiceOutcome() : ServiceOutcome::failed(run.message);
}

QString registryReplaceQuestion() { return kConfirmReplaceRegistry; }

ServiceOutcome restoreSchema(QSqlDatabase &db, const QString &file, const QString &schema, bool replaceExisting,
                      bool registryConfirmed)
{
    // Read before anything is touched: a file that can't be listed or holds no schema gives an
    // empty name, and the restore ends at the next check.
    const QString source = schemaInBackup(db, file);
    if (!SchemaBuilder::isSchemaName(schema) || !SchemaBuilder::isSchemaName(source)) {
        writeTextLog(kLogKind, QStringLiteral("no company schema in ") + file + QStringLiteral(" for ") + schema);
        return ServiceOutcome::failed(QString());
    }
    const bool targetExists = exists(db, schema);
    if (targetExists) {
        if (!replaceExisting)
            return ServiceOutcome::failed(QString());
        // The caller asks the user and calls again with the answer.
        if (schema == kRegistrySchema && !registryConfirmed)
            return ServiceOutcome::failed(kConfirmReplaceRegistry, NoticeKind::Confirmation);
    }
    // The backup restores under its own name, renamed afterwards; that name must be free.
    if (source != schema && exists(db, source)) {
        writeTextLog(kLogKind, file + QStringLiteral(" holds ") + source + QStringLiteral(", which exists"));
        return ServiceOutcome::failed(QString());
    }

    // Done before the rename, so that no other session goes on working in a schema that is being
    // set aside.
    FreeDatabase(db, schema);
    // Names checked above; the old schema stays, renamed, until the restore has succeeded.
    const QString kept = schema + QStringLiteral("_replaced");
    // A copy left from an earlier run is dropped first, as its name must be free: company_01
    // becomes company_01_replaced. If either statement fails, nothing is restored.
    if (targetExists
        && !(exec(db, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(kept))
             && exec(db, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(schema, kept))))
        return ServiceOutcome::failed(QString());

    // In a single transaction that stops at the first error, a failed restore leaves no half-built
    // schema behind. With --no-owner the restored objects belong to the connecting role.
    const PgTools::Run restore = runTool(db, QStringLiteral("pg_restore"),
                                         {QStringLiteral("--no-owner"), QStringLiteral("--single-transaction"),
                                          QStringLiteral("--exit-on-error"), QStringLiteral("-d"), db.databaseName(), file},
                                         PgTools::kDumpTimeoutMs);
    bool ok = restore.ok;
    if (ok && source != schema)
        ok = exec(db, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(source, schema));
    // The old schema is dropped only after both the restore and the rename have worked; otherwise
    // it gets its own name back.
    if (targetExists) {
        if (ok)
            exec(db, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(kept));
        else
            exec(db, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(kept, schema));
    }
    return ok ? ServiceOutcome() : ServiceOutcome::failed(restore.message);
}

// Collects the process ids first, then ends them one by one. Only sessions of the current database
// are considered, and the caller's own is left out. A failed listing returns 0, the same as
// finding none.
int FreeDatabase(QSqlDatabase &db, const QString &schema)
{
    QSqlQuery list(db);
    if (!list.exec(QStringLiteral("SELECT pid, application_name FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()")))
        return 0;
    QList<int> pids;
    while (list.next())
        if (SessionName::namesSchema(list.value(1).toString(), schema))
            pids << list.value(0).toInt();
    int ended = 0;
    QSqlQuery end(db);
    // Waits up to five seconds for each session to be gone, so the caller may go on at once.
    end.prepare(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"));
    for (int pid : pids) {
        end.addBindValue(pid);
        // A session that is not gone in time is left uncounted, and the loop goes on to the next.
        if (end.exec() && end.next() && end.value(0).toBool())
            ++ended;
    }
    return ended;
}

}
