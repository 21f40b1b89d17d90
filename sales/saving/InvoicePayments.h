// What the invoice writes after its posting procedure, inside the same transaction: income lines
// with their incomes, expenses and technicians, and the received documents of the settlement
// rows: old-model cheques, bank transfers, card-terminal receipts, employee coupons and cash paid
// out. Cheque, transfer and card rows of an edit are reused in order (ids kept), extra rows added,
// leftovers deleted; ledger rows go through the posting scope.
#pragma once

#include "core/db/Postings.h"
#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <QStringList>

namespace InvoicePayments {

// Row kinds of the settlement grid (column 2); any other text is a cheque.
QString transferKind();   // "حوالــــه بانكـــي"
// A payment panel's bank: name, branch and account number ("ملت مرکزی ش حساب 1001") of a bank
// account the user may use (not closed, permitted); none for code 0 or any other.
std::optional<QString> bankLabel(QSqlDatabase db, int code);
// The panel's bank box left: its label for a usable bank; otherwise the box and the label are
// emptied and a positive code is told "بانكي با اين كد وجود ندارد" (true: the focus goes back).
bool bankBoxRefused(const TDocumentController &asker, QString &code, QString &label);
QString cardKind();       // "کارت خوان بانک"
QString couponKind();     // "بن کارمندي"
QString cashOutKind();    // "پرداخت نقدي"

struct Context {
    QSqlDatabase db;
    int number = 0;
    int buyer = 0;
    int buyerTaf2 = 0;
    QString buyerName;
    QString date;
    int user = 0;
    int softwareType = 0;
    bool currency = false;
    bool expenseOnLineDate = false;   // setting 586
    Money chequeTotal;                // m_chek
    QList<QStringList> rows;          // the settlement rows, columns 0 to 11
    // A number no invoice was stored under has no rows of its own to reuse or delete: with no
    // settlement row of a kind, that kind's step writes nothing and asks nothing.
    bool fresh = false;
    bool incomeLines = true;          // the invoice has lines of incomes
    bool techniciansTable = true;     // the technicians' working table is there
    bool technicians = true;          // and has rows
};

// Each returns false with the server's text in *error; the caller rolls back.
bool incomeLines(const Context &c, Postings::Scope &scope, QString *error);
bool oldModelCheques(const Context &c, Postings::Scope &scope, QString *error);
bool transfersAndCards(const Context &c, Postings::Scope &scope, QString *error);
bool coupons(const Context &c, Postings::Scope &scope, QString *error);
bool cashPaidOut(const Context &c, Postings::Scope &scope, QString *error);

}
