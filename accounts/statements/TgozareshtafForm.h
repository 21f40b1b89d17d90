// The account statement's view over Tgozareshtaf: the filters, the list of lines with its footer,
// the split box's prints and the toolbar.
#pragma once

#include "accounts/statements/gozareshtaf.h"
#include "core/ui/BoundForm.h"

class QTableView;
class QTableWidget;

class TgozareshtafForm : public TBoundForm<Tgozareshtaf> {
    Q_OBJECT
public:
    explicit TgozareshtafForm(Tgozareshtaf &c, QWidget *parent = nullptr);

    QTableView *grid() const { return DBGridEh1; }
    // The footer's text under a column of the list.
    QString footer(const QString &column) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showColumns();
    void showFooter();
    void takeSelection();
    QTableView *DBGridEh1 = nullptr;
    QTableWidget *footer_ = nullptr;
    bool layoutApplied_ = false;
    bool widthsSet_ = false;
};
