// Checks a voucher's save makes before the writer runs, over the lines in tmp_tempsanad: the
// totals, the state the temporary box gives, and the nature of the general accounts used.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vouchers {

struct LineTotals {
    Money bed{}, bes{}, bedDollar{}, besDollar{};
};
// The debit and credit totals of the staged lines.
std::optional<LineTotals> stagedTotals(QSqlDatabase db);

// The refusal of the totals, empty when the voucher may be written: no amounts at all, or
// (unless saved as temporary) debits and credits, or their currency amounts, that differ.
QString totalsRefusal(const LineTotals &totals, bool temporary);
// The writer's temp: 1 (state 'm') only when the temporary box is ticked and the voucher is
// unbalanced, so a balanced voucher saved as temporary is still 'a'.
int temporaryFlag(const LineTotals &totals, bool temporary);

// FindNatureConflict: the first general account used by the lines whose balance (every stored
// line on it, without this voucher's own when it has a number, plus the staged lines) falls on
// the side its nature (ko.mah 0 debit, 1 credit; 2 either) does not allow. Its name, or nullopt.
std::optional<QString> FindNatureConflict(QSqlDatabase db, int voucherNumber);
QString natureConflictMessage(const QString &accountName);

}
