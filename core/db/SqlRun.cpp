#include "core/db/SqlRun.h"

#include <QSqlError>

namespace SqlRun {

bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error)
{
    // A statement with no values runs as it is: one round trip, where a prepared one takes three
    // (prepare, execute, deallocate).
    bool ok = binds.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !binds.isEmpty()) {
        for (const QVariant &v : binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

bool exec(QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(db);
    return exec(q, sql, binds, error);
}

QVariant scalar(QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(db);
    if (exec(q, sql, binds, error) && q.next())
        return q.value(0);
    return {};
}

bool records(QSqlDatabase db, const QString &sql, const QVariantList &binds, QList<QSqlRecord> *rows, QString *error)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!exec(q, sql, binds, error))
        return false;
    while (q.next())
        rows->append(q.record());
    return true;
}

}
