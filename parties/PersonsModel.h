// The persons list's rows: fetched from the server in blocks of 100 by code as the grid needs
// them, so the list opens without reading the table; footers come from the server for the same
// condition.
#pragma once

#include "core/values/Money.h"
#include "parties/PersonsQuery.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QSqlRecord>

class PersonsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBlock = 100;

    explicit PersonsModel(QObject *parent = nullptr);

    void setSource(const BoundCondition &source) { source_ = source; }
    const BoundCondition &source() const { return source_; }
    void setCondition(const BoundCondition &condition) { condition_ = condition; }
    // Balances shown with digit grouping (the default) or as plain numbers.
    void setGroupDigits(bool on);
    bool groupDigits() const { return groupDigits_; }
    const BoundCondition &condition() const { return condition_; }
    // Drops the fetched rows and reads the first block; false with lastError() on a failure.
    bool reopen();
    const QString &lastError() const { return error_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int columnOf(const QString &field) const;
    void setTitle(const QString &field, const QString &title) { titles_.insert(field, title); }
    QVariant value(int row, const QString &field) const;
    QSqlRecord record(int row) const;
    // The row of a person, fetching blocks up to his code; -1 when he is not listed.
    int rowOfCode(int code);
    // The first listed person (by code) meeting the extra condition; -1 when none.
    int locate(const BoundCondition &extra);

    // Over every listed person, not only the fetched ones.
    qint64 totalCount() const;
    Money totalBalance() const;

private:
    bool fetch(const QString &codeCondition, const QVariantList &codeValues, int limit);
    QSqlDatabase db() const;

    bool groupDigits_ = true;
    BoundCondition source_;
    BoundCondition condition_;
    QList<QSqlRecord> rows_;
    QSqlRecord columns_;
    QMap<QString, QString> titles_;
    int lastCode_ = 0;
    bool atEnd_ = true;
    bool resetting_ = false;
    QString error_;
};
