/*
 * Recomputes the stock figures stored on goods rows, and answers the questions a document asks
 * about its goods: whether an item is active, whether serials block a change, and what a price
 * level comes to. The two recomputing functions write the same columns, mogod and mogod1, by
 * different rules, so the figures left on a row are those of whichever ran last. They hand the
 * server's error text back to the caller, while the lookups have no error output and fall back to
 * false, zero or an empty block. No state is kept here between calls; what the functions share
 * lives in the database.
 */
#include "core/db/StockLookups.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "core/values/NumberText.h"

#include <QSqlQuery>
#include <QStringList>

namespace StockLookups {

bool kala(QSqlDatabase &db, int goodsCode, int decimals, QString *error)
{
    // The item's row is locked before the card is summed, so the sum sees every committed row;
    // the card balance kept by the stock card's writers is set from it too, and this
    // transaction's own change to it is in the sum already (schema/company/739_stored_balances).
    Transaction t(db);
    // The steps are chained so that the first failure skips the rest and the commit. An unknown
    // code is no error here: the lock finds no row and the updates change none. kardex_balance
    // keeps the unrounded sum and mogod the rounded one: with decimals 2, a card sum of 9.625 is
    // stored as 9.625 and 9.63. In mogod1 each sum has its own COALESCE, because a sum over no
    // rows is NULL and would turn the whole balance NULL.
    const bool ok =
        SqlRun::exec(db, QStringLiteral("SELECT 1 FROM kala WHERE code = ? FOR UPDATE"), {goodsCode}, error)
        && SqlRun::exec(db, QStringLiteral("SELECT stored_balances_forget('g', ?)"), {goodsCode}, error)
        && SqlRun::exec(db,
                     QStringLiteral("UPDATE kala k SET kardex_balance = s.q, mogod = round(s.q, ?) "
                                    "FROM (SELECT COALESCE(sum(COALESCE(megv, 0)::numeric) - sum(COALESCE(megs, 0)::numeric), 0) AS q "
                                    "FROM kardex_an WHERE codekala = ?) s WHERE k.code = ?"),
                     {decimals, goodsCode, goodsCode}, error)
        && SqlRun::exec(
            db,
            QStringLiteral("UPDATE kala k SET mogod1 = round(("
                           "COALESCE((SELECT sum(tedad) FROM kharid_f WHERE codekala = k.code), 0) "
                           "+ COALESCE((SELECT sum(tedad) FROM amanat WHERE codk = k.code), 0) "
                           "+ COALESCE((SELECT sum(tedad) FROM bargf WHERE codekala = k.code), 0) "
                           "+ COALESCE(k.mogodf1, 0) "
                           "- COALESCE((SELECT sum(tedad) FROM facto WHERE codekala = k.code), 0) "
                           "+ COALESCE((SELECT sum(tedadt) FROM tabdilkala WHERE codkalat = k.code), 0) "
                           "- COALESCE((SELECT sum(tedadm) FROM tabdilkala WHERE codkalam = k.code), 0) "
                           "+ COALESCE((SELECT sum(megv) - sum(megs) FROM kartex WHERE codekala = k.code), 0)::float8"
                           ")::numeric, ?) WHERE k.code = ?"),
            {decimals, goodsCode}, error);
    return ok && t.commit();
}

// An empty `only` means every item, not none. Unlike kala, this opens no transaction of its own.
bool kalakol(QSqlDatabase &db, QString *error, const QList<int> &only)
{
    QStringList codes;
    for (int c : only)
        codes << QString::number(c);
    // The codes travel as one array literal, so the statement text stays the same however many
    // there are: 3 and 7 give "{3,7}".
    const QString some = QStringLiteral("{") + codes.join(QLatin1Char(',')) + QStringLiteral("}");
    // When true, the "? OR" in front of each filter lets every row through and the empty array
    // "{}" no longer matters.
    const bool all = only.isEmpty();
    // One pass over the stock card grouped by goods (index-only through kardex_an_stock); items
    // without rows get 0, items of a whole-number first unit are rounded, then the second unit
    // follows from JOZ. Only the rows whose figures change are written: on a settled card the
    // lookup costs its GROUP BY. Those rows are locked first in code order, as every writer of
    // kala locks them, so that the lookup and a save never wait for each other in a cycle.
    const QString figures = QStringLiteral(
        "SELECT g.code, x.mogod, CASE WHEN g.joz > 0 THEN round((x.mogod / g.joz)::numeric, 4) "
        "WHEN x.mogod = 0 AND g.mogod1 < 0 THEN 0 ELSE g.mogod1 END AS mogod1 "
        "FROM kala g LEFT JOIN (SELECT codekala, round((sum(megv) - sum(megs))::numeric, 4) AS q "
        "FROM kardex_an WHERE ? OR codekala = ANY(?::int[]) GROUP BY codekala) s ON s.codekala = g.code "
        "CROSS JOIN LATERAL (SELECT (CASE WHEN EXISTS (SELECT 1 FROM vahed v WHERE v.code = g.v1 AND v.type = 1) "
        "THEN round(COALESCE(s.q, 0)) ELSE COALESCE(s.q, 0) END)::double precision AS mogod) x "
        "WHERE ? OR g.code = ANY(?::int[])");
    // `m` must yield code, mogod and mogod1, and its placeholders are the only ones, so `binds`
    // follows its order alone. The IN over `locked` limits the UPDATE to rows that the ordered
    // lock has taken. IS DISTINCT FROM also counts a NULL against a number as a difference, so a
    // figure never filled in gets written.
    const auto write = [&](const QString &m, const QVariantList &binds) {
        return SqlRun::exec(db,
                            QStringLiteral("WITH m AS MATERIALIZED (") + m
                                + QStringLiteral("), locked AS MATERIALIZED (SELECT k.code FROM kala k JOIN m ON m.code = k.code "
                                                 "WHERE (k.mogod, k.mogod1) IS DISTINCT FROM (m.mogod, m.mogod1) ORDER BY k.code FOR UPDATE OF k) "
                                                 "UPDATE kala k SET mogod = m.mogod, mogod1 = m.mogod1 FROM m "
                                                 "WHERE m.code = k.code AND k.code IN (SELECT l.code FROM locked l) "
                                                 "AND (k.mogod, k.mogod1) IS DISTINCT FROM (m.mogod, m.mogod1)"),
                            binds, error);
    };
    // The pair is bound twice because the figures filter twice. The first filter keeps the card's
    // GROUP BY to the listed goods; without the second, every unlisted item would find no sum in
    // the LEFT JOIN and be set to 0.
    if (!all)
        return write(figures, {all, some, all, some});
    // Every item: the figures are read by a SELECT of their own, which the server may spread over
    // parallel workers (a statement that writes never is), and only the rows that differ are
    // handed to the write, as the server's own text of their values.
    QSqlQuery changed(db);
    // All three arrays are ordered by code, so the same position in each belongs to the same item;
    // unnest later pairs them by position.
    if (!SqlRun::exec(changed,
                      QStringLiteral("SELECT array_agg(m.code ORDER BY m.code)::text, array_agg(m.mogod ORDER BY m.code)::text, "
                                     "array_agg(m.mogod1 ORDER BY m.code)::text FROM (")
                          + figures
                          + QStringLiteral(") m JOIN kala k ON k.code = m.code WHERE (k.mogod, k.mogod1) IS DISTINCT FROM (m.mogod, m.mogod1)"),
                      {all, some, all, some}, error))
        return false;
    // An aggregate without GROUP BY gives one row even over nothing, so "no item differs" shows as
    // a NULL array, not as a missing row.
    if (!changed.next() || changed.isNull(0))
        return true;
    // For example "{3,7}", "{12,0}" and "{2.4,0}" set item 3 to 12 and 2.4 and item 7 to 0 and 0.
    return write(QStringLiteral("SELECT * FROM unnest(?::int[], ?::double precision[], ?::double precision[]) AS u(code, mogod, mogod1)"),
                 {changed.value(0).toString(), changed.value(1).toString(), changed.value(2).toString()});
}

bool isActive(QSqlDatabase &db, int goodsCode, bool motorcycle)
{
    // EXISTS makes an unknown code a plain false. A failed statement gives an invalid value, which
    // toBool also reads as false.
    return SqlRun::scalar(db,
                          motorcycle ? QStringLiteral("SELECT EXISTS (SELECT 1 FROM kala WHERE code = ? AND active = 1 AND ismotor = 1)")
                                     : QStringLiteral("SELECT EXISTS (SELECT 1 FROM kala WHERE code = ? AND active = 1)"),
                          {goodsCode})
        .toBool();
}

// The meaning of `value` depends on `caseNo`: a goods code in cases 4 to 6, the expected number of
// serial masters otherwise.
SerialBlock serials(QSqlDatabase &db, const QString &documentNumber, QChar documentKind, int caseNo, double value)
{
    SerialBlock b;
    // A number that does not parse is looked up as -1.
    const int number = numtext::parseInt32(documentNumber.trimmed()).value_or(-1);
    const QString kind(documentKind);
    const int goods = int(value);
    // The document's first serial master (cases 5 and 6).
    const QString master = QStringLiteral("(SELECT id FROM serial_master WHERE numfact = ? AND va_fact = ? ORDER BY id LIMIT 1)");
    // The bracket after IN is left open, so each use must close it. Each use also takes the
    // document's number and kind as two more values.
    const QString events = QStringLiteral("d.id IN (SELECT e.idser FROM serial_event e WHERE e.idmaster = ") + master;
    switch (caseNo) {
    // Looks through all the document's masters, not just the first, for a serial of these goods
    // with status 0.
    case 4:
        b.blocks = SqlRun::scalar(db,
                                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM serial_master m "
                                                 "JOIN serial_event e ON e.idmaster = m.id JOIN serial_detail d ON d.id = e.idser "
                                                 "WHERE m.numfact = ? AND m.va_fact = ? AND d.codk = ? AND d.status = 0)"),
                                  {number, kind, goods})
                       .toBool();
        if (b.blocks)
            b.message = QStringLiteral("کاربر گرامي براي اين کالا سريال ثبت شده است ، امکان حذف وجود ندارد");
        return b;
    // Blocks on a serial tied to the first master that has status 0 and no event 2 under that
    // master, or status 1 with va_detail 'c'. The number and kind are bound three times, once for
    // each place the master is looked up. No message is set, so the caller has only `blocks` to go
    // by.
    case 5:
        b.blocks = SqlRun::scalar(db,
                                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM serial_detail d WHERE d.codk = ? AND ("
                                                 "(d.status = 0 AND ") + events + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM serial_event x "
                                                 "WHERE x.idser = d.id AND x.statusevent = 2 AND x.idmaster = ") + master + QStringLiteral(")) "
                                                 "OR (d.status = 1 AND d.va_detail = 'c' AND ") + events + QStringLiteral("))))"),
                                  {goods, number, kind, number, kind, number, kind})
                       .toBool();
        return b;
    // IS DISTINCT FROM lets a NULL status block too; only status 2 passes.
    case 6:
        b.blocks = SqlRun::scalar(db,
                                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM serial_detail d WHERE d.codk = ? "
                                                 "AND d.status IS DISTINCT FROM 2 AND ") + events + QStringLiteral("))"),
                                  {goods, number, kind})
                       .toBool();
        return b;
    default:
        break;
    }
    const int count = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM serial_master WHERE numfact = ? AND va_fact = ?"),
                                     {number, kind})
                          .toInt();
    // With value 3, three masters pass and two block; with value 0, a single master is enough to
    // block.
    if (double(count) == value)
        return b;
    b.blocks = true;
    switch (caseNo) {
    case 1:
        b.message = QStringLiteral("کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان اصلاح فاکتور وجود ندارد ");
        break;
    case 0:
        b.message = QStringLiteral("کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف فاکتور وجود ندارد");
        break;
    case 3:
        b.message = QStringLiteral("کاربر گرامي تمامي سريالهاي فاکتور را ثبت نماييد");
        break;
    default:
        break;
    }
    return b;
}

