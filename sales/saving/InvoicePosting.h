// The call of the invoice's posting procedure savesellfactor_sp on the main connection, whose
// working tables it reads. The caller owns the transaction.
#pragma once

#include "core/db/Postings.h"
#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>

namespace InvoicePosting {

// The procedure's inputs for a save (status 1), as the form fills them.
struct SaveCall {
    int noe = 0;
    QString oldNumFact;          // "ثبت نشده" for a new invoice
    QString numFact, numFact2;
    int codeName = 0, khTaf2 = 0;
    QString codeNameLbl;
    int vizitor = 0, vTaf2 = 0;
    bool hasVizitor = false, hasProject = false;
    QString project, tava, date1, timeSabt, sharh;
    Money mabkol, takh, par;
    double miyangin = 0;
    int userCode = 0, paziresh = 0;
    Money kerayeHaml;
    int deportPerCode = 0, dTaf2 = 0, codeArz = 0;
    Money vizitorMab, darN;
    int tafCode = 0;
    bool chHazeneKeraye = false;
    int garantiCo = 0, gTaf2 = 0, contractCode = 0;
    bool taf2Person = false, taf2PersonEjbar = false, taf2Coffer = false, taf2CofferEjbar = false;
    int kalaExit = 0, seriNumber = 0;
    QString userTitle;
    int idMoein = 0, pazireshHotel = 0;
    bool exitFromHavale = false;
    // The header's coding (the given accounts with coding on, else the default coding), tax mark,
    // water meter (null: kept) and update time, written with the header.
    bool coding = false;
    int codingMoein = 0, codingTaf1 = 0, codingTaf2 = 0;
    bool taxUpdated = false;
    QVariant waterMeter;
    QString updatedDate, updatedTime;
};

struct Outcome {
    bool ran = false;            // false: the statement failed (serverError says why)
    QString serverError;
    QString error;               // the procedure's refusal, empty when saved
    int indexFocus = 0;
    QString oldNumFactt;         // the saved number
};

Outcome save(QSqlDatabase db, const SaveCall &call);
// Status 3: the saved invoice's lines into tmp_factordtl, its additions into tmp_tmpezafat.
Outcome readBack(QSqlDatabase db, int noe, qint64 number);
// Status 2: the invoice and all it posted removed, kept in del_fac.
Outcome remove(QSqlDatabase db, int noe, qint64 number, const QString &buyerText, const QString &userTitle,
               const QString &reason, const QString &date);
// The owners of the invoice's kol rows (buyer, marketers, addition persons, freight payee, ...),
// touched in the scope so that each one's stored balance is refreshed with the commit. With
// `allRowsNew` (called last, every row of the invoice written in this transaction) the single cash
// box's stored balance is moved here by the invoice's own cash rows, under its row's lock, in the
// same statement, and not recounted after the commit where that is exact (886).
void touchOwners(QSqlDatabase &db, Postings::Scope &scope, int number, bool allRowsNew = false);
// Before save(): the stock cards the procedure locks (the stored invoice's goods and the working
// table's) with those its production at sale writes, at once (RunStorage::lockForSale).
bool lockCards(QSqlDatabase db, qint64 storedNumber, QString *error = nullptr);
// After a delete's commit: the numbers it freed are given out again where no session holds a row.
void releaseFreedNumbers();
// Status 4: a deleted invoice's lines into tmp_factordtl.
Outcome restore(QSqlDatabase db, int noe, int deletedId);

}
