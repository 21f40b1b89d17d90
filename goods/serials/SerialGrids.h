// The grids of the serial windows' views: a read-only table filled from rows of texts, its
// current row kept, and its signals quiet while it is filled.
#pragma once

#include <QList>
#include <QStringList>
#include <QTableWidget>

namespace SerialGrids {

QTableWidget *make(QWidget *parent, const QStringList &headers, const QString &name);
// Fills the grid with `rows`; `editable` columns take typing; the current row goes to `current`.
void fill(QTableWidget *grid, const QList<QStringList> &rows, int current, const QList<int> &editable = {});

}
