// Stored balances recomputed from the ledger kol: persons, incomes, expenses, the single cash box,
// banks and gold. Each balance is one statement over the ledger's indexes; errors come back as
// false with the server's text, and accounts without rows get zeros.
#pragma once

#include "core/db/Transaction.h"
#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Balances {

// name_mo's sumbed, sumbes, man_n, mah_n, datebedehe, mabbedehe (spname_mo_update_one_person).
bool person(QSqlDatabase &db, int personCode, QString *error = nullptr);
// The same for several persons in one statement.
bool people(QSqlDatabase &db, const QList<int> &personCodes, QString *error = nullptr);
// After a person's statement: when his postings no longer give the balance a list shows
// (|debits - credits|), every person's stored balance is recomputed (spname_mo_update). True when
// it ran; a failure is false with the server's text in `error`.
bool refreshWhenStale(QSqlDatabase &db, int personCode, Money shown, QString *error = nullptr);
// l_dar.mab of the income code: credits minus debits of its "e" rows (all "e" rows for code 0).
bool income(QSqlDatabase &db, int incomeCode, QString *error = nullptr);
// The same for several income codes (0 among them: all "e" rows) in one statement.
bool incomes(QSqlDatabase &db, const QList<int> &incomeCodes, QString *error = nullptr);
// Each of the next three is a unit of work of its own (Transaction), or joined to the caller's.
// hazen.mab of every expense code (its debits, whole units) and of row 0 (all expenses).
bool expenses(QSqlDatabase &db, QString *error = nullptr, Transaction::Inside inside = Transaction::Inside::Savepoint);
// bank row 0: the single cash box's "s" rows without a detail-2 account; null closeaccount to 0.
bool singleCashBox(QSqlDatabase &db, QString *error = nullptr, Transaction::Inside inside = Transaction::Inside::Savepoint);
// mog_n of every bank except row 0, without its opening and linked-document rows.
bool banks(QSqlDatabase &db, QString *error = nullptr, Transaction::Inside inside = Transaction::Inside::Savepoint);
// A cash box's remainder: the "s" rows of that detail-2 id, or with 0 the stored mog_n of bank 0.
Money cashRemainder(QSqlDatabase &db, int detail2Id);
// The remainder of the cash box of that sandogh code: its detail-2 id's "s" rows; 0 for a code
// without a row or a box without a detail-2 id.
Money cashBoxRemainder(QSqlDatabase &db, int cashBoxCode);
// A bank's remainder: its "d" rows without the opening and linked-document rows.
Money bankRemainder(QSqlDatabase &db, int bankCode);
// The person's stored man_n, negative when mah_n is creditor; 0 for a missing person.
Money personOpeningRemainder(QSqlDatabase &db, int personCode);
// name_mo's mahtala and mantala from the person's tala rows.
bool gold(QSqlDatabase &db, int personCode, QString *error = nullptr);

// The balance nature texts of name_mo.mah_n and mahtala.
QString debtorText();     // "بدهكار"
QString creditorText();   // "بستانكار"
QString settledText();    // "بي حساب"

}
