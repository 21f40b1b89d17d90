// The bank fees window's view: a thin window over Tkarmf. The toolbar, the filter bar, the two
// lists and the entry panel are one table; the grids follow the controller's current rows.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/banks/karmf.h"

class QTableView;

class TkarmfForm : public TBoundForm<Tkarmf> {
    Q_OBJECT
public:
    explicit TkarmfForm(Tkarmf &controller, QWidget *parent = nullptr);

    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;

private:
    std::function<void()> whenEnabled(const char *button, void (Tkarmf::*step)());
};
