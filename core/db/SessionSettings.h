// What every connection of the program sets once it is open: the company schema first on the
// search path, no notices, and no compiled plans.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace SessionSettings {

// `schema` must be a checked schema name (SchemaName::isSchemaName).
void apply(QSqlDatabase db, const QString &schema);

}
