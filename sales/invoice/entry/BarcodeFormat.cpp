/*
 * Turns the stored rows of one format set into a goods code and a quantity, or into a refusal.
 * rowsOf loads the rows, read gathers each part's characters from the text, and Condition_Barcode
 * tests a part when its row asks for it. The first refused part ends the reading. No state is kept
 * between calls.
 */
#include "sales/invoice/entry/BarcodeFormat.h"
#include "core/db/SqlRun.h"

#include <QSqlQuery>

namespace BarcodeFormat {

QString invalidText() { return QStringLiteral("بارکد معتبر نمي باشد"); }
QString settingsErrorText() { return QStringLiteral("خطا در خواندن تنظیمات بارکد"); }

QList<Row> rowsOf(QSqlDatabase &db, int set)
{
    // The position columns come first, so s1 to s22 land at indexes 0 to 21 and type follows at
    // index 22.
    QString columns;
    for (int k = 1; k <= kMaxPositions; ++k)
        columns += QStringLiteral("COALESCE(s%1, 0), ").arg(k);
    QSqlQuery q(db);
    QList<Row> rows;
    // A failed query gives the same empty list as a set without rows.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT %1COALESCE(type, 0), COALESCE(condition, 0), COALESCE(condition_type, ''), "
                                     "COALESCE(per, 0), COALESCE(result, 0) FROM barcode_format WHERE id_master = ? "
                                     "ORDER BY code DESC")
                          .arg(columns),
                      {set}))
        return rows;
    while (q.next()) {
        Row r;
        for (int k = 0; k < kMaxPositions; ++k)
            r.positions[k] = q.value(k).toInt() != 0;
        r.type = q.value(kMaxPositions).toInt();
        r.condition = q.value(kMaxPositions + 1).toInt() != 0;
        r.conditionType = q.value(kMaxPositions + 2).toString().trimmed();
        r.per = q.value(kMaxPositions + 3).toInt();
        r.result = q.value(kMaxPositions + 4).toInt() != 0;
        rows << r;
    }
    return rows;
}

std::optional<bool> Condition_Barcode(const Row &row, const QString &part)
{
    bool ok = false;
    const qint64 n = part.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The row's number stands on the left: per 50 with "<" and part "70" holds, since 50 < 70. An
    // unknown operator never holds.
    const qint64 p = row.per;
    bool holds = false;
    if (row.conditionType == QLatin1String("<"))
        holds = p < n;
    else if (row.conditionType == QLatin1String(">"))
        holds = p > n;
    else if (row.conditionType == QLatin1String("<>"))
        holds = p != n;
    else if (row.conditionType == QLatin1String("="))
        holds = p == n;
    return holds && row.result;
}

Reading read(const QList<Row> &rows, const QString &text, int n)
{
    Reading out;
    QString parts[5];
    for (int t = 0; t <= 4; ++t) {
        const Row *row = nullptr;
        // The first row of a type wins, which is the highest code in rowsOf's order.
        for (const Row &r : rows)
            if (r.type == t) {
                row = &r;
                break;
            }
        if (!row)
            continue;
        // A short text just gives shorter parts. With s3 to s5 set, "2712345" yields "123".
        for (int k = 0; k < n && k < kMaxPositions && k < text.size(); ++k)
            if (row->positions[k])
                parts[t] += text.at(k);
        if (row->condition) {
            // A part that is not a number cannot be tested: the barcode is refused, not let through.
            const std::optional<bool> invalid = Condition_Barcode(*row, parts[t]);
            if (!invalid || *invalid) {
                out.message = invalidText();
                out.clearBox = true;
                return out;
            }
        }
    }
    out.goodsCode = parts[0];
    out.quantity = parts[1];
    return out;
}

}
