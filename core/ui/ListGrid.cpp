#include "core/ui/ListGrid.h"

#include <QHeaderView>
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
