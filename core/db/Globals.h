// Run-wide values shared by every subsystem (base folder, registry schema). The
// connection settings are one value of the data module (Tdata::settings()).
#pragma once

#include <QString>

// Folder of the executable, with a trailing slash; every file path of the program is built on it.
extern QString BaseDir;
// The installation folder: the executable's folder, or the folder a test gives.
QString baseDirectory();
void setBaseDirectoryForTests(const QString &folder);

// The company's schema, fiscal year, trade line and cheque model: session() (core/db/Session.h).
#include "core/db/Session.h"

// The registry schema.
inline const QString kRegistrySchema = QStringLiteral("hesab1");
