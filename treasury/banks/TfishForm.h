// The cash deposits window's view: a thin window over Tfish. The toolbar, the list and the entry
// panel are one table; the grid follows the controller's current row.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/banks/fish.h"

class QTableView;

class TfishForm : public TBoundForm<Tfish> {
    Q_OBJECT
public:
    explicit TfishForm(Tfish &controller, QWidget *parent = nullptr);

    QTableView *DBGrid1 = nullptr;

private:
    std::function<void()> whenEnabled(const char *button, void (Tfish::*step)());
};
