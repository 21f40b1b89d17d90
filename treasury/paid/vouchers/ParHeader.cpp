/*
 * Moves the voucher header row between its insert, browse and inactive states: a successful load
 * replaces both the stored row and the edited values, and Cancel returns to that stored row unless
 * the voucher is new.
 */
#include "treasury/paid/vouchers/ParHeader.h"

#include "core/db/SqlRun.h"

#include <QSqlQuery>
#include <QSqlRecord>

void ParHeader::Append()
{
    state_ = State::Insert;
    values_.clear();
}

bool ParHeader::load(QSqlDatabase db, const QString &where, const QVariantList &binds)
{
    QSqlQuery q(db);
    // The condition goes into the SQL text as it is, so values belong in binds. A failed query and
    // no match both return false before any member changes.
    if (!SqlRun::exec(q, QStringLiteral("SELECT * FROM par WHERE ") + where + QStringLiteral(" ORDER BY code LIMIT 1"), binds)
        || !q.next())
        return false;
    stored_.clear();
    for (int i = 0; i < q.record().count(); ++i)
        stored_.insert(q.record().fieldName(i), q.value(i));
    values_ = stored_;
    state_ = State::Browse;
    return true;
}

bool ParHeader::Locate(QSqlDatabase db, int code) { return load(db, QStringLiteral("code = ?"), {code}); }

bool ParHeader::LocateSource(QSqlDatabase db, const QString &kind, int number)
{
    return load(db, QStringLiteral("va = ? AND n_sanad = ?"), {kind, number});
}

void ParHeader::Cancel()
{
    if (state_ == State::Insert) {
        values_.clear();
        state_ = State::Inactive;
        return;
    }
    values_ = stored_;
}
