/*
 * Binds the marks kept by RecordMarks to the main connection and the current user's code, so a
 * form passes just its name and a record number.
 */
#include "core/db/UserMarks.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/RecordMarks.h"

bool TUserMarks::check_is_user_use(const QString &name_form, int ID)
{
    QSqlDatabase db = mainConnection();
    return RecordMarks::heldByOther(db, CurrentUserCode, name_form, ID);
}

bool TUserMarks::add_user_use(const QString &name_form, int ID)
{
    QSqlDatabase db = mainConnection();
    return RecordMarks::take(db, CurrentUserCode, name_form, ID);
}

void TUserMarks::remove_user_use(const QString &name_form)
{
    QSqlDatabase db = mainConnection();
    RecordMarks::release(db, CurrentUserCode, name_form);
}

void TUserMarks::remove_all_user_us()
{
    QSqlDatabase db = mainConnection();
    RecordMarks::releaseAll(db, CurrentUserCode);
}

bool TUserMarks::take_user_use(const QString &name_form, int ID, const QString &refusal, int kind)
{
    // No separate check goes first: taking the mark is itself the test, which leaves no gap
    // between the two.
    if (add_user_use(name_form, ID))
        return true;
    Tell::show(refusal, kind);
    return false;
}
