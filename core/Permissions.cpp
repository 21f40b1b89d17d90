/*
 * Holds the current user's flags; a number outside them is refused.
 */
#include "core/Permissions.h"

QByteArray CurrentUserFlags;

namespace Permissions {

bool allowed(int flag)
{
    return flag >= 1 && flag <= CurrentUserFlags.size() && CurrentUserFlags.at(flag - 1) == '1';
}

}
