/*
 * Reads weighing tickets from the scales' own databases and records which items an invoice has
 * taken. In the sales table the vat column carries that mark: 0 or null is free, any other value
 * is the number of the invoice holding the item. freeItems and invoicedCount read the mark,
 * markTaken sets it from the lines takenBy collects, and release clears it. The three ticket
 * functions only read. Where a ticket is looked up, an empty outer optional means the query failed
 * and an empty inner one that no such ticket exists.
 */
#include "sales/invoice/entry/ScaleDatabase.h"

#include "core/db/OutsideDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ScaleDatabase {

namespace {

// Numbers as the scale stored them, exact where they are exact: numerics come as text.
Money moneyOf(const QVariant &v)
{
    if (v.isNull())
        return Money();
    // Four decimals cut off binary noise: a float of 1.23 widens to 1.2300000190734863 and is read
    // as 1.2300.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Money::parse(QString::number(v.toDouble(), 'f', 4)).value_or(Money());
    return Money::parse(v.toString().trimmed()).value_or(Money());
}

QString quantityOf(const QVariant &v) { return moneyOf(v).toString(); }

bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    // Set before the query runs, because it governs the form in which the driver delivers the
    // results.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (q.prepare(sql)) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (q.exec())
            return true;
    }
    // Reached when either the prepare or the exec failed. Callers that want no text pass null.
    if (error)
        *error = q.lastError().text();
    return false;
}

// The ticket filter of type 5, with the day's when `today` is given. The scale writes the date
// without the year's first two digits: compared with today's without them, which holds in every
// century (a fixed "13" in front would match no day after 1399).
QString ticketFilter(const QString &today)
{
    // The placeholders here and the list from ticketValues must agree in number and order; both
    // add the day under the same condition.
    return QStringLiteral("type = 'R' AND receipt = ? AND scaleno = ?")
           + (today.isEmpty() ? QString() : QStringLiteral(" AND CAST(date AS varchar(10)) = ?"));
}

QVariantList ticketValues(int receipt, int scale, const QString &today)
{
    QVariantList values{receipt, scale};
    // Drops the first two digits of the year, so 1403 is compared as 03.
    if (!today.isEmpty())
        values << today.mid(2);
    return values;
}

}

QSqlDatabase open(const QString &connectionText) { return OutsideDatabase::open(kConnectionName, connectionText); }

std::optional<QList<Item>> freeItems(QSqlDatabase db, int receipt, int scale, const QString &today, bool archive,
                                     QString *error)
{
    QList<Item> items;
    for (const char *table : {"sales", "salescopy"}) {
        // The archive table is asked only if wanted, and only when sales gave nothing, so one
        // answer never mixes both tables. An empty list means nothing is free; a failed query
        // gives nullopt.
        if (!items.isEmpty() || (!archive && QLatin1String(table) == QLatin1String("salescopy")))
            break;
        QSqlQuery q(db);
        if (!run(q,
                 QStringLiteral("SELECT itemcode, amount, unitprice FROM %1 WHERE %2 AND (vat = 0 OR vat IS NULL)")
                     .arg(QLatin1String(table), ticketFilter(today)),
                 ticketValues(receipt, scale, today), error))
            return std::nullopt;
        while (q.next())
            items.append({.goods = q.value(0), .quantity = quantityOf(q.value(1)), .price = moneyOf(q.value(2))});
    }
    return items;
}

