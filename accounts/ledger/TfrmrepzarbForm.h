// The detail ledger's view: the filter bar, the grid over the listed rows with its footer, and the
// export dialog, over Tfrmrepzarb.
#pragma once

#include "accounts/ledger/uzarb.h"
#include "core/ui/BoundForm.h"

class QLabel;
class QTableView;

class TfrmrepzarbForm : public TBoundForm<Tfrmrepzarb> {
    Q_OBJECT
public:
    explicit TfrmrepzarbForm(Tfrmrepzarb &controller, QWidget *parent = nullptr);
    QTableView *DBGridEh1 = nullptr;
    // The save dialog's choice; false when cancelled.
    bool exportGrid();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showFooter();
    QLabel *footer = nullptr;
    bool layoutApplied = false;
};
