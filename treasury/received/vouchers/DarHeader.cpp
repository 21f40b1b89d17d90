/*
 * Moves the header between an empty new row and a stored one, keeping the values last read in
 * stored_ so that edits in values_ can be undone.
 */
#include "treasury/received/vouchers/DarHeader.h"

#include "core/db/SqlRun.h"

#include <QSqlQuery>
#include <QSqlRecord>

void DarHeader::Append()
{
    state_ = State::Insert;
    values_.clear();
}

bool DarHeader::Locate(QSqlDatabase db, int code)
{
    // On failure nothing has changed yet: values and state stay as they were.
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT * FROM dar WHERE code = ?"), {code}) || !q.next())
        return false;
    stored_.clear();
    for (int i = 0; i < q.record().count(); ++i)
        stored_.insert(q.record().fieldName(i), q.value(i));
    values_ = stored_;
    state_ = State::Browse;
    return true;
}

void DarHeader::Cancel()
{
    // A new row has no stored copy to return to, so it is dropped.
    if (state_ == State::Insert) {
        values_.clear();
        state_ = State::Inactive;
        return;
    }
    values_ = stored_;
}
