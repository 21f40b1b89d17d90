// Sorting a grid by a click on a column title. Two kinds of steps: ascending then descending,
// starting again at ascending on another column; or descending, ascending, then the query's own
// order again, each column keeping its own step.
#pragma once

#include <QHash>
#include <QList>
#include <functional>
#include <optional>
#include <qnamespace.h>

class QTableView;

class TGridSort {
public:
    enum class Steps { AscendingDescending, DescendingAscendingNone };
    explicit TGridSort(Steps steps = Steps::AscendingDescending) : steps_(steps) {}

    // The order after a click on `column`; nothing: unsorted.
    std::optional<Qt::SortOrder> click(int column);
    int column() const { return column_; }
    std::optional<Qt::SortOrder> order() const { return order_; }

private:
    Steps steps_;
    int column_ = -1;
    std::optional<Qt::SortOrder> order_;
    QHash<int, int> stepOf_;   // three steps: the step each column reached
};

// The click on a title of `grid`: its model sorted by the column's next step (column -1 for none,
// which a model takes as its own order), the title's mark set or cleared.
void SortGridByColumn(QTableView &grid, int column, TGridSort &sort);

// A grid's shown rows (indices into its rows) put in the order: `less` compares two indices;
// equal rows keep their order.
void sortShown(QList<int> &shown, Qt::SortOrder order, const std::function<bool(int, int)> &less);
