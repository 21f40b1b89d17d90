// The sales invoice print form's view: a thin window over Tprint_facto.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/print/print_facto.h"

class QTableWidget;

class Tprint_factoForm : public TBoundForm<Tprint_facto> {
    Q_OBJECT
public:
    explicit Tprint_factoForm(Tprint_facto &controller, QWidget *parent = nullptr);

private:
    QTableWidget *DBGridEh1 = nullptr;
    void showLayouts();
};
