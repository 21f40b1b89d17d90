// The archive backup of a company (TFmain.bayegane): the schema's backup file zipped beside it.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace ArchiveBackup {

// Backs `schema` up to `file`, zips it into `file` + ".zip" and, unless `keepBackup`, removes the
// plain backup once the archive is closed. The error text to show, empty on success. A failed
// zip keeps the plain backup (it is then the only copy).
QString archive(QSqlDatabase &db, const QString &schema, const QString &file, bool keepBackup);

// Writes `files` into the zip archive `zipPath`, each under its bare file name, deflated at level
// 6, without a password; an archive of that name is updated (entries of the same name replaced).
// A listed file that does not exist adds no entry. False when the archive could not be written.
bool zipFiles(const QStringList &files, const QString &zipPath);

}
