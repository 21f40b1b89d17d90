/*
 * Reads numbers in two stages: normalize() brings digits, signs and separators to their Latin
 * forms, then a reader walks the trimmed text and accepts it only when the whole of it fits.
 * Failures, overflow included, come back as nullopt.
 */
#include "core/values/NumberText.h"

#include <limits>

namespace numtext {

QString normalize(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Dropped here because trimmed() removes only white space, and a mark left in front would
        // hide the sign or first digit.
        if (u == 0x200E || u == 0x200F || u == 0x061C)
            continue;
        if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else if (u == 0x2212)
            out += QLatin1Char('-');
        else if (u == 0x066B)
            out += QLatin1Char('.');
        else if (u == 0x066C)
            out += QLatin1Char(',');
        else
            out += c;
    }
    return out;
}

std::optional<qint64> parseInteger(QStringView text)
{
    const QString t = normalize(text).trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    // Stops an empty text or a lone sign, which would otherwise read as 0.
    if (i == t.size())
        return std::nullopt;
    // Accumulated as a negative number, so that the smallest 64-bit value is readable.
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        const int digit = u - u'0';
        // Tested before multiplying, so the step itself cannot overflow. At -922337203685477580 a
        // further 8 gives exactly the minimum and passes, while a 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // One past the largest positive value, so it is valid only with a minus sign.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<int> parseInt32(QStringView text)
{
    const auto v = parseInteger(text);
    // The range is checked on the 64-bit value, before the cast could cut it.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

std::optional<double> parseReal(QStringView text)
{
    const QString t = normalize(text).trimmed();
    int i = 0, digits = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i)
        ++digits;
    if (i < t.size() && t[i] == QLatin1Char('.'))
        for (++i; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i)
            ++digits;
    // Digits on either side of the point count, so .5 passes this test and a lone point does not.
    if (digits == 0 || i != t.size())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString persianDigitsToLatin(QStringView text)
{
    QString out = text.toString();
    // Arabic-Indic digits stay as they are, unlike in normalize().
    for (QChar &c : out)
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            c = QChar(u'0' + (c.unicode() - 0x06F0));
    return out;
}

}
