// The computations of a purchase line: units, dimensions and weights into the main quantity, the
// second-unit fields from the quantity, the line amount, its discounts and its net with the share
// of the invoice's final discount, and the price on a settlement term. Plain functions over exact
// values (quantities too are held to four decimals); each step rounds as its rule says.
#pragma once

#include "core/values/Money.h"

#include <QString>
#include <optional>

namespace PurchaseLine {

// Rounding words: whole and n decimals take ties to even; the invoice rounding takes halves up, or
// truncates when the invoice truncates.
Money whole(Money v);
Money decimals4(Money v);
Money invoiceRounding(Money v, bool truncates);
// a x b and a / b, exact to four decimals (halves to even); nullopt dividing by 0.
Money times(Money a, Money b);
std::optional<Money> divided(Money a, Money b);

// Two-unit trade (1), second unit not the third ("strcd" not "1"): from the quantity, the whole
// packages and the loose first units. Unchanged (nullopt) when the fields already make the quantity
// or when there is at most one unit per package (then only the loose units follow).
struct TwoUnits {
    Money packages;   // Meg2_edt
    Money loose;      // Gey2_edt
};
TwoUnits packagesFromQuantity(Money quantity, Money joz, TwoUnits typed, bool firstUnitWhole);
// The same with the third unit ("strcd" = "1"): Gey2_edt the second units, Meg2_edt the third.
TwoUnits thirdUnitsFromQuantity(Money quantity, Money joz, Money thirdUnit, TwoUnits typed, bool secondUnitWhole);
// The quantity from packages and loose units (setting 630 off).
Money quantityFromPackages(TwoUnits typed, Money joz, bool firstUnitWhole);
// The quantity from third units: Gey2_edt (second units) first, then the quantity.
TwoUnits secondFromThird(Money thirdUnits, Money thirdUnit);
Money quantityFromSecond(Money secondUnits, Money joz, bool firstUnitWhole);
// Trade 2: packages from the quantity; the quantity from packages; the unit price from the
// package price.
Money packagesTrade2(Money quantity, Money joz);
Money quantityTrade2(Money packages, Money joz);
std::optional<Money> unitPriceFromPackage(Money packagePrice, Money joz);
// Stone and glass: length x width x count. Concrete: gross less empty weight.
Money areaQuantity(Money length, Money width, Money count);
Money netWeight(Money gross, Money empty);
// Trade 14: the unit price of a line total.
std::optional<Money> unitPriceFromTotal(Money total, Money quantity);

// The line amount: four decimals with setting 413, else the invoice rounding.
Money LineAmount(Money quantity, Money price, bool decimalAmounts, bool truncates);

// What the discounts read: the trade, setting 323 (0 off, 1 percent, 2 amount) and the fields.
struct Discounts {
    int trade = 0;
    int kind323 = 0;
    bool percentShown = true;
    Money percent;     // dartakhfif
    Money perUnit;     // TakhMab_edt (book trade)
};
Money DiscountPercent(const Discounts &d);
Money LineDiscount(const Discounts &d, Money quantity, Money price);

// The line's net with its share of the invoice's final discount.
struct NetInput {
    Money quantity, price;
    Discounts discounts;
    bool decimalAmounts = false;   // setting 413
    bool truncates = false;        // the invoice's rounding mode
    Money finalDiscount;           // takh
    Money gross;                   // MABKOL, every line's amount
    Money lineDiscounts;           // takh1
    std::optional<Money> storedNet;   // the edited row's Khales (an ID above 0)
};
struct Net {
    Money net;
    std::optional<Money> share;    // shown under the discount when the line took a share
};
Net TakhfifKolToRow(const NetInput &in);
// "تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: " and the share grouped.
QString shareText(Money share);

// The price on a settlement term: base + base x days x profit / 100; the base with 0 days; nullopt
// when nothing follows.
std::optional<Money> PriceFromTerm(Money base, Money days, Money profitPerDay);

}
