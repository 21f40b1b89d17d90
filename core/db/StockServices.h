// Stock and price lookups on the main connection: the goods table's stock copies, the stock
// card's valuation, the active and motorcycle checks, the serial-number check of a document, the
// prices of the customers' levels and the goods units' decimals.
#pragma once

#include "core/values/Money.h"

#include <QChar>
#include <QSqlDatabase>
#include <QString>

class TStockServices {
public:
    // Re-values the goods item's stock card up to a solar date (every row when it is empty).
    static bool mogod1(int goodsCode, const QString &uptoDate = QString());
    // mogod1 of every goods item up to today.
    static bool mogodX();
    static bool kala(int goodsCode);
    static bool kalakol();
    static bool CheckActiveKala(int goodsCode, bool showMessage);
    static bool CheckIsmotorKala(int goodsCode, bool showMessage);
    static bool Noeditserial(const QString &codeColumn, const QString &documentNumber, const QString &kindColumn,
                             QChar documentKind, quint8 caseNo, double value);
    static Money Getgeylevels(int roundingFlag, qint64 base, Money percent);
    static Money GetKalaPriceByLevelMoshtari(int goodsCode, int customerCode);
    // True when the goods item's first unit takes decimal quantities (unit type 0), and for a
    // code that is 0, not a number or not a goods item. db is the company connection.
    static bool VahedFloatType(const QString &goodsCode, const QSqlDatabase &db);
    // The same, with the names and types of the item's three units.
    static bool VahedFloatType(const QString &KalaCode, QString &v1Name, QString &v2Name, QString &v3name,
                               int &v1noa, int &v2noa, int &v3noa, const QSqlDatabase &db);

    // The decimals of stock quantities (setting 563; 0 when it is empty).
    static int stockDecimals();
};
