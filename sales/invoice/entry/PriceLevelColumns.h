// The price and discount-percent columns of kala that a price level selects: the buyer's level,
// the shop levels and the serial entry all read goods prices through this one mapping.
#pragma once

#include <QString>

struct PriceLevelColumns {
    QString price;     // gey, geycf, gey3, gey4 or gey5
    QString percent;   // darsad1 to darsad5
};

// 2 geycf/darsad2, 3 gey3/darsad3, 4 gey4/darsad4, 5 gey5/darsad5, any other level gey/darsad1.
PriceLevelColumns priceLevelColumns(int level);
