// What the data module needs of the schema builder (subsystem schema/), which registers these
// from app/. Until it does, every schema reads as current and nothing is built.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

// One run of the builder on a schema whose version differed from the program's.
struct SchemaBuild {
    bool ran = false;          // the versions differed and the builder ran
    bool ok = true;            // no statement failed
    QString previousVersion;   // setting 54 as it was
    QString failure;           // for the user when not ok, or ok with stored rows a change did not fit
    std::shared_ptr<void> hold;   // keeps other workstations waiting until the version is stamped
};

namespace SchemaHooks {
// Builds the schema (and the registry first) when its version differs; the schema is not stamped.
inline std::function<SchemaBuild(QSqlDatabase &db, const QString &schema)> buildIfNeeded;
// Writes the program's version into the schema's setting 54.
inline std::function<bool(QSqlDatabase &db, const QString &schema)> stampVersion;
// Runs one of the builder's scripts (a resource path) statement by statement on `db`.
inline std::function<void(QSqlDatabase &db, const QString &script)> runScript;
}
