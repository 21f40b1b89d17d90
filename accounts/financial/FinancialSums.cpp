/*
 * Runs the stock and invoice sums that the balance sheet needs and returns each as an exact
 * amount. The valuing functions build a statement and pass it to sum, which writes the result to
 * out and reports errors in Read. The two refresh functions change stored data instead, and
 * currentStockValue reads the quantities that refreshStockQuantities writes, so the refresh has to
 * come first.
 */
#include "accounts/financial/FinancialSums.h"

#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace financial {

namespace pp = PartyPostings;

// Only the first column of the first row is read. No row or a NULL gives zero, while a failed
// statement leaves out untouched.
Read sum(QSqlDatabase &db, const QString &sql, const QVariantList &values, Money &out)
{
    Read r;
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, sql, values, &r.error)) {
        r.ok = false;
        return r;
    }
    out = q.next() ? SqlValues::moneyOrZero(q.value(0)) : Money();
    return r;
}

// The column name is pasted into the SQL text, so it must be a column expression of the
// surrounding query and never a value.
QString notCarModel(const QString &column)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM bongkah_car car WHERE car.noecar = %1)").arg(column);
}

Read refreshStockQuantities(QSqlDatabase &db)
{
    Read r;
    // The left join gives goods with no movements a quantity of 0. IS DISTINCT FROM limits the
    // update to rows that change, and also catches a NULL mogod, which <> would miss. Movements of
    // 10 in and 3.5 out store 6.5.
    r.ok = SqlRun::exec(db,
                        QStringLiteral("UPDATE kala g SET mogod = n.q FROM ("
                                       "SELECT g1.code, COALESCE(s.q, 0)::double precision AS q FROM kala g1 LEFT JOIN ("
                                       "SELECT k.codekala, round((COALESCE(sum(k.megv), 0) - COALESCE(sum(k.megs), 0))::numeric, 4) AS q "
                                       "FROM kardex_an k GROUP BY k.codekala) s ON s.codekala = g1.code) n "
                                       "WHERE n.code = g.code AND g.mogod IS DISTINCT FROM n.q"),
                        {}, &r.error);
    return r;
}

Read stockValue(QSqlDatabase &db, const QString &endDate, Money &out)
{
    return sum(db, QStringLiteral("SELECT mabkol FROM updatekardex(-1111, ?, '1')"), {endDate}, out);
}

Read averageCostsIntoGoods(QSqlDatabase &db)
{
    Read r;
    // The function is called for its effect on the stored data; count(*) merely folds its rows
    // into one that nobody reads.
    r.ok = SqlRun::exec(db, QStringLiteral("SELECT count(*) FROM updatekardex(-1111, '-1111', '2')"), {}, &r.error);
    return r;
}

Read currentStockValue(QSqlDatabase &db, Money &out)
{
    // A missing quantity or price counts as zero, and each product is rounded to 4 decimals before
    // it is added.
    return sum(db,
               QStringLiteral("SELECT sum((COALESCE(g.mogod, 0)::numeric * COALESCE(g.geym, 0))::numeric(19,4)) FROM kala g WHERE %1")
                   .arg(notCarModel(QStringLiteral("g.code"))),
               {}, out);
}

