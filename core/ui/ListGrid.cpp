/*
 * Sets up a read-only table view that selects single whole rows, and moves its current row on
 * request.
 */
#include "core/ui/ListGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

QTableView *makeListGrid(QWidget *parent, QAbstractItemModel *model)
{
    auto *grid = new QTableView(parent);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (model)
        grid->setModel(model);
    return grid;
}

void selectListRow(QTableView *grid, int row)
{
    // A negative row is dropped before the model is touched; for any other row the grid must
    // already have its model.
    if (row >= 0 && row < grid->model()->rowCount())
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
