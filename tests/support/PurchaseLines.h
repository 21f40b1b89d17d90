// Lines of the purchase invoice's working table (tmp_khariddtl) as a driver writes them, a line each:
//   purchaseLine({.id = 1, .kalacode = 7, .meg = 2, .gey = "1500"});
#pragma once

#include "support/Builders.h"

namespace kdtest {

struct PurchaseLineSpec {
    int id = 1;
    int kalacode = 0;
    bool goods = true;        // false: an expense line of that expense code
    QString comment{};
    double meg = 1;
    Amount gey{};
    double takhdar = 0;
    Amount takhmab{};
    int anbar = 1;
    bool ser = false;
};

// The line with its amount (quantity times price, exact) and its net (less the discount amount).
[[nodiscard]] bool purchaseLine(QSqlDatabase db, const PurchaseLineSpec &l);

}
