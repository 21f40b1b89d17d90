// What the program runs with for the company open now: its schema, fiscal year, trade line and
// cheque model. The data module owns the value of the company it opened and is its one writer;
// everything else reads session().
#pragma once

#include <QString>

struct Session {
    QString DbName = QStringLiteral("hesab1");   // the connected company schema, "hesab" + code
    int SoftwareType = 0;
    int InstallationMode = 1;    // 1 general, 2 insurance, 3 travel agency, 4 and 5 project contracting
    QString FiscalStartDate;
    QString FiscalEndDate;
    bool FiscalYearReadOnly = false;
    bool UseNewChequeModel = true;
    // The installation's software code ("1484": the motorcycle trade), data1/Installation.ini.
    QString SoftwareCode;
    // The trade line the car dealer's view last put aside while it had SoftwareType at 9.
    int carDealerSavedType = 0;
};

// The session of the company open now: the one of the data module that opened last, or the
// program's own before any has.
Session &session();

// For the data module: `owned` becomes the current session, starting from the values of the one
// current until now; released, the program's own takes over the values it had.
void makeSessionCurrent(Session &owned);
void releaseSession(Session &owned);
