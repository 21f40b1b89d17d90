// A grid's rows read from the server a page at a time: more after the last as the grid scrolls
// down (fetchMore), more before the first when it reaches the top (fetchEarlier). A subclass
// reads the rows in the list's order and says how they show.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariantList>

class PagedRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PagedRows(int pageSize, QObject *parent = nullptr) : QAbstractTableModel(parent), pageSize_(pageSize) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && moreAfter_; }
    void fetchMore(const QModelIndex &parent) override;
    // Reads the page before the first row; the number of rows put in front (a current row moves
    // down by as many).
    int fetchEarlier();
    bool earlier() const { return moreBefore_; }
    int pageSize() const { return pageSize_; }

protected:
    // The `limit` rows that follow `edge` in the list's order, or that come before it (returned in
    // the list's order too); without an edge the first rows, or the last ones.
    virtual QList<QVariantList> read(bool after, const QVariantList *edge, int limit) const = 0;
    // The rows just read, and whether more lie before and after them.
    void reset(QList<QVariantList> rows, bool moreBefore, bool moreAfter);
    const QList<QVariantList> &rows() const { return rows_; }

private:
    QList<QVariantList> rows_;
    bool moreBefore_ = false, moreAfter_ = false;
    int pageSize_ = 50;
};
