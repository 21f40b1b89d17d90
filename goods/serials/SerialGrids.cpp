/*
 * Builds and refills the tables of the serial windows. A grid is made once with its headers, and
 * each later fill replaces its cells, so the column count set at the start decides how many texts
 * of a row are shown.
 */
#include "goods/serials/SerialGrids.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace SerialGrids {

QTableWidget *make(QWidget *parent, const QStringList &headers, const QString &name)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setVisible(false);
    grid->setMinimumHeight(140);
    return grid;
}

void fill(QTableWidget *grid, const QList<QStringList> &rows, int current, const QList<int> &editable)
{
    // Held to the end of the function, so neither the new cells nor the change of current row
    // reaches the view's handlers as a user's edit.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            // value(c) gives an empty text when a row is shorter than the headers.
            auto *item = new QTableWidgetItem(rows[r].value(c));
            if (!editable.contains(c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, item);
        }
    if (current >= 0 && current < rows.size())
        grid->setCurrentCell(current, 0);
}

}
