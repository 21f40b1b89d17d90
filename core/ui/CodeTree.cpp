#include "core/ui/CodeTree.h"

#include <QSet>
#include <QTreeWidget>

QHash<int, QTreeWidgetItem *> fillCodeTree(QTreeWidget *tree, const QList<CodeTreeNode> &rows)
{
    tree->clear();
    QHash<int, int> parentOf;
    for (const CodeTreeNode &r : rows)
        parentOf.insert(r.code, r.parent);
    // A row on a loop of parents stands at the top; every other row under its listed parent.
    // No loop is left then: a loop would be made of rows that are on one.
    auto placedUnder = [&](const CodeTreeNode &r) {
        QSet<int> seen;
        for (int p = r.parent; parentOf.contains(p) && !seen.contains(p); p = parentOf.value(p)) {
            if (p == r.code)
                return -1;
            seen.insert(p);
        }
        return parentOf.contains(r.parent) ? r.parent : -1;
    };
    QHash<int, QTreeWidgetItem *> items;
    for (const CodeTreeNode &r : rows) {
        auto *item = new QTreeWidgetItem(QStringList{r.caption});
        item->setData(0, Qt::UserRole, r.code);
        items.insert(r.code, item);
    }
    for (const CodeTreeNode &r : rows) {
        const int parent = placedUnder(r);
        if (parent == -1)
            tree->addTopLevelItem(items.value(r.code));
        else
            items.value(parent)->addChild(items.value(r.code));
    }
    return items;
}

int codeOfItem(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}
