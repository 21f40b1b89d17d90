#include "core/ui/GridSort.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

std::optional<Qt::SortOrder> TGridSort::click(int column)
{
    if (steps_ == Steps::AscendingDescending) {
        order_ = column == column_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        column_ = column;
        return order_;
    }
    const int step = (stepOf_.value(column, 0) + 1) % 3;
    stepOf_[column] = step;
    column_ = column;
    order_ = step == 1 ? std::optional(Qt::DescendingOrder) : step == 2 ? std::optional(Qt::AscendingOrder) : std::nullopt;
    return order_;
}

void SortGridByColumn(QTableView &grid, int column, TGridSort &sort)
{
    const std::optional<Qt::SortOrder> order = sort.click(column);
    QHeaderView *header = grid.horizontalHeader();
    if (grid.model())
        grid.model()->sort(order ? column : -1, order.value_or(Qt::AscendingOrder));
    header->setSortIndicatorShown(bool(order));
    if (order)
        header->setSortIndicator(column, *order);
}

void sortShown(QList<int> &shown, Qt::SortOrder order, const std::function<bool(int, int)> &less)
{
    if (order == Qt::AscendingOrder)
        std::stable_sort(shown.begin(), shown.end(), less);
    else
        std::stable_sort(shown.begin(), shown.end(), [&less](int a, int b) { return less(b, a); });
}
