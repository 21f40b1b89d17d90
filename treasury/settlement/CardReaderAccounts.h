// The card readers' bank accounts (table bank_kardkhan): one account per row, the terminal that
// pays into it, and the three codings the card-reader settlement voucher posts to. Plain units on
// a given connection; the forms tell.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace CardReaderAccounts {

// General, subsidiary, detail and detail-2 account ids of one coding; 0 when not chosen.
using Coding = std::array<int, 4>;

struct Account {
    qint64 id = 0;   // 0 for a new account
    int code = 0;    // the number users see; a new account takes its own in the save
    QString name{}, shobe{}, noehesab{}, num_h{}, shobeCode{}, shabaNumber{}, kardNumber{};
    int codeKartKhan = 0;   // the terminal (postb.mid); 0 for none
    Coding own{}, fee{}, mainBank{};
};

std::optional<Account> load(QSqlDatabase db, qint64 id);
// The account with that code, or the one a terminal pays into; none for 0 or when missing.
std::optional<Account> byCode(QSqlDatabase db, int code);
std::optional<Account> byTerminal(QSqlDatabase db, int terminal);
// The largest code plus 1 (1 for no account): what a new account is offered.
int proposedCode(QSqlDatabase db);

enum class Result { Saved, DuplicateCode, TerminalTaken, TerminalMissing, Failed };
struct Outcome {
    Result result = Result::Failed;
    qint64 id = 0;
    int code = 0;
    QString error{};   // Failed: the server's text
};
// "کاربر گرامي بانک با اين اطلاعات موجود ميباشد"
QString duplicateCodeText();
// "کاربر گرامي کارت خوان در بانک دیگری استفاده شده است"
QString terminalTakenText();

// In one transaction: a new account takes the largest code plus 1 there, under the unique key on
// code, and takes the next one again when another workstation stored that code first; an edited
// one keeps its code, which no other row may hold. A named terminal must exist (its row is held
// against a delete until the save ends) and pay into no other account.
Outcome save(QSqlDatabase db, const Account &account);

enum class Removal { Removed, Referenced, Failed };
// Deletes the account unless card receipts name it (tested on the locked row); Failed with the
// server's text in *error.
Removal remove(QSqlDatabase db, qint64 id, QString *error = nullptr);

}
