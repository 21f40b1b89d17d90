// Numbered settings and the logged-in user's permission flags for tests, a line each.
#pragma once

#include <QList>
#include <QString>

namespace kdtest {

// Writes the setting's value (and its share, the second column some settings keep, when given)
// into table setting and drops the settings cache.
void setSetting(int code, const QString &value, const QString &share = QString());
// Makes Permissions::allowed(n) give `on` (inverted flags stored the other way).
void setFlag(int n, bool on = true);
void setFlags(const QList<int> &flags, bool on = true);

}
