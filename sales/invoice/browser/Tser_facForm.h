// The sales invoice browser's window: the search bar, the series and goods-exit filters, the
// grid over the controller's pages, the footer of totals and the current invoice's details.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/invoice/browser/ser_fac.h"

class QTableView;

class Tser_facForm : public TBoundForm<Tser_fac> {
    Q_OBJECT
public:
    explicit Tser_facForm(Tser_fac &browser, QWidget *parent = nullptr);
    QTableView *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *grid_ = nullptr;
    bool following_ = false;
};
