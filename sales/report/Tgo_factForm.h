// The sales-invoices report's window: the filter panel above the grid of the report's rows with
// their footer sums, and the buttons.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/report/go_fact.h"

class QLabel;
class QTableView;

class Tgo_factForm : public TBoundForm<Tgo_fact> {
    Q_OBJECT
public:
    explicit Tgo_factForm(Tgo_fact &report, QWidget *parent = nullptr);
    QTableView *grid() const { return grid_; }

private:
    void showColumns();
    QTableView *grid_ = nullptr;
    QLabel *footer_ = nullptr;
};
