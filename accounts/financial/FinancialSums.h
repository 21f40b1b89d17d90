// What the profit and loss statement and the balance sheets both read: the stock quantity refresh
// of kala.mogod, the stock valuation of updatekardex, the goods in transit between invoices and
// warehouse notes, and the rule that car models are not goods. Each value is one statement; a
// failed statement comes back with the server's text, never as a zero.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

namespace financial {

// The result of one read: the value, or the server's text when the statement failed.
struct Read {
    bool ok = true;
    QString error;
};

// The first column of the one row `sql` returns, as an amount (a null sum is 0).
Read sum(QSqlDatabase &db, const QString &sql, const QVariantList &values, Money &out);

// "the goods code in `column` is not the model of a car" (bongkah_car.noecar).
QString notCarModel(const QString &column);

// Every goods item's mogod becomes the sum of its stock-card quantities in less out, of every date,
// rounded to 4 decimals; 0 for goods without rows. One UPDATE of the rows that change.
Read refreshStockQuantities(QSqlDatabase &db);
// The value of the non-car stock at an end date ("-1111": after every movement), updatekardex '1'.
Read stockValue(QSqlDatabase &db, const QString &endDate, Money &out);
// Every goods item's average cost after every movement into kala.geym, updatekardex '2'.
Read averageCostsIntoGoods(QSqlDatabase &db);
// The sum of mogod × geym over the goods that are not car models.
Read currentStockValue(QSqlDatabase &db, Money &out);

// Goods sold by invoices that took no stock out themselves and not yet dispatched by notes dated
// up to `cutOff`, at the goods' average cost, plus the opening year's carry-over not dispatched.
Read notDispatched(QSqlDatabase &db, const QString &cutOff, Money &out);
// Goods bought by invoices that brought no stock in themselves and not yet received by notes dated
// up to `cutOff`, at the lines' own cost, plus the opening year's carry-over not received.
Read notReceived(QSqlDatabase &db, const QString &cutOff, Money &out);

}
