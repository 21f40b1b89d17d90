// The goods list's rows as loaded from sptotalobject, with the computed columns, and the filter
// model that narrows them on the client.
#pragma once

#include "core/ui/GridSort.h"
#include "goods/GoodsSearch.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

class GoodsRows : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Params {
        int gkala = 0, speed = 0, noe = 0, kindExcel = 0, mogod = 0;
    };
    // Loads every row; false with the error text when the query fails (the rows then stay).
    bool load(const QSqlDatabase &db, const Params &p, QString *error);
    bool isOpen() const { return open_; }
    void close();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // A column's caption (the field name until one is set; Qt::UserRole always gives the field).
    bool setHeaderData(int section, Qt::Orientation o, const QVariant &value, int role = Qt::EditRole) override;

    int column(const QString &name) const { return columns_.indexOf(name); }
    QVariant value(int row, const QString &name) const;
    const QStringList &columns() const { return columns_; }

private:
    QStringList columns_;
    QHash<QString, QString> titles_;   // caption by field, kept over reloads
    QVector<QVector<QVariant>> rows_;
    bool open_ = false;
};

class GoodsFilterModel : public TSortKeysProxy {
    Q_OBJECT
public:
    using TSortKeysProxy::TSortKeysProxy;
    void setFilter(const GoodsSearch::Filter &filter, bool on);
    const GoodsSearch::Filter &filter() const { return filter_; }
    bool filtering() const { return on_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    GoodsSearch::Filter filter_;
    bool on_ = false;
};
