// The schema upgrade run at start-up: when setting 54 of a schema differs from the program's
// version, the registry and the company schema are built again.
#pragma once

#include "schema/SchemaLock.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

struct UpgradeOutcome {
    bool ran = false;          // the versions differed and the builder ran
    bool ok = true;            // no statement failed
    QString previousVersion;   // setting 54 as it was ("0" for a schema without one)
    QString message;           // for the user when not ok, or when ok with rows that did not fit;
                               // the details are in the error log
    // Held while the outcome lives after a run without failure, so that another workstation
    // waits until the caller has done its own steps and stamped the version, and then finds the
    // schema current. Drop the outcome (or reset this) once stampVersion has been called.
    std::shared_ptr<SchemaLock> lock;
};

namespace SchemaUpgrade {

// Setting 54 of `schema`; "0" when the table or the row is missing or the text is not a number.
QString storedVersion(QSqlDatabase &db, const QString &schema);

// Builds `schema` (and the registry before it, when it is not current) when setting 54 differs
// from the program's version, under the schema's advisory lock; the version is read again once
// the lock is taken. The registry, built on behalf of a company, is stamped here. `schema` itself
// is not stamped: the caller does, after its own steps, only when ok. When a statement failed
// the outcome carries the text the caller shows, and the lock is released at once. Stored rows
// that a change did not fit (logged by the builder) are told the same way, once, but the run stays ok.
UpgradeOutcome runIfNeeded(QSqlDatabase &db, const QString &schema);

// Writes the program's version into setting 54 of `schema`.
bool stampVersion(QSqlDatabase &db, const QString &schema);

}
