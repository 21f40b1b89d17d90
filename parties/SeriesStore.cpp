/*
 * Lists the invoice series, judges typed input, and stores or deletes one series at a time. A save
 * first runs check on the typed text, then opens a transaction, takes the series' lock, looks for
 * a clash and writes, so what it tested still holds at the commit. A delete goes the same way with
 * keeps as its test, while deleteRefusal asks keeps without the lock. In save and remove a broken
 * rule comes back as a refusal and a failed statement as error text.
 */
#include "parties/SeriesStore.h"

#include "core/db/Identity.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace SeriesStore {

namespace {

// tbl_master holds other kinds of rows too, so each query on it here names this kind; an id alone
// could reach a row that isn't a series.
constexpr int kSeriesKind = 2;
constexpr int kDefaultSeriesSetting = kSetting474DefaultInvoiceSeries;
constexpr int kNumberRuleSetting = 416;

// Every change of the series waits for the others: two workstations never store one number twice.
bool lockSeries(QSqlDatabase db, QString *error)
{
    // The lock lasts until the transaction ends, so it has to be taken inside one. The schema name
    // is part of the key, so series kept in different schemas don't wait for each other.
    return SqlRun::exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.invoice series'))"), {}, error);
}

}

QList<Series> list(QSqlDatabase db)
{
    QList<Series> out;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT id, coalesce(name, ''), btrim(coalesce(number, '')) FROM tbl_master WHERE kind = ? ORDER BY id"),
                     {kSeriesKind}))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::optional<SeriesRefusal> check(const QString &name, const QString &number)
{
    if (name.trimmed().isEmpty())
        return SeriesRefusal{.message = QStringLiteral("کاربر گرامي لطفا نام سري را مشخص نماييد"), .kind = 0, .focus = QStringLiteral("name_edt")};
    if (number.trimmed().isEmpty())
        return SeriesRefusal{.message = QStringLiteral("کاربر گرامي لطفا  شماره سري را مشخص نماييد"), .kind = 0, .focus = QStringLiteral("num_edt")};
    bool digits = false;
    // toInt reads base 10 and accepts leading zeros: "0123" gives 123 and passes, "99" and "1000"
    // fail the range, and "12a" leaves digits false.
    const int n = number.trimmed().toInt(&digits);
    if (!digits || n < 100 || n > 999)
        return SeriesRefusal{.message = QStringLiteral("کاربر گرامي شماره سري بايد 3 رقمي باشد"), .kind = 0, .focus = QStringLiteral("num_edt"),
                             .clearNumber = true};
    return std::nullopt;
}

SeriesOutcome save(QSqlDatabase db, int id, const QString &name, const QString &number)
{
    SeriesOutcome out;
    if ((out.refusal = check(name, number)))
        return out;
    // Written in the form the check parsed, so "0123" is stored and compared as "123".
    const QString stored = QString::number(number.trimmed().toInt());
    Transaction t(db);
    if (!t.began() || !lockSeries(db, &out.error))
        return out;
    // The row's own id is left out, so a series can be saved again with its name or number
    // unchanged. EXISTS returns a row either way, so an invalid value means a failed statement.
    const QVariant clash = SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM tbl_master WHERE kind = ? AND id <> ? "
                                                             "AND (name = ? OR btrim(number) = ?))"),
                                          {kSeriesKind, id, name, stored}, &out.error);
    if (!clash.isValid())
        return out;
    if (clash.toBool()) {
        out.refusal = SeriesRefusal{.message = kDuplicate, .kind = 1, .focus = QStringLiteral("num_edt")};
        return out;
    }
    QSqlQuery q(db);
    const bool written = id == 0
                             ? SqlRun::exec(q, QStringLiteral("INSERT INTO tbl_master (name, kind, number) VALUES (?, ?, ?) RETURNING id"),
                                            {name, kSeriesKind, stored}, &out.error)
                             : SqlRun::exec(q, QStringLiteral("UPDATE tbl_master SET name = ?, number = ? WHERE id = ? AND kind = ? RETURNING id"),
                                            {name, stored, id, kSeriesKind}, &out.error);
    if (!written)
        return out;
    // RETURNING gives no row when the UPDATE matched nothing, although the statement itself
    // succeeded.
    if (!q.next()) {
        out.error = QStringLiteral("سري مورد نظر يافت نشد");   // deleted at another workstation meanwhile
        return out;
    }
    out.id = q.value(0).toInt();
    // The id is filled before the commit, so callers have to go by ok: after a failed commit id
    // can still be non-zero.
    out.ok = t.commit();
    if (!out.ok)
        out.error = QStringLiteral("ثبت اطلاعات انجام نشد");
    return out;
}

