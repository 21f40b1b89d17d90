// One entry of a zip archive (an .xlsx, .ods or .odt file) read back with libzip.
#pragma once

#include <QByteArray>
#include <QString>

namespace kdtest {

// The entry's bytes, or empty when the archive or the entry is missing.
QByteArray zipEntry(const QString &path, const char *name);

}
