// Sorting a grid by a click on a column title. Two kinds of steps: ascending then descending,
// starting again at ascending on another column; or descending, ascending, then the query's own
// order again, each column keeping its own step. With Ctrl held the click adds, turns or removes
// one key of a sort by several columns.
#pragma once

#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>
#include <functional>
#include <optional>
#include <qnamespace.h>

class QTableView;

struct TSortKey {
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const TSortKey &) const = default;
};

class TGridSort {
public:
    enum class Steps { AscendingDescending, DescendingAscendingNone };
    explicit TGridSort(Steps steps = Steps::AscendingDescending) : steps_(steps) {}

    // The order after a click on `column`; nothing: unsorted. The keys become that one column.
    std::optional<Qt::SortOrder> click(int column);
    // A Ctrl-click: a column not among the keys is added descending at the end; a descending key
    // turns ascending in its place; an ascending key is removed.
    void ctrlClick(int column);
    int column() const { return column_; }
    std::optional<Qt::SortOrder> order() const { return order_; }
    const QList<TSortKey> &keys() const { return keys_; }
    void setKeys(const QList<TSortKey> &keys);

private:
    Steps steps_;
    int column_ = -1;
    std::optional<Qt::SortOrder> order_;
    QHash<int, int> stepOf_;   // three steps: the step each column reached
    QList<TSortKey> keys_;
};

// A proxy sorting its rows by a list of keys, the first deciding, each in its own direction;
// equal rows keep the source's order. Its single-column sort (a header click) is a list of one.
class TSortKeysProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setKeys(const QList<TSortKey> &keys);
    const QList<TSortKey> &keys() const { return keys_; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    // One key's comparison of two source cells: the stock one, unless a list compares its own way.
    virtual bool keyLess(const QModelIndex &left, const QModelIndex &right) const;

private:
    QList<TSortKey> keys_;
};

// The click on a title of `grid`: its model sorted by the column's next step (column -1 for none,
// which a model takes as its own order), the title's mark set or cleared. With Ctrl held (the
// modifiers of the click) the click changes one key of a sort by several columns.
void SortGridByColumn(QTableView &grid, int column, TGridSort &sort);
void SortGridByColumn(QTableView &grid, int column, TGridSort &sort, bool ctrl);
// Appends one key to the grid's sort: `direction` 1 ascending, any other descending.
void AppendColumnSort(QTableView &grid, int column, int direction);
// The grid's sort keys, and the grid sorted by a list of them (empty: its model's own order). A
// grid over a TSortKeysProxy sorts by all keys; another model sorts by each key from the last to
// the first, which gives the same order where its own sort keeps equal rows in place.
QList<TSortKey> sortKeysOf(const QTableView &grid);
void setSortKeys(QTableView &grid, const QList<TSortKey> &keys);
// A grid whose rows were filled again (a QTableWidget's items) put back in its keys' order.
void resortRows(QTableView &grid);
// A grid that sorts its own rows (a QTableWidget, a QStandardItemModel) for an owner that knows
// its rows by place: after a fill each row is marked with its place (markOwnerRows, before
// resortRows), and a shown row and the owner's row are found from each other (-1 for none).
void markOwnerRows(QTableView &grid);
int ownerRow(const QTableView &grid, int gridRow);
int gridRowOf(const QTableView &grid, int ownerRow);

// The titles of `grid` sort it through SortGridByColumn: a click by one column in `steps`, a
// Ctrl-click adds, turns or removes one key. The keys are the grid's, so its layout keeps and
// restores them. The grid's model sorts itself (a TSortKeysProxy by all keys at once); given
// `order`, the grid's owner puts its rows in the keys' order instead (rows the server sorts).
// A grid over a query's rows (a QSqlQueryModel, directly or through an identity proxy) has its
// query run again on the server ordered by the keys' columns, again after each time its owner
// runs a query, the current row kept on its record; the keys taken off give the owner's order.
// An owner that refuses a sort (a line in edit its checks refuse) calls setSortKeys from within
// `order` with the keys in force, which the grid and its next click then keep.
using SortRows = std::function<void(const QList<TSortKey> &keys)>;
void sortByTitles(QTableView &grid, TGridSort::Steps steps = TGridSort::Steps::AscendingDescending, SortRows order = {});
// A grid over a query's rows whose owner keeps its current row by number and hears of the
// grid's current row only from clicks: `moved` gets the row its current record stands at after
// a sort of the titles.
void sortQueryByTitles(QTableView &grid, TGridSort::Steps steps, std::function<void(int row)> moved);
// The sort of a grid whose titles sort through sortByTitles; null for another grid.
TGridSort *titleSortOf(const QTableView &grid);

// A grid's shown rows (indices into its rows) put in the order: `less` compares two indices;
// equal rows keep their order.
void sortShown(QList<int> &shown, Qt::SortOrder order, const std::function<bool(int, int)> &less);
// Rows sorted by every key through `sortOne`, a stable sort by one column: from the last key to
// the first, so that the first decides and the next ones order its equal rows.
void sortByEachKey(const QList<TSortKey> &keys, const std::function<void(int column, Qt::SortOrder order)> &sortOne);
