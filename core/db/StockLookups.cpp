#include "core/db/StockLookups.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "core/values/NumberText.h"

#include <QSqlQuery>

namespace StockLookups {

bool kala(QSqlDatabase &db, int goodsCode, int decimals, QString *error)
{
    Transaction t(db);
    const bool ok =
        SqlRun::exec(db,
                     QStringLiteral("UPDATE kala SET mogod = round(COALESCE((SELECT sum(megv) - sum(megs) FROM kardex_an "
                                    "WHERE codekala = ?), 0)::numeric, ?) WHERE code = ?"),
                     {goodsCode, decimals, goodsCode}, error)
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

bool kalakol(QSqlDatabase &db, QString *error)
{
    // One pass over the stock card grouped by goods (index-only through kardex_an_stock); items
    // without rows get 0, items of a whole-number first unit are rounded, then the second unit
    // follows from JOZ.
    return SqlRun::exec(
        db,
        QStringLiteral("UPDATE kala k SET mogod = m.mogod, "
                       "mogod1 = CASE WHEN k.joz > 0 THEN round((m.mogod / k.joz)::numeric, 4) "
                       "WHEN m.mogod = 0 AND k.mogod1 < 0 THEN 0 ELSE k.mogod1 END "
                       "FROM (SELECT g.code, CASE WHEN EXISTS (SELECT 1 FROM vahed v WHERE v.code = g.v1 AND v.type = 1) "
                       "THEN round(COALESCE(s.q, 0)) ELSE COALESCE(s.q, 0) END AS mogod "
                       "FROM kala g LEFT JOIN (SELECT codekala, round((sum(megv) - sum(megs))::numeric, 4) AS q "
                       "FROM kardex_an GROUP BY codekala) s ON s.codekala = g.code) m "
                       "WHERE m.code = k.code"),
        {}, error);
}

bool isActive(QSqlDatabase &db, int goodsCode, bool motorcycle)
{
    return SqlRun::scalar(db,
                          motorcycle ? QStringLiteral("SELECT EXISTS (SELECT 1 FROM kala WHERE code = ? AND active = 1 AND ismotor = 1)")
                                     : QStringLiteral("SELECT EXISTS (SELECT 1 FROM kala WHERE code = ? AND active = 1)"),
                          {goodsCode})
        .toBool();
}

SerialBlock serials(QSqlDatabase &db, const QString &documentNumber, QChar documentKind, int caseNo, double value)
{
    SerialBlock b;
    const int number = numtext::parseInt32(documentNumber.trimmed()).value_or(-1);
    const QString kind(documentKind);
    const int goods = int(value);
    // The document's first serial master (cases 5 and 6).
    const QString master = QStringLiteral("(SELECT id FROM serial_master WHERE numfact = ? AND va_fact = ? ORDER BY id LIMIT 1)");
    const QString events = QStringLiteral("d.id IN (SELECT e.idser FROM serial_event e WHERE e.idmaster = ") + master;
    switch (caseNo) {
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
    case 5:
        b.blocks = SqlRun::scalar(db,
                                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM serial_detail d WHERE d.codk = ? AND ("
                                                 "(d.status = 0 AND ") + events + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM serial_event x "
                                                 "WHERE x.idser = d.id AND x.statusevent = 2 AND x.idmaster = ") + master + QStringLiteral(")) "
                                                 "OR (d.status = 1 AND d.va_detail = 'c' AND ") + events + QStringLiteral("))))"),
                                  {goods, number, kind, number, kind, number, kind})
                       .toBool();
        return b;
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

Money levelPrice(QSqlDatabase &db, int roundingFlag, qint64 base, Money percent)
{
    // base × (100 + percent) ÷ 100, rounded once, halves to even.
    const Money b = Money::fromWhole(base);
    const Money price = b.mulDiv(Money::fromWhole(100) + percent, Money::fromWhole(100), Money::Rounding::HalfEven, 0)
                            .value_or(Money());
    if (roundingFlag != 1)
        return price;
    const QVariant snapped = SqlRun::scalar(db, QStringLiteral("SELECT fn_get_rounded_ghey(?::numeric)::bigint"),
                                            {SqlValues::bind(price)});
    return Money::fromWhole(snapped.toLongLong());
}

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
