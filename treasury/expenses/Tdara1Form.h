// The other-incomes window's view: a thin window over Tdara1. The toolbar, the search and limit
// bars and the entry panel are one table; the income codes grid and the entries grid show the
// controller's rows and follow its current rows; the print and template buttons drop their menus.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/expenses/daraf.h"

class QMenu;
class QStandardItemModel;
class QTableView;

class Tdara1Form : public TBoundForm<Tdara1> {
    Q_OBJECT
public:
    explicit Tdara1Form(Tdara1 &controller, QWidget *parent = nullptr);
    ~Tdara1Form() override;

    void reject() override;

    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QMenu *preview_pp = nullptr, *Reporter = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showGrids();
    void placePanel();
    std::function<void()> whenEnabled(const char *button, void (Tdara1::*step)());
    QStandardItemModel *codeRows_ = nullptr;
};
