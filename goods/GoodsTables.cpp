/*
 * Drops and creates the tmp_ working tables, after checking the name and the calling thread.
 */
#include "goods/GoodsTables.h"
#include "core/db/TextLog.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QCoreApplication>

namespace {
bool goodsTableNameUsable(const QString &name)
{
    // The name becomes part of the SQL text, where it cannot be bound, so only lower-case letters,
    // digits and underscores pass. Calls off the application's main thread are refused as well.
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]*$"));
    return plain.match(name).hasMatch() && QThread::currentThread() == QCoreApplication::instance()->thread();
}
}

namespace GoodsTables {

bool recreate(const QSqlDatabase &db, const QString &name, const QString &columns)
{
    if (!goodsTableNameUsable(name))
        return false;
    QSqlQuery q(db);
    // The pg_temp prefix limits the drop to this session's temporary tables, so a permanent table
    // of the same name is untouched.
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_%1").arg(name))
        || !q.exec(QStringLiteral("CREATE TEMP TABLE tmp_%1 (%2)").arg(name, columns))) {
        writeTextLog(QStringLiteral("tmp_") + name, q.lastError().text());
        return false;
    }
    return true;
}

void drop(const QSqlDatabase &db, const QString &name)
{
    if (!goodsTableNameUsable(name))
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_%1").arg(name));
}

}
