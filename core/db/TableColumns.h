// Adding and dropping one column of a table only when it is missing or present: a permanent
// table of the company schema, or a working table of the connection ("#Name" is tmp_Name in the
// connection's temporary schema). Names are checked as plain identifiers and written unquoted,
// so they fold to lower case like the names of every other statement; types and defaults are
// the program's own constants.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QString>

namespace TableColumns {

// A column type the program writes; only these constructors make one.
class ColumnType {
public:
    static ColumnType varchar(int length);
    static ColumnType nvarchar(int length) { return varchar(length); }
    static ColumnType integer();
    static ColumnType bigint();
    static ColumnType numeric(int precision, int scale);
    static ColumnType boolean();
    const QString &sql() const { return sql_; }

private:
    explicit ColumnType(QString sql) : sql_(std::move(sql)) {}
    QString sql_;
};

// The default a not-null column is declared with.
enum class ColumnDefault { None, EmptyText, Zero, False };

// A plain identifier: a letter or underscore, then letters, digits or underscores, at most 63.
bool isPlainIdentifier(const QString &name);
// The table as a statement names it: "#Name" becomes pg_temp.tmp_Name; empty when not plain.
QString tableInStatement(const QString &tableName, bool temporary);

// Each runs its test and its change as one statement; the outcome fails with the routine's two
// messages (the kind of work, then the server's own text) when the name is refused or the
// statement fails.
ServiceOutcome addTempColumn(QSqlDatabase db, const QString &column, const QString &table, const ColumnType &type,
                             ColumnDefault defaultValue, bool nullable);
ServiceOutcome dropTempColumn(QSqlDatabase db, const QString &column, const QString &table);
ServiceOutcome addColumn(QSqlDatabase db, const QString &column, const QString &table, const ColumnType &type);
ServiceOutcome dropColumn(QSqlDatabase db, const QString &column, const QString &table);

// Whether the table has the column, under the folded names.
bool hasColumn(QSqlDatabase db, const QString &column, const QString &table, bool temporary);

}
