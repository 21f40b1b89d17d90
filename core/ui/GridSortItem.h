// A cell of a QTableWidget sorted by the titles through its value rather than its text: an amount
// shown with its separators sorts as a number.
#pragma once

#include <QTableWidgetItem>
#include <QVariant>

class TValueItem : public QTableWidgetItem {
public:
    static constexpr int kSortRole = Qt::UserRole + 90;
    TValueItem(const QString &text, const QVariant &value) : QTableWidgetItem(text) { setData(kSortRole, value); }
    QTableWidgetItem *clone() const override { return new TValueItem(*this); }
    bool operator<(const QTableWidgetItem &other) const override
    {
        const QVariant a = data(kSortRole), b = other.data(kSortRole);
        if (a.isValid() && b.isValid())
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        return QTableWidgetItem::operator<(other);
    }
};
