// The marketers' report's view: the filters, the nine pages' grids with their footers, the cheque
// state tabs, the totals box, the commission box and the percentage panel, as one table over
// TDaryaftRep_FRM.
#pragma once

#include "core/ui/BoundForm.h"
#include "core/ui/GridSort.h"
#include "parties/DaryaftRep_UNT.h"

class QLabel;
class QTabBar;
class QTabWidget;
class QTableView;

class TDaryaftRep_FRMForm : public TBoundForm<TDaryaftRep_FRM> {
    Q_OBJECT
public:
    explicit TDaryaftRep_FRMForm(TDaryaftRep_FRM &controller, QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QTabBar *tab = nullptr;
    QTableView *grids[marketers::kPages] = {};
    QLabel *footers[marketers::kPages] = {};

private:
    void showPages();
    TGridSort sorts_[marketers::kPages];
};
