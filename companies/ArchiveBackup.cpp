/*
 * Turns a company schema into a zip archive in two stages: archive has the schema backed up to a
 * plain file, then hands that file to zipFiles. Errors travel back as display text from archive
 * and as a bare false from zipFiles.
 */
#include "companies/ArchiveBackup.h"
#include "schema/CompanySchemas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace ArchiveBackup {

namespace {

QString failure() { return QStringLiteral("تهيه نسخه پشتيبان با خطا مواجه شد"); }

}

bool zipFiles(const QStringList &files, const QString &zipPath)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &err);
    if (!za)
        return false;
    for (const QString &file : files) {
        if (!QFileInfo(file).isFile())
            continue;
        zip_source_t *src = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
        const zip_int64_t index =
            src ? zip_file_add(za, QFileInfo(file).fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) != 0) {
            // Once zip_file_add succeeds the archive owns the source. It is freed by hand only
            // when the adding failed; after a failed compression setting, zip_discard releases it.
            if (src && index < 0)
                zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // The entries are read from their files only now: the files must stay until the close.
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive handle open, so it still has to be discarded.
        zip_discard(za);
        return false;
    }
    return true;
}

QString archive(QSqlDatabase &db, const QString &schema, const QString &file, bool keepBackup)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const ServiceOutcome backup = CompanySchemas::backupSchema(db, schema, file);
    if (!backup) {
        QFile::remove(file);
        return backup.notices.isEmpty() ? failure() : backup.notices.first().text;
    }
    const QString zipPath = file + QStringLiteral(".zip");
    // A stale archive of the same name would be updated, not replaced: this one holds one backup.
    QFile::remove(zipPath);
    if (!zipFiles({file}, zipPath))
        return failure();
    if (!keepBackup)
        QFile::remove(file);
    return {};
}

}
