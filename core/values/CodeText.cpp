/*
 * Computes a check digit from a weighted digit sum and renders raw bytes as fixed-width decimal
 * text.
 */
#include "core/values/CodeText.h"
#include "core/values/ConvertError.h"

int ean13CheckDigit(const QString &digits)
{
    const QString last = digits.right(12);
    int sum = 0;
    for (qsizetype i = 0; i < last.size(); ++i) {
        const int digit = last[last.size() - 1 - i].digitValue();
        if (digit < 0)
            throw EConvertError(digits);
        sum += digit * (i % 2 == 0 ? 3 : 1);
    }
    // The outer modulo turns 10 into 0; 400638133393 sums to 89 and gives 1.
    return (10 - sum % 10) % 10;
}

QString BytesToDecimalCodes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 3);
    // Without uchar, bytes above 127 could print as negative numbers.
    for (const char b : bytes)
        out += QStringLiteral("%1").arg(uchar(b), 3, 10, QLatin1Char('0'));
    return out;
}
