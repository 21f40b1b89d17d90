// A sales invoice with every kind of row its save writes, saved through Tfactor::save_fact as a
// driver saves it: two goods lines from two warehouses (one with a line discount), an income line
// whose expense a person bears and which has a technician, an addition to an income and one to a
// person, freight owed to a driver, a marketer's share, cash, an old-model cheque, a bank
// transfer, an employee coupon and cash paid out. Later documents reuse it as their source.
//   RichInvoice rich;
//   rich.prepare(mainConnection());            // the persons, goods, stock, bank, income, coupon
//   const int n = rich.save(invoice(), subsidiary);
// The logged-in user needs the save right (flag 17); the old cheque model is used.
#pragma once

#include "support/Builders.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class Tfactor;

namespace kdtest {

struct RichInvoice {
    int buyer = 5, marketer = 6, driver = 7, partner = 8, couponIssuer = 9, technician = 10, bearer = 11;
    int goods1 = 1, goods2 = 2, warehouse1 = 1, warehouse2 = 2;
    int income = 3;              // l_dar of the income line and of the income addition
    int technicianExpense = 21;  // hazen of the technician and of the income line's expense
    int bank = 1, coupon = 41;
    // Second detail accounts the invoice carries: the technician's expense, the technician, the
    // income line's expense (ezafat of its ledger row) and the income line's own (its bearer's row).
    int technicianExpenseTaf2 = 0, technicianTaf2 = 0, incomeExpenseTaf2 = 0, incomeTaf2 = 0;
    QString date = QStringLiteral("1403/02/01");

    // Extra columns of the rows prepare() makes (detail accounts, subsidiaries), by kind.
    std::function<More(int person)> personMore = [](int) { return More{}; };
    More goodsMore{}, incomeMore{}, expenseMore{}, bankMore{}, warehouseMore{};

    // Makes the rows the invoice refers to that are not there yet: persons, two goods with
    // stock, two warehouses, the income title, the technician's expense, the bank and a coupon.
    [[nodiscard]] bool prepare(QSqlDatabase db) const;
    // Fills the fresh controller `f` with the invoice and saves it; the saved number, 0 when the
    // save refused (its messages go to the caller's message answers).
    int save(Tfactor &f, int subsidiary) const;
    // The header and payments alone, over lines already in the form: freight, marketer, the
    // settlement rows, cash, then the totals.
    void fillHeader(Tfactor &f) const;
};

}
