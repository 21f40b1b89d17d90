// The paid bank transfers list's view: a thin window over Thav_p. The buttons are a table of
// declarations; the grid shows the controller's rows and follows its current row.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/paid/transfers/hav_p.h"

class QTableView;

class Thav_pForm : public TBoundForm<Thav_p> {
    Q_OBJECT
public:
    explicit Thav_pForm(Thav_p &controller, QWidget *parent = nullptr);

    void FormShow() override;

private:
    QTableView *grid = nullptr;
};
