// Cash deposits (fishn): cash taken from a cash box into a bank account, with its two kol lines
// of kind "i" (the cash box, codkol -5, credited; the bank debited). The save checks the cash
// box's balance inside its transaction, on the locked cash-box balance row, with the deposit's
// own earlier credit given back; save and delete each run in one transaction.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace CashDeposits {

inline const QString kCaption = QStringLiteral("فيش نقدي");
inline const QString kNone = QStringLiteral("فيشي ثبت نشده است");
inline const QString kFailed = QStringLiteral("خطا!اطلاعات ثبت نشد");
inline const QString kDeleteQuestion = QStringLiteral("از حذف كردن فيش نقدي انتخابي مطمئن هستيد؟");
inline const QString kDuplicateQuestion = QStringLiteral("شماره فيش تکراري است آيا ثبت شود ");
inline constexpr int kCashLine = -5;

struct Deposit {
    std::optional<int> number{};   // an edit
    int bank = 0;
    QString date1{};
    Money amount{};
    QString sharh{};
    QString num{};                 // the paying-in form's number
    int cashBox = 0;               // the cash box's detail-2 id, 0 the default one
    bool mayOverdraw = false;      // the user's flag 388
};
struct Refusal {
    QString text;
    int kind = 1;
};
struct SaveResult {
    std::optional<Refusal> refused{};
    QString error{};
    int number = 0;
    int formerBank = 0;
    bool ok() const { return !refused && error.isEmpty(); }
};
// Whether another deposit (not `except`) has the paying-in number.
bool duplicateNumber(QSqlDatabase db, const QString &num, int except);
// The cash box of a stored deposit (its cash line's detail code), 0 when none.
int cashBoxOf(QSqlDatabase db, int number);
QString numsanadOf(QSqlDatabase db, int number);
SaveResult save(QSqlDatabase db, const Deposit &deposit, const QString &currencyUnit);
SaveResult remove(QSqlDatabase db, int number);

}
