// The reminders' view: a thin window over Tyad. The reminder date, the tab strip built from the
// controller's tabs, the reminder grid (its columns in the tab's order) and the timed messages, each with a footer
// that counts its rows.
#pragma once

#include "core/ui/BoundForm.h"
#include "messaging/yad.h"

class QTabBar;
class QTableView;
class QTableWidget;

class TyadForm : public TBoundForm<Tyad> {
    Q_OBJECT
public:
    explicit TyadForm(Tyad &controller, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTabs();
    void arrangeColumns();
    void followColumns(QTableView *grid, QTableWidget *footer);
    QTabBar *TabControl1 = nullptr;
    QTableView *DBGridEh1 = nullptr, *SMS_DBG = nullptr;
    QTableWidget *gridFooter_ = nullptr, *smsFooter_ = nullptr;   // each counts its grid's rows
    bool filling_ = false;
};
