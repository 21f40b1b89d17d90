/*
 * Takes, checks and releases the current user's marks on records, kept by form name and record
 * number, by handing each call to RecordMarks on the main connection.
 */
#include "core/FmainRecordMarks.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/RecordMarks.h"

bool TFmainRecordMarks::check_is_user_use(const QString &name_form, int ID)
{
    QSqlDatabase db = mainConnection();
    return RecordMarks::heldByOther(db, CurrentUserCode, name_form, ID);
}

bool TFmainRecordMarks::add_user_use(const QString &name_form, int ID)
{
    QSqlDatabase db = mainConnection();
    return RecordMarks::take(db, CurrentUserCode, name_form, ID);
}

void TFmainRecordMarks::remove_user_use(const QString &name_form)
{
    QSqlDatabase db = mainConnection();
    RecordMarks::release(db, CurrentUserCode, name_form);
}

void TFmainRecordMarks::remove_all_user_us()
{
    QSqlDatabase db = mainConnection();
    RecordMarks::releaseAll(db, CurrentUserCode);
}

// The attempt to take the mark is itself the test. Calling check_is_user_use first would leave a
// gap in which another user could take it.
bool TFmainRecordMarks::take_user_use(const QString &name_form, int ID, const QString &refusal, int kind)
{
    if (add_user_use(name_form, ID))
        return true;
    FarsiShowMessage(refusal, kind);
    return false;
}
