/*
 * Does fixed-point arithmetic on a signed 64-bit count of ten-thousandths, so 12.5 is held as
 * 125000. Text comes in through parse() and goes out through the two toString() forms. The four
 * public rounding functions share rounded(), while mulDiv() rounds its own 128-bit quotient and
 * percent() builds on it. Overflow is reported in two ways: the operators, fromWhole() and
 * rounded() throw, whereas parse() and mulDiv() return nullopt.
 */
#include "core/values/Money.h"
#include "core/values/NumberText.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Indexed by 4 - decimals, giving the raw steps in one unit at that precision: two decimals use
// 100.
constexpr qint64 kPowers[] = {1, 10, 100, 1000, 10000};

// The overflow builtins return true after storing a wrapped result, so this must run before that
// result is used.
void raiseIf(bool overflowed)
{
    if (overflowed)
        throw std::overflow_error("amount out of range");
}

}

Money Money::fromWhole(qint64 whole)
{
    qint64 out = 0;
    raiseIf(__builtin_mul_overflow(whole, kScale, &out));
    return Money(out);
}

std::optional<Money> Money::parse(QStringView text)
{
    // A text of Latin digits and signs (as the server sends amounts) is read as it stands; any
    // other is normalised and trimmed first.
    const bool latin = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
               c == QLatin1Char('+') || c == QLatin1Char(',');
    });
    QString normalized;
    if (!latin)
        normalized = numtext::normalize(text).trimmed();
    // May be a view into normalized, which is therefore declared outside the branch so that it
    // lives as long as t.
    const QStringView t = latin ? text : QStringView(normalized);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');

    // Digits are gathered as a negative count of ten-thousandths, so that min() reads too.
    qint64 acc = 0;
    int digits = 0;
    // Appends one digit, or returns false on overflow: -12 followed by 5 becomes -125.
    auto push = [&acc](int digit) {
        return !__builtin_mul_overflow(acc, 10, &acc) && !__builtin_sub_overflow(acc, digit, &acc);
    };
    // Group sizes are not checked, so 12,34 reads as 1234.
    for (; i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char(',')); ++i) {
        if (t[i] == QLatin1Char(','))
            continue;
        // isDigit() also accepts digits of other scripts, for which subtracting '0' would give no
        // digit value.
        if (t[i].unicode() > 127 || !push(t[i].unicode() - u'0'))
            return std::nullopt;
        ++digits;
    }
    int decimals = 0;
    // The first dropped digit, and whether a non-zero one follows it, are enough to tell below, at
    // or above half. 1.00005 becomes 1, and 1.00015 becomes 1.0002.
    int firstDropped = -1;
    bool droppedNonZero = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        for (++i; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
            const int digit = t[i].unicode() - u'0';
            if (decimals < 4) {
                if (!push(digit))
                    return std::nullopt;
                ++decimals;
            } else if (firstDropped < 0) {
                firstDropped = digit;
            } else {
                droppedNonZero = droppedNonZero || digit != 0;
            }
        }
    }
    if (digits == 0 || i != t.size())
        return std::nullopt;
    // Pads to four decimals so the count is in raw units: 1.5 arrives as -15 and becomes -15000.
    for (; decimals < 4; ++decimals)
        if (!push(0))
            return std::nullopt;
    // Half to even on what lies beyond the fourth decimal.
    if (firstDropped > 5 || (firstDropped == 5 && (droppedNonZero || acc % 2 != 0)))
        if (__builtin_sub_overflow(acc, 1, &acc))
            return std::nullopt;
    // The minimum has no positive counterpart, so it is accepted only with a minus sign.
    if (!negative) {
        if (acc == std::numeric_limits<qint64>::min())
            return std::nullopt;
        acc = -acc;
    }
    return Money(acc);
}

QString Money::toString() const
{
    // The digits written once, from the right: the fraction without its trailing zeros.
    const quint64 magnitude = value_ < 0 ? quint64(0) - quint64(value_) : quint64(value_);
    // The longest text is 21 characters: a sign, 15 whole digits, the point and four decimals.
    char16_t buffer[32];
    int at = 32;
    quint64 fraction = magnitude % kScale;
    int places = 4;
    // Dropping a zero also lowers places, which keeps the leading zeros right: raw 10050 leaves
    // fraction 5 with three places and prints 1.005.
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    for (int d = 0; d < places; ++d, fraction /= 10)
        buffer[--at] = char16_t(u'0' + fraction % 10);
    if (places > 0)
        buffer[--at] = u'.';
    quint64 whole = magnitude / kScale;
    // Runs at least once, so a value below one still gets its 0 before the point.
    do {
        buffer[--at] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (value_ < 0)
        buffer[--at] = u'-';
    return QString(reinterpret_cast<const QChar *>(buffer + at), 32 - at);
}

QString Money::toString(int decimals) const
{
    // Rounding comes first, so the cut to `decimals` below removes only zeros: 1.255 to two
    // decimals becomes raw 12600 and prints 1.26. It can raise near the ends of the range.
    const qint64 v = rounded(decimals, Rule::HalfAway).value_;
    // Work on the magnitude as unsigned, so that min() prints too.
    const quint64 magnitude = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    QString out = (v < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / kScale);
    if (decimals > 0)
        out += QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % kScale, 4, 10, QLatin1Char('0')).left(decimals);
    return out;
}

