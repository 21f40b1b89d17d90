/*
 * Gives chosen columns of a view one shared delegate that prints their values through
 * GridDisplay::amountText, reusing the delegate a former call left among the view's children.
 */
#include "core/ui/AmountColumns.h"
#include "core/ui/GridDisplay.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return GridDisplay::amountText(value);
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
        // Negative columns are skipped, and a column that already has the delegate is left alone,
        // so repeated calls add nothing.
        if (column < 0 || dynamic_cast<AmountDelegate *>(view->itemDelegateForColumn(column)))
            continue;
        if (!delegate)
            delegate = new AmountDelegate(view);
        view->setItemDelegateForColumn(column, delegate);
    }
}
