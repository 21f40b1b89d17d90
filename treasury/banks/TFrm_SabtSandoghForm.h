// The cash box editor's view: a thin window over TFrm_SabtSandogh, its boxes a table, the
// currency opening rows a grid the controller fills.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/banks/Frm_SabtSandogh.h"

class QTableWidget;

class TFrm_SabtSandoghForm : public TBoundForm<TFrm_SabtSandogh> {
    Q_OBJECT
public:
    explicit TFrm_SabtSandoghForm(TFrm_SabtSandogh &controller, QWidget *parent = nullptr);

private:
    void fillGrid();
    QTableWidget *grid = nullptr;
};
