/*
 * Checks the lines staged in pg_temp.tmp_tempsanad, so they must be staged on the same connection
 * first. The totals are read once and then judged in memory, both for the refusal and for the
 * temporary flag. The nature check goes back to the database, because it needs the stored lines of
 * mo as well. Nothing here writes.
 */
#include "accounts/vouchers/VoucherSaveRules.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace vouchers {

std::optional<LineTotals> stagedTotals(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT coalesce(sum(bed), 0), coalesce(sum(bes), 0), coalesce(sum(beddollar), 0), "
                               "coalesce(sum(besdollar), 0) FROM pg_temp.tmp_tempsanad"))
        || !q.next())
        return std::nullopt;
    return LineTotals{SqlValues::moneyOrZero(q.value(0)), SqlValues::moneyOrZero(q.value(1)),
                      SqlValues::moneyOrZero(q.value(2)), SqlValues::moneyOrZero(q.value(3))};
}

QString totalsRefusal(const LineTotals &t, bool temporary)
{
    // Tested before the temporary exemption, so even a temporary voucher needs a debit or credit
    // amount; currency amounts alone do not count.
    if (t.bed.isZero() && t.bes.isZero())
        return QStringLiteral("سندي ثبت نشده است");
    if (temporary)
        return {};
    if (t.bed != t.bes)
        return QStringLiteral("جمع مقادير بدهكار و بستانكار مغايرت دارد جمع مقادير بايد مساوي باشد");
    if (t.bedDollar != t.besDollar)
        return QStringLiteral("جمع مقادير بدهكار و بستانكار دلار مغايرت دارد جمع مقادير بايد مساوي باشد");
    return {};
}

// With the box ticked, 500 against 300 gives 1, while 500 against 500 gives 0.
int temporaryFlag(const LineTotals &t, bool temporary)
{
    return temporary && t.bed != t.bes ? 1 : 0;
}

// Adds the staged debit minus credit of each general account to its stored balance and compares
// the resulting side with mah. For mah 0, a stored 100 and a staged -150 leave -50, side 1, so the
// account is reported; a sum of zero never conflicts.
std::optional<QString> FindNatureConflict(QSqlDatabase db, int voucherNumber)
{
    QSqlQuery q(db);
    // Side of a balance: positive 0, negative 1, zero 2.
    q.prepare(QStringLiteral(
        "WITH used AS (SELECT codekol_ AS codk, min(code) AS first_line, sum(coalesce(bed, 0) - coalesce(bes, 0)) AS staged "
        "              FROM pg_temp.tmp_tempsanad WHERE codekol_ IS NOT NULL GROUP BY codekol_) "
        "SELECT k.name FROM used u JOIN ko k ON k.code = u.codk "
        "CROSS JOIN LATERAL (SELECT coalesce(sum(m.bed), 0) - coalesce(sum(m.bes), 0) AS stored FROM mo m "
        "                    WHERE m.codk = u.codk AND (? <= 0 OR m.num <> ?)) s "
        "WHERE coalesce(k.mah, 0) <> 2 AND s.stored + u.staged <> 0 "
        "  AND coalesce(k.mah, 0) <> CASE WHEN s.stored + u.staged > 0 THEN 0 ELSE 1 END "
        "ORDER BY u.first_line LIMIT 1"));
    // Bound twice, for the test and for the exclusion: a number of 0 or below leaves out no stored
    // line.
    q.addBindValue(voucherNumber);
    q.addBindValue(voucherNumber);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QString natureConflictMessage(const QString &accountName)
{
    return QStringLiteral("مانده حساب کل «") + accountName + QStringLiteral("» با ماهيت حساب مغايرت دارد");
}

}
