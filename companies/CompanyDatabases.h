// Company databases: making a company (its register row and its built schema) and removing one
// (its schema backed up and dropped, its register row deleted). Each is one unit of work, so a
// failure part-way leaves neither a register row nor a schema behind.
#pragma once

#include "companies/CompanyRegister.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace CompanyDatabases {

// A new company: the register row (act "0", `row.temp02` as given), the schema "hesab" + its code
// built to the program's version, the schema's own copy of the row and audit event 42, all in one
// transaction on `db`. On success `row.code` holds the new code. The code is the register's next;
// a schema of that name left without a register row (restored by hand) is never built into: the
// code after it is taken. After a failure the register's counter goes back to its largest code.
// `fill`, when given, runs last in the same transaction (a new fiscal year's carry): its failure
// rolls everything back, the new schema and register row included.
using Fill = std::function<ServiceOutcome(QSqlDatabase &db, const CompanyRow &row)>;
ServiceOutcome create(QSqlDatabase db, const QString &registerSchema, CompanyRow &row, const Fill &fill = {});

// The file a deleted company is backed up to before its schema goes: in `folder`,
// "Kavordusem" + code + "_" + solar date + "_" + time, the "/" and ":" of the name removed.
QString deletedBackupName(const QString &folder, int code, const QDateTime &now);

// Removes company `code` (never company 1): its row locked; when its schema exists and no other
// session works in it, the schema backed up to `backupFile` (zipped beside it as ".zip"), dropped,
// and the row deleted, in one transaction; then the register's counter goes back to its largest
// code. The notices are the failure's (in use, or any other error, each with the error text).
ServiceOutcome remove(QSqlDatabase db, const QString &registerSchema, int code, const QString &backupFile);

}
