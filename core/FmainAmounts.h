// Amount-text services of the main window, callable as TFmain::name without a window.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>

class TFmainAmounts {
public:
    // An amount with "," between groups of three digits when its value exceeds 999.
    // Raises EConvertError when the text is not a number.
    static QString vel(const QString &amount);
    // Grouped with its fraction kept; small values come back as typed (a trailing "." stays,
    // so that typing can go on) or as a whole number. Raises EConvertError for a non-number.
    static QString vel1(const QString &amount);
    // Without any "." or ",", trimmed (for whole amounts).
    static QString ada(const QString &amount);
    // Without any ",", trimmed, a "-" anywhere moved to the front: "1,234-" gives "-1234".
    static QString ada2(const QString &amount);
    // A decimal amount grouped with its fraction kept; ".5" gives "0.5".
    static QString Seprate_float(const QString &amount);
    // The amount in Persian words followed by the currency unit; zero is "صفر" alone.
    // Raises EConvertError when the text is not a number.
    static QString farsi_ad(const QString &amount);
    // The currency unit: setting 418 when it has two characters or more, else " ريال ".
    static QString vahed_pool();

    // The value rounded to a number of decimals (half away from zero).
    static Money asha(int decimals, Money value);
    static double asha(int decimals, double value);
    // Whole number: truncated toward zero with isTrunc, else rounded half away from zero.
    static Money RoundCorrect(bool isTrunc, Money value);
    // True when the text is a 32-bit whole number.
    static bool IsStrANumber(const QString &text);

    // True when the goods item's first unit takes decimal quantities (unit type 0), and for a
    // code that is 0, not a number or not a goods item. db is the company connection.
    static bool VahedFloatType(const QString &goodsCode, const QSqlDatabase &db);
    // The same, with the names and types of the item's three units.
    static bool VahedFloatType(const QString &KalaCode, QString &v1Name, QString &v2Name, QString &v3name,
                               int &v1noa, int &v2noa, int &v3noa, const QSqlDatabase &db);

    // Persian digits replaced by Latin ones.
    static QString ChangeNumberFarsiToEnglishStore(const QString &text);
    // The code with its EAN-13 check digit; a code shorter than twelve characters is padded to
    // eleven with leading zeros and gets "1" in front first.
    static QString Calc_EAN13Barcode(const QString &code);
};
