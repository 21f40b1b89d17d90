// The fast invoice browser's window: the two searches, the print-state tabs and the series, the
// grid over the controller's pages, the footers and the current invoice's description and time.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/fast/ser_facfast.h"

class QTabBar;
class QTableView;

class Tser_facfastForm : public TBoundForm<Tser_facfast> {
    Q_OBJECT
public:
    explicit Tser_facfastForm(Tser_facfast &browser, QWidget *parent = nullptr);
    QTableView *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *grid_ = nullptr;
    QTabBar *tabs_ = nullptr;
    bool following_ = false;
};
