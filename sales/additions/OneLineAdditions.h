// The additions of one invoice line in tmp_TmpEzafat, as the goods and income line editors keep
// them while the line is open: the line's share of the invoice's final discount, its rows built
// from the default set or rescaled in place, their removal, and the snapshot taken at opening and
// put back at cancel.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>

namespace OneLineAdditions {

// What the line's share of the final discount is taken over.
struct Share {
    Money net{};            // the line's amount
    Money finalDiscount{};  // the invoice's final discount
    Money gross{};          // the invoice's gross
    Money guarantee{};      // the invoice's guarantee total
    Money lineDiscounts{};  // the invoice's line discounts
    Money storedNet{};      // the line's own Khales already inside the gross (0 for a new line)
    bool guaranteeLine = false;
};
struct Based {
    Money base{};           // the amount percent rows apply to
    bool shared = false;    // a share was taken
    Money share{};
};
// net less final discount × net ÷ (net + rest of the invoice), the share in whole units (halves
// to even); no share without a discount, for a guarantee line, or with nothing to share over.
Based afterShare(const Share &s);
// The label text of a share taken.
QString shareLabel(Money share);

// Recomputes the line's rows for the base: percent rows rescaled when the line has rows (fixed
// rows kept), else the default set copied in (person percent, person fixed, income percent,
// income fixed). The sum of the line's costs, rounded to `decimals`.
Money compute(QSqlDatabase db, int line, Money base, int decimals);
// The line's rows removed.
void clear(QSqlDatabase db, int line);
// The line's rows in the order they are kept.
QString snapshotColumns();
QString snapshotTable();
QString snapshotSelect();
// The line's rows replaced by the snapshot table's rows, column by column, in one transaction.
void restore(QSqlDatabase db, int line, const QString &snapshot);

}
