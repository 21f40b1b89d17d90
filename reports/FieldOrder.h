// The upkeep of a design's display order (1 to N among the shown fields, 0 for the rest) and sort
// priority (1 to k among the sorted fields) when one field row changes, as the field grid of the
// report designer keeps them.
#pragma once

#include "reports/ReportComposer.h"

#include <QList>
#include <optional>

namespace report::fieldorder {

// The display order after row `at` was ticked, unticked or given a new order by hand (`previous`
// the order before the edit). `shownCount` is N, the length of the display-order list.
void displayChanged(QList<composer::FieldRow> &rows, int at, int previous, int &shownCount);
// The sort priority after row `at`'s direction or priority changed (`previous` the priority
// before the edit, if known). `sortCount` is k, the length of the sort-priority list.
void sortChanged(QList<composer::FieldRow> &rows, int at, std::optional<int> previous, int &sortCount);
// Whether a typed order or priority is accepted: a whole number from 0 to `limit`.
bool acceptable(const QString &typed, int limit);

}
