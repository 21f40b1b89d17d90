// The schema upgrade run at start-up: when setting 54 of a schema differs from the program's
// version, the registry and the company schema are built again.
#pragma once

#include <QSqlDatabase>
#include <QString>

struct UpgradeOutcome {
    bool ran = false;          // the versions differed and the builder ran
    bool ok = true;            // no statement failed
    QString previousVersion;   // setting 54 as it was ("0" for a schema without one)
};

namespace SchemaUpgrade {

// Setting 54 of `schema`; "0" when the table or the row is missing or the text is not a number.
QString storedVersion(QSqlDatabase &db, const QString &schema);

// Builds `schema` (and the registry before it, when they differ) when setting 54 differs from
// the program's version. Does not stamp the version: the caller does, after its own steps.
UpgradeOutcome runIfNeeded(QSqlDatabase &db, const QString &schema);

// Writes the program's version into setting 54 of `schema`.
bool stampVersion(QSqlDatabase &db, const QString &schema);

}
