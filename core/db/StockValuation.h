// Re-valuing a goods item's stock card (kardex_an) at the running average price, row by row in
// the card's order: an outgoing movement that finds no stock or no price, and every movement after
// it, are priced at the unit price of the next incoming movement of the same goods.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QList>
#include <QVector>
#include <optional>

namespace StockValuation {

// One stock-card row as the walk reads and writes it.
struct CardRow {
    int num = 0;
    QChar va;
    std::optional<int> codekala;
    std::optional<double> megv, megs;
    std::optional<Money> geyv, mabv, geys, mabs;
    double megb = 0;
    Money geyb, mabb;
    bool removed = false;   // no goods, or no quantity where its kind needs one
};

// Which kinds (va letters, compared exactly) the walk removes, prices at the average and lets end
// a pending shortage. mogod1 and the stock card's recomputation (Tkard_anf.refre) differ only here.
struct Rules {
    const char *needsOut;         // removed without an out quantity
    const char *needsIn;          // removed without an in quantity
    const char *pricedIn;         // geyv, mabv at the average
    const char *pricedOut;        // geys, mabs at the average
    const char *endsShortage;     // incoming at its own price; restarts the walk at a pending shortage
};
//                                      needsOut  needsIn  pricedIn pricedOut  endsShortage
inline constexpr Rules kMogod1Rules = {"s$St", "v%VT", "e1b", "2cEsSt$", "v%dbT"};
inline constexpr Rules kRefreRules = {"sSt", "vVT", "e1", "2cEsSt", "vdbT"};

// The walk over rows already in the card's order (goods, date, kind descending, number).
void value(QVector<CardRow> &rows, const Rules &rules = kMogod1Rules);

// The stock-card lock of goods items (lock_stock_cards): taken in the caller's transaction, held
// until it ends. Every writer of a goods item's kardex_an rows takes it before it writes.
bool lockCards(QSqlDatabase &db, const QList<int> &goods, QString *error = nullptr);

// Loads the item's rows (dated up to `uptoDate` when it is given), values them and writes them
// back in one transaction; rows without goods code are removed in it too. False with the
// server's text when a statement fails (nothing is written then).
bool mogod1(QSqlDatabase &db, int goodsCode, const QString &uptoDate, QString *error = nullptr);
// The same walk by other rules, over the item's whole card, inside the caller's transaction: the
// rows are locked FOR UPDATE (after the card lock), read once in order and written back in one
// statement. False with the server's text when a statement fails.
bool revalue(QSqlDatabase &db, int goodsCode, const Rules &rules, QString *error = nullptr);

// A price times a quantity, and an amount divided by a quantity, to four decimals (halves to
// even); quantities count to six decimals.
Money times(Money price, double quantity);
Money per(Money amount, double quantity);

}
