// The grid of a list window: whole rows chosen one at a time, nothing edited in place, no row
// numbers. A view makes it, sets its model and places it with `widget(...)`.
#pragma once

class QAbstractItemModel;
class QTableView;
class QWidget;

QTableView *makeListGrid(QWidget *parent, QAbstractItemModel *model = nullptr);
// Makes `row` the grid's current and selected row; nothing when the grid has no such row.
void selectListRow(QTableView *grid, int row);
