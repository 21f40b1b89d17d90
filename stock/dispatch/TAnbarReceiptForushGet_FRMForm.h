// The dispatch note editor's view: a thin window over TAnbarReceiptForushGet_FRM. The header is a
// table of declarations; the lines grid is the view's own widget, written back into the
// controller's working lines as a cell is left.
#pragma once

#include "core/ui/BoundForm.h"
#include "stock/dispatch/AnbarReceiptForushGet_FRM.h"

class QTableWidget;

class TAnbarReceiptForushGet_FRMForm : public TBoundForm<TAnbarReceiptForushGet_FRM> {
    Q_OBJECT
public:
    explicit TAnbarReceiptForushGet_FRMForm(TAnbarReceiptForushGet_FRM &controller, QWidget *parent = nullptr);
    QTableWidget *grid() const { return DBGrid1; }

private:
    void refreshLines();
    void cellLeft(int row, int column);
    QTableWidget *DBGrid1 = nullptr;
    bool filling_ = false;
};
