// The goods forms' connection-local working tables (tmp_ tables on the main connection). A stand-in
// until the shared working-table helper of core/ lands; the names are program text only.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace GoodsTables {
// Drops tmp_<name> when it exists and creates it with the column list; false on a failure.
bool recreate(const QSqlDatabase &db, const QString &name, const QString &columns);
void drop(const QSqlDatabase &db, const QString &name);
}
