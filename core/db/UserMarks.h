// Record-in-use marks as the main window offers them: on the main connection, for the current user.
#pragma once

#include "core/values/Tell.h"

#include <QString>

// The main window's operations, on the main connection for the current user.
class TUserMarks {
public:
    static bool check_is_user_use(const QString &name_form, int ID);
    // False when another user holds the mark (nothing is taken then).
    static bool add_user_use(const QString &name_form, int ID);
    static void remove_user_use(const QString &name_form);
    static void remove_all_user_us();
    // Check and mark in one step: when another user holds the record, shows `refusal` (the
    // form's own message) and returns false.
    static bool take_user_use(const QString &name_form, int ID, const QString &refusal, int kind = mtWarning);
};
