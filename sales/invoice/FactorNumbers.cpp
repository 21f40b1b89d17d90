/*
 * Looks up which invoice numbers are taken or free, resolves series to their prefixes and builds a
 * number from prefix and counter. A series number usually comes about in that order:
 * seriesNumberById or userSeries gives the prefix, largestCounter the last counter, and compose
 * joins the prefix with the next one. The functions only read and keep no state, so two users
 * asking at the same moment can get the same answer. The split at one million in largestCounter
 * has to match the six-digit padding in compose.
 */
#include "sales/invoice/FactorNumbers.h"
#include "core/db/SqlRun.h"

#include <QSqlQuery>

namespace FactorNumbers {

namespace {
// A missing row or a null result becomes 0.
qint64 numberOf(QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    return SqlRun::scalar(db, sql, binds).toLongLong();
}
}

// Selects a constant, so a valid result means that a row exists.
bool isStored(QSqlDatabase &db, qint64 n)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM fact WHERE numfact = ? LIMIT 1"), {n}).isValid();
}

bool isDeleted(QSqlDatabase &db, qint64 n)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM del_fac WHERE numfact = ? LIMIT 1"), {n}).isValid();
}

qint64 largestPlain(QSqlDatabase &db)
{
    // Series numbers lie above the bound: with 57 and 12000007 stored the answer is 57.
    return numberOf(db, QStringLiteral("SELECT COALESCE(max(numfact), 0) FROM fact WHERE numfact < 1000000"), {});
}

qint64 largestCounter(QSqlDatabase &db, qint64 prefix)
{
    // A series number is its prefix times 10^6 plus the counter, so the prefix's leading zeros play no part.
    return numberOf(db,
                  QStringLiteral("SELECT COALESCE(max(numfact::bigint % 1000000), 0) FROM fact "
                                 "WHERE numfact::bigint / 1000000 = ? AND numfact > 0"),
                  {prefix});
}

qint64 largest(QSqlDatabase &db)
{
    return numberOf(db, QStringLiteral("SELECT COALESCE(max(numfact), 0) FROM fact"), {});
}

// With 5, 6 and 8 stored, a start of 5 gives 7. The largest stored number has no successor, so the
// inner search finds a gap.
qint64 firstFree(QSqlDatabase &db, qint64 n, bool inclusive)
{
    const qint64 start = inclusive ? n : n + 1;
    // The first gap at or after start: start itself, or the first stored number from there whose successor is free.
    return numberOf(db,
                  QStringLiteral("SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM fact WHERE numfact = ?) THEN ? ELSE "
                                 "(SELECT min(f.numfact::bigint) + 1 FROM fact f WHERE f.numfact >= ? AND NOT EXISTS "
                                 "(SELECT 1 FROM fact g WHERE g.numfact = f.numfact + 1)) END"),
                  {start, start, start});
}

// With 40 the largest stored and 41 and 42 deleted, the result is 43, or 41 with reuse.
qint64 nextOverAll(QSqlDatabase &db, bool reuseDeleted)
{
    qint64 n = largest(db) + 1;
    while (!reuseDeleted && isDeleted(db, n))
        ++n;
    return n;
}

QString seriesNumberById(QSqlDatabase &db, const QString &id)
{
    bool ok = false;
    const int code = id.trimmed().toInt(&ok);
    if (!ok)
        return {};
    return SqlRun::scalar(db, QStringLiteral("SELECT number FROM tbl_master WHERE kind = 2 AND id = ?"), {code})
        .toString()
        .trimmed();
}

// The column is text; digits are cast, so "012" matches 12.
bool seriesExists(QSqlDatabase &db, qint64 prefix)
{
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT 1 FROM tbl_master WHERE kind = 2 AND number ~ '^[0-9]+$' "
                                         "AND number::numeric = ? LIMIT 1"),
                          {prefix})
        .isValid();
}

QString userSeries(QSqlDatabase &db, int userCode)
{
    const QString n = SqlRun::scalar(db,
                                     QStringLiteral("SELECT m.number FROM userk u JOIN tbl_master m ON m.kind = 2 "
                                                    "AND m.id = u.seri WHERE u.codeuser = ?"),
                                     {userCode})
                          .toString()
                          .trimmed();
    bool ok = false;
    return n.toLongLong(&ok) >= 1 && ok ? n : QString();
}

// Keeps leading zeros of the prefix: "05" and 7 give "05000007". A counter beyond six digits is
// not cut.
QString compose(const QString &prefix, qint64 counter)
{
    const QString c = QString::number(counter).rightJustified(6, QLatin1Char('0'));
    return prefix.isEmpty() ? c : prefix + c;
}

}
