// The incoming serial window's view: header, goods grid, the serial list that takes typing, the
// entry bar and the transfer bar.
#pragma once

#include "core/ui/BoundForm.h"
#include "goods/serials/Serial_detailkharid.h"

class QTableWidget;

class TSerial_detailkharid_FrmForm : public TBoundForm<TSerial_detailkharid_Frm> {
    Q_OBJECT
public:
    explicit TSerial_detailkharid_FrmForm(TSerial_detailkharid_Frm &controller, QWidget *parent = nullptr);

private:
    QTableWidget *goods_ = nullptr;
    QTableWidget *serials_ = nullptr;
};
