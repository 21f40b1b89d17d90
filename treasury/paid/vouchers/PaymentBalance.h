// The payee's balance on the payment voucher: before it (his person rows in kol without the
// voucher's own) and after it; the lines' average days; and the cash box's cover for a payment.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace PaymentBalance {

// Credits minus debits of the person's "m" rows. For a saved voucher (number above 0) its own rows
// are left out: "t", "x" and "v" of that number, "u" of that cod_n (its transfers' rows), and the
// lines of its issued (kind 7) and spent (kind 15) cheque receipts. Kind letters compare exactly.
// nullopt on an error.
std::optional<Money> remainderBefore(QSqlDatabase &db, int personCode, int voucherNumber, QString *error = nullptr);

struct Shown {
    QString kind{};
    Money amount{};
    int state = 0;   // 0 settled, 1 debtor, 2 creditor
};
// Before the voucher: negative (the payee owes) is debtor, positive creditor.
Shown before(Money remainder);
// After the voucher of total T: debtor T + B, settled T, creditor T - B; negative is creditor.
Shown after(Money total, const Shown &before);

// Σ(days × amount) ÷ total in whole days (halves away from zero); 0 without a total.
qint64 averageDays(Money weighted, Money total);

// What a payment takes from a cash box, and what the voucher already took from it.
struct CashNeed {
    int cofferTaf2 = 0;
    int lineId = -2;        // -2 the header's cash, -3 the current line, else a line left out
    Money amount{};
    Money headerCash{};
    int headerCoffer = 0;
    bool headerFromCoffer = false;
    int voucher = 0;        // a saved voucher's own payments from the box count as available
    QString workTable{};
    int currentLine = 0;    // the current line's id for -3
};
bool cashBoxCovers(QSqlDatabase &db, Money balance, const CashNeed &need);

QString grouped(const QString &text);
QString keypadAppend(const QString &text, bool plus);

}
