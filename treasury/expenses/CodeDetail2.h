// The detail-2 account of an expense or income line: a detail-2 account outside the cash boxes,
// under the code's own detail account unless detail-2 accounts float (setting 333).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace CodeDetail2 {

enum class Owner { Expense, Income };   // hazen, l_dar

struct Found {
    int id = 0;
    QString name{};
};
// By the display code typed for the code.
std::optional<Found> byDisplayCode(QSqlDatabase db, Owner owner, int ownerCode, int shownCode, bool floating);
// The display code of a detail-2 id; empty when none.
QString displayCode(QSqlDatabase db, int id);

}
