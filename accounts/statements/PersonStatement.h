// A person's statement handed to the statement window: the request over the movement functions
// (a date range with the balance brought forward or started afresh, the settlement date, one
// second-detail account), the title, address, phones and note, the closing balance, the line of
// open instalments and cheques and the balance with bounced cheques. The persons' statements list,
// the sales invoice and the receipt voucher open a person's statement through it.
#pragma once

#include "accounts/statements/StatementRows.h"

#include <QString>

class Tkol;

namespace personstatement {

struct Options {
    bool dateLimit = false;          // "محدوديت تاريخ" cleared: the two dates limit the statement
    QString from{}, to{};
    bool withoutBefore = false;      // "بدون گردش مانده از قبل"
    bool settled = false;            // "فاکتورهای تسویه شده"
    int view = 1;                    // 1 summary, 2 detailed
    // The statement of one second-detail account of the person.
    bool secondDetail = false;
    int detail2 = -1;                // its id (codetaf2); -1 when the list gives none
    QString detail2Name{};
};

// The request of the person's statement on `today` (the settlement date without a date limit).
statement::Request request(int person, const Options &options, const QString &today);

// Fills the window with the person's statement and loads it. False when the person has no
// postings ("اين شخص كاركردي نداشته است " is told) or the statement cannot be read.
bool open(Tkol &window, int person, const Options &options);

// The instalments and cheques line of Remain_Person's row.
struct Remaining {
    Money gest, gestp, chek, chekp;
    int gestCount = 0, gestpCount = 0, chekCount = 0, chekpCount = 0;
};
QString remainingLine(const Remaining &r);
// The second-detail statement's line: each part only when its count is not zero.
QString secondDetailLine(const Remaining &r);
// The label of the balance with bounced cheques: B the closing balance of nature `nature`.
QString bouncedBalance(Money closing, const QString &nature, Money bounced);

}
