// The payment documents of a purchase invoice, posted by its save inside the save's transaction:
// the rows of kinds 0 (issued cheques of the old model, chek_p), 1 (received cheques of the old
// model spent on the invoice, chek) and 2 (bank transfers paid, hav_p, with their bank fees in
// karmoz) of the payment dialog's tmp_pardetail become stored documents and their ledger lines;
// the documents of an earlier save no longer listed are removed. Kinds 3 and 4 belong to the
// cheque classes' receipts and are left alone. Each row's Code_ takes its stored document.
#pragma once

#include "core/db/Postings.h"

#include <QSqlDatabase>
#include <QString>

namespace PurchasePayments {

struct Context {
    QSqlDatabase db;
    qint64 old = 0;      // the number the invoice was stored under before this save (N for a new one)
    qint64 n = 0;        // the number it is written under
    int supplier = 0;    // P
    int taf2 = 0;        // the supplier's detail-2 id (T)
    QString date{};      // the invoice date
    bool chequeBooks = false;   // setting 480: a removed cheque-book leaf becomes blank again
    int user = 0;        // the soft locks of spent cheques another user holds refuse the save
    bool removeAll = false;   // the invoice goes: no row of the dialog is kept
};

// Every step of the posting, in order; false with the reason in *error (the caller rolls back).
bool PostPaymentDocuments(const Context &c, Postings::Scope &scope, QString *error);
// The transfers, fees and old-model issued cheques stored under `number` that the rows no longer list.
bool RemoveDroppedPaymentDocuments(const Context &c, qint64 number, QString *error);
// The invoice's delete: every payment document stored under c.old removed as if none were
// listed (spent cheques back in hand where this invoice moved them last, transfers, fees, issued
// cheques with their lines; cheque-book leaves blank again under c.chequeBooks).
bool RemoveAllPaymentDocuments(const Context &c, Postings::Scope &scope, QString *error);
// The fee records of the invoice's transfers and their ledger lines.
bool RemoveTransferFees(QSqlDatabase db, qint64 number, QString *error);

}