std::optional<int> invoicedCount(QSqlDatabase db, int receipt, int scale, const QString &today, QString *error)
{
    QSqlQuery q(db);
    // A null vat does not satisfy the comparison, so an item counted here is not one that
    // freeItems would list from sales.
    if (!run(q, QStringLiteral("SELECT count(*) FROM sales WHERE %1 AND vat <> 0").arg(ticketFilter(today)),
             ticketValues(receipt, scale, today), error)
        || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

std::optional<std::optional<Ticket>> ticket8(QSqlDatabase db, const QString &serial, const QString &number, QString *error)
{
    QSqlQuery h(db);
    // If a number and serial occur more than once, the highest Id is used.
    if (!run(h,
             QStringLiteral("SELECT \"Id\" FROM mkii.\"InvoiceHeader\" WHERE \"InvoiceNo\" = ? AND \"InvoiceSerialNo\" = ? "
                            "ORDER BY \"Id\" DESC LIMIT 1"),
             {number, serial}, error))
        return std::nullopt;
    // Not finding the ticket is an answer, not an error, so error is left untouched.
    if (!h.next())
        return std::optional<Ticket>();
    Ticket t{.number = h.value(0).toLongLong()};
    QSqlQuery d(db);
    if (!run(d,
             QStringLiteral("SELECT \"PluId\", \"Amount\", \"UnitPrice\", \"TotalPrice\" FROM mkii.\"InvoiceDetail\" "
                            "WHERE \"InvoiceHeaderId\" = ?"),
             {h.value(0)}, error))
        return std::nullopt;
    while (d.next())
        t.items.append({.goods = d.value(0), .quantity = quantityOf(d.value(1)), .price = moneyOf(d.value(2)),
                        .total = moneyOf(d.value(3))});
    return std::optional<Ticket>(t);
}

std::optional<std::optional<Ticket>> ticket9(QSqlDatabase db, const QString &barcode, QString *error)
{
    // The barcode is compared whole: a "%" or "_" typed into the box matches nothing else.
    QSqlQuery h(db);
    if (!run(h, QStringLiteral("SELECT \"TotalID\", \"ScaleID\" FROM \"SADR_Total\" WHERE trim(\"TotalBarcode\") = ? LIMIT 1"),
             {barcode.trimmed()}, error))
        return std::nullopt;
    if (!h.next())
        return std::optional<Ticket>();
    Ticket t{.number = h.value(0).toLongLong(), .scale = h.value(1).toInt()};
    QSqlQuery d(db);
    // The goods code is looked up through the PluNo, the lowest itemcode winning. A line without a
    // match is still returned, with null goods.
    if (!run(d,
             QStringLiteral("SELECT (SELECT i.itemcode FROM \"SADR_Item\" i WHERE i.\"PluNo\" = d.\"PluNo\" "
                            "  ORDER BY i.itemcode LIMIT 1), d.\"Weight\", d.\"QTY\", d.\"Uprice\", COALESCE(d.\"TaxRtNo\", 0) > 0 "
                            "FROM \"SADR_Detail\" d WHERE d.\"TotalID\" = ?"),
             {h.value(0)}, error))
        return std::nullopt;
    while (d.next()) {
        const Money weight = moneyOf(d.value(1));
        // A weight above zero is the quantity; otherwise the piece count is used, so weight 0 with
        // QTY 3 gives 3.
        t.items.append({.goods = d.value(0), .quantity = weight > Money() ? weight.toString() : quantityOf(d.value(2)),
                        .price = moneyOf(d.value(3)), .taxed = d.value(4).toBool()});
    }
    return std::optional<Ticket>(t);
}

std::optional<std::optional<Ticket>> ticket10(QSqlDatabase db, qint64 number, const QString &date, QString *error)
{
    QSqlQuery d(db);
    if (!run(d,
             QStringLiteral("SELECT \"sFactorNumber\", \"scaleID\", \"sMemoryNumber\", \"sWeight\", \"sCount\", \"sUnitPrice\" "
                            "FROM \"mSale\" WHERE \"sFactorNumber\" = ? AND \"sdate\" = ?"),
             {number, date}, error))
        return std::nullopt;
    // Created from the first row. With no rows it stays empty and is returned inside a filled
    // outer optional, meaning read but not found.
    std::optional<Ticket> t;
    while (d.next()) {
        if (!t)
            t = Ticket{.number = d.value(0).toLongLong(), .scale = d.value(1).toInt()};
        // The weight is in grams.
        const Money grams = moneyOf(d.value(3));
        // 1250 grams become 1.25; without a weight the count is taken undivided.
        const QString quantity =
            grams > Money() ? grams.mulDiv(Money::fromWhole(1), Money::fromWhole(1000), Money::Rounding::HalfEven).value_or(Money()).toString()
                            : quantityOf(d.value(4));
        t->items.append({.goods = d.value(2), .quantity = quantity, .price = moneyOf(d.value(5))});
    }
    return t;
}

QList<Taken> takenBy(QSqlDatabase company, qint64 invoice)
{
    QList<Taken> taken;
    QSqlQuery q(company);
    // A failed query gives the same empty list as an invoice without scale lines.
    if (!run(q,
             QStringLiteral("SELECT num_fish, COALESCE(num_scale, 0), codekala, meg FROM facto WHERE numfact = ? "
                            "AND num_fish > 0 AND codekala > 0 ORDER BY radif"),
             {invoice}, nullptr))
        return taken;
    while (q.next())
        taken.append({.receipt = q.value(0).toInt(), .scale = q.value(1).toInt(), .goods = q.value(2), .quantity = quantityOf(q.value(3))});
    return taken;
}

std::optional<QList<Taken>> markTaken(QSqlDatabase db, qint64 invoice, const QList<Taken> &taken, const QString &today,
                                      QString *error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return std::nullopt;
    }
    const auto failed = [&]() -> std::optional<QList<Taken>> {
        db.rollback();
        return std::nullopt;
    };
    QSqlQuery q(db);
    // Frees all the invoice holds before claiming again, so a line removed since the last save
    // gives its item back. In one transaction, a failure restores the earlier marks.
    if (!run(q, QStringLiteral("UPDATE sales SET vat = 0 WHERE vat = ?"), {invoice}, error))
        return failed();
    QList<Taken> gone;
    for (const Taken &t : taken) {
        // One free item a line: an item another workstation holds is passed over, not waited for.
        QVariantList values{invoice};
        // The order of the placeholders: invoice, receipt, scale, day if given, goods, quantity.
        values << ticketValues(t.receipt, t.scale, today) << t.goods << t.quantity;
        // ctid narrows the update to a single row even among identical ones. A row with the same
        // amount comes first: with 1.2 and 0.8 free, a line of 0.8 takes the second. Failing that,
        // another free row of the same goods will do.
        if (!run(q,
                 QStringLiteral("UPDATE sales SET vat = ? WHERE ctid = (SELECT ctid FROM sales WHERE %1 AND itemcode = ? "
                                "AND (vat = 0 OR vat IS NULL) ORDER BY (amount = ?) DESC LIMIT 1 FOR UPDATE SKIP LOCKED)")
                     .arg(ticketFilter(today)),
                 values, error))
            return failed();
        // No free row was left for this line. It is reported to the caller, while the other lines
        // are still marked.
        if (q.numRowsAffected() < 1)
            gone.append(t);
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return failed();
    }
    return gone;
}

bool release(QSqlDatabase db, qint64 invoice, QString *error)
{
    QSqlQuery q(db);
    // An invoice that holds nothing also counts as success.
    return run(q, QStringLiteral("UPDATE sales SET vat = 0 WHERE vat = ?"), {invoice}, error);
}

}
