// Record-in-use marks (table form_log_user): a form that opens a record for editing marks it, and
// other users are refused that record until the mark is released. A mark is taken atomically
// (one holder per record, by a unique key), released only by its holder, and a mark whose
// session has ended counts as free.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace RecordMarks {

// Whether a user other than `userCode`, in a live session, holds the mark of (nameForm, id).
bool heldByOther(QSqlDatabase &db, int userCode, const QString &nameForm, int id);
// The code of that other user, 0 when none holds it.
int otherHolder(QSqlDatabase &db, int userCode, const QString &nameForm, int id);
// Takes the mark of (nameForm, id) for `userCode`, replacing the user's older mark on the same
// form. False, with the older mark kept, when another user holds it.
bool take(QSqlDatabase &db, int userCode, const QString &nameForm, int id);
// Releases the user's marks on one form, or on every form.
bool release(QSqlDatabase &db, int userCode, const QString &nameForm);
bool releaseAll(QSqlDatabase &db, int userCode);

}
