// Stock and price lookups of the main window, on the main connection: the goods table's stock
// copies, the stock card's valuation, the active and motorcycle checks, the serial-number check
// of a document, and the prices of the customers' levels.
#pragma once

#include "core/values/Money.h"

#include <QChar>
#include <QString>

class TFmainStock {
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
    // The decimals of stock quantities (setting 563; 0 when it is empty).
    static int stockDecimals();
};
