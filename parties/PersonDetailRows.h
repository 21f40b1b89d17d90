// A person's detail rows while his record is open: phones (0), other information (1), contacts (2),
// credit limits (4), opening balances per detail-2 account (10) and in currencies (11), kept in
// the connection's tmp_detailtbl between the load and the save.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

struct DetailRow {
    int id = 0;
    int tabaghehBandiId = 0;   // kind code (0, 1), detail-2 number (4, 10), 0 for contacts
    QString kindText;          // TabaghehBandiSHARH: the kind's caption or the row's caption
    QString comment;           // number, text, name, nature (10, 11)
    int va = 0;
    int codetaf2 = 0;          // key of the detail-2 account (4, 10)
    Money darfn;               // cash credit
    Money darfm;               // cheque credit; the opening amount (10, 11)
    Money darAll;              // total credit
    int codeArz = 0;
    QString nameArz;
    Money mabarz;              // currency amount
    bool sms = false;
};

// A refusal of the detail-row check: the message, its kind and the grid (row kind) to focus.
struct DetailProblem {
    QString message;
    int kind = 0;
    int va = 0;
    QString column;            // "kind" or "comment"
};

namespace PersonDetailRows {

enum : int { kPhones = 0, kOther = 1, kContacts = 2, kDiscounts = 3, kCredit = 4, kOpening = 10, kCurrency = 11 };

inline const QString kDebtor = QStringLiteral("بدهکار");
inline const QString kCreditor = QStringLiteral("بستانکار");
inline const QString kSettled = QStringLiteral("بي حساب");
inline const QString kOverallCredit = QStringLiteral("اعتبار کلي");
inline const QString kOpeningCaption = QStringLiteral("مانده حساب اول دوره");
inline const QString kCurrencyCaption = QStringLiteral("مانده حساب اول دوره ارزی");

// Who is loading: the user's detail-2 rights decide which credit rows resolve their account.
struct LoadOptions {
    bool currencyVisible = false;
    bool anyDetail2 = false;   // Taf2float
};
struct LoadResult {
    bool currencyTicked = false;
    QString arzBase;           // rate of the loaded currency postings
    bool ok = true;            // false when the person's rows could not be read
};

// Drops and recreates tmp_detailtbl and loads the rows of person `code` (none when empty).
LoadResult CreateDetailTBL(QSqlDatabase db, const QString &code, const LoadOptions &options);

QList<DetailRow> rows(QSqlDatabase db, int va);
// Adds a row (id 0) or rewrites the row with its id; returns the id, 0 on a failure.
int store(QSqlDatabase db, const DetailRow &row);
bool remove(QSqlDatabase db, int id);

// The opening nature and amount: |creditor - debtor| of the opening rows.
struct OpeningSum {
    QString nature;
    Money amount;
    Money debit;
    Money credit;
};
OpeningSum SumOpeningBalance(QSqlDatabase db);

// The captions of the phone kinds ("!") and of the information kinds ("&"), in table order.
QStringList FillDetailKindList(QSqlDatabase db, const QString &kindLetter);
// The classification code of a caption of a kind; added to TabaghehBandi when missing.
int ResolveDetailKind(QSqlDatabase db, const QString &kindLetter, const QString &text);

// The phone grid's leave check of one number; empty when it passes. With duplicatesRefused
// (flag 1293) a number another person has is refused.
QString phoneProblem(QSqlDatabase db, const QString &number, const QString &personCode, bool duplicatesRefused);

// The before-post rules of one grid row; each gives the message of what it corrected or refused
// (empty when the row passes), and corrects the row as the grid does.
// Opening row: an amount under "بي حساب" becomes 0, a 0 under another nature makes it "بي حساب".
QString openingRowRule(DetailRow &row);
// Credit or opening row's detail-2 number: 0 or empty is the overall row (credit: only the
// first), otherwise the number must resolve to an account the person may use.
QString detail2Rule(DetailRow &row, bool firstRow, const QString &personCode, bool opening);
// Currency row: its nature, its currency (known, not repeated) and its amount.
QString currencyRowRule(QSqlDatabase db, DetailRow &row);

// The detail-row check of the save.
std::optional<DetailProblem> CheckDetailRows(QSqlDatabase db, const QString &personCode, bool duplicatePhonesRefused);

// Stores the rows of person `code` into detailtbl (the check comes first). Any failed statement
// stops the store with its error, so the caller's transaction can be rolled back.
struct SaveResult {
    bool ok = true;
    std::optional<DetailProblem> problem;
    QString error;
    bool creditStored = false;
};
SaveResult SaveDetailRows(QSqlDatabase db, int code, bool duplicatePhonesRefused);

}
