/*
 * Holds the logged-in user's globals, zero or empty at start.
 */
#include "core/db/CurrentUser.h"

us CurrentUser;
int CurrentUserCode = 0;
QString CurrentUserName;
int UserDefaultCoffer = 0;
