/*
 * Adds, drops and looks up table columns in PostgreSQL. Table and column names cannot be bound as
 * parameters in ALTER TABLE, so they are checked against a strict pattern before they are put into
 * the text. The four changing functions pass a statement builder to change(), which checks the
 * names, runs the result and turns a failure into a headline plus a detail.
 */
#include "core/db/TableColumns.h"

#include <QRegularExpression>
#include <functional>
#include <QSqlError>
#include <QSqlQuery>

namespace TableColumns {

namespace {

const QString kAddFailed = QStringLiteral("افزودن ستون با خطا مواجه شد");
const QString kDropFailed = QStringLiteral("حذف ستون با خطا مواجه شد");

ServiceOutcome failure(const QString &first, const QString &detail)
{
    ServiceOutcome o = ServiceOutcome::failed(first);
    o.tell(detail, NoticeKind::Error);
    return o;
}

QString refusedName(const QString &name)
{
    return QStringLiteral("نام \"%1\" براي جدول يا ستون معتبر نيست").arg(name);
}

ServiceOutcome run(QSqlDatabase db, const QString &sql, const QString &failed)
{
    QSqlQuery q(db);
    // The server's own text is preferred; an error that never reached the server has none, and
    // Qt's text is used.
    if (!q.exec(sql))
        return failure(failed, q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
    return {};
}

// Each clause starts with a space because it is appended straight to the statement.
QString defaultSql(ColumnDefault d)
{
    switch (d) {
    case ColumnDefault::EmptyText: return QStringLiteral(" DEFAULT ''");
    case ColumnDefault::Zero: return QStringLiteral(" DEFAULT 0");
    case ColumnDefault::False: return QStringLiteral(" DEFAULT false");
    case ColumnDefault::None: break;
    }
    return {};
}

// `statement` is called after both names have passed, and gets the table name ready for use,
// schema included.
ServiceOutcome change(QSqlDatabase db, const QString &column, const QString &table, bool temporary,
                      const QString &failed, const std::function<QString(const QString &)> &statement)
{
    const QString t = tableInStatement(table, temporary);
    if (t.isEmpty())
        return failure(failed, refusedName(table));
    if (!isPlainIdentifier(column))
        return failure(failed, refusedName(column));
    return run(db, statement(t), failed);
}

}

// 10485760 is PostgreSQL's upper limit for varchar; a length of 0 becomes 1.
ColumnType ColumnType::varchar(int length) { return ColumnType(QStringLiteral("varchar(%1)").arg(qBound(1, length, 10485760))); }
ColumnType ColumnType::integer() { return ColumnType(QStringLiteral("integer")); }
ColumnType ColumnType::bigint() { return ColumnType(QStringLiteral("bigint")); }
ColumnType ColumnType::numeric(int precision, int scale)
{
    // Precision is bounded first because it limits the scale: numeric(5, 8) becomes numeric(5,5).
    precision = qBound(1, precision, 1000);
    return ColumnType(QStringLiteral("numeric(%1,%2)").arg(precision).arg(qBound(0, scale, precision)));
}
ColumnType ColumnType::boolean() { return ColumnType(QStringLiteral("boolean")); }

bool isPlainIdentifier(const QString &name)
{
    // One leading character plus up to 62 more makes 63, the longest name PostgreSQL keeps by
    // default. A quote, dot or space fails the match.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// With `temporary`, "#work" becomes "pg_temp.tmp_work"; the schema keeps a permanent table of the
// same name from being hit. It is added after the check, which would refuse the dot. An empty
// result means the name was refused.
QString tableInStatement(const QString &tableName, bool temporary)
{
    QString name = tableName.trimmed();
    if (temporary) {
        if (name.startsWith(QLatin1Char('#')))
            name = QStringLiteral("tmp_") + name.mid(1);
        return isPlainIdentifier(name) ? QStringLiteral("pg_temp.") + name : QString();
    }
    return isPlainIdentifier(name) ? name : QString();
}

ServiceOutcome addTempColumn(QSqlDatabase db, const QString &column, const QString &table, const ColumnType &type,
                             ColumnDefault defaultValue, bool nullable)
{
    return change(db, column, table, true, kAddFailed, [&](const QString &t) {
        // A column that already exists counts as success and keeps its present type.
        QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3").arg(t, column, type.sql());
        // Rows already in the table need a value for a NOT NULL column, hence the default; for a
        // nullable column defaultValue is ignored.
        if (!nullable)
            sql += QStringLiteral(" NOT NULL") + defaultSql(defaultValue);
        return sql;
    });
}

ServiceOutcome dropTempColumn(QSqlDatabase db, const QString &column, const QString &table)
{
    // A column's default goes with the column.
    return change(db, column, table, true, kDropFailed,
                  [&](const QString &t) { return QStringLiteral("ALTER TABLE %1 DROP COLUMN IF EXISTS %2").arg(t, column); });
}

ServiceOutcome addColumn(QSqlDatabase db, const QString &column, const QString &table, const ColumnType &type)
{
    return change(db, column, table, false, kAddFailed, [&](const QString &t) {
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3").arg(t, column, type.sql());
    });
}

ServiceOutcome dropColumn(QSqlDatabase db, const QString &column, const QString &table)
{
    return change(db, column, table, false, kDropFailed,
                  [&](const QString &t) { return QStringLiteral("ALTER TABLE %1 DROP COLUMN IF EXISTS %2").arg(t, column); });
}

bool hasColumn(QSqlDatabase db, const QString &column, const QString &table, bool temporary)
{
    const QString t = tableInStatement(table, temporary);
    if (t.isEmpty() || !isPlainIdentifier(column))
        return false;
    QSqlQuery q(db);
    // to_regclass gives null for an unknown table, so the answer is no row instead of an error.
    // Dropped columns stay listed in pg_attribute and have to be filtered out.
    q.prepare(QStringLiteral("SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass(?) AND attname = ? AND attnum > 0 AND NOT attisdropped"));
    // Unquoted names in the ALTER statements are folded to lower case by the server, so "MyCol"
    // has to be looked up as "mycol".
    q.addBindValue(t.toLower());
    q.addBindValue(column.toLower());
    return q.exec() && q.next();
}

}
