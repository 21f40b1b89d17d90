/*
 * Keeps the display and sort numbers of the field rows free of gaps and repeats by changing at
 * most one other row per edit, with the caller holding the two counters between calls.
 */
#include "reports/FieldOrder.h"

namespace report::fieldorder {

namespace {

bool sorted(const composer::FieldRow &r)
{
    return r.sortType == QStringLiteral("صعودي") || r.sortType == QStringLiteral("نزولي");
}

}

// A newly shown row takes the next number. A number changed by hand is swapped: if 1 becomes 3,
// the row that held 3 gets 1.
void displayChanged(QList<composer::FieldRow> &rows, int at, int previous, int &shownCount)
{
    if (at < 0 || at >= rows.size())
        return;
    composer::FieldRow &row = rows[at];
    const int a = row.order;
    if (a == 0 && row.selected) {
        row.order = ++shownCount;
        return;
    }
    // With orders 1, 2, 3, hiding the first gives its 1 to the holder of 3, leaving 2 and 1.
    if (a != 0 && !row.selected) {
        // The last number goes; its holder takes the place this row leaves.
        for (int i = 0; i < rows.size(); ++i)
            if (i != at && rows[i].selected && rows[i].order == shownCount)
                rows[i].order = a;
        --shownCount;
        row.order = 0;
        return;
    }
    if (a != 0 && row.selected && a != previous) {
        for (int i = 0; i < rows.size(); ++i)
            if (i != at && rows[i].order == a)
                rows[i].order = previous;
    }
}

// Without a known previous priority no swap is made.
void sortChanged(QList<composer::FieldRow> &rows, int at, std::optional<int> previous, int &sortCount)
{
    if (at < 0 || at >= rows.size() || !rows[at].selected)
        return;
    composer::FieldRow &row = rows[at];
    if (sorted(row) && !row.sortOrder) {
        row.sortOrder = ++sortCount;
        return;
    }
    if (sorted(row) && row.sortOrder && previous && *previous != *row.sortOrder) {
        for (int i = 0; i < rows.size(); ++i)
            if (i != at && rows[i].sortOrder == row.sortOrder)
                rows[i].sortOrder = previous;
        return;
    }
    // sortCount must still be the old count while the last holder is sought, so it drops
    // afterwards.
    if (!sorted(row) && row.sortOrder) {
        for (int i = 0; i < rows.size(); ++i)
            if (i != at && rows[i].sortOrder == sortCount)
                rows[i].sortOrder = row.sortOrder;
        --sortCount;
        row.sortOrder.reset();
        row.sortType.clear();
    }
}

bool acceptable(const QString &typed, int limit)
{
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= limit;
}

}
