// Names of the data module's database connections; any unit reaches them by name.
#pragma once

#include <QSqlDatabase>
#include <QString>

// The main connection: the current company schema first on its search path. Forms, their
// temporary working tables and the procedures they call all share it (user-interface thread).
inline const QString kMainConnection = QStringLiteral("ADOConnection1");
// The registry schema hesab1 (users, permissions, the company register).
inline const QString kRegistryConnection = QStringLiteral("hesab1Connection");

inline QSqlDatabase mainConnection() { return QSqlDatabase::database(kMainConnection, false); }
inline QSqlDatabase registryConnection() { return QSqlDatabase::database(kRegistryConnection, false); }
