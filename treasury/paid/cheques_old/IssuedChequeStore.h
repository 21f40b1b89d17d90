// Issued cheques of the old model (table chek_p): the look-ups the issue form makes on leaves and
// numbers, the payee's credit ceiling, and the save of a standalone or opening cheque with its
// ledger lines in one transaction. Plain units on a given connection; they tell nothing.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace OldIssuedCheques {

enum class Payee { Person = 0, Bank = 1, CashBox = 2 };

// A row of chek_p as the issue form reads it.
struct Row {
    int code = 0;
    int codbank = 0;
    QString nchek{}, pas{}, noa{};
};

// The blank leaves (noa and pas "a") of a bank in ascending code; `number` non-empty keeps that
// number only; `without` leaves out numbers already on the caller's lines.
QList<Row> blankLeaves(QSqlDatabase db, int bank, const QString &number = {}, const QStringList &without = {});
// The first row of the bank with that number (letter case and trailing blanks ignored).
std::optional<Row> rowOf(QSqlDatabase db, int bank, const QString &number);
// Another row of the bank with that number than `except`; 0 for none.
int otherOfBank(QSqlDatabase db, int bank, const QString &number, int except);
// Rows left out of the table-wide duplicate test: those of one document (noa and nsanad).
struct DocumentRows {
    QString noa{};
    int nsanad = 0;
};
// The first row anywhere with that number other than `except`; 0 for none.
int duplicateOf(QSqlDatabase db, const QString &number, int except, const std::optional<DocumentRows> &document = std::nullopt);
// "شماره چك تكراري است ، با شماره سند " + code
QString duplicateText(int code);

// The credit ceiling of the payee person on issued cheques: the refusal text, empty when the
// cheque passes. The outstanding part is the person's latest received cheque in hand or spent.
QString ceilingRefusal(QSqlDatabase db, int person, Money amount);

// A cheque as the issue form gives it to the save.
struct Entry {
    int code = 0;              // the row to fill or change (a leaf, or the cheque); 0 adds a row
    bool change = false;       // opened for a change of a stored cheque
    int openedCode = 0;        // that cheque's code
    QString openedNumber{};    // its number when opened
    QString openedPas{};       // its state when opened; a change finds it unchanged
    bool opening = false;      // an opening-period cheque
    int codbank = 0;
    QString bankName{};
    QString nchek{}, date1{}, date2{}, saiad{}, sharh{};   // date1 the cheque's date, date2 the issue date
    Money mab{};
    Payee payee = Payee::Person;
    int person = 0;
    int payeeBank = 0;
    int taf2 = 0;              // the person's detail-2 id
    int cofferTaf2 = 0;        // the cash box's detail-2 id
    int codeRepeat = 0;        // the cheque this one re-registers
};

enum class Result { Saved, Duplicate, LeafTaken, Changed, Frozen, ReadOnly, Failed };
struct Outcome {
    Result result = Result::Failed;
    int code = 0;              // Saved: the cheque; Duplicate: the other row; Frozen: the voucher
    QString error{};
};

// Row, audit event (44/45, opening 318/319), ledger lines in one transaction; the duplicate test
// again under the number's lock, a leaf filled only while still blank. Balances after the commit.
Outcome save(QSqlDatabase db, const Entry &e);

// "چك صادره(" code ") " date " ش " number " بانک " bank " " description
QString issuedText(int code, const QString &date1, const QString &nchek, const QString &bankName, const QString &sharh);
// The prefix of an opening cheque's description.
QString openingPrefix();   // "چك اول دوره  "

}
