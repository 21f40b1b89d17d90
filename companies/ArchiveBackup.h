// The archive backup of a company (TFmain.bayegane): the schema's backup file zipped beside it.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace ArchiveBackup {

// Backs `schema` up to `file`, zips it into `file` + ".zip" and, unless `keepBackup`, removes the
// plain backup. The error text to show, empty on success.
QString archive(QSqlDatabase &db, const QString &schema, const QString &file, bool keepBackup);

}
