// The transfer voucher list's view: a thin window over Thaval. Toolbar, search and limit bars
// are one table; the grid follows the controller's current row; the editor it opens is shown
// modally over the list.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/transfers/haval.h"

class QTableView;

class ThavalForm : public TBoundForm<Thaval> {
    Q_OBJECT
public:
    explicit ThavalForm(Thaval &controller, QWidget *parent = nullptr);

    QTableView *DBGrid1 = nullptr;

private:
    std::function<void()> whenEnabled(const char *button, void (Thaval::*step)());
};
