/*
 * Computes a purchase line's quantities, prices, discounts and net from values passed in, and
 * keeps no state between calls. The unit, area and price conversions rest on times and divided, so
 * they share one four-decimal rounding. TakhfifKolToRow is the last stage: it takes LineAmount,
 * subtracts what LineDiscount gives, rounds, then takes off a share of the final discount.
 * Division by zero travels as nullopt until a function passes it on or turns it into 0.
 */
#include "purchases/lines/LineMath.h"
#include "core/values/Amounts.h"

namespace PurchaseLine {

namespace {
const Money kOne = Money::fromWhole(1);
const Money kHundred = Money::fromWhole(100);
}

Money whole(Money v) { return v.roundHalfEven(0); }
Money decimals4(Money v) { return v.roundHalfEven(4); }
Money invoiceRounding(Money v, bool truncates) { return TAmounts::RoundCorrect(truncates, v); }

Money times(Money a, Money b) { return a.mulDiv(b, kOne, Money::Rounding::HalfEven).value_or(Money()); }

std::optional<Money> divided(Money a, Money b) { return a.mulDiv(kOne, b, Money::Rounding::HalfEven); }

TwoUnits packagesFromQuantity(Money quantity, Money joz, TwoUnits typed, bool firstUnitWhole)
{
    // A typed split that already adds up is kept: with joz 12, 1 package and 13 loose stay for
    // quantity 25.
    if (decimals4(times(typed.packages, joz) + typed.loose) == quantity)
        return typed;
    TwoUnits r = typed;
    if (joz > kOne) {
        const Money packages = divided(quantity, joz).value_or(Money());
        r.packages = firstUnitWhole ? whole(packages) : packages;
    }
    // Taken from the rounded packages so both parts add back to the quantity: 30 / 12 = 2.5 rounds
    // to 2 packages, leaving 6 loose.
    r.loose = decimals4(quantity - times(r.packages, joz));
    return r;
}

TwoUnits thirdUnitsFromQuantity(Money quantity, Money joz, Money thirdUnit, TwoUnits typed, bool secondUnitWhole)
{
    TwoUnits r = typed;
    const std::optional<Money> second = divided(quantity, joz);
    if (!second)
        return r;
    r.loose = secondUnitWhole ? whole(*second) : *second;
    // Uses the unrounded second units: 30 / 12 = 2.5, and with thirdUnit 5 that gives 0.5, even
    // when loose shows 2.
    if (thirdUnit > Money())
        r.packages = divided(*second, thirdUnit).value_or(Money());
    return r;
}

Money quantityFromPackages(TwoUnits typed, Money joz, bool firstUnitWhole)
{
    const Money packed = times(typed.packages, joz);
    // Loose units join after the rounding, so their decimals survive.
    return (firstUnitWhole ? whole(packed) : decimals4(packed)) + typed.loose;
}

TwoUnits secondFromThird(Money thirdUnits, Money thirdUnit) { return {thirdUnits, decimals4(times(thirdUnits, thirdUnit))}; }

Money quantityFromSecond(Money secondUnits, Money joz, bool firstUnitWhole)
{
    const Money q = times(secondUnits, joz);
    return firstUnitWhole ? whole(q) : decimals4(q);
}

Money packagesTrade2(Money quantity, Money joz) { return divided(quantity, joz).value_or(Money()); }

Money quantityTrade2(Money packages, Money joz) { return times(packages, joz); }

std::optional<Money> unitPriceFromPackage(Money packagePrice, Money joz) { return divided(packagePrice, joz); }

Money areaQuantity(Money length, Money width, Money count) { return times(times(length, width), count); }

Money netWeight(Money gross, Money empty) { return gross - empty; }

std::optional<Money> unitPriceFromTotal(Money total, Money quantity)
{
    const std::optional<Money> p = divided(total, quantity);
    return p ? std::optional<Money>(whole(*p)) : std::nullopt;
}

Money LineAmount(Money quantity, Money price, bool decimalAmounts, bool truncates)
{
    // One rounding of the exact product: four decimals, or the invoice's whole-number rule.
    if (decimalAmounts)
        return times(quantity, price);
    return quantity.mulDiv(price, kOne, truncates ? Money::Rounding::Truncate : Money::Rounding::HalfAwayFromZero, 0)
        .value_or(Money());
}

Money DiscountPercent(const Discounts &d)
{
    // A percent that is not zero counts even when its field is hidden.
    if (d.trade == 3 || d.trade == 4 || (!d.percentShown && d.percent.isZero()))
        return Money();
    return d.percent;
}

Money LineDiscount(const Discounts &d, Money quantity, Money price)
{
    // This is an amount per unit, which TakhfifKolToRow multiplies by the quantity; the other
    // returns are for the whole line.
    if (d.trade == 6)
        return d.perUnit;
    if (d.kind323 == 0)
        return Money();
    if (d.kind323 == 2)
        return DiscountPercent(d);
    return times(quantity, price).percent(DiscountPercent(d), Money::Rounding::HalfEven).value_or(Money());
}

Net TakhfifKolToRow(const NetInput &in)
{
    const Money amount = LineAmount(in.quantity, in.price, in.decimalAmounts, in.truncates);
    const Money discount = LineDiscount(in.discounts, in.quantity, in.price);
    // Both trade 6 discounts work on the full amount: 2 x 100, 10 per unit and 5 percent give 200
    // - 20 - 10 = 170.
    Money n = in.discounts.trade == 6
                  ? amount - times(in.quantity, discount)
                        - amount.percent(DiscountPercent(in.discounts), Money::Rounding::HalfEven).value_or(Money())
                  : amount - discount;
    n = in.decimalAmounts ? decimals4(n) : invoiceRounding(n, in.truncates);
    if (in.finalDiscount <= Money() || n <= Money())
        return {n, std::nullopt};
    // The edited row's old net leaves the base because n replaces it: 1000 - 100 - 300 = 600, and
    // n = 400 makes 1000. A final discount of 50 then gives a share of 20 and a net of 380.
    Money others = in.gross - in.lineDiscounts;
    if (in.storedNet)
        others -= whole(*in.storedNet);
    // Lines of negative amount can bring the base to 0 or below: then the line takes no share.
    if (n + others <= Money())
        return {n, std::nullopt};
    const Money share = n.mulDiv(in.finalDiscount, n + others,
                                 in.truncates ? Money::Rounding::Truncate : Money::Rounding::HalfAwayFromZero, 0)
                            .value_or(Money());
    return {n - share, share};
}

QString shareText(Money share)
{
    return QStringLiteral("تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: ") + TAmounts::vel(share.toString());
}

std::optional<Money> PriceFromTerm(Money base, Money days, Money profitPerDay)
{
    // Simple, not compound: 1000 for 30 days at 0.1 becomes 1030.
    if (profitPerDay > Money() && base > Money() && days > Money())
        return base + base.percent(times(days, profitPerDay), Money::Rounding::HalfEven).value_or(Money());
    if (days.isZero() && base > Money())
        return base;
    return std::nullopt;
}

}
