/*
 * Manages one form's temporary table on the main connection: making, filling, watching and
 * dropping it. The operations that change it first pass usable(), which clears the last error and
 * checks name, thread and connection; create and createAs reach it through drop(). created_ and
 * kept_ tell the destructor what to do: a table from create or createAs goes with its owner, one
 * from createOrEmpty stays. One sequence in the temporary schema counts the changes of all watched
 * tables.
 */
#include "core/db/WorkingTable.h"
#include "core/db/Connections.h"
#include "core/db/TextLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariantList>

WorkingTable::WorkingTable(const QString &name)
{
    // A refused name leaves table_ empty, which usable() then reports at the first operation.
    if (validName(name))
        table_ = QStringLiteral("tmp_") + name.toLower();
}

WorkingTable::~WorkingTable()
{
    // The same conditions as in usable() are tested here first, so an owner that goes after the
    // application or the connection does not log an error.
    if (created_ && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()
        && mainConnection().isOpen() && !kept_)
        drop();
}

bool WorkingTable::validName(const QString &name)
{
    // 63 bytes is the server's limit; the prefix takes four.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,58}$"));
    return re.match(name).hasMatch();
}

bool WorkingTable::usable()
{
    error_.clear();
    if (table_.isEmpty())
        error_ = QStringLiteral("working table: refused name");
    else if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        error_ = QStringLiteral("working table %1: only the user-interface thread uses working tables").arg(table_);
    else if (!mainConnection().isOpen())
        error_ = QStringLiteral("working table %1: the main connection is not open").arg(table_);
    if (!error_.isEmpty())
        writeTextLog(QStringLiteral("WorkingTable"), error_);
    return error_.isEmpty();
}

bool WorkingTable::drop()
{
    if (!usable())
        return false;
    QSqlQuery q(mainConnection());
    // pg_temp: only this connection's own table, never a permanent one of the same name.
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(table_))) {
        error_ = q.lastError().text();
        return false;
    }
    // Both flags are reset, so a table that was kept and is then made again with create() is
    // dropped with its owner.
    created_ = false;
    kept_ = false;
    return true;
}

bool WorkingTable::create(const QString &columns)
{
    if (!drop())
        return false;
    QSqlQuery q(mainConnection());
    if (!q.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(table_, columns))) {
        error_ = q.lastError().text();
        writeTextLog(QStringLiteral("WorkingTable"), error_);
        return false;
    }
    created_ = true;
    return true;
}

bool WorkingTable::createOrEmpty(const QString &columns)
{
    if (!usable())
        return false;
    // The shape is kept as the table's comment; a table of another shape (or none) is made anew.
    const QString shape = QStringLiteral("shape:")
        + QString::fromLatin1(QCryptographicHash::hash(columns.toUtf8(), QCryptographicHash::Md5).toHex());
    // All in one round trip. A missing table has a null comment, which differs from the shape and
    // leads to the making branch. The shape is a hash of the exact column text, so one more space
    // in it also makes the table anew. Up to 1048576 bytes the rows are deleted, and setval(...,
    // 1, false) makes the next identity value 1, as RESTART IDENTITY does for the truncated one.
    const QString body = QStringLiteral(
        "DO $kdwt$ DECLARE c record; BEGIN "
        "IF obj_description(to_regclass('pg_temp.%1'), 'pg_class') IS NOT DISTINCT FROM '%2' THEN "
        "  IF pg_relation_size('pg_temp.%1') > 1048576 THEN TRUNCATE pg_temp.%1 RESTART IDENTITY; "
        "  ELSE "
        "    DELETE FROM pg_temp.%1; "
        "    FOR c IN SELECT a.attname FROM pg_attribute a WHERE a.attrelid = 'pg_temp.%1'::regclass "
        "             AND a.attidentity <> '' LOOP "
        "      PERFORM setval(pg_get_serial_sequence('pg_temp.%1', c.attname), 1, false); "
        "    END LOOP; "
        "  END IF; "
        "ELSE "
        "  DROP TABLE IF EXISTS pg_temp.%1; "
        "  CREATE TEMP TABLE %1 (%3); "
        "  COMMENT ON TABLE pg_temp.%1 IS '%2'; "
        "END IF; END $kdwt$").arg(table_, shape, columns);
    QSqlQuery q(mainConnection());
    if (!q.exec(body)) {
        error_ = q.lastError().text();
        writeTextLog(QStringLiteral("WorkingTable"), error_);
        return false;
    }
    created_ = true;
    // Set for a new table as for an emptied one; it keeps the destructor from dropping the table.
    kept_ = true;
    return true;
}

bool WorkingTable::watch()
{
    if (!usable())
        return false;
    QSqlQuery q(mainConnection());
    // The connection's change count is a sequence of its own; making the watch counts as a change.
    if (!q.exec(QStringLiteral("CREATE TEMP SEQUENCE IF NOT EXISTS kd_working_table_changes; "
                               "CREATE OR REPLACE TRIGGER working_table_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE "
                               "ON pg_temp.%1 FOR EACH STATEMENT EXECUTE FUNCTION working_table_changed(); "
                               "SELECT nextval('pg_temp.kd_working_table_changes')").arg(table_))) {
        error_ = q.lastError().text();
        writeTextLog(QStringLiteral("WorkingTable"), error_);
        return false;
    }
    return true;
}

QString WorkingTable::changesSql()
{
    // to_regclass gives null, not an error, when the sequence does not exist yet, and COALESCE
    // turns that into -1.
    return QStringLiteral("COALESCE(pg_sequence_last_value(to_regclass('pg_temp.kd_working_table_changes')), -1)");
}

qint64 WorkingTable::changes()
{
    QSqlQuery q(mainConnection());
    // A failed query also reads as -1, the same as before the first watch.
    if (!q.exec(QStringLiteral("SELECT ") + changesSql()) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool WorkingTable::createAs(const QString &select)
{
    if (!drop())
        return false;
    QSqlQuery q(mainConnection());
    // Both texts go in through one arg() call, so a percent sign with a digit inside the query is
    // not taken for a placeholder.
    if (!q.exec(QStringLiteral("CREATE TEMP TABLE %1 AS %2").arg(table_, select))) {
        error_ = q.lastError().text();
        writeTextLog(QStringLiteral("WorkingTable"), error_);
        return false;
    }
    created_ = true;
    return true;
}

bool WorkingTable::insert(const QString &select, const QVariantList &values)
{
    if (!usable())
        return false;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("INSERT INTO pg_temp.%1 %2").arg(table_, select));
    // The values are bound by position and must follow the order of the ? marks in `select`.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        error_ = q.lastError().text();
        writeTextLog(QStringLiteral("WorkingTable"), error_);
        return false;
    }
    return true;
}

bool WorkingTable::exists() const
{
    if (table_.isEmpty() || !mainConnection().isOpen())
        return false;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    // The pg_temp prefix keeps a permanent table of the same name from counting.
    q.addBindValue(QStringLiteral("pg_temp.") + table_);
    return q.exec() && q.next() && q.value(0).toBool();
}
