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

void showAmountColumns(QAbstractItemView *view, const QList<int> &columns)
{
    // Not findChild: without its own meta-object it would match the view's default delegate.
    AmountDelegate *delegate = nullptr;
    for (QObject *child : view->children())
        if ((delegate = dynamic_cast<AmountDelegate *>(child)))
            break;
    for (int column : columns) {
        if (column < 0 || dynamic_cast<AmountDelegate *>(view->itemDelegateForColumn(column)))
            continue;
        if (!delegate)
            delegate = new AmountDelegate(view);
        view->setItemDelegateForColumn(column, delegate);
    }
}
