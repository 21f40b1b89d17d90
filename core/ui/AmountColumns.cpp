#include "core/ui/AmountColumns.h"
#include "core/db/SqlValues.h"
#include "core/values/AmountText.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        if (value.isNull())
            return {};
        const Money amount = SqlValues::moneyOrZero(value);
        return amounttext::groupAmount(amount.toString(amount.hasFraction() ? 4 : 0));
    }
};

}

void showAmountColumns(QAbstractItemView *view, std::initializer_list<int> columns)
{
    auto *delegate = new AmountDelegate(view);
    for (int column : columns)
        view->setItemDelegateForColumn(column, delegate);
}
