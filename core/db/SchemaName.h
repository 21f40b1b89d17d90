// Checked names: the only way a schema or table name reaches the text of a statement (names
// cannot be bound as parameters). A company schema is "hesab" followed by digits.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace SchemaName {

// "hesab" followed by digits: the registry hesab1 or a company.
bool isSchemaName(const QString &schema);
// A plain lower-case identifier as program code writes table and column names.
bool isIdentifier(const QString &name);
// "<schema>.<table>" from a checked schema and table name; empty when either is not one.
QString table(const QString &schema, const QString &table);
// Whether the schema exists in the connected database.
bool exists(QSqlDatabase &db, const QString &schema);

}
