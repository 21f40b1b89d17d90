// Invoice numbers over the stored invoices fact and the deleted ones del_fac. Plain numbers have
// at most six digits; a series number is its prefix followed by a six-digit counter.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace FactorNumbers {

constexpr qint64 kCounterLimit = 999999;   // counters of a series run from 000001 to 999999

bool isStored(QSqlDatabase &db, qint64 number);
bool isDeleted(QSqlDatabase &db, qint64 number);
// The largest stored number of at most six digits; 0 when none.
qint64 largestPlain(QSqlDatabase &db);
// The largest stored counter of the series (its last six digits); 0 when none.
qint64 largestCounter(QSqlDatabase &db, qint64 prefix);
// The largest stored number (any shape); 0 when none.
qint64 largest(QSqlDatabase &db);
// First number above n (at or above with `inclusive`) that no stored invoice has.
qint64 firstFree(QSqlDatabase &db, qint64 n, bool inclusive);
// The largest stored number plus one, skipping deleted numbers unless `reuseDeleted`.
qint64 nextOverAll(QSqlDatabase &db, bool reuseDeleted);
// The prefix digits of the kind-2 series row with that id; empty when none.
QString seriesNumberById(QSqlDatabase &db, const QString &id);
// Whether a kind-2 series row has that number (compared as a number).
bool seriesExists(QSqlDatabase &db, qint64 prefix);
// The prefix of the logged-in user's own series when its number is 1 or more; empty otherwise.
QString userSeries(QSqlDatabase &db, int userCode);
// prefix followed by the counter padded to six digits; the counter alone without a prefix.
QString compose(const QString &prefix, qint64 counter);

}
