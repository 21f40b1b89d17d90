// The accounting transfer voucher's record (havale) and what it posts: its kol lines of kind "8"
// (the payer credited, the receiver debited; a person or cash-box side in currencies one line per
// currency), the other-income row (dara type "h") of an income payer with its income line, and the
// fee of a bank payer (karmoz Va "8" with its two "j" lines). Save and delete each run in one
// transaction on the main connection; an edit or a delete locks the record first and refuses one
// an accounting voucher holds. The side kinds are one table (sideKind).
#pragma once

#include "core/db/CreditCheck.h"
#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace TransferStore {

inline const QString kFailed = QStringLiteral("خطا!اطلاعات ثبت نشد");
inline const QString kCaption = QStringLiteral("حواله");
inline constexpr int kCashMarker = -55;   // every cash-box side: the cash box is in the detail code

// The items of both side choosers: 0 person, 1 bank, 2 cash box, 3 income (payer) / expense (receiver).
enum Kind : int { Person = 0, Bank = 1, CashBox = 2, Account = 3 };

// How a side of a kind is stored and posted.
struct SideKind {
    const char *payerNoa, *receiverNoa;
    int (*stored)(int code);          // havale.codp / codd
    int (*codkol)(int code);          // the kol line's account
    bool currency;                    // may carry currency lines
    bool lineDetail;                  // the line's tafcode is the side's detail code
};
const SideKind &sideKind(int kind);

struct Side {
    int kind = Person;
    int code = 0;      // person, bank, income or expense code; unused for a cash box
    int detail = 0;    // person's, cash box's, income's or expense's detail-2 id; 0 for a bank
    int moein = 0;     // a person side's subsidiary account id
};
// The side's name text for the descriptions: the person's first name and name ("-" second code),
// the bank's name, branch and account number, " صندوق " and the cash box's name, "درآمد", "هزينه".
QString nameText(QSqlDatabase db, const Side &side, bool payer);

struct Transfer {
    std::optional<int> number{};   // an edit
    QString date1{};
    Side payer{}, receiver{};
    QString sharh{};
    Money amount{};                // the amount field; stored as a whole number, halves up
    bool currency = false;         // the currency box ticked: person and cash-box lines per currency of tmp_arzlist
    Money fee{};                   // a bank payer's fee
    QString contract{};            // the hall contract; blank leaves the stored one
    int showTest = 0;              // 0 the list, 1 sales invoice, 2 purchase invoice, 3 the list's re-save
    int invoice = 0;               // with showTest 1 or 2
    int userCode = 0;              // the creator, written on a new voucher
    bool warnBalances = true;      // off with the user's flag 1342
    std::optional<CreditCheck::Request> credit{};   // a person receiver's check, run again on his locked row
};

struct Refusal {
    QString text;
    int kind = 1;
};
struct SaveResult {
    std::optional<Refusal> refused{};   // a voucher in an accounting voucher, a credit refusal
    bool declined = false;              // "خير" to a balance question
    QString error{};
    int number = 0;
    bool ok() const { return !refused && !declined && error.isEmpty(); }
};
// Asks a balance question inside the save (the balance read there); true goes on.
using Ask = std::function<bool(const QString &question)>;
SaveResult save(QSqlDatabase db, const Transfer &transfer, const Ask &ask = {});
// Removes what the save wrote: the other-income row, the "8" lines, the fee and its lines, the
// record, audit 16; then the numbering moves back to the largest stored voucher.
SaveResult remove(QSqlDatabase db, int number);

}
