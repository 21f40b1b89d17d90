// The settlement dialog's old-model received cheques in the database: why a stored cheque can no
// longer leave its invoice, and its removal with its ledger lines and the payer's balance.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace SettlementCheques {

struct Stored {
    int num_ch = 0;
    QString pas{};
    int code_p = 0;
    int karg = 0;
};
std::optional<Stored> find(QSqlDatabase db, int num_ch);
// The refusal of a cheque that has moved on (spent, at the bank, paid in, cashed); empty otherwise.
QString movedOnRefusal(QSqlDatabase db, const Stored &cheque);
// "خطا در حذف چك لطفا به قسمت چكهاي دريافتي مراجعه كنيد !"
QString missingText();

struct Outcome {
    bool removed = false;
    QString refusal{};   // the cheque is gone or has moved on meanwhile
    QString error{};     // the server's text
};
// In one transaction on the locked row: the cheque's ledger lines, the row itself, and its payer's
// stored balance; a refusal or a failure leaves all three as they were.
Outcome remove(QSqlDatabase db, int num_ch);

}
