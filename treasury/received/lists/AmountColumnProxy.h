// A list model shown with one amount column grouped in thousands and without decimals.
#pragma once

#include <QIdentityProxyModel>
#include <QString>

class AmountColumnProxy : public QIdentityProxyModel {
public:
    AmountColumnProxy(QString column, QObject *parent) : QIdentityProxyModel(parent), column_(std::move(column)) {}
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString column_;
};
