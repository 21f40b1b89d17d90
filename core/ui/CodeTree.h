// A tree of coded rows (groups whose parent is another row's code) in a QTreeWidget: each node
// keeps its code under Qt::UserRole. A row whose parent is not listed, or whose parents lead back
// to itself, stands at the top, so stored rows that loop never hide a group or hang the tree.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

struct CodeTreeNode {
    int code = 0;
    int parent = -1;
    QString caption;
};

// Clears the tree and fills it with the rows in their order; the items by code.
QHash<int, QTreeWidgetItem *> fillCodeTree(QTreeWidget *tree, const QList<CodeTreeNode> &rows);
// The code of an item (its Qt::UserRole data); -1 for none.
int codeOfItem(const QTreeWidgetItem *item);
