#include "schema/CompanySchemas.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/db/Globals.h"
#include "core/values/SessionName.h"
#include "core/db/TextLog.h"
#include "schema/SchemaBuilder.h"
#include "schema/SchemaUpgrade.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace CompanySchemas {

namespace {

const QString kLogKind = QStringLiteral("company schema");

const QString kConfirmReplaceRegistry = QStringLiteral(
    "بانک اطلاعاتي اصلي موجود است. آيا مايل به جايگزيني آن با فايل پشتيبان هستيد ؟");

// Connection arguments of the client tools; the password goes through the environment only.
QStringList connectionArgs(const QSqlDatabase &db)
{
    QStringList args;
    if (!db.hostName().isEmpty())
        args << QStringLiteral("-h") << db.hostName();
    if (db.port() > 0)
        args << QStringLiteral("-p") << QString::number(db.port());
    if (!db.userName().isEmpty())
        args << QStringLiteral("-U") << db.userName();
    return args;
}

bool runTool(QSqlDatabase &db, const QString &tool, const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    p.setProcessEnvironment(env);
    p.start(clientTool(db, tool), connectionArgs(db) + args);
    p.waitForFinished(-1);
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        writeTextLog(kLogKind, tool + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError()).simplified()
                                   + p.errorString());
    return ok;
}

bool exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    writeTextLog(kLogKind, q.lastError().databaseText() + QStringLiteral(" | ") + sql);
    return false;
}

// The schema a backup file holds, from its table of contents; empty when there is none.
QString schemaInBackup(QSqlDatabase &db, const QString &file)
{
    QString toc;
    QProcess p;
    p.start(clientTool(db, QStringLiteral("pg_restore")), {QStringLiteral("--list"), file});
    p.waitForFinished(-1);
    toc = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral("^\\d+; \\d+ \\d+ SCHEMA - (\\S+) "),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(toc);
    return m.hasMatch() ? m.captured(1) : QString();
}

}

QString clientTool(QSqlDatabase &db, const QString &tool)
{
    const QString root = QStringLiteral("/usr/lib/postgresql/");
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT current_setting('server_version_num')::int / 10000")) && q.next()) {
        const QString own = root + q.value(0).toString() + QStringLiteral("/bin/") + tool;
        if (QFileInfo(own).isExecutable())
            return own;
    }
    QStringList versions = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString path = root + *it + QStringLiteral("/bin/") + tool;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    const QString onPath = QStandardPaths::findExecutable(tool);
    return onPath.isEmpty() ? tool : onPath;
}

bool exists(QSqlDatabase &db, const QString &schema)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
    q.addBindValue(schema);
    return q.exec() && q.next();
}

bool Create_new_Database(QSqlDatabase &db, const QString &schema)
{
    if (!SchemaBuilder::isSchemaName(schema))
        return false;
    UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, schema);
    if (!outcome.ok)
        return false;
    return !outcome.ran || SchemaUpgrade::stampVersion(db, schema);
}

bool backupSchema(QSqlDatabase &db, const QString &schema, const QString &file)
{
    if (!SchemaBuilder::isSchemaName(schema))
        return false;
    return runTool(db, QStringLiteral("pg_dump"),
                   {QStringLiteral("--format=custom"), QStringLiteral("--schema=") + schema,
                    QStringLiteral("--file=") + file, db.databaseName()});
}

bool restoreSchema(QSqlDatabase &db, const QString &file, const QString &schema, bool replaceExisting)
{
    const QString source = schemaInBackup(db, file);
    if (!SchemaBuilder::isSchemaName(schema) || !SchemaBuilder::isSchemaName(source)) {
        writeTextLog(kLogKind, QStringLiteral("no company schema in ") + file + QStringLiteral(" for ") + schema);
        return false;
    }
    const bool targetExists = exists(db, schema);
    if (targetExists) {
        if (!replaceExisting)
            return false;
        if (schema == kRegistrySchema && FarsiMessageDlg(kConfirmReplaceRegistry, mtConfirmation, 2, 2) != 1)
            return false;
    }
    // The backup restores under its own name, renamed afterwards; that name must be free.
    if (source != schema && exists(db, source)) {
        writeTextLog(kLogKind, file + QStringLiteral(" holds ") + source + QStringLiteral(", which exists"));
        return false;
    }

    FreeDatabase(db, schema);
    // Names checked above; the old schema stays, renamed, until the restore has succeeded.
    const QString kept = schema + QStringLiteral("_replaced");
    if (targetExists
        && !(exec(db, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(kept))
             && exec(db, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(schema, kept))))
        return false;

    bool ok = runTool(db, QStringLiteral("pg_restore"),
                      {QStringLiteral("--no-owner"), QStringLiteral("--single-transaction"),
                       QStringLiteral("--exit-on-error"), QStringLiteral("-d"), db.databaseName(), file});
    if (ok && source != schema)
        ok = exec(db, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(source, schema));
    if (targetExists) {
        if (ok)
            exec(db, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(kept));
        else
            exec(db, QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(kept, schema));
    }
    return ok;
}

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
        if (end.exec() && end.next() && end.value(0).toBool())
            ++ended;
    }
    return ended;
}

}
