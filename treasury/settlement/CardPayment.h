// One card payment (TRecordSabt) as the settlement dialog and the receipt voucher carry it, and the
// one fee rule of the card readers' bands (table levelpricecartkhan).
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>

struct TRecordSabt {
    int codeBank = 0;   // code of the card reader's bank account (bank_kardKhan.code)
    QString date{}, time{};
    Money mab{};
    Money karmozd{};
    QString num{}, bank{}, shobe{};
};

namespace CardFees {
// Among the bands whose min_price is at most the amount, the one reaching highest (max_price does
// not bound it, so an amount above every band takes the highest): a fixed fee (kind 0) or a
// percent floored to whole units (kind 1); 0 without a band, for another kind, or for an amount of
// 0 or less.
Money fee(QSqlDatabase db, Money amount);
// A payment a terminal approved now: the account the terminal pays into (code 0 and empty names
// when it has none) and the bands' fee.
TRecordSabt terminalPayment(QSqlDatabase db, const QString &receipt, int terminal, Money amount);
}
