// Amount texts: digit groups, plain amounts, amounts in words, rounding and the EAN-13 check digit.
#pragma once

#include "core/values/Money.h"

#include <QString>

class TAmounts {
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

    // Persian digits replaced by Latin ones.
    static QString ChangeNumberFarsiToEnglishStore(const QString &text);
    // The code with its EAN-13 check digit; a code shorter than twelve characters is padded to
    // eleven with leading zeros and gets "1" in front first.
    static QString Calc_EAN13Barcode(const QString &code);
};
