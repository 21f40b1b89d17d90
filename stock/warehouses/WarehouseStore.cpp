/*
 * Reads, saves and deletes warehouses in table anbar. Saving and deleting return a ServiceOutcome,
 * while list reports through an error pointer. Both changes follow one path: check, alter the row,
 * write the DaysEvent record and only then commit, with each failure returning before the commit.
 */
#include "stock/warehouses/WarehouseStore.h"
#include "core/Fmain.h"
#include "core/db/LookupHelpers.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

ServiceOutcome warehouseFailure(const QSqlQuery &q)
{
    writeTextLog(QStringLiteral("anbar"), q.lastError().text());
    return ServiceOutcome::failed(q.lastError().text());
}

// Codes 3 and 7 become {3,7}. An empty list becomes {}, and ANY over it matches nothing, so an
// empty permission list shows no warehouse.
QString intArray(const QList<int> &codes)
{
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

}

namespace WarehouseStore {

QList<WarehouseRow> list(const QSqlDatabase &db, const std::optional<QList<int>> &permitted, QString *error)
{
    QList<WarehouseRow> rows;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT code, COALESCE(name, ''), COALESCE(name1, ''), COALESCE(codema, 0) FROM anbar")
              + (permitted ? QStringLiteral(" WHERE code = ANY(?::integer[])") : QString())
              + QStringLiteral(" ORDER BY code"));
    if (permitted)
        q.addBindValue(intArray(*permitted));
    // A failure also returns an empty list, so only the error text tells it from a table without
    // rows.
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    return rows;
}

ServiceOutcome save(QSqlDatabase db, const WarehouseRow &row, int *saved)
{
    if (row.codema < 1)
        return ServiceOutcome::failed(kNoAccount);
    if (row.name.trimmed().isEmpty())
        return ServiceOutcome::failed(kNoName);
    Transaction t(db);
    if (row.code == 0 && LookupHelpers::isRepeated(db, QStringLiteral("anbar"), QStringLiteral("name"), row.name, {}))
        return ServiceOutcome::failed(kNameCaption + QStringLiteral("  وارد شده تکراري است"), NoticeKind::Information);
    QSqlQuery q(db);
    // Both statements share the first three placeholders and return the code; only the UPDATE
    // takes a fourth. An UPDATE that returns no row means that the warehouse no longer exists.
    q.prepare(row.code == 0
                  ? QStringLiteral("INSERT INTO anbar (name, name1, codema) VALUES (?, ?, ?) RETURNING code")
                  : QStringLiteral("UPDATE anbar SET name = ?, name1 = ?, codema = ? WHERE code = ? RETURNING code"));
    q.addBindValue(row.name.left(50));
    q.addBindValue(row.name1.left(50));
    q.addBindValue(row.codema);
    if (row.code != 0)
        q.addBindValue(row.code);
    if (!q.exec())
        return warehouseFailure(q);
    if (!q.next())
        return ServiceOutcome::failed(kNone);
    const int code = q.value(0).toInt();
    // Comes before the commit, so a change whose event cannot be recorded is not committed.
    if (!data || !data->DaysEvent(row.code == 0 ? 90 : 91, code))
        return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
    if (!t.commit())
        return ServiceOutcome::failed(db.lastError().text());
    // Written only after the commit, so the caller never receives the code of an uncommitted row.
    if (saved)
        *saved = code;
    return {};
}

// remove does not repeat this test, so ask here first.
ServiceOutcome checkFixed(int code)
{
    return code == 1 ? ServiceOutcome::failed(kFixed) : ServiceOutcome{};
}

ServiceOutcome remove(QSqlDatabase db, int code)
{
    {
        // The inner block ends the transaction before set_ide runs, which therefore works on the
        // committed rows.
        Transaction t(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM kardex_an WHERE codanbar = ?)"));
        q.addBindValue(code);
        if (!q.exec() || !q.next())
            return warehouseFailure(q);
        if (q.value(0).toBool())
            return ServiceOutcome::failed(kUsed);
        q.prepare(QStringLiteral("DELETE FROM anbar WHERE code = ?"));
        q.addBindValue(code);
        if (!q.exec())
            return warehouseFailure(q);
        // No affected row means that the warehouse was already gone, and this is reported as a
        // failed delete.
        if (q.numRowsAffected() < 1)
            return ServiceOutcome::failed(kDeleteFailed);
        if (!data || !data->DaysEvent(92, code))
            return ServiceOutcome::failed(QStringLiteral("ثبت رویداد انجام نشد"));
        if (!t.commit())
            return ServiceOutcome::failed(db.lastError().text());
    }
    TFmain::set_ide(QStringLiteral("anbar"), QStringLiteral("code"));
    return {};
}

}
