// Run-wide values shared by every subsystem (base folder, company, fiscal year, trade line). The
// connection settings are one value of the data module (Tdata::settings()).
#pragma once

#include <QString>

// Folder of the executable, with a trailing slash; every file path of the program is built on it.
extern QString BaseDir;
// The installation folder: the executable's folder, or the folder a test gives.
QString baseDirectory();
void setBaseDirectoryForTests(const QString &folder);

extern QString DbName;          // the connected company schema, "hesab" + code

extern int SoftwareType;
extern int InstallationMode;    // 1 general, 2 insurance, 3 travel agency, 4 and 5 project contracting
extern QString FiscalStartDate;
extern QString FiscalEndDate;
extern bool FiscalYearReadOnly;
extern bool UseNewChequeModel;

// The registry schema.
inline const QString kRegistrySchema = QStringLiteral("hesab1");
