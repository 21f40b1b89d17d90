// Builds a schema from the .sql resources under :/schema, statement by statement.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct SchemaRunResult {
    int statements = 0;
    int failures = 0;
    QStringList failedStatements;
    // Changes that stored rows did not fit, first reported by this run (the columns kept their type).
    QStringList misfits;
    bool ok() const { return failures == 0; }
};

class SchemaBuilder {
public:
    // Runs the company scripts in `schema`; for the registry, the registry scripts too, both
    // folders merged in number order (so a registry script can alter a company table).
    // Creates the schema when missing. Each statement runs on its own: a failing one is logged
    // with its text and the rest go on. The connection's search path is restored afterwards.
    static SchemaRunResult build(QSqlDatabase &db, const QString &schema);

    // A schema name that may reach SQL: "hesab" followed by digits.
    static bool isSchemaName(const QString &schema);

    // The statements of one script: split at top-level semicolons (quotes, dollar quotes and
    // comments respected), blank statements dropped.
    static QStringList splitStatements(const QString &sql);

    // Every script compiled in under :/schema, as paths relative to it ("company/000_helpers.sql").
    static QStringList compiledScripts();
    // The scripts of one folder of :/schema (its subfolders included), in the order they run.
    static QStringList scripts(const QString &folder);
    // The scripts that build `schema`, in the order they run: company/ for every schema, merged
    // by number with registry/ for the registry.
    static QStringList scriptsFor(const QString &schema);
    // What keeps `scripts` (relative paths as compiledScripts gives them) from running in one
    // order: a script outside company/, registry/ and log/ (the builder would never run it), a
    // company or registry script whose name does not start with three digits and "_", two of
    // them with the same number. One line each; empty when the scripts are sound. build() runs
    // nothing while the compiled-in scripts have such a fault. log/ holds the log database's
    // table, which the audit writer creates there.
    static QStringList orderFaults(const QStringList &scripts);
};
