// The purchase payment dialog's view "پرداخت چك": a thin window over Tp_chek, its rows in a
// read-only grid with the row count and sum under it, the total in figures and words and the
// average days, and the six commands on their keys (F6, F7, F8, F5, F4, Esc).
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/paid/purchasepay/p_chek.h"

class QStandardItemModel;
class QTableView;

class Tp_chekForm : public TBoundForm<Tp_chek> {
    Q_OBJECT
public:
    explicit Tp_chekForm(Tp_chek &controller, QWidget *parent = nullptr);
    QTableView *grid() const { return grid_; }

private:
    void refreshRows();
    QTableView *grid_ = nullptr;
    QStandardItemModel *rows_ = nullptr;
};
