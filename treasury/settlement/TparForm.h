// The settlement dialog's view: the tool bar, the documents grid, the three entry panels and the
// totals, over Tpar.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/settlement/par.h"

class QTableView;

class TparForm : public TBoundForm<Tpar> {
    Q_OBJECT
public:
    explicit TparForm(Tpar &controller, QWidget *parent = nullptr);

    QTableView *grid = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void key(int key);
    void follow();
};
