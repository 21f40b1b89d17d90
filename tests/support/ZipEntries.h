// One entry of a zip archive (an .xlsx, .ods or .odt file) read back with libzip.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kdtest {

// The entry's bytes, or empty when the archive or the entry is missing.
QByteArray zipEntry(const QString &path, const char *name);

// The entries of an archive in their stored order: name as stored, compression method (8 is
// deflate) and uncompressed size. Empty when the archive cannot be read.
struct ZipEntryInfo {
    QString name;
    int method = -1;
    qint64 size = 0;
};
QList<ZipEntryInfo> zipEntries(const QString &path);

}
