/*
 * Computes inverse rates from typed decimal text with integer arithmetic. parse turns the text
 * into an integer and a count of decimals, and both public functions start from it: reciprocal
 * divides a power of ten by that integer digit by digit, then rounds and strips zeros, while
 * pairsOnLeave uses the same reading to spot values of 0 and 1. Nothing is kept between calls.
 */
#include "accounts/chart/CurrencyRates.h"
#include "core/values/NumberText.h"

#include <QRegularExpression>

namespace currency {

namespace {

struct Decimal {
    quint64 digits = 0;   // the number without its point
    int scale = 0;        // decimals after the point
    bool ok = false;
};

// At most 18 significant digits, so that remainders times ten stay inside 64 bits.
Decimal parse(const QString &text)
{
    const QString t = numtext::normalize(text).trimmed();
    static const QRegularExpression shape(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?$"));
    const auto m = shape.match(t);
    // Both parts of the pattern are optional, so it also matches an empty text and a lone point;
    // they are refused here.
    if (!m.hasMatch() || t.isEmpty() || t == QStringLiteral("."))
        return {};
    QString whole = m.captured(1), fraction = m.captured(2);
    // Equal values get one form: "1.00" becomes digits 1 with scale 0, which the test for 1 in
    // pairsOnLeave relies on.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString all = whole + fraction;
    while (all.size() > 1 && all.startsWith(QLatin1Char('0')))
        all.remove(0, 1);
    if (all.size() > 18)
        return {};
    bool ok = false;
    const quint64 n = all.isEmpty() ? 0 : all.toULongLong(&ok);
    return {n, int(fraction.size()), all.isEmpty() || ok};
}

}

QString reciprocal(const QString &rate)
{
    const Decimal d = parse(rate);
    if (!d.ok || d.digits == 0)
        return {};
    // 10^(scale + 10) ÷ digits by long division: the quotient is the result in ten-billionths.
    QString quotient;
    quint64 remainder = 0;
    // For "0.25" (digits 25, scale 2) this yields 13 digits, "0040000000000", whose last ten are
    // the fraction.
    for (int i = 0; i <= d.scale + 10; ++i) {
        remainder = remainder * 10 + (i == 0 ? 1 : 0);
        quotient += QChar(QLatin1Char(char('0' + remainder / d.digits)));
        remainder %= d.digits;
    }
    const bool lastOdd = (quotient.back().digitValue() % 2) == 1;
    // Rate 6 gives 1666666666 with remainder 4; 8 exceeds 6, so the last digit becomes 7. Rate
    // 2048 leaves exactly half after an even 2 and stays 0.0004882812.
    if (2 * remainder > d.digits || (2 * remainder == d.digits && lastOdd)) {
        int i = int(quotient.size()) - 1;
        while (i >= 0 && quotient[i] == QLatin1Char('9'))
            quotient[i--] = QLatin1Char('0');
        if (i < 0)
            quotient.prepend(QLatin1Char('1'));
        else
            quotient[i] = QChar(QLatin1Char(char(quotient[i].toLatin1() + 1)));
    }
    QString whole = quotient.left(quotient.size() - 10), fraction = quotient.right(10);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

bool pairsOnLeave(const QString &onEntry, const QString &now)
{
    if (now == onEntry || now.trimmed().isEmpty() || now.endsWith(QLatin1Char('.')))
        return false;
    const Decimal d = parse(now);
    if (!d.ok)
        return false;
    const bool isOne = d.scale == 0 && d.digits == 1;
    return d.digits != 0 && !isOne;
}

}
