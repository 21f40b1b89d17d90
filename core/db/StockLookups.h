// Stock on hand and price lookups: the goods table's copy of the stock card's balance (one item
// or all), whether an item is active or a motorcycle, whether a document's serial numbers block
// a change, and the price of an item for a customer's price level.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace StockLookups {

// mogod (stock card, rounded to `decimals`) and mogod1 (second unit, from the older document
// tables) of one item, in one transaction.
bool kala(QSqlDatabase &db, int goodsCode, int decimals, QString *error = nullptr);
// Mogod and Mogod1 of every item in one statement over the stock card; with `only`, of those items
// alone (a document's goods).
bool kalakol(QSqlDatabase &db, QString *error = nullptr, const QList<int> &only = {});
// The item has a row with active = 1 (and isMotor = 1 when `motorcycle`).
bool isActive(QSqlDatabase &db, int goodsCode, bool motorcycle = false);

// What the serial numbers of a document say about a change.
struct SerialBlock {
    bool blocks = false;
    QString message;   // shown when not empty
};
// Noeditserial's cases: 4 to 6 take a goods code as value, the others an expected count.
SerialBlock serials(QSqlDatabase &db, const QString &documentNumber, QChar documentKind, int caseNo, double value);

// base + base × percent / 100, rounded once to a whole unit (halves to even), 0 beyond the range; with roundingFlag 1
// snapped to 5,000 through fn_get_rounded_ghey.
Money levelPrice(QSqlDatabase &db, int roundingFlag, qint64 base, Money percent);
// The item's price of the customer's level (l_gey: 2 Geycf, 3 gey3, 4 gey4, 5 gey5, else Gey);
// 1 when that price is empty, 0 when the item does not exist.
Money customerLevelPrice(QSqlDatabase &db, int goodsCode, int customerCode);

}
