// The fast invoice's posting on the main connection, whose working tables it reads: the receipt
// tables filled from the settlement rows under the number being saved, and the call of
// savesellfactor_fast (status 1). The caller owns the transaction.
#pragma once

#include "core/values/Money.h"
#include "sales/saving/InvoicePosting.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace FastPosting {

// The settlement rows (columns 0 to 12) as receipts of invoice `number`: received cheques into
// tmp_tmpchek, bank transfers into tmp_tmphav_d, cash paid out as two lines of tmp_tmpkol_naghdi,
// employee coupons marked with the number. The tables are emptied first and a stored invoice's
// coupons (`old`) released. False with the server's text.
struct Receipts {
    int number = 0;
    qint64 old = 0;
    int buyer = 0;
    QString buyerName, date;
    bool documents = false;       // m_chek other than "0", or a first row with a kind
    QList<QStringList> rows;
};
bool fillReceipts(QSqlDatabase db, const Receipts &r, QString *error);

struct SaveCall {
    QString oldNumFact;           // "ثبت نشده" for a new invoice
    int numFact = 0;
    int codeName = 0, khTaf2 = 0;
    QString codeNameLbl;
    int vizitor = 0;
    bool hasVizitor = false;
    Money vizitorMab;
    QString tava, date1, sharh;
    Money mabkol, takh, par;
    int userCode = 0;
    QString userTitle;
    Money kerayeHaml;
    int deportPerCode = 0;
    QString nameRanandeh;
    bool chHazeneKeraye = false;
    bool isPeyk = false;
    Money darN;
    int tafCode = 0;
    bool taf2Coffer = false, taf2CofferEjbar = false;
    QString timeSabt;
    int seriNumber = 0;
    int pazireshHotel = 0;
};

// ran, serverError, the procedure's refusal (error, indexFocus) and the saved number, as the
// classic invoice's procedure answers.
using Outcome = InvoicePosting::Outcome;

Outcome save(QSqlDatabase db, const SaveCall &call);

}
