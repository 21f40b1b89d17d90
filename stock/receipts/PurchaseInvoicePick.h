// The purchase-invoice picker as the receipt editor asks for it: a modal choice of the purchase
// invoices saved without moving stock, answering the chosen number (0 for none). The purchases
// subsystem installs it; until then no picker is offered.
#pragma once

#include <functional>

namespace receipts {

struct PurchaseInvoicePick {
    static inline std::function<int()> choose;
    static bool available() { return bool(choose); }
};

}
