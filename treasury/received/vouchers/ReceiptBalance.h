// The payer's balance on the receipt voucher: before it (his person rows in kol without the
// voucher's own), after it (with the voucher's total and discount), and the voucher's totals with
// the average days to the lines' dates.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace ReceiptBalance {

// Credits minus debits of the person's "m" rows. For a saved voucher (number above 0) its own rows
// are left out: "n" and "q" of that number, "o" of that cod_n and the lines of its cheque receipt
// (kind 14). Kind letters compare exactly, so upper-case kinds count. nullopt on an error.
std::optional<Money> remainderBefore(QSqlDatabase &db, int personCode, int voucherNumber, QString *error = nullptr);

// A balance as the editor shows it: its kind text and the amount without sign.
struct Shown {
    QString kind{};
    Money amount{};
    int mah_status = 0;   // 0 settled, 1 debtor, 2 creditor
};
// Before the voucher: negative (the payer owes) is debtor, positive creditor, 0 settled.
Shown before(Money remainder);
// After the voucher: total and discount added to the balance before it.
Shown after(Money total, Money discount, const Shown &before);

// One line of the voucher: its date and amount.
struct Line {
    QString date{};
    Money amount{};
};
struct Totals {
    Money total{};
    QList<int> days{};      // per line, from the voucher date (0 when the line is earlier)
    qint64 averageDays = 0; // weighted by amount over the total (cash at 0 days), half to even
    int count = 0;
};
Totals totals(Money cash, const QString &voucherDate, const QList<Line> &lines);

// An amount box after the keypad's "+" (append "000") or "-" (append "00"), regrouped.
QString keypadAppend(const QString &text, bool plus);
// An amount text regrouped with "," every three digits of the whole part.
QString grouped(const QString &text);

}
