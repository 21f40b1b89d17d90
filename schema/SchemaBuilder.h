// Builds a schema from the .sql resources under :/schema, statement by statement.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct SchemaRunResult {
    int statements = 0;
    int failures = 0;
    QStringList failedStatements;
    bool ok() const { return failures == 0; }
};

class SchemaBuilder {
public:
    // Runs the company scripts in `schema`, and first the registry scripts when it is the registry.
    // Each statement runs on its own: a failing one is logged with its text and the rest go on.
    static SchemaRunResult build(QSqlDatabase &db, const QString &schema);

    // The statements of one script: split at top-level semicolons (quotes, dollar quotes and
    // comments respected), blank statements dropped.
    static QStringList splitStatements(const QString &sql);
    // The scripts of one folder of :/schema, in name order.
    static QStringList scripts(const QString &folder);
};
