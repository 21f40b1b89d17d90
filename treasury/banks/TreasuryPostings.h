// Ledger rows that the bank and cash-box documents write into kol: one row value, one insert
// routine, and each document's rows built in one function, so a document's postings read in one place.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct KolRow {
    int codkol = 0;
    QString noa{};
    QString va{};
    int n_sanad = 0;
    int cod_n = 0;
    QString date1{};
    QString sharh{};
    Money bed{};
    Money bes{};
    QVariant tafcode{};         // null: not written
    QVariant bedarz{};          // currency columns, null when not set
    QVariant besarz{};
    QVariant codearz{};
    QVariant currencyPrice{};
};

namespace TreasuryPostings {

// " اول دوره": the date1 of opening rows (with its leading blank; not a date).
QString openingDate();

// Inserts the rows in order (MAH "~"); false with the server's text at the first failure. The
// caller owns the transaction.
bool insert(QSqlDatabase db, const QList<KolRow> &rows, QString *error = nullptr);

// A bank's opening balance: its bank row and counter row, rewritten in place, inserted when
// missing, deleted when the balance is 0.
bool writeBankOpening(QSqlDatabase db, int bankCode, Money opening, const QString &dateaval, QString *error = nullptr);
// Deletes a bank's opening rows (counter row first).
bool deleteBankOpening(QSqlDatabase db, int bankCode, QString *error = nullptr);

}
