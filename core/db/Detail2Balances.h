// A person's balances per detail-2 account: every (person, account) balance of the person postings
// computed once into tmp_tblx_kol, the accounts in tmp_tblx, and the current person's balances
// copied onto them on each move. The persons list and the persons' statements list share it.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class WorkingTable;

namespace Detail2Balances {

// The working tables' shapes, for WorkingTable::create.
extern const QString kPairsColumns;     // tmp_tblx_kol
extern const QString kAccountsColumns;  // tmp_tblx

struct Row {
    int codetaf2 = 0;
    QString sharh{};
    QString cotaf2{};
    int va = 0, codtaf = 0;
    Money sumCost{};                    // absolute, as shown
    QString mah_n{};
};

// "بي حساب", "بدهکار" or "بستانکار" by the sign of a balance (credit minus debit).
QString natureOf(Money balance);

// Fills both tables (made already, empty): the pairs of every person, and every account of taf2
// outside the cash boxes (setting 566: only accounts with postings). Each statement on its own; a
// failure is written to the text log under `logName` and leaves its table empty.
void fill(WorkingTable &pairs, WorkingTable &accounts, const QString &logName);

struct PersonBalances {
    QList<Row> rows{};                   // every account, in codetaf2 order
    Money total{};                       // signed sum over every account
    QString totalText{}, nature{};       // the footers: |total| grouped, and its nature
};
// The person's balances on the accounts of tmp_tblx (0 and "بي حساب" where he has none).
PersonBalances forPerson(QSqlDatabase db, int person, const QString &logName);

// The accounts the persons list's panel shows for a person whose detail account is `codetaf`:
// those under it, or every one for a user with Taf2float; none for a person without one.
QList<int> shownFor(const QList<Row> &rows, int codetaf, bool taf2float);

}
