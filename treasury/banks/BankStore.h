// A bank account's rules: the save's checks in order, the save (row, audit, opening rows, detail
// account, subsidiary link) in one transaction, the delete's checks and the delete in one
// transaction. Nothing here shows a message: the editor and the list tell what comes back.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

struct BankEntry {
    int code = 0;                // 0: a new bank
    QString name{}, shobe{}, num_h{}, sharh{}, tel1{}, tel2{}, n_sa{}, noehesab{}, dateaval{};
    QString bankAddress{}, shobeCode{}, kardNumber{}, shabaNumber{};
    Money mog_f{}, mog_n{};
    int moe = 0;                 // CodeMoin01
    QString moeNumber{}, moeTitle{};
    int detailGroup = 0;         // G_Taf.ID_Gtaf, 0 when none chosen
    bool closeAccount = false;
};

// A refused step: its message, the field to focus and the message kind.
struct BankRefusal {
    QString message{};
    QString field{};
    int kind = 0;
    QString voucher{};           // the voucher number when the refusal is CheckEditSanad/CheckDeleteSanad's
};

struct BankSaved {
    bool ok = false;
    int code = 0;
    int codtaf = 0;
    int KodEdit = 0;             // 1 detail account made, 2 updated
    QString StrEdit{};
    QStringList notices{};       // told after the commit (a failed subsidiary link)
    QString error{};             // told instead, nothing written
};

struct BankRemoved {
    bool ok = false;
    QString notice{};            // the detail account's fate, when it stays
    QString error{};
    std::optional<BankRefusal> refusal{};   // a delete check that failed on the locked row
};

namespace BankStore {

// The duplicate-account and group-change messages.
QString duplicateMessage();
QString groupChangeMessage();

// The stored bank, or nullopt.
std::optional<BankEntry> load(QSqlDatabase db, int code);
// The voucher number of a bank (empty when none or 0).
QString voucherOf(QSqlDatabase db, int code);
// Whether voucher lines use the detail account.
bool detailHasVoucherLines(QSqlDatabase db, int detailAccount);

// Checks 1 to 7, then the refusal to move a detail account with voucher lines to another group.
std::optional<BankRefusal> check(QSqlDatabase db, const BankEntry &entry);
// Steps 8 to 14 in one transaction; loadedOpening is the opening balance the editor was shown with.
BankSaved save(QSqlDatabase db, const BankEntry &entry, Money loadedOpening);

// Delete checks 1 to 4 (the question and the cash row come after them).
std::optional<BankRefusal> deleteRefusal(QSqlDatabase db, int code);
// The delete in one transaction: the bank's row locked, the checks of deleteRefusal run again on
// it, then the delete; afterwards the counter moved back to the largest code.
BankRemoved remove(QSqlDatabase db, int code);

}
