// Exact amounts: a 64-bit count of ten-thousandths, like a currency type. Amounts are
// never held in floating point; the database side is numeric(19,4), read and bound as text.
#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <limits>
#include <optional>

class Money {
public:
    static constexpr qint64 kScale = 10000;   // four decimals

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    // A whole amount; raises std::overflow_error beyond the range.
    static Money fromWhole(qint64 whole);
    static constexpr Money max() { return Money(std::numeric_limits<qint64>::max()); }
    static constexpr Money min() { return Money(std::numeric_limits<qint64>::min()); }

    // A typed or stored amount: direction marks stripped, Persian or Latin digits, an optional
    // sign, "," between groups, "." and a fraction (beyond four decimals rounded half to even).
    // nullopt for anything else or out of range.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 raw() const { return value_; }
    // The whole part, toward zero.
    constexpr qint64 whole() const { return value_ / kScale; }
    constexpr bool hasFraction() const { return value_ % kScale != 0; }
    constexpr bool isZero() const { return value_ == 0; }
    constexpr bool isNegative() const { return value_ < 0; }

    // Shortest text: "-1234.5", "0"; no groups. Binds as text to numeric columns.
    QString toString() const;
    // Exactly `decimals` decimals (0 to 4), rounded half away from zero.
    QString toString(int decimals) const;

    // One function per rounding rule, to `decimals` decimals (0 to 4).
    Money roundHalfEven(int decimals = 0) const;         // banker's rounding
    Money roundHalfUp(int decimals = 0) const;           // halves toward plus infinity
    Money truncate(int decimals = 0) const;              // toward zero
    Money roundHalfAwayFromZero(int decimals = 0) const; // as the database's round()

    // Arithmetic raises std::overflow_error beyond the range.
    Money operator-() const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator*(qint64 factor) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }
    Money abs() const { return isNegative() ? -*this : *this; }

    // Exact products and quotients: this × factor ÷ divisor on a 128-bit intermediate, rounded
    // once to `decimals` (0 to 4) by the rule. nullopt for a zero divisor or out of range.
    enum class Rounding { HalfEven, HalfUp, Truncate, HalfAwayFromZero };
    std::optional<Money> mulDiv(Money factor, Money divisor, Rounding rule, int decimals = 4) const;
    // this × p ÷ 100 (a percent of this amount).
    std::optional<Money> percent(Money p, Rounding rule, int decimals = 4) const;

    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(qint64 raw) : value_(raw) {}
    enum class Rule { HalfEven, HalfUp, Truncate, HalfAway };
    Money rounded(int decimals, Rule rule) const;
    qint64 value_ = 0;
};