Read notDispatched(QSqlDatabase &db, const QString &cutOff, Money &out)
{
    // Quantities are summed per invoice and goods before they are compared; without that, goods
    // listed twice on one invoice would have the dispatched amount deducted twice. Selling 10 and
    // dispatching 4 at a geym of 250 adds 6 × 250 = 1500, and a fully dispatched invoice adds
    // nothing. Invoices that already have a matching kardex_an row are left out. The second part
    // adds what remains of the opening quantities, at geya.
    const QString sql = QStringLiteral(
        "WITH sold AS (SELECT o.numfact, o.codekala, sum(o.meg) AS meg FROM facto o JOIN fact f ON f.numfact = o.numfact "
        "  WHERE o.codekala > 0 AND f.date1 COLLATE \"C\" <= ? "
        "    AND NOT EXISTS (SELECT 1 FROM kardex_an x WHERE %1 AND x.numfk = f.numfact) GROUP BY o.numfact, o.codekala), "
        "out AS (SELECT h.sanadcode, d.kalacode, sum(d.meg1) AS meg FROM anbarreceiptdetailsell d "
        "  JOIN anbarreceiptsell h ON h.id = d.anbarreceiptcode "
        "  WHERE d.idradiffactor > 0 AND h.sanadstatus = 3 AND h.date COLLATE \"C\" <= ? GROUP BY h.sanadcode, d.kalacode), "
        "opening AS (SELECT d.anbarcode, d.kalacode, h.percode, sum(d.meg1) AS meg FROM anbarreceiptdetailsell d "
        "  JOIN anbarreceiptsell h ON h.id = d.anbarreceiptcode WHERE h.sanadstatus = 4 GROUP BY d.anbarcode, d.kalacode, h.percode) "
        "SELECT COALESCE((SELECT sum(round(((s.meg - COALESCE(o.meg, 0))::numeric * COALESCE(g.geym, 0)), 0)) "
        "                 FROM sold s LEFT JOIN out o ON o.sanadcode = s.numfact AND o.kalacode = s.codekala "
        "                 LEFT JOIN kala g ON g.code = s.codekala "
        "                 WHERE s.meg > COALESCE(o.meg, 0) AND %2), 0) "
        "     + COALESCE((SELECT sum(((a.megavaldoreh - COALESCE(p.meg, 0))::numeric * COALESCE(g.geya, 0))::numeric(19,4)) "
        "                 FROM havaleazforosh_avaldoreh a LEFT JOIN opening p ON p.anbarcode = a.codeanbar "
        "                   AND p.kalacode = a.codekala AND p.percode = a.codeperson "
        "                 LEFT JOIN kala g ON g.code = a.codekala WHERE %3), 0)")
                            .arg(pp::exactly(QStringLiteral("x.va"), "s"), notCarModel(QStringLiteral("s.codekala")),
                                 notCarModel(QStringLiteral("a.codekala")));
    // The cut-off is bound twice, once for the invoices and once for the dispatches.
    return sum(db, sql, {cutOff, cutOff}, out);
}

Read notReceived(QSqlDatabase &db, const QString &cutOff, Money &out)
{
    // Unlike the sales side, this matches receipts to the single purchase line through radif, and
    // values the rest at that line's own geykardex. A line of 10 with 7 received at 120 adds 3 ×
    // 120 = 360. The opening part uses the price stored with the opening row, not the one in kala.
    const QString sql = QStringLiteral(
        "WITH bought AS (SELECT o.numkh, o.radif, o.codekala, o.meg, o.geykardex FROM kharid_f o JOIN list_kharid l ON l.numkh = o.numkh "
        "  WHERE o.codekala > 0 AND l.date1 COLLATE \"C\" <= ? "
        "    AND NOT EXISTS (SELECT 1 FROM kardex_an x WHERE %1 AND x.numfk = l.numkh)), "
        "got AS (SELECT h.sanadcode, d.radifkharidid, sum(d.meg1) AS meg FROM anbarreceiptdetail d "
        "  JOIN anbarreceipt h ON h.id = d.anbarreceiptcode "
        "  WHERE d.radifkharidid > 0 AND h.sanadstatus = 4 AND h.date COLLATE \"C\" <= ? GROUP BY h.sanadcode, d.radifkharidid), "
        "opening AS (SELECT d.anbarcode, d.kalacode, h.percode, sum(d.meg1) AS meg FROM anbarreceiptdetail d "
        "  JOIN anbarreceipt h ON h.id = d.anbarreceiptcode WHERE h.sanadstatus = 5 GROUP BY d.anbarcode, d.kalacode, h.percode) "
        "SELECT COALESCE((SELECT sum(round(((b.meg - COALESCE(r.meg, 0)) * COALESCE(b.geykardex, 0))::numeric, 0)) "
        "                 FROM bought b LEFT JOIN got r ON r.sanadcode = b.numkh AND r.radifkharidid = b.radif "
        "                 WHERE b.meg > COALESCE(r.meg, 0) AND %2), 0) "
        "     + COALESCE((SELECT sum(((a.megavaldoreh - COALESCE(p.meg, 0)) * COALESCE(a.geyavaldoreh, 0))::numeric(19,4)) "
        "                 FROM residazkharid_avaldoreh a LEFT JOIN opening p ON p.anbarcode = a.codeanbar "
        "                   AND p.kalacode = a.codekala AND p.percode = a.codeperson WHERE %3), 0)")
                            .arg(pp::exactly(QStringLiteral("x.va"), "v"), notCarModel(QStringLiteral("b.codekala")),
                                 notCarModel(QStringLiteral("a.codekala")));
    return sum(db, sql, {cutOff, cutOff}, out);
}

}
