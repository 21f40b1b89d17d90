/*
 * Lets a test change what the program reads as settings and user rights: settings through the
 * database, rights directly in the global flag string.
 */
#include "support/SettingsAndFlags.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"

#include <gtest/gtest.h>

namespace kdtest {

void setSetting(int code, const QString &value, const QString &share)
{
    QSqlDatabase db = mainConnection();
    QString error;
    // A null share leaves the stored share alone; an empty but non-null one overwrites it.
    const QString statement = share.isNull()
        ? QStringLiteral("INSERT INTO setting (code, name) VALUES (?, ?) ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name")
        : QStringLiteral("INSERT INTO setting (code, name, share) VALUES (?, ?, ?) "
                         "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share");
    QVariantList values{code, value};
    if (!share.isNull())
        values << share;
    EXPECT_TRUE(SqlRun::exec(db, statement, values, &error)) << error.toStdString();
    TSettings::resetSettingsCache();
}

void setFlag(int n, bool on)
{
    // Padding makes index n - 1 exist for n from 1 to kFlagCount.
    if (CurrentUserFlags.size() < Permissions::kFlagCount)
        CurrentUserFlags = CurrentUserFlags.leftJustified(Permissions::kFlagCount, '0');
    // An inverted flag turned on is stored as '0', turned off as '1'.
    CurrentUserFlags[n - 1] = (on != Permissions::inverted(n)) ? '1' : '0';
}

void setFlags(const QList<int> &flags, bool on)
{
    for (int n : flags)
        setFlag(n, on);
}

}
