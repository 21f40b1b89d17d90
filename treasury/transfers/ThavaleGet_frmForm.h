// The transfer voucher editor's view: a thin window over ThavaleGet_frm. Header, the two sides,
// balances, amount, fee, description and contract are one table; the currency rows are a grid
// whose count and rate cells write back into the controller.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/transfers/havaleGet_frm.h"

class QTableWidget;

class ThavaleGet_frmForm : public TBoundForm<ThavaleGet_frm> {
    Q_OBJECT
public:
    explicit ThavaleGet_frmForm(ThavaleGet_frm &controller, QWidget *parent = nullptr);

    QTableWidget *ArzList_dbg = nullptr;

private:
    void fillGrid();
    bool filling_ = false;
};
