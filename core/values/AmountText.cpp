/*
 * Groups, checks and spells out amounts purely as text, so length is not limited by a number type.
 * groupAmount splits off sign and fraction and leaves the commas to groupEveryThree. words first
 * lets isAmountText refuse malformed text, then cuts the integer digits into threes and has
 * groupWords name each one from the constant word tables.
 */
#include "core/values/AmountText.h"

namespace amounttext {

namespace {

// The leading separator makes entry 0 empty, so a digit is its own index; kTens has two empty
// entries because 10 to 19 come from kTeens.
const QStringList kUnits = QStringLiteral("|يك|دو|سه|چهار|پنج|شش|هفت|هشت|نه").split(QLatin1Char('|'));
const QStringList kTens = QStringLiteral("||بيست|سي|چهل|پنجاه|شصت|هفتاد|هشتاد|نود").split(QLatin1Char('|'));
const QStringList kTeens = QStringLiteral("ده |يازده |دوازده |سيزده |چهارده |پانزده |شانزده |هفده |هجده |نوزده ").split(QLatin1Char('|'));
const QStringList kHundreds = QStringLiteral("|يكصد|دويست|سيصد|چهارصد|پانصد|ششصد|هفتصد|هشتصد|نهصد").split(QLatin1Char('|'));
const QStringList kScales = QStringLiteral("| هزار| ميليون| ميليارد| تليارد").split(QLatin1Char('|'));
const QString kAnd = QStringLiteral(" و ");
const QString kZero = QStringLiteral("صفر");
const QString kMinus = QStringLiteral(" منفی ");

// Expects 0 to 999 and gives an empty text for 0. It builds from the right: 342 starts as the word
// for 2, gets 40 and then 300 in front, joined by kAnd; for 215 the teen word replaces the 5.
QString groupWords(int c)
{
    QString rest = kUnits[c % 10];
    const int tens = (c % 100) / 10;
    if (tens == 1)
        rest = kTeens[c % 10];
    else if (tens >= 2)
        rest = kTens[tens] + (rest.isEmpty() ? QString() : kAnd + rest);
    if (c / 100 > 0)
        rest = kHundreds[c / 100] + (rest.isEmpty() ? QString() : kAnd + rest);
    return rest;
}

}

QString groupEveryThree(QStringView text)
{
    QString out;
    const qsizetype n = text.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the characters left are a multiple of three: "1234567" gets one
        // before the 2 (six left) and one before the 5 (three left).
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += text[i];
    }
    return out;
}

QString groupAmount(QStringView text)
{
    qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = text.size();
    QStringView whole = text.left(dot);
    QString sign;
    // The sign is taken off before grouping, otherwise "-123" would count as four characters and
    // become "-,123".
    if (whole.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        whole = whole.mid(1);
    }
    return sign + groupEveryThree(whole) + text.mid(dot).toString();
}

QString withoutGroups(QStringView text)
{
    QString out = text.toString();
    out.remove(QLatin1Char(','));
    return out;
}

bool isAmountText(QStringView text)
{
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype digits = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        ++digits;
    if (i < text.size() && text[i] == QLatin1Char('.'))
        for (++i; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
            ++digits;
    // At least one digit is needed on either side of the point, so ".5" and "5." pass while "-"
    // and "." do not. A second point stops the scan early and fails the length test.
    return digits > 0 && i == text.size();
}

QString words(QStringView text)
{
    // Each group of three is read as a number that indexes the word tables: a "-" inside the
    // digits ("--5", "1-23") would make it negative.
    if (text.isEmpty())
        return kZero;
    if (!isAmountText(text))
        return QString();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QStringView digits = dot < 0 ? text : text.left(dot);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits = digits.mid(1);
    // Without this "0001000" would begin with a stray kAnd. It also turns "-0.5" into plain zero,
    // with no sign.
    while (digits.startsWith(QLatin1Char('0')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return kZero;

    // From the rightmost group leftwards, each group's part goes in front of what is built.
    QString built;
    int group = 0;
    for (qsizetype end = digits.size(); end > 0; end -= 3, ++group) {
        const qsizetype start = qMax<qsizetype>(0, end - 3);
        const int value = digits.mid(start, end - start).toInt();
        // A zero group gets no scale word, so 1000005 reads as one million and five with no
        // thousand between. The bound keeps the index inside the five entries of kScales.
        if (value != 0 && group < 5)
            built.prepend(kScales[group]);
        built.prepend(groupWords(value));
        // More digits to the left always yield a word, because leading zeros are gone and the
        // first group is therefore not zero.
        if (value != 0 && start > 0)
            built.prepend(kAnd);
    }
    if (negative)
        built.prepend(kMinus);
    return built.trimmed();
}

}
