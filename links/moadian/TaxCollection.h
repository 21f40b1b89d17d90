// Collecting saved sales invoices into the e-invoice working list and computing their tax-system
// amounts: one set-based statement writes tmp_tax_invoiceheader and tmp_tax_body with every tax
// field, on the connection that holds the working tables; the settlement of one row is redone
// after its received amount is typed.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace TaxCollection {

enum class Filter { Date, Number, Buyer };

struct Range {
    Filter kind = Filter::Date;
    QString from, to;   // solar dates or invoice numbers, both inclusive
    int buyer = 0;      // the buyer's person code with Filter::Buyer
};

// Empties the list and adds new invoices, re-submissions of cancelled ones and corrections
// within the range, then computes every row. False with the server's text at the failing step.
bool collect(QSqlDatabase db, const Range &range, QString *error = nullptr);
// Every new invoice and every correction of one that reached the queue; no re-submissions.
bool collectAll(QSqlDatabase db, QString *error = nullptr);

// The cash and credit parts, the goods rows' shares and the settlement of one row (or of every
// row when `headerId` is 0) from its received amount.
bool settle(QSqlDatabase db, int headerId, QString *error = nullptr);

// The current company's economic number in the registry (the seller's `Tins`).
QString sellerEconomicNumber(QSqlDatabase db);

}
