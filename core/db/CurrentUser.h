// The logged-in user, set by the login: 0 and empty until then.
#pragma once

#include <QString>

// Record `us` of the logged-in user. Its permission flags are CurrentUserFlags (core/Permissions.h);
// the stored password (`ramz`) is deliberately not kept in memory.
struct us {
    QString name;                // nameuser, at most 20 characters
    QString se;                  // semat (title), at most 20 characters
    int Code = 0;                // codeuser
    bool Taf2Person = false;     // setting 409
    bool Taf2PersonEjbar = false;// setting 369
    bool Taf2float = false;      // setting 333
    bool Taf2coffer = false;     // setting 407
    bool Taf2cofferEjbar = false;// setting 408
    int DefCoffer = 0;           // Found
    bool DefCofferAccess = false;// flag 521
    bool KalaExit = false;       // setting 410
    int KalaExitCode = 0;        // setting 411, 0 when not a number
    int RememberDays = 0;        // Days
    QString sec;
};

extern us CurrentUser;
extern int CurrentUserCode;      // CurrentUser.Code
extern QString CurrentUserName;  // CurrentUser.name
extern int UserDefaultCoffer;    // the user's default cash box (Found)
