/*
 * Keeps a tree of accounts in one flat vector and serves it to Qt views as a one-column model. A
 * Node is an index into that vector; 0 is the hidden root and also the answer for "no node". Items
 * hold their parent and row, and parents list their children, so both directions are found without
 * a search. A bulk load runs beginLoad, the appends, then endLoad inside one model reset, while
 * addChild and remove announce each change themselves. Removed items keep their slot, so the other
 * Node values hold until the next clear or load.
 */
#include "accounts/tree/AccountTreeModel.h"

#include <QApplication>
#include <QStyle>

AccountTreeModel::AccountTreeModel(QObject *parent) : QAbstractItemModel(parent)
{
    nodes_.resize(1);
    nodes_[0].level = -1;
    // Icons come from the widget style, which needs a QApplication; without one the model still
    // works and the icons stay empty.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QStyle *s = QApplication::style();
        icons_[0] = s->standardIcon(QStyle::SP_DirIcon);
        icons_[1] = s->standardIcon(QStyle::SP_FileDialogDetailedView);
        icons_[2] = s->standardIcon(QStyle::SP_FileIcon);
    }
}

void AccountTreeModel::clear()
{
    beginResetModel();
    nodes_.resize(1);
    // The root survives the resize, so its child list must be emptied or it would point at items
    // that are gone.
    nodes_[0].children.clear();
    count_ = 0;
    endResetModel();
}

// Opens a model reset that stays open until endLoad, so the two must be paired. The expected count
// only saves reallocations, with one extra slot for the root.
void AccountTreeModel::beginLoad(size_t expected)
{
    beginResetModel();
    nodes_.resize(1);
    nodes_[0].children.clear();
    nodes_.reserve(expected + 1);
    count_ = 0;
}

// Neither checks the parent nor tells the views; callers do that. The new row is the parent's
// child count so far: under a level 0 node with two children, the item gets level 1 and row 2.
AccountTreeModel::Node AccountTreeModel::make(Node parent, const QString &text, int key)
{
    const Node n = Node(nodes_.size());
    Item item;
    item.text = text;
    item.key = key;
    item.parent = parent;
    item.level = parent == 0 ? 0 : nodes_[size_t(parent)].level + 1;
    item.row = int(nodes_[size_t(parent)].children.size());
    nodes_.push_back(std::move(item));
    // The parent is looked up again by index because push_back may have moved the vector's
    // storage.
    nodes_[size_t(parent)].children.push_back(n);
    ++count_;
    return n;
}

// Sends no row signals, so it belongs between beginLoad and endLoad; addChild is for a tree
// already on show.
AccountTreeModel::Node AccountTreeModel::append(Node parent, const QString &text, int key)
{
    return make(parent, text, key);
}

AccountTreeModel::Node AccountTreeModel::append(Node parent, int number, const QString &name, int key)
{
    const Node n = make(parent, name, key);
    nodes_[size_t(n)].number = number;
    nodes_[size_t(n)].numbered = true;
    return n;
}

// The number is joined on only when asked for: number 12 and name "Cash" give "12_Cash".
QString AccountTreeModel::text(Node node) const
{
    if (!valid(node))
        return {};
    const Item &i = nodes_[size_t(node)];
    return i.numbered ? QString::number(i.number) + QLatin1Char('_') + i.text : i.text;
}

void AccountTreeModel::reserveChildren(Node parent, size_t n)
{
    // The count is added to the children already there, and the root is accepted beside valid
    // nodes.
    if (parent == 0 || valid(parent))
        nodes_[size_t(parent)].children.reserve(nodes_[size_t(parent)].children.size() + n);
}

void AccountTreeModel::endLoad()
{
    endResetModel();
}

// Returns 0 when the parent is not valid. The row is worked out beforehand because Qt must be told
// of it before the item exists.
AccountTreeModel::Node AccountTreeModel::addChild(Node parent, const QString &text, int key)
{
    if (parent != 0 && !valid(parent))
        return 0;
    const int row = int(nodes_[size_t(parent)].children.size());
    beginInsertRows(indexOf(parent), row, row);
    const Node n = make(parent, text, key);
    endInsertRows();
    return n;
}

