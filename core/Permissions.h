// The current user's permission flags (1 to 2,000) and the check every form calls.
#pragma once

#include <QByteArray>

extern QByteArray CurrentUserFlags;  // flag n is byte n-1; '1' granted

namespace Permissions {
// True when the current user may do what flag `flag` guards.
bool allowed(int flag);
}
