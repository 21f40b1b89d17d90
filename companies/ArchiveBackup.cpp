#include "companies/ArchiveBackup.h"
#include "schema/CompanySchemas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace ArchiveBackup {

namespace {

QString failure() { return QStringLiteral("تهيه نسخه پشتيبان با خطا مواجه شد"); }

bool zipFile(const QString &file, const QString &zipPath)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    zip_source_t *src = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
    if (!src || zip_file_add(za, QFileInfo(file).fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        zip_discard(za);
        return false;
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

}

QString archive(QSqlDatabase &db, const QString &schema, const QString &file, bool keepBackup)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    const ServiceOutcome backup = CompanySchemas::backupSchema(db, schema, file);
    if (!backup) {
        QFile::remove(file);
        return backup.notices.isEmpty() ? failure() : backup.notices.first().text;
    }
    const bool zipped = zipFile(file, file + QStringLiteral(".zip"));
    if (!keepBackup)
        QFile::remove(file);
    if (!zipped) {
        QFile::remove(file + QStringLiteral(".zip"));
        return failure();
    }
    return {};
}

}
