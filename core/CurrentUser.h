// The logged-in user, set by the login: 0 and empty until then.
#pragma once

#include <QString>

extern int CurrentUserCode;
extern QString CurrentUserName;
