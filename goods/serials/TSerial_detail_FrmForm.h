// The outgoing serial window's view: header, goods grid, the serials to choose and the chosen ones.
#pragma once

#include "core/ui/BoundForm.h"
#include "goods/serials/Serial_detail.h"

class QTableWidget;

class TSerial_detail_FrmForm : public TBoundForm<TSerial_detail_Frm> {
    Q_OBJECT
public:
    explicit TSerial_detail_FrmForm(TSerial_detail_Frm &controller, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *goods_ = nullptr;
    QTableWidget *choosable_ = nullptr;
    QTableWidget *chosen_ = nullptr;
};