Money Money::rounded(int decimals, Rule rule) const
{
    if (decimals >= 4)
        return *this;
    const qint64 unit = kPowers[4 - qMax(decimals, 0)];
    qint64 q = value_ / unit;
    const qint64 r = value_ % unit;   // same sign as the value
    // Comparing twice the remainder with the unit finds the half exactly, without fractions.
    const qint64 twice = 2 * (r < 0 ? -r : r);
    const int away = value_ < 0 ? -1 : 1;
    switch (rule) {
    case Rule::Truncate:
        break;
    case Rule::HalfAway:
        if (twice >= unit)
            q += away;
        break;
    case Rule::HalfEven:
        // A tie moves only an odd quotient: 2.5 stays at 2, while 3.5 goes to 4.
        if (twice > unit || (twice == unit && q % 2 != 0))
            q += away;
        break;
    // Ties go up on both sides of zero: 2.5 gives 3, but -2.5 gives -2, so the negative branch
    // needs more than half.
    case Rule::HalfUp:
        if (r > 0 && twice >= unit)
            ++q;
        else if (r < 0 && twice > unit)
            --q;
        break;
    }
    qint64 out = 0;
    raiseIf(__builtin_mul_overflow(q, unit, &out));
    return Money(out);
}

Money Money::roundHalfEven(int decimals) const { return rounded(decimals, Rule::HalfEven); }
Money Money::roundHalfUp(int decimals) const { return rounded(decimals, Rule::HalfUp); }
Money Money::truncate(int decimals) const { return rounded(decimals, Rule::Truncate); }
Money Money::roundHalfAwayFromZero(int decimals) const { return rounded(decimals, Rule::HalfAway); }

Money Money::operator-() const
{
    qint64 out = 0;
    // Fails for min() alone, whose negation does not fit.
    raiseIf(__builtin_sub_overflow(qint64(0), value_, &out));
    return Money(out);
}

Money Money::operator+(Money other) const
{
    qint64 out = 0;
    raiseIf(__builtin_add_overflow(value_, other.value_, &out));
    return Money(out);
}

Money Money::operator-(Money other) const
{
    qint64 out = 0;
    raiseIf(__builtin_sub_overflow(value_, other.value_, &out));
    return Money(out);
}

Money Money::operator*(qint64 factor) const
{
    qint64 out = 0;
    raiseIf(__builtin_mul_overflow(value_, factor, &out));
    return Money(out);
}

std::optional<Money> Money::mulDiv(Money factor, Money divisor, Rounding rule, int decimals) const
{
    if (divisor.value_ == 0)
        return std::nullopt;
    // raw(this × factor ÷ divisor) = a × b ÷ c; rounded to a unit of 10^(4 - decimals) raw steps.
    const __int128 unit = kPowers[4 - qBound(0, decimals, 4)];
    // The product carries the scale twice and the divisor once, so the quotient is already raw: 2
    // × 3 ÷ 6 is 20000 × 30000 ÷ 60000 = 10000, which is 1.
    __int128 num = __int128(value_) * factor.value_;
    // Putting the unit into the divisor makes dividing and rounding one step, so nothing is
    // rounded twice.
    __int128 den = __int128(divisor.value_) * unit;
    // With a positive divisor, the sign of num is the sign of the result and the half tests below
    // hold.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    const __int128 r = num % den;   // sign of num
    const __int128 twice = 2 * (r < 0 ? -r : r);
    const int away = num < 0 ? -1 : 1;
    switch (rule) {
    case Rounding::Truncate:
        break;
    case Rounding::HalfAwayFromZero:
        if (r != 0 && twice >= den)
            q += away;
        break;
    case Rounding::HalfEven:
        if (twice > den || (twice == den && q % 2 != 0))
            q += away;
        break;
    case Rounding::HalfUp:
        if (r > 0 && twice >= den)
            ++q;
        else if (r < 0 && twice > den)
            --q;
        break;
    }
    const __int128 out = q * unit;
    // Checked while still 128 bits wide, because narrowing first would lose the excess.
    if (out > std::numeric_limits<qint64>::max() || out < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Money(qint64(out));
}

std::optional<Money> Money::percent(Money p, Rounding rule, int decimals) const
{
    // The divisor is 100 as an amount: 10 percent of 250 is 2500000 × 100000 ÷ 1000000 = 250000,
    // which is 25.
    return mulDiv(p, fromRaw(100 * kScale), rule, decimals);
}
