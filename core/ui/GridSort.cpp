#include "core/ui/GridSort.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

std::optional<Qt::SortOrder> TGridSort::click(int column)
{
    if (steps_ == Steps::AscendingDescending) {
        order_ = column == column_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        column_ = column;
    } else {
        const int step = (stepOf_.value(column, 0) + 1) % 3;
        stepOf_[column] = step;
        column_ = column;
        order_ = step == 1 ? std::optional(Qt::DescendingOrder) : step == 2 ? std::optional(Qt::AscendingOrder) : std::nullopt;
    }
    keys_.clear();
    if (order_)
        keys_ << TSortKey{column, *order_};
    return order_;
}

void TGridSort::ctrlClick(int column)
{
    const auto it = std::find_if(keys_.begin(), keys_.end(), [column](const TSortKey &k) { return k.column == column; });
    if (it == keys_.end())
        keys_ << TSortKey{column, Qt::DescendingOrder};
    else if (it->order == Qt::DescendingOrder)
        it->order = Qt::AscendingOrder;
    else
        keys_.erase(it);
    column_ = column;
    order_.reset();
    for (const TSortKey &k : keys_)
        if (k.column == column)
            order_ = k.order;
    // A plain click after this starts the column again from its own step.
    stepOf_[column] = !order_ ? 0 : *order_ == Qt::DescendingOrder ? 1 : 2;
}

void TGridSort::setKeys(const QList<TSortKey> &keys)
{
    keys_ = keys;
    column_ = keys.isEmpty() ? -1 : keys.first().column;
    order_ = keys.isEmpty() ? std::nullopt : std::optional(keys.first().order);
    stepOf_.clear();
    for (const TSortKey &k : keys)
        stepOf_[k.column] = k.order == Qt::DescendingOrder ? 1 : 2;
}

void TSortKeysProxy::setKeys(const QList<TSortKey> &keys)
{
    keys_ = keys;
    // Column 0 only switches the proxy's sorting on; lessThan reads the keys.
    QSortFilterProxyModel::sort(keys_.isEmpty() ? -1 : 0, Qt::AscendingOrder);
    invalidate();
}

void TSortKeysProxy::sort(int column, Qt::SortOrder order)
{
    setKeys(column < 0 ? QList<TSortKey>{} : QList<TSortKey>{{column, order}});
}

bool TSortKeysProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QAbstractItemModel *source = sourceModel();
    for (const TSortKey &k : keys_) {
        const QModelIndex a = source->index(left.row(), k.column, left.parent());
        const QModelIndex b = source->index(right.row(), k.column, right.parent());
        if (keyLess(a, b))
            return k.order == Qt::AscendingOrder;
        if (keyLess(b, a))
            return k.order == Qt::DescendingOrder;
    }
    // Equal by every key: the source's order.
    return left.row() < right.row();
}

bool TSortKeysProxy::keyLess(const QModelIndex &left, const QModelIndex &right) const
{
    return QSortFilterProxyModel::lessThan(left, right);
}

namespace {
const char *const kSortKeysProperty = "kdSortKeys";

// What sortByTitles keeps on a grid: its sort and who orders its rows.
class TitleSort : public QObject {
public:
    TitleSort(QTableView &grid, TGridSort::Steps steps, SortRows order) : QObject(&grid), sort(steps), order(std::move(order))
    {
        setObjectName(QStringLiteral("kdTitleSort"));
    }
    TGridSort sort;
    SortRows order;
};

TitleSort *titleSortObject(const QTableView &grid)
{
    return grid.findChild<TitleSort *>(QStringLiteral("kdTitleSort"), Qt::FindDirectChildrenOnly);
}
}

QList<TSortKey> sortKeysOf(const QTableView &grid)
{
    if (const auto *proxy = dynamic_cast<const TSortKeysProxy *>(grid.model()))
        return proxy->keys();
    QList<TSortKey> keys;
    for (const QVariant &v : grid.property(kSortKeysProperty).toList()) {
        const QList<QVariant> pair = v.toList();
        if (pair.size() == 2)
            keys << TSortKey{pair[0].toInt(), Qt::SortOrder(pair[1].toInt())};
    }
    return keys;
}

void setSortKeys(QTableView &grid, const QList<TSortKey> &keys)
{
    QAbstractItemModel *model = grid.model();
    TitleSort *titles = titleSortObject(grid);
    // Keys put on the grid from elsewhere (a restored layout) are where its next click starts.
    if (titles && titles->sort.keys() != keys)
        titles->sort.setKeys(keys);
    if (auto *proxy = dynamic_cast<TSortKeysProxy *>(model)) {
        proxy->setKeys(keys);
    } else if (model) {
        QVariantList stored;
        for (const TSortKey &k : keys)
            stored << QVariant(QVariantList{k.column, int(k.order)});
        grid.setProperty(kSortKeysProperty, stored);
        if (titles && titles->order) {
            titles->order(keys);
        } else {
            if (keys.isEmpty())
                model->sort(-1, Qt::AscendingOrder);
            for (auto k = keys.crbegin(); k != keys.crend(); ++k)
                model->sort(k->column, k->order);
        }
    }
    QHeaderView *header = grid.horizontalHeader();
    header->setSortIndicatorShown(!keys.isEmpty());
    if (!keys.isEmpty())
        header->setSortIndicator(keys.first().column, keys.first().order);
}

void SortGridByColumn(QTableView &grid, int column, TGridSort &sort, bool ctrl)
{
    // A sort kept apart from the grid starts from the grid's keys (a restored layout's).
    if (const QList<TSortKey> now = sortKeysOf(grid); sort.keys() != now)
        sort.setKeys(now);
    if (ctrl)
        sort.ctrlClick(column);
    else
        sort.click(column);
    setSortKeys(grid, sort.keys());
}

void SortGridByColumn(QTableView &grid, int column, TGridSort &sort)
{
    SortGridByColumn(grid, column, sort, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

void sortByTitles(QTableView &grid, TGridSort::Steps steps, SortRows order)
{
    delete titleSortObject(grid);
    auto *titles = new TitleSort(grid, steps, std::move(order));
    QHeaderView *header = grid.horizontalHeader();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, titles, [&grid, titles](int column) {
        if (column >= 0)
            SortGridByColumn(grid, column, titles->sort);
    });
}

TGridSort *titleSortOf(const QTableView &grid)
{
    TitleSort *titles = titleSortObject(grid);
    return titles ? &titles->sort : nullptr;
}

void AppendColumnSort(QTableView &grid, int column, int direction)
{
    QList<TSortKey> keys = sortKeysOf(grid);
    keys << TSortKey{column, direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder};
    setSortKeys(grid, keys);
}

void sortShown(QList<int> &shown, Qt::SortOrder order, const std::function<bool(int, int)> &less)
{
    if (order == Qt::AscendingOrder)
        std::stable_sort(shown.begin(), shown.end(), less);
    else
        std::stable_sort(shown.begin(), shown.end(), [&less](int a, int b) { return less(b, a); });
}
