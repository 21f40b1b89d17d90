/*
 * Screens a chosen password after trimming.
 */
#include "settings/PasswordRules.h"

namespace PasswordRules {

bool acceptable(const QString &password)
{
    const QString t = password.trimmed();
    if (t.isEmpty())
        return false;
    bool isNumber = false;
    // "00" parses to 0 and fails; "0a" passes.
    const qlonglong v = t.toLongLong(&isNumber);
    return !(isNumber && v == 0);
}

}
