// The terminals form's view: two tabs over TPosfrm (terminals, card-reader accounts) and the
// terminal's edit panel.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/settlement/PosUn.h"

class QTabWidget;
class QTableView;

class TPosfrmForm : public TBoundForm<TPosfrm> {
    Q_OBJECT
public:
    explicit TPosfrmForm(TPosfrm &controller, QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QTableView *gridTerminals = nullptr, *gridBanks = nullptr;

private:
    void follow();
};
