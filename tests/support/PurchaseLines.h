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

// A row of the purchase payment dialog (tmp_pardetail) as the dialog leaves it:
//   purchasePayment({.va = 2, .nchek = "T1", .mab = 400, .bank = 2, .fee = 15});
struct PurchasePaymentSpec {
    int va = 2;               // 0 issued cheque, 1 received cheque spent, 2 transfer
    int code = 0;             // the stored document (a received cheque's num_ch)
    QString date = QStringLiteral("1403/03/01");
    QString nchek{};
    Amount mab{};
    int bank = 0;             // the paying bank; 0 with a transfer: from the cash box
    int coffer = 0;           // a cash transfer's cash-box detail-2 id
    Amount fee{};
};
[[nodiscard]] bool purchasePayment(const PurchasePaymentSpec &p);

}