namespace {

// What keeps the series: an empty error with false when nothing does; an invalid value on a failure.
QVariant keeps(QSqlDatabase db, int id, QString *error)
{
    // An invoice number's series: the whole number up to three characters, its first three up to
    // nine, all but the last six from ten on (the prefix before the six-digit counter).
    return SqlRun::scalar(
        db,
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM name_mo WHERE serinumber = ?) "
                       "OR EXISTS (SELECT 1 FROM userk WHERE seri = ?) "
                       "OR EXISTS (SELECT 1 FROM setting WHERE code = ? AND btrim(name) = ?::text) "
                       "OR (coalesce((SELECT btrim(name) FROM setting WHERE code = ?), '0') NOT IN ('0', '') AND EXISTS ("
                       "  SELECT 1 FROM fact f JOIN tbl_master s ON s.id = ? AND s.kind = ? "
                       "  WHERE CASE WHEN length(f.numfact::text) <= 3 THEN f.numfact::text "
                       "             WHEN length(f.numfact::text) <= 9 THEN left(f.numfact::text, 3) "
                       "             ELSE left(f.numfact::text, length(f.numfact::text) - 6) END = btrim(s.number)))"),
        {id, id, kDefaultSeriesSetting, id, kNumberRuleSetting, id, kSeriesKind}, error);
}

}

std::optional<SeriesRefusal> deleteRefusal(QSqlDatabase db, int id)
{
    QString error;
    // With setting 416 neither empty nor 0, invoice numbers count as well. For series 123, invoice
    // 1230045 has seven digits and its first three match; invoice 1234000001 has ten, so its
    // prefix is 1234 and doesn't.
    const QVariant kept = keeps(db, id, &error);
    if (!kept.isValid())
        return SeriesRefusal{.message = error, .kind = 1};
    if (kept.toBool())
        return SeriesRefusal{.message = kInUse, .kind = 1};
    return std::nullopt;
}

SeriesOutcome remove(QSqlDatabase db, int id)
{
    SeriesOutcome out;
    {
        Transaction t(db);
        if (!t.began() || !lockSeries(db, &out.error))
            return out;
        const QVariant kept = keeps(db, id, &out.error);
        if (!kept.isValid())
            return out;
        if (kept.toBool()) {
            out.refusal = SeriesRefusal{.message = kInUse, .kind = 1};
            return out;
        }
        // No row count is read: removing an id that's already gone still ends with ok true.
        if (!SqlRun::exec(db, QStringLiteral("DELETE FROM tbl_master WHERE id = ? AND kind = ?"), {id, kSeriesKind}, &out.error))
            return out;
        // Counted in the same transaction, so the row just deleted is no longer included.
        const QVariant left = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tbl_master WHERE kind = ?"), {kSeriesKind}, &out.error);
        if (!left.isValid() || !t.commit())
            return out;
        out.ok = true;
        // No series left: the next one takes the id after the largest the table still holds
        // (the barcode formats' rows share it).
        if (left.toInt() == 0)
            Identity::moveBackToMaximum(db, QStringLiteral("tbl_master"), QStringLiteral("id"));
    }
    out.id = id;
    return out;
}

}
