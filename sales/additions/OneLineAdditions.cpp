/*
 * Keeps the additions rows of a single invoice line in step with its amount. afterShare() takes
 * the line's part of the final discount off its net and yields the base for percent rows;
 * compute() applies a base to the rows and returns the sum of their costs. The state between calls
 * lives in tmp_tmpezafat under id_radif, and whether rows exist there decides if compute()
 * rescales or builds. The snapshot functions describe a copy of those rows, and restore() puts
 * such a copy back.
 */
#include "sales/additions/OneLineAdditions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/Amounts.h"

namespace {

QString oneLineGrouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

}

namespace OneLineAdditions {

Based afterShare(const Share &s)
{
    Based b{.base = s.net};
    if (s.finalDiscount <= Money() || s.net <= Money() || s.guaranteeLine)
        return b;
    Money rest = s.gross - s.guarantee - s.lineDiscounts;
    // The line's stored amount is already inside the gross, so it comes out before the current net
    // is added; otherwise the line would count twice.
    rest = rest - Money::fromWhole(s.storedNet.whole());
    const Money over = s.net + rest;
    // Nothing to share over: no share rather than a division by zero.
    if (over <= Money())
        return b;
    // With net 200, final discount 100, gross 1000, stored net 200 and no other deductions, rest
    // is 800 and over is 1000, so the share is 20 and the base 180. A share of 2.5 becomes 2.
    b.share = s.net.mulDiv(s.finalDiscount, over, Money::Rounding::HalfEven, 0).value_or(Money());
    b.shared = true;
    b.base = s.net - b.share;
    return b;
}

QString shareLabel(Money share) { return QStringLiteral("تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: ") + oneLineGrouped(share); }

Money compute(QSqlDatabase db, int line, Money base, int decimals)
{
    Transaction tx(db);
    const QVariant n = SqlValues::bind(base);
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_tmpezafat WHERE id_radif = ? LIMIT 1"), {line}).isValid()) {
        // PostgreSQL rounds numeric halves away from zero, unlike the discount share: 5 percent of
        // 50 is 2.5 and is stored as 3.
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_tmpezafat SET cost = round(percent * ?::numeric / 100) "
                                    "WHERE id_radif = ? AND COALESCE(percent, 0) <> 0"),
                     {n, line});
    } else {
        // Person rows then income rows, each percent rows before fixed amounts.
        const struct {
            const char *kinds, *type;
            bool percent;
        } groups[] = {{"0, -1003", "شخص", true}, {"0, -1003", "شخص", false}, {"1, -1005", "درآمد", true},
                      {"1, -1005", "درآمد", false}};
        // A default row is a percent row when only bes is set and a fixed one when only bed is;
        // rows with both or neither are skipped. The percent form has an extra placeholder ahead
        // of the type, so only its value list starts with the base.
        for (const auto &g : groups)
            SqlRun::exec(
                db,
                QStringLiteral("INSERT INTO tmp_tmpezafat (comment, cost, hesabcode, hesabtype, cotafx, taf2x, garanti, typ, "
                               "percent, id_radif) SELECT comment, %1, codkol, ?, cotafx, taf2x, 0, typ, %2, ? "
                               "FROM tmp_tmpdefultezafat WHERE cod_n IN (%3) AND %4 ORDER BY id")
                    .arg(g.percent ? QStringLiteral("round(bes * ?::numeric / 100)") : QStringLiteral("round(bed)"),
                         g.percent ? QStringLiteral("bes") : QStringLiteral("NULL"), QString::fromLatin1(g.kinds),
                         g.percent ? QStringLiteral("COALESCE(bed, 0) = 0 AND COALESCE(bes, 0) <> 0")
                                   : QStringLiteral("COALESCE(bed, 0) <> 0 AND COALESCE(bes, 0) = 0")),
                g.percent ? QVariantList{n, QString::fromUtf8(g.type), line} : QVariantList{QString::fromUtf8(g.type), line});
    }
    tx.commit();
    const Money sum = SqlValues::moneyOrZero(
        SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(cost), 0) FROM tmp_tmpezafat WHERE id_radif = ?"), {line}));
    return sum.roundHalfEven(decimals);
}

void clear(QSqlDatabase db, int line)
{
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpezafat WHERE id_radif = ?"), {line});
}

QString snapshotColumns()
{
    // Keep this order equal to the one in snapshotTable(), so that a copy made by position puts
    // each value in its own column.
    return QStringLiteral("comment, cost, hesabtype, hesabcode, cotafx, garanti, typ, taf2x, garanticode, percent, id_radif");
}

QString snapshotTable()
{
    return QStringLiteral("comment varchar(500), cost numeric(19,4), hesabtype varchar(50), hesabcode integer, "
                          "cotafx integer, garanti smallint, typ varchar(50), taf2x integer, garanticode integer, "
                          "percent numeric(19,4), id_radif integer");
}

QString snapshotSelect()
{
    return QStringLiteral("SELECT %1 FROM tmp_tmpezafat WHERE id_radif = ? ORDER BY id").arg(snapshotColumns());
}

void restore(QSqlDatabase db, int line, const QString &snapshot)
{
    Transaction tx(db);
    // Clearing must come first: it deletes by id_radif and would otherwise take the restored rows
    // too, which bring their line number from the snapshot.
    clear(db, line);
    SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_tmpezafat (%1) SELECT %1 FROM %2").arg(snapshotColumns(), snapshot));
    tx.commit();
}

}
