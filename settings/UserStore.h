// Reading and writing the users of userk: the registry schema the login reads, password storage.
#pragma once

#include <QString>

class QSqlDatabase;

namespace UserStore {
// The schema whose userk the login reads: the configured default company schema, else hesab1.
QString loginSchema();
// The company code of that schema: its digits, or the active company of hesab1's fo.
int loginCompanyCode();
// Stores the salted hash of `password` as the user's pass in the given schemas' userk (each a
// checked "hesab<n>" name), in one transaction. False when hashing or a write failed.
bool setPassword(int userCode, const QString &password, const QStringList &schemas);
// True when `password` checks against the user's stored password in the login schema.
bool passwordMatches(int userCode, const QString &password);
}
