/*
 * Maps a price level to the kala columns of its price and discount percent; zero, negative and too
 * high levels are read as level 1.
 */
#include "sales/invoice/entry/PriceLevelColumns.h"

PriceLevelColumns priceLevelColumns(int level)
{
    switch (level) {
    case 2:
        return {QStringLiteral("geycf"), QStringLiteral("darsad2")};
    case 3:
        return {QStringLiteral("gey3"), QStringLiteral("darsad3")};
    case 4:
        return {QStringLiteral("gey4"), QStringLiteral("darsad4")};
    case 5:
        return {QStringLiteral("gey5"), QStringLiteral("darsad5")};
    default:
        return {QStringLiteral("gey"), QStringLiteral("darsad1")};
    }
}
