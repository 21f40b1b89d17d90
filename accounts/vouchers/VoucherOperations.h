// Operations on saved vouchers, each in one transaction on the locked headers: the final toggle,
// the conversion to an opening voucher and back, the delete that releases every document a
// voucher holds, and the purge of deleted vouchers. The new state is computed in the UPDATE from
// the stored one, so what another workstation did in between is what the operation moves from.
// Questions are the caller's; an outcome names its refusal with the message's kind.
#pragma once

#include <QChar>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace vouchers {

struct Operation {
    bool done = false;
    QString message{};      // a refusal or a failure, empty when done
    int kind = 0;           // the message box kind (mtWarning, mtError, ...)
    QChar state{};          // the state the voucher was moved to
};

// The stored state of a voucher, a null QChar when there is no such voucher.
QChar storedState(QSqlDatabase db, int number);

// "قطعي" and back: a temporary voucher and an unbalanced one (whole units) are refused; other
// states than the ten toggled letters are left as they are. Event 196.
Operation toggleFinal(QSqlDatabase db, int number);
// To an opening voucher (B f, a e, c g, h i) or back; event 373 or 374.
Operation convertOpening(QSqlDatabase db, int number, bool toOpening);

// Deletes vouchers: releases the documents they hold (tables a database lacks are skipped, any
// other failure undoes the whole delete), their income rows, their "S" ledger rows and their
// lines, marks them 'd' and writes event 117 for each; then recomputes the persons' balances.
// Without `finalAllowed` (flag 306) a voucher found final once its header is locked is refused,
// and so is any but a closing or deleted one while a closing voucher exists.
Operation deleteVouchers(QSqlDatabase db, const QList<int> &numbers, bool finalAllowed = true);
// Removes deleted vouchers' headers for good and moves the number counter back to the largest
// remaining number.
Operation purgeVouchers(QSqlDatabase db, const QList<int> &numbers);

// Renumbers every voucher (moratabsazi_sanad) and moves the number counter back; refused while
// another copy of the program is connected. Event 199 with 0.
Operation renumberVouchers(QSqlDatabase db);

// The tables a delete releases, as this database has them: a link whose table or column is
// missing is left out.
QStringList releasedLinks(QSqlDatabase db);

}
