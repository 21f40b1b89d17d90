// Company schemas: creating a missing one, attaching one from the program's backup file,
// and ending the other sessions that work in one.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QString>

namespace CompanySchemas {

// The path of a PostgreSQL client tool (pg_dump, pg_restore) of the installed server that `db`
// is connected to: /usr/lib/postgresql/<major>/bin, else the newest installed, else the PATH.
QString clientTool(QSqlDatabase &db, const QString &tool);

bool exists(QSqlDatabase &db, const QString &schema);

// Creates `schema` when it is missing and builds it (and the registry) to the program's version.
// Ok when the schema is current afterwards; else the notice the caller shows.
ServiceOutcome Create_new_Database(QSqlDatabase &db, const QString &schema);

// The program's backup file of one schema: pg_dump --format=custom --schema=<schema>.
ServiceOutcome backupSchema(QSqlDatabase &db, const QString &schema, const QString &file);

// Attaches a company: restores the backup `file` into `schema`. An existing schema is replaced
// only when `replaceExisting` is set, and the registry only when the user has also confirmed it:
// without `registryConfirmed` the outcome carries the question (a confirmation notice) that the
// caller asks before it calls again. The other sessions of the schema are ended first. The old
// schema is kept until the restore has succeeded. The start-up upgrade then brings the restored
// schema to the program's version.
ServiceOutcome restoreSchema(QSqlDatabase &db, const QString &file, const QString &schema, bool replaceExisting,
                      bool registryConfirmed = false);
// The question asked before the registry is replaced.
QString registryReplaceQuestion();

// Ends every other session whose application_name names `schema`; returns how many it ended.
int FreeDatabase(QSqlDatabase &db, const QString &schema);

}
