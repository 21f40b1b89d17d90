// Run-wide values shared by every subsystem (connection settings, base folder, fiscal year).
#pragma once

#include <QString>

// Folder of the executable, with a trailing slash; every file path of the program is built on it.
extern QString BaseDir;
// The installation folder: the executable's folder, or the folder a test gives.
QString baseDirectory();
void setBaseDirectoryForTests(const QString &folder);

// Connection settings read from data1/Options.ini.
extern QString DbServer;        // empty: the embedded cluster in data1/
extern int DbPort;              // 0: the default port
extern QString DbUser;
extern QString DbPassword;      // decoded; never written or logged in clear
extern QString DbDatabase;      // the PostgreSQL database of the installation
extern QString DbName;          // the connected company schema, "hesab" + code
extern QString LockServerAddress;
extern QString DefaultDataBaseText;

extern int SoftwareType;
extern int InstallationMode;    // 1 general, 2 insurance, 3 travel agency, 4 and 5 project contracting
extern QString FiscalStartDate;
extern QString FiscalEndDate;
extern bool FiscalYearReadOnly;
extern bool UseNewChequeModel;

// The registry schema.
inline const QString kRegistrySchema = QStringLiteral("hesab1");
