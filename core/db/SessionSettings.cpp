#include "core/db/SessionSettings.h"

#include <QSqlQuery>

namespace SessionSettings {

void apply(QSqlDatabase db, const QString &schema)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET search_path TO %1, public").arg(schema));
    // The working tables are dropped "IF EXISTS" before each use: no notice for every one of them.
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // Lists and reports read working tables the planner has no figures for: compiling a plan it
    // misjudges as long costs more than running the statement.
    q.exec(QStringLiteral("SET jit TO off"));
}

}
