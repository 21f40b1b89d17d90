// A tree of the chart for the account tree window: three levels of nodes, each holding its text,
// its level and the key of its row, so a command reads the key from the node itself. Nodes are
// added in bulk by a loader (parents before children) or one at a time where an editor adds or
// relabels a row; the model never reads the database.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <vector>

class AccountTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int LevelRole = Qt::UserRole + 2;

    explicit AccountTreeModel(QObject *parent = nullptr);

    // A node's place: 0 is no node (the invisible root); nodes are numbered from 1.
    using Node = int;

    // Removes every node.
    void clear();
    // Bulk loading between begin and end: the views see one reset.
    // `expected` nodes are made room for.
    void beginLoad(size_t expected = 0);
    Node append(Node parent, const QString &text, int key);
    // A node whose text is its number, "_" and its name (made when it is read).
    Node append(Node parent, int number, const QString &name, int key);
    // Room for `n` more children of `parent` (a loader knows how many come).
    void reserveChildren(Node parent, size_t n);
    void endLoad();

    // One node at a time, the views told.
    Node addChild(Node parent, const QString &text, int key);
    void setText(Node node, const QString &text);
    void setKey(Node node, int key);
    void remove(Node node);

    int key(Node node) const { return valid(node) ? nodes_[size_t(node)].key : 0; }
    int level(Node node) const { return valid(node) ? nodes_[size_t(node)].level : -1; }
    QString text(Node node) const;
    // A node made of a number and a name: the two apart.
    bool numbered(Node node) const { return valid(node) && nodes_[size_t(node)].numbered; }
    int number(Node node) const { return valid(node) ? nodes_[size_t(node)].number : 0; }
    const QString &name(Node node) const { return nodes_[size_t(valid(node) ? node : 0)].text; }
    Node parentOf(Node node) const { return valid(node) ? nodes_[size_t(node)].parent : 0; }
    const std::vector<Node> &children(Node node) const;
    // Every node in pre-order: a node, its children in order, then its next sibling.
    std::vector<Node> preOrder() const;
    int nodeCount() const { return count_; }

    Node nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node node) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Item {
        QString text;   // the name alone when numbered
        int number = 0;
        bool numbered = false;
        int key = 0;
        int level = -1;
        Node parent = 0;
        int row = 0;
        std::vector<Node> children;
    };
    bool valid(Node node) const { return node > 0 && size_t(node) < nodes_.size() && nodes_[size_t(node)].level >= 0; }
    Node make(Node parent, const QString &text, int key);
    std::vector<Item> nodes_;
    int count_ = 0;
    QIcon icons_[3];
};
