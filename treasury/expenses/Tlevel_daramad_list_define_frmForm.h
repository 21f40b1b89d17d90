// The value bands window: a thin view over Tlevel_daramad_list_define_frm. The toolbar, the
// search row and the edit panel are one table; the grid shows the controller's bands.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/expenses/level_daramad_list_define.h"

class QStandardItemModel;
class QTableView;

class Tlevel_daramad_list_define_frmForm : public TBoundForm<Tlevel_daramad_list_define_frm> {
    Q_OBJECT
public:
    explicit Tlevel_daramad_list_define_frmForm(Tlevel_daramad_list_define_frm &controller, QWidget *parent = nullptr);

    QTableView *jadval = nullptr;

private:
    void showRows();
    QStandardItemModel *model_ = nullptr;
};
