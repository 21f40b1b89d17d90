/*
 * Gives the two login globals their single definition and storage.
 */
#include "core/CurrentUser.h"

int CurrentUserCode = 0;
QString CurrentUserName;
