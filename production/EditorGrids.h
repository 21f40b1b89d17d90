// The production editors' row grids: a plain table of titled columns, and its cells, editable or not.
#pragma once

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

namespace productiongrids {

inline QTableWidget *editorGrid(QWidget *parent, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

inline QTableWidgetItem *cell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}