// A base of 1250 and a percent of 10 give 1250 × 110 ÷ 100 = 1375. When mulDiv yields no result
// the price becomes a default Money.
Money levelPrice(QSqlDatabase &db, int roundingFlag, qint64 base, Money percent)
{
    // base × (100 + percent) ÷ 100, rounded once, halves to even.
    const Money b = Money::fromWhole(base);
    const Money price = b.mulDiv(Money::fromWhole(100) + percent, Money::fromWhole(100), Money::Rounding::HalfEven, 0)
                            .value_or(Money());
    if (roundingFlag != 1)
        return price;
    // The price goes out as exact text, and the cast to bigint brings back a whole number that
    // toLongLong can read. If the call fails, the invalid value reads as 0 and so does the price.
    const QVariant snapped = SqlRun::scalar(db, QStringLiteral("SELECT fn_get_rounded_ghey(?::numeric)::bigint"),
                                            {SqlValues::bind(price)});
    return Money::fromWhole(snapped.toLongLong());
}

// A customer with no row or no level counts as level 1, which, like any level outside 2 to 5,
// takes gey. A NULL price becomes 1, but an unknown goods code gives no row and so zero.
Money customerLevelPrice(QSqlDatabase &db, int goodsCode, int customerCode)
{
    const QVariant v = SqlRun::scalar(
        db,
        QStringLiteral("SELECT COALESCE(CASE COALESCE((SELECT l_gey FROM name_mo WHERE code = ? LIMIT 1), 1) "
                       "WHEN 2 THEN k.geycf WHEN 3 THEN k.gey3 WHEN 4 THEN k.gey4 WHEN 5 THEN k.gey5 ELSE k.gey END, 1) "
                       "FROM kala k WHERE k.code = ? LIMIT 1"),
        {customerCode, goodsCode});
    return SqlValues::moneyOrZero(v);
}

}
