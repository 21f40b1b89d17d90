// Running one statement with bound values: prepared, every value bound in order, the server's
// error text handed back. The lookups and balances of the main window use it. A statement text
// is prepared once per connection and run again by name afterwards (one round trip instead of
// three); KD_SQL_ONE_SHOT=1 in the environment prepares every run afresh, for the benches.
#pragma once

#include <QSqlDatabase>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace SqlRun {

// Prepares and runs `sql` on `q` with `binds`; false with the server's text in *error.
bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds = {}, QString *error = nullptr);
// The same on a fresh query of `db`.
bool exec(QSqlDatabase &db, const QString &sql, const QVariantList &binds = {}, QString *error = nullptr);
// A statement with no values kept prepared all the same, so that it is planned once per
// connection, working tables or not: each column of its rows must have its type written in it.
bool execKept(QSqlQuery &q, const QString &sql, QString *error = nullptr);
// The same with values.
bool execKept(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error = nullptr);
// Statements with no values sent ahead of a statement and behind it in the same round trip: the
// BEGIN of a transaction and its COMMIT, for instance.
struct Around {
    QStringList before, after;
};
// `sql` kept prepared as execKept, its values bound as parameters, with `around`'s statements
// sent in one round trip (libpq's pipeline; one after another as a fallback while a query of the
// driver still streams). Every row into *rows, whole: texts, numbers (numeric as `precision`
// says), truth values, dates, times and bytes as the driver gives them, anything else as text.
// The values go as the driver writes them (a date and time in ISO with its zone). False at
// the first statement that fails, with the server's text in *error as the driver words it; the
// statements after it are not run. All is sent before any answer is read: for answers of a few
// rows (the connection's buffers hold them meanwhile).
bool execKeptRows(QSqlDatabase db, const QString &sql, const QVariantList &binds, QList<QVariantList> *rows, QString *error = nullptr,
                  const Around &around = {}, QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble);
// The first `columns` values of the current row of `q`.
QVariantList rowValues(const QSqlQuery &q, int columns);
// The first column of the first row; an invalid value when there is no row or the statement fails.
QVariant scalar(QSqlDatabase &db, const QString &sql, const QVariantList &binds = {}, QString *error = nullptr);
// Every row read whole, numbers at full precision (statements that follow on the same
// connection would find a result still streaming in their way).
bool records(QSqlDatabase db, const QString &sql, const QVariantList &binds, QList<QSqlRecord> *rows, QString *error = nullptr);

}
