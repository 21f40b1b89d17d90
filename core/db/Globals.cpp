#include "core/db/Globals.h"

QString BaseDir;
QString DbServer;
int DbPort = 0;
QString DbUser = QStringLiteral("sa");
QString DbPassword;
QString DbDatabase = QStringLiteral("kavordusem");
QString DbName = QStringLiteral("hesab1");
QString LockServerAddress;
QString DefaultDataBaseText;
int SoftwareType = 0;
int InstallationMode = 1;
QString FiscalStartDate;
QString FiscalEndDate;
bool FiscalYearReadOnly = false;
bool UseNewChequeModel = true;
