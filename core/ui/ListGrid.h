// The grid of a list window: whole rows chosen one at a time, nothing edited in place, no row
// numbers. A view makes it, sets its model and places it with `widget(...)`.
#pragma once

class QAbstractItemModel;
class QTableView;
class QWidget;

QTableView *makeListGrid(QWidget *parent, QAbstractItemModel *model = nullptr);
