/*
 * Gives the base folder with a slash appended; a non-empty override replaces the executable's
 * folder, an empty one restores it.
 */
#include "core/db/Globals.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_baseOverride;
}

QString baseDirectory()
{
    const QString dir = g_baseOverride.isEmpty() ? QCoreApplication::applicationDirPath() : g_baseOverride;
    return QDir::cleanPath(dir) + QLatin1Char('/');
}

void setBaseDirectoryForTests(const QString &folder) { g_baseOverride = folder; }

QString BaseDir;
