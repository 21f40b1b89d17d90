// Bound statements of the issued-cheque classes: one fresh query per statement.
#pragma once

#include "core/db/SqlRun.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace PaidSql {

// Runs `sql` with `args` bound in order; false with the server's text in `error`.
inline bool exec(QSqlQuery &q, const QString &sql, const QVariantList &args, QString *error = nullptr)
{
    q.setForwardOnly(true);
    return SqlRun::exec(q, sql, args, error);
}

inline bool run(QSqlDatabase db, const QString &sql, const QVariantList &args, QString *error = nullptr)
{
    QSqlQuery q(db);
    return exec(q, sql, args, error);
}

// The first column of the first row; an invalid value when there is none or the statement failed.
inline QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &args, bool *ok = nullptr)
{
    QSqlQuery q(db);
    const bool done = exec(q, sql, args);
    if (ok)
        *ok = done;
    return done && q.next() ? q.value(0) : QVariant();
}

inline QVariant nullIfZero(qint64 v) { return v ? QVariant(v) : QVariant(QMetaType(QMetaType::LongLong)); }

}
