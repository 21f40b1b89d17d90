// Shared set-up of the schema tests: a fresh database (empty, or for BuiltSchemaTest the run's
// built company), the error log in a folder of its own, and a look at a schema's catalogue.
#pragma once

#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SchemaTest : public ::testing::Test {
protected:
    explicit SchemaTest(kdtest::Contents contents = kdtest::Contents::Empty) : database(contents) {}
    void SetUp() override;
    void TearDown() override;

    // Builds `schema` (and the registry) to the program's version, as the data module does.
    void buildCurrent(const QString &schema);
    // Tables, columns with their types, nullability and defaults, identities, keys and indexes,
    // and routines of `schema`, one sorted line each; independent of column order.
    QStringList catalogue(const QString &schema) const;
    // pg_dump --schema-only of `schema`.
    QString dumpSchemaOnly(const QString &schema) const;
    QString errorLog() const;
    // The lines only one of two catalogues has, marked "-" (first) and "+" (second); empty when equal.
    static QString catalogueDifference(const QStringList &first, const QStringList &second);

    kdtest::TestDatabase database;
    QSqlDatabase db;   // the main connection
    QTemporaryDir baseDir;
};

// The registry and company 1 built already: for the tests that build or use other schemas beside them.
class BuiltSchemaTest : public SchemaTest {
protected:
    BuiltSchemaTest() : SchemaTest(kdtest::Contents::Company) {}
};