void AccountTreeModel::setText(Node node, const QString &text)
{
    if (!valid(node))
        return;
    nodes_[size_t(node)].text = text;
    // The new text replaces the whole label, so the number prefix is dropped too.
    nodes_[size_t(node)].numbered = false;
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i);
}

void AccountTreeModel::setKey(Node node, int key)
{
    if (valid(node))
        nodes_[size_t(node)].key = key;
}

void AccountTreeModel::remove(Node node)
{
    if (!valid(node))
        return;
    const Node parent = nodes_[size_t(node)].parent;
    const int row = nodes_[size_t(node)].row;
    beginRemoveRows(indexOf(parent), row, row);
    std::vector<Node> &siblings = nodes_[size_t(parent)].children;
    siblings.erase(siblings.begin() + row);
    // Later siblings move up by one: with rows 0, 1 and 2, removing row 1 turns row 2 into row 1.
    // Indexes are built from these stored rows, so they must match the list.
    for (size_t i = size_t(row); i < siblings.size(); ++i)
        nodes_[size_t(siblings[i])].row = int(i);
    // The node and its descendants stay in storage, marked gone.
    std::vector<Node> gone{node};
    // Walks the subtree with its own stack; children are pushed before their list is cleared, and
    // count_ drops once for each node.
    while (!gone.empty()) {
        const Node g = gone.back();
        gone.pop_back();
        for (Node c : nodes_[size_t(g)].children)
            gone.push_back(c);
        nodes_[size_t(g)].level = -1;
        nodes_[size_t(g)].children.clear();
        --count_;
    }
    endRemoveRows();
}

// The reference points into the model's storage, so it must not be kept across an append or a
// reload.
const std::vector<AccountTreeModel::Node> &AccountTreeModel::children(Node node) const
{
    static const std::vector<Node> none;
    return node == 0 || valid(node) ? nodes_[size_t(node)].children : none;
}

std::vector<AccountTreeModel::Node> AccountTreeModel::preOrder() const
{
    std::vector<Node> out;
    out.reserve(size_t(count_));
    // Children go on the stack in reverse so that the first is popped first: A with A1 and A2,
    // then B, comes out as A, A1, A2, B.
    std::vector<Node> stack(nodes_[0].children.rbegin(), nodes_[0].children.rend());
    while (!stack.empty()) {
        const Node n = stack.back();
        stack.pop_back();
        out.push_back(n);
        const auto &c = nodes_[size_t(n)].children;
        stack.insert(stack.end(), c.rbegin(), c.rend());
    }
    return out;
}

// An invalid index, or one of another model, gives 0, which the callers take as the root.
AccountTreeModel::Node AccountTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? Node(index.internalId()) : 0;
}

// The root has no index of its own; it gives the invalid one, Qt's sign for the top level.
QModelIndex AccountTreeModel::indexOf(Node node) const
{
    return valid(node) ? createIndex(nodes_[size_t(node)].row, 0, quintptr(node)) : QModelIndex();
}

QModelIndex AccountTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node p = nodeOf(parent);
    if (column != 0 || row < 0 || (p != 0 && !valid(p)))
        return {};
    const auto &c = nodes_[size_t(p)].children;
    return size_t(row) < c.size() ? createIndex(row, 0, quintptr(c[size_t(row)])) : QModelIndex();
}

QModelIndex AccountTreeModel::parent(const QModelIndex &child) const
{
    const Node n = nodeOf(child);
    return valid(n) ? indexOf(nodes_[size_t(n)].parent) : QModelIndex();
}

int AccountTreeModel::rowCount(const QModelIndex &parent) const
{
    const Node p = nodeOf(parent);
    return p == 0 || valid(p) ? int(nodes_[size_t(p)].children.size()) : 0;
}

int AccountTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant AccountTreeModel::data(const QModelIndex &index, int role) const
{
    const Node n = nodeOf(index);
    if (!valid(n))
        return {};
    const Item &i = nodes_[size_t(n)];
    switch (role) {
    case Qt::DisplayRole:
        return text(n);
    case Qt::DecorationRole:
        // Levels 0 to 2 have an icon each; deeper nodes show none.
        return i.level >= 0 && i.level < 3 ? QVariant(icons_[i.level]) : QVariant();
    case KeyRole:
        return i.key;
    case LevelRole:
        return i.level;
    default:
        return {};
    }
}
