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
    // Found by name: without its own meta-object a cast would also take the view's default delegate.
    const QString name = QStringLiteral("amountColumnsDelegate");
    auto *delegate = static_cast<AmountDelegate *>(view->findChild<QStyledItemDelegate *>(name, Qt::FindDirectChildrenOnly));
    for (int column : columns) {
        if (column < 0 || (delegate && view->itemDelegateForColumn(column) == delegate))
            continue;
        if (!delegate) {
            delegate = new AmountDelegate(view);
            delegate->setObjectName(name);
        }
        view->setItemDelegateForColumn(column, delegate);
    }
}
